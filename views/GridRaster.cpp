#include "views/GridRaster.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/codepage.h"

namespace tavir {

namespace {
const QRgb White = qRgb(255, 255, 255);
const QRgb Gray = qRgb(128, 128, 128);
const QRgb LightGray = qRgb(192, 192, 192);
const QRgb Black = qRgb(0, 0, 0);
}  // namespace

void GridGlyphs::build(const QFont &font)
{
    font_ = font;
    raw_ = QRawFont::fromFont(font);
    const QFontMetricsF fm(font);
    ascent_ = static_cast<int>(std::ceil(fm.ascent()));
    for (Glyph &g : glyphs_)
        g = Glyph{};
    built_.fill(false);
    for (int c = 0; c < 32; ++c)
        built_[c] = true;
}

void GridGlyphs::collectMissing(std::string_view text, std::bitset<256> &missing) const
{
    for (const char c : text)
        if (!built_[static_cast<unsigned char>(c)])
            missing.set(static_cast<unsigned char>(c));
}

void GridGlyphs::make(const std::bitset<256> &missing) const
{
    std::vector<unsigned char> chars;
    for (int c = 0; c < 256; ++c)
        if (missing.test(static_cast<size_t>(c)) && !built_[static_cast<size_t>(c)])
            chars.push_back(static_cast<unsigned char>(c));
    if (!chars.empty())
        render(chars);
}

void GridGlyphs::render(const std::vector<unsigned char> &chars) const
{
    constexpr int PerLine = 16;
    constexpr int Margin = 2;  // beyond a glyph's outline, for the smoothing
    const int count = static_cast<int>(chars.size());
    const QFontMetricsF fm(font_);
    // The characters the font has go onto the sheet as one run of glyphs; laid
    // out one by one, each would be shaped twice (for its width and for
    // drawing). The others come from the text engine, which finds them in a
    // fallback font.
    QString text;
    for (const unsigned char c : chars)
        text += QChar(static_cast<char16_t>(AnsiToUnicode(c)));
    QList<quint32> indexes = raw_.isValid() ? raw_.glyphIndexesForString(text) : QList<quint32>();
    const QList<QPointF> advances = raw_.isValid() ? raw_.advancesForGlyphIndexes(indexes) : QList<QPointF>();
    if (indexes.size() != count || advances.size() != count)
        indexes = QList<quint32>(count, 0);
    // Every cell holds the outlines of all glyphs made here around the pen,
    // so that no glyph is cut at its cell's edge or reaches into the next cell.
    QRectF box(0, -fm.ascent(), fm.averageCharWidth(), fm.ascent() + fm.descent());
    for (int i = 0; i < count; ++i)
        box |= indexes[i] != 0 ? raw_.boundingRect(indexes[i]) : fm.boundingRect(QString(text[i]));
    const int left = static_cast<int>(std::floor(box.left())) - Margin;
    const int top = static_cast<int>(std::floor(box.top())) - Margin;
    const int cellWidth = static_cast<int>(std::ceil(box.right())) + Margin - left;
    const int cellHeight = static_cast<int>(std::ceil(box.bottom())) + Margin - top;
    QImage sheet(cellWidth * PerLine, cellHeight * ((count + PerLine - 1) / PerLine), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter p(&sheet);
        p.setFont(font_);
        p.setPen(Qt::black);
        QList<quint32> runIndexes;
        QList<QPointF> runPositions;
        for (int i = 0; i < count; ++i) {
            const QPointF pen((i % PerLine) * cellWidth - left, (i / PerLine) * cellHeight - top);
            if (indexes[i] != 0) {
                glyphs_[chars[size_t(i)]].advance = advances[i].x();
                runIndexes << indexes[i];
                runPositions << pen;
            } else {
                const QString ch(text[i]);
                glyphs_[chars[size_t(i)]].advance = fm.horizontalAdvance(ch);
                p.drawText(pen, ch);
            }
        }
        if (!runIndexes.isEmpty()) {
            QGlyphRun run;
            run.setRawFont(raw_);
            run.setGlyphIndexes(runIndexes);
            run.setPositions(runPositions);
            p.drawGlyphRun(QPointF(0, 0), run);
        }
    }
    for (int i = 0; i < count; ++i) {
        Glyph &g = glyphs_[chars[size_t(i)]];
        built_[chars[size_t(i)]] = true;
        const int cx = (i % PerLine) * cellWidth, cy = (i / PerLine) * cellHeight;
        int x0 = cellWidth, x1 = -1, y0 = cellHeight, y1 = -1;
        for (int y = 0; y < cellHeight; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(sheet.constScanLine(cy + y)) + cx;
            for (int x = 0; x < cellWidth; ++x)
                if (line[x] != 0xFFFFFFFFu) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        }
        if (x1 < 0)
            continue;  // a blank
        g.left = x0 + left;
        g.top = y0 + top;
        g.width = x1 - x0 + 1;
        g.height = y1 - y0 + 1;
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        for (int y = 0; y < g.height; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(sheet.constScanLine(cy + y0 + y)) + cx;
            for (int x = 0; x < g.width; ++x)
                g.coverage[static_cast<size_t>(y) * g.width + x] = static_cast<uint8_t>(255 - qGray(line[x0 + x]));
        }
    }
}

const GridGlyphs::Glyph &GridGlyphs::glyph(unsigned char c) const
{
    if (!built_[c])
        render({c});
    return glyphs_[c];
}

int GridGlyphs::textWidth(std::string_view text) const
{
    // Fractional advances are summed and rounded once: three of 6.4 give 19, not 18.
    double w = 0;
    for (const char c : text)
        w += glyph(static_cast<unsigned char>(c)).advance;
    return static_cast<int>(std::lround(w));
}

void StripPainter::fill(int left, int top, int right, int bottom, QRgb color)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, img_.width());
    bottom = std::min(bottom, img_.height());
    for (int y = top; y < bottom; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img_.scanLine(y));
        // If right lies left of left, the max makes the span empty instead of reversed.
        std::fill(line + left, line + std::max(left, right), color);
    }
}

