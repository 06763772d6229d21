#include "views/FormLayout.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>

namespace tavir {

FormMetrics MeasureForm(const QFont &formFont, int buttonWidth, int buttonHeight, int scrollBarWidth)
{
    const QFontMetrics fm(formFont);
    FormMetrics m;
    m.charWidth = fm.maxWidth();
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
    // The mark box starts where a fifth button would end, plus two characters.
    g.markBox = {right + 2 * cw, n.top + m.lineHeight / 2, n.right - cw, n.bottom - m.lineHeight / 2};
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
