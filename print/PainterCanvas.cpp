/*
 * Draws a table page through QPainter, grouping work to keep the number of draw calls low.
 * CharWidths measures each of the 256 byte values once, and both measuring and glyph placement add
 * up those advances. PainterCanvas collects plain cell text, table lines and margin lines while
 * the page is built and draws them in its destructor; band text, number text and special cells are
 * drawn at once. The painter must therefore stay active until the canvas is destroyed.
 */
#include "print/PainterCanvas.h"

#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QScreen>

#include "framework/strings.h"

namespace tavir {

namespace {

constexpr int DefaultScreenDpi = 96;

int ScreenDpiY()
{
    // At least 1, because MakePrintFont divides by this value.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return std::max(1, int(std::lround(screen->logicalDotsPerInchY())));
    return DefaultScreenDpi;
}

QRect ToQRect(const PrintRect &r)
{
    // QRect's corner points are both inside the rectangle, while right and bottom of a PrintRect
    // lie just outside: left 10 and right 20 become 10 to 19, still 10 wide.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

}  // namespace

QFont MakePrintFont(const LogFont &stored, const QPaintDevice &device)
{
    const QFont standard = QApplication::font();
    const std::string face = stored.faceName();
    QFont font = face.empty() ? standard : QFont(FromAnsi(face));
    int pixels = std::abs(int(stored.height()));
    // QFontInfo gives the size in pixels even when the standard font was set in points, where
    // QFont itself would report -1.
    if (face.empty() || pixels == 0)
        pixels = QFontInfo(standard).pixelSize();
    if (!face.empty()) {
        if (stored.weight() > 0)
            font.setWeight(QFont::Weight(std::clamp(int(stored.weight()), 1, 1000)));
        font.setItalic(stored.italic() != 0);
        font.setUnderline(stored.bytes[11] != 0);
        font.setStrikeOut(stored.bytes[12] != 0);
    }
    // The stored height is in screen pixels and is scaled to the device: 16 at 96 dpi becomes 100
    // on a 600 dpi printer.
    font.setPixelSize(std::max(1, MulDiv(pixels, device.logicalDpiY(), ScreenDpiY())));
    // With kerning, a text's width would depend on neighbouring letters and no longer equal the
    // sum of the advances in CharWidths.
    font.setKerning(false);
    return font;
}

QPen LinePen(unsigned lineStyle)
{
    Qt::PenStyle style = Qt::SolidLine;
    switch (lineStyle) {
    case 0: style = Qt::NoPen; break;
    case 2: style = Qt::DashLine; break;
    case 3: style = Qt::DotLine; break;
    case 4: style = Qt::DashDotLine; break;
    case 5: style = Qt::DashDotDotLine; break;
    // Style 1 and unknown values keep the solid line.
    default: break;
    }
    QPen pen(Qt::black, 0, style);
    // A cosmetic pen keeps its width on the device whatever scale the painter uses.
    pen.setCosmetic(true);
    return pen;
}

CharWidths::CharWidths(const QFont &font, const QPaintDevice &device)
{
    const QFontMetricsF fm(font, &device);
    raw_ = QRawFont::fromFont(font);
    underline_ = font.underline();
    strikeOut_ = font.strikeOut();
    for (int b = 0; b < 256; ++b) {
        const QString c = FromAnsi(std::string(1, char(b)));
        advance_[b] = fm.horizontalAdvance(c);
        const QList<quint32> g = raw_.isValid() ? raw_.glyphIndexesForString(c) : QList<quint32>();
        // 0 marks a byte that has no single glyph in this font; AppendGlyphs then refuses the text
        // and the caller uses drawText.
        glyph_[b] = g.size() == 1 ? g[0] : 0;
    }
    const QFontMetrics im(font, &device);
    metrics_.height = im.ascent() + im.descent();
    metrics_.externalLeading = std::max(0, im.leading());
    metrics_.aveCharWidth = im.averageCharWidth();
    metrics_.descent = im.descent();
    ascent_ = im.ascent();
}

int CharWidths::operator()(std::string_view text) const
{
    double sum = 0;
    for (unsigned char c : text)
        sum += advance_[c];
    // Rounded up once, after adding: three advances of 5.4 give 17, where rounding each would give
    // 18.
    return int(std::ceil(sum));
}

bool CharWidths::AppendGlyphs(std::string_view text, QPointF origin, bool keepBlanks, QList<quint32> &indexes,
                              QList<QPointF> &positions) const
{
    const qsizetype start = indexes.size();
    double x = origin.x();
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (glyph_[c] == 0) {
            // Takes back just what this call added, so the cells gathered earlier in the same
            // lists stay.
            indexes.resize(start);
            positions.resize(start);
            return false;
        }
        // A blank moves x on but needs no glyph, unless the text is underlined or struck out, when
        // the line has to run through it.
        if (c != ' ' || keepBlanks) {
            indexes.append(glyph_[c]);
            positions.append(QPointF(x, origin.y()));
        }
        x += advance_[c];
    }
    return true;
}

void CharWidths::MakeRun(const QList<quint32> &indexes, const QList<QPointF> &positions, QGlyphRun &run) const
{
    run.setRawFont(raw_);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    run.setUnderline(underline_);
    run.setStrikeOut(strikeOut_);
}

PainterCanvas::PainterCanvas(QPainter &painter, const QFont &font, const CharWidths &widths, const QPen &linePen)
    : painter_(painter), widths_(widths), linePen_(linePen), oldFont_(painter.font()), oldPen_(painter.pen())
{
    painter_.setFont(font);
    painter_.setPen(QPen(Qt::black));
}

PainterCanvas::~PainterCanvas()
{
    if (!pageIndexes_.isEmpty()) {
        widths_.MakeRun(pageIndexes_, pagePositions_, run_);
        painter_.drawGlyphRun(QPointF(0, 0), run_);
    }
    // Lines come after the gathered text and so lie over it. With style 0 the pen is NoPen and
    // they are left out.
    if (!lines_.isEmpty() && linePen_.style() != Qt::NoPen) {
        painter_.setPen(linePen_);
        painter_.drawLines(lines_);
    }
    if (!margins_.isEmpty()) {
        QPen dotted(Qt::black, 0, Qt::DotLine);
        dotted.setCosmetic(true);
        painter_.setPen(dotted);
        painter_.drawLines(margins_);
    }
    // The caller gets the painter back with the font and pen it had before.
    painter_.setFont(oldFont_);
    painter_.setPen(oldPen_);
}

void PainterCanvas::BandText(const PrintRect &band, std::string_view text, Align align, bool atBottom)
{
    int flags = Qt::TextSingleLine | (atBottom ? Qt::AlignBottom : Qt::AlignTop);
    flags |= align == Align::Center ? Qt::AlignHCenter : align == Align::Right ? Qt::AlignRight : Qt::AlignLeft;
    painter_.drawText(ToQRect(band), flags, FromAnsi(std::string(text)));
}

void PainterCanvas::CellText(int x, int y, const PrintRect &clip, std::string_view text)
{
    if (text.empty() || clip.right <= clip.left)
        return;
    const QPointF at(x, y + widths_.Ascent());
    // A text that ends exactly at the clip's right edge still fits: x 10 and width 50 with right
    // at 60.
    const bool fits = x + widths_(text) <= clip.right;
    const bool decorated = widths_.Decorated();
    // The usual case: the glyphs join the page's single run. Clipped cells cannot, since their
    // clip must hold for them alone, and decorated ones get a run of their own.
    if (fits && !decorated && widths_.AppendGlyphs(text, at, false, pageIndexes_, pagePositions_))
        return;
    if (!fits) {
        painter_.save();
        // Intersecting keeps any clip already set on the painter; the restore below brings that
        // one back.
        painter_.setClipRect(ToQRect(clip), Qt::IntersectClip);
    }
    cellIndexes_.clear();
    cellPositions_.clear();
    if (widths_.AppendGlyphs(text, at, decorated, cellIndexes_, cellPositions_)) {
        // A text of blanks alone leaves no glyphs, and nothing is drawn.
        if (!cellIndexes_.isEmpty()) {
            widths_.MakeRun(cellIndexes_, cellPositions_, run_);
            painter_.drawGlyphRun(QPointF(0, 0), run_);
        }
    } else {
        painter_.drawText(at, FromAnsi(std::string(text)));
    }
    if (!fits)
        painter_.restore();
}

void PainterCanvas::NumberText(const PrintRect &rect, std::string_view text)
{
    if (rect.right <= rect.left)
        return;
    painter_.drawText(ToQRect(rect), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, FromAnsi(std::string(text)));
}

void PainterCanvas::Line(int x1, int y1, int x2, int y2)
{
    lines_.append(QLine(x1, y1, x2, y2));
}

void PainterCanvas::MarginLine(int x1, int y1, int x2, int y2)
{
    margins_.append(QLine(x1, y1, x2, y2));
}

}  // namespace tavir
