#pragma once
// Pixel drawing of the list's rows into a 32-bit image strip: spans, grid lines,
// the 3D cells and text from a per-font table of pre-rendered glyphs, one glyph
// per Windows-1252 byte, black, clipped to a rectangle. The list paints a window
// of many thousand characters this way in a few milliseconds; the strip is then
// copied onto the window in one piece.
//
// Every rectangle has exclusive right and bottom edges, in strip coordinates.
#include <QFont>
#include <QImage>
#include <QRawFont>
#include <array>
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavir {

class GridGlyphs {
public:
    // Takes font for the glyphs, which are made when first needed: all those a
    // paint will draw at once (collectMissing, then make), any other when asked
    // for (with the font fallback of the text engine for characters the font
    // lacks). Bytes below 32 draw nothing.
    void build(const QFont &font);
    // Adds the characters of text whose glyphs are not made yet to missing.
    void collectMissing(std::string_view text, std::bitset<256> &missing) const;
    // Makes the glyphs of the characters in missing, all in one go.
    void make(const std::bitset<256> &missing) const;
    int ascent() const { return ascent_; }
    // Width of text in whole pixels.
    int textWidth(std::string_view text) const;

    struct Glyph {
        double advance = 0;
        int left = 0;  // first column with ink, relative to the pen position
        int top = 0;   // first row with ink, relative to the baseline (negative: above)
        int width = 0;
        int height = 0;
        std::vector<uint8_t> coverage;  // width x height, 0 = none, 255 = full
    };
    const Glyph &glyph(unsigned char c) const;

private:
    void render(const std::vector<unsigned char> &chars) const;

    QFont font_;
    QRawFont raw_;  // the font's glyphs, for drawing many at once
    mutable std::array<Glyph, 256> glyphs_{};
    mutable std::array<bool, 256> built_{};
    int ascent_ = 0;
};

// Drawing onto a strip of Format_RGB32 pixels.
class StripPainter {
public:
    explicit StripPainter(QImage &strip) : img_(strip) {}
    void fill(int left, int top, int right, int bottom, QRgb color);
    void hline(int left, int right, int y, QRgb color) { fill(left, y, right, y + 1, color); }
    void vline(int x, int top, int bottom, QRgb color) { fill(x, top, x + 1, bottom, color); }
    // A light gray cell with a black outline and a white and gray edge, raised
    // or sunken, for the rectangle (left, top, right, bottom).
    void cell3D(int left, int top, int right, int bottom, bool raised);
    // Black text with its baseline at y, starting at x, clipped to the clip rectangle.
    void text(const GridGlyphs &glyphs, std::string_view text, int x, int y, int clipLeft, int clipTop, int clipRight,
              int clipBottom);

private:
    QImage &img_;
};

}  // namespace tavir
