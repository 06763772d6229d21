#include "views/FormLayout.h"

#include <algorithm>

#include <string>

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include "platform/codepage.h"

namespace tavir {

int WidestAnsiCharacter(const QFont &font)
{
    // The font's own maximum covers every glyph it has, far wider ones than any
    // value can hold; the characters of the ANSI code page are what a value holds.
    const QFontMetrics fm(font);
    int widest = 0;
    for (int code = 0x20; code <= 0xFF; ++code) {
        if (code == 0x7F)
            continue;
        const QString ch = QString::fromStdString(AnsiToUtf8(std::string(1, static_cast<char>(code))));
        if (ch.size() != 1 || !ch.at(0).isPrint())
            continue;
        widest = std::max(widest, fm.horizontalAdvance(ch));
    }
    return std::max(1, widest);
}

FormMetrics MeasureForm(const QFont &formFont, int buttonWidth, int buttonHeight, int scrollBarWidth, int markBoxWidth)
{
    const QFontMetrics fm(formFont);
    FormMetrics m;
    m.charWidth = WidestAnsiCharacter(formFont);
    m.markBoxWidth = markBoxWidth;
    m.lineHeight = fm.height() + std::max(0, fm.leading()) + 2;
    m.buttonWidth = buttonWidth;
    m.buttonHeight = buttonHeight;
    m.scrollBarWidth = scrollBarWidth;
    return m;
}

namespace {

void layoutNavigation(FormGeometry &g, const LayoutRect &n, const FormMetrics &m)
{
    const int cw = m.charWidth;
    const int w = m.buttonWidth;
    const int h = m.buttonHeight;
    g.navigationFrame = n;
    const int top = n.top + (n.height() - h) / 2;
    int left = n.left + 2 * cw;
    int right = left + w;
    for (int i = 0; i < NavigationButtonCount; ++i) {
        g.buttons[i] = {left, top, right, top + h};
        g.buttonShown[i] = g.tall && right < n.right - cw;
        left = right + cw;
        right = left + w;
    }
    // The mark box starts where a fifth button would end, plus two characters. In
    // a window too narrow for that it moves left, up to a character after the last
    // button shown, so that its text stays readable.
    g.markBox = {right + 2 * cw, n.top + m.lineHeight / 2, n.right - cw, n.bottom - m.lineHeight / 2};
    if (m.markBoxWidth > 0 && g.markBox.width() < m.markBoxWidth) {
        int lastShownRight = n.left + cw;
        for (int i = 0; i < NavigationButtonCount; ++i)
            if (g.buttonShown[i])
                lastShownRight = g.buttons[i].right;
        g.markBox.left = std::max(lastShownRight + cw, g.markBox.right - m.markBoxWidth);
    }
}

void layoutRows(FormGeometry &g, const LayoutRect &f, const FormMetrics &m, int fieldCount)
{
    const int cw = m.charWidth;
    const int lh = m.lineHeight;
    g.fieldFrame = f;
    LayoutRect label{f.left + 2 * cw, f.top + 2 * lh - 3, 0, 0};
    label.right = label.left + 10 * cw - 2;
    label.bottom = label.top + lh + 6;
    LayoutRect edit{label.right + 2, label.top, f.right - 4 * cw, label.bottom};
    g.editsShown = true;
    if (label.right > f.right) {
        g.editsShown = false;
        label.right = f.right - 2 * cw;
    }
    for (int i = 0; i < fieldCount && i < MaxFormRows; ++i) {
        g.labels.push_back(label);
        g.edits.push_back(edit);
        label.top += 2 * lh;
        label.bottom += 2 * lh;
        edit.top += 2 * lh;
        edit.bottom += 2 * lh;
        if (f.bottom - 2 * lh < label.bottom)
            break;
    }
    g.scrollBar = {f.right - m.scrollBarWidth - 1, f.top + 1, f.right - 1, f.bottom - 1};
    g.hiddenFieldCount = fieldCount - g.rowCount();
}

}  // namespace

int FormMinimumWidth(const FormMetrics &m)
{
    // Bar: one character in from the client's edge; buttons from two characters
    // into the bar, one character apart; the last ends more than one character
    // before the bar's right edge, the mark box one character after it and one
    // character before the bar's right edge.
    const int cw = m.charWidth;
    const int lastButtonRight = cw + 2 * cw + NavigationButtonCount * m.buttonWidth + (NavigationButtonCount - 1) * cw;
    const int forButtons = lastButtonRight + cw + cw + 1;
    const int forMarkBox = lastButtonRight + cw + m.markBoxWidth + cw + cw;
    // Rows: the field frame one character in, the label two characters into it and
    // ten wide, the edit box at least four characters, four characters before the
    // frame's right edge.
    const int forRows = cw + 2 * cw + 10 * cw + 4 * cw + 4 * cw + cw;
    return std::max({forButtons, forRows, m.markBoxWidth > 0 ? forMarkBox : 0});
}

bool FormTooSmall(int clientHeight, int lineHeight)
{
    return clientHeight < 7 * lineHeight;
}

FormGeometry ComputeFormLayout(const LayoutRect &c, const FormMetrics &m, int fieldCount)
{
    FormGeometry g;
    const int cw = m.charWidth;
    const int lh = m.lineHeight;
    g.tall = c.height() >= 12 * lh;
    layoutNavigation(g, {c.left + cw, c.bottom - 4 * lh, c.right - cw, c.bottom - lh}, m);
    LayoutRect f{c.left + cw, c.top + lh, c.right - cw, c.bottom - lh};
    if (g.tall) {
        f.bottom = c.bottom - 5 * lh;
        g.rowsShown = true;
    } else {
        g.rowsShown = !FormTooSmall(c.height(), lh);
    }
    layoutRows(g, f, m, fieldCount);
    return g;
}

std::optional<int> FieldScrollTarget(FieldScroll code, int position, int first, int hidden, int rows)
{
    int d = 0;
    switch (code) {
    case FieldScroll::LineUp: d = -1; break;
    case FieldScroll::LineDown: d = 1; break;
    case FieldScroll::PageUp: d = -rows; break;
    case FieldScroll::PageDown: d = rows; break;
    case FieldScroll::ThumbTrack: d = position - first; break;
    case FieldScroll::Top: d = -first; break;
    case FieldScroll::Bottom: d = hidden - first; break;
    case FieldScroll::ThumbPosition:
    case FieldScroll::EndScroll: d = 0; break;
    }
    const int n = first + d;
    if (d == 0 || n < 0)
        return std::nullopt;
    if (n > hidden && n >= first)
        return std::nullopt;
    return n;
}

}  // namespace tavir