void StripPainter::cell3D(int l, int t, int r, int b, bool raised)
{
    // Outline and fill, then the light and dark edges as two polylines whose end
    // points are left out (the second one ends where the first began).
    fill(l, t, r, b, Black);
    fill(l + 1, t + 1, r - 1, b - 1, LightGray);
    const QRgb light = raised ? White : Gray;
    const QRgb dark = raised ? Gray : White;
    vline(l + 1, t + 2, b - 1, light);  // (l+1, b-2) up to (l+1, t+1)
    hline(l + 1, r - 2, t + 1, light);  // on to (r-2, t+1), end left out
    vline(r - 2, t + 1, b - 2, dark);   // down to (r-2, b-2), end left out
    hline(l + 2, r - 1, b - 2, dark);   // back to (l+1, b-2), end left out
    if (!raised) {
        // A pressed cell's shadow is two pixels deep, so that a marked row is
        // seen at a glance beside the raised ones.
        vline(l + 2, t + 2, b - 2, Gray);
        hline(l + 2, r - 2, t + 2, Gray);
    }
}

void StripPainter::text(const GridGlyphs &glyphs, std::string_view text, int x, int y, int clipLeft, int clipTop,
                        int clipRight, int clipBottom)
{
    clipLeft = std::max(clipLeft, 0);
    clipTop = std::max(clipTop, 0);
    clipRight = std::min(clipRight, img_.width());
    clipBottom = std::min(clipBottom, img_.height());
    if (clipLeft >= clipRight || clipTop >= clipBottom)
        return;
    const qsizetype stride = img_.bytesPerLine() / 4;
    auto *bits = reinterpret_cast<QRgb *>(img_.bits());
    // The pen stays fractional and only each glyph's place is rounded, so rounding errors do not
    // add up along the text.
    double pen = x;
    for (const char ch : text) {
        const GridGlyphs::Glyph &g = glyphs.glyph(static_cast<unsigned char>(ch));
        const int gx = static_cast<int>(std::lround(pen)) + g.left;
        pen += g.advance;
        if (gx >= clipRight)
            break;
        if (g.width == 0 || gx + g.width <= clipLeft)
            continue;
        const int gy = y + g.top;
        const int x0 = std::max(gx, clipLeft), x1 = std::min(gx + g.width, clipRight);
        const int y0 = std::max(gy, clipTop), y1 = std::min(gy + g.height, clipBottom);
        for (int py = y0; py < y1; ++py) {
            // Shifted by -gx so that the strip's column px indexes the coverage row directly.
            const uint8_t *cov = g.coverage.data() + static_cast<size_t>(py - gy) * g.width - gx;
            QRgb *line = bits + py * stride;
            for (int px = x0; px < x1; ++px) {
                const unsigned a = cov[px];
                if (a == 0)
                    continue;
                // Black over the pixel with coverage a.
                const unsigned keep = 256 - (a + (a >> 7));
                // a + (a >> 7) stretches 255 to 256, so full coverage gives keep 0 and pure black.
                // Red and blue share one multiplication, green has its own. White under a = 128
                // has keep 127, and 255 * 127 >> 8 leaves 126.
                const QRgb d = line[px];
                line[px] = 0xFF000000u | ((((d & 0xFF00FFu) * keep) >> 8) & 0xFF00FFu) |
                           ((((d & 0x00FF00u) * keep) >> 8) & 0x00FF00u);
            }
        }
    }
}

}  // namespace tavir
