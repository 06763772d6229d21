#pragma once
// A page of the printed table drawn through QPainter, on the printer or on the
// preview: the print font made for the printer, its character widths for measuring,
// and the separator pen of the six line styles.
#include <array>
#include <string_view>

#include <QFont>
#include <QGlyphRun>
#include <QLine>
#include <QRawFont>
#include <QPen>
#include <QVector>

#include "formats/PrintSettings.h"
#include "print/PrintLayout.h"

class QPainter;
class QPaintDevice;

namespace tavir {

// The stored print font made for device: its height (screen units) scaled by the
// device's resolution over the screen's, width 0. A font without a face name is the
// program's default font.
QFont MakePrintFont(const LogFont &stored, const QPaintDevice &device);

// The pen of a line style (0 none, 1 solid, 2 dashed, 3 dotted, 4 dash-dot,
// 5 dash-dot-dot; any other value solid): black, the thinnest line.
QPen LinePen(unsigned lineStyle);

// Text widths in one font on one device, from the advance of each Windows-1252
// character: the widths of the table's texts add up without kerning. Also the
// glyph of each character, so that a table's text is drawn without shaping it
// again for every cell.
class CharWidths {
public:
    CharWidths() = default;
    CharWidths(const QFont &font, const QPaintDevice &device);
    int operator()(std::string_view text) const;
    PrintFontMetrics Metrics() const { return metrics_; }
    double Ascent() const { return ascent_; }
    // Appends the glyphs of text side by side from origin on the baseline, leaving
    // out the blanks unless keepBlanks (a blank draws nothing; text extraction finds
    // the word gap from the positions). False, with nothing appended, when the font
    // lacks one of them: the text is then drawn as text, with font fallback.
    bool AppendGlyphs(std::string_view text, QPointF origin, bool keepBlanks, QList<quint32> &indexes,
                      QList<QPointF> &positions) const;
    // A run of the print font with the glyphs given.
    void MakeRun(const QList<quint32> &indexes, const QList<QPointF> &positions, QGlyphRun &run) const;
    // Underlined or struck out: a run's line spans from its first glyph to its last.
    bool Decorated() const { return underline_ || strikeOut_; }

private:
    std::array<double, 256> advance_{};
    std::array<quint32, 256> glyph_{};
    QRawFont raw_;
    bool underline_ = false;
    bool strikeOut_ = false;
    PrintFontMetrics metrics_;
    double ascent_ = 0;
};

class PainterCanvas : public PageCanvas {
public:
    PainterCanvas(QPainter &painter, const QFont &font, const CharWidths &widths, const QPen &linePen);
    // Draws the lines collected and puts back the painter's font and pen.
    ~PainterCanvas() override;

    void BandText(const PrintRect &band, std::string_view text, Align align, bool atBottom) override;
    void CellText(int x, int y, const PrintRect &clip, std::string_view text) override;
    void NumberText(const PrintRect &rect, std::string_view text) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void MarginLine(int x1, int y1, int x2, int y2) override;

private:
    QPainter &painter_;
    const CharWidths &widths_;
    QPen linePen_;
    QFont oldFont_;
    QPen oldPen_;
    QVector<QLine> lines_;
    QVector<QLine> margins_;
    // The cells that fit, drawn as one run when the page is done: the PDF engine
    // writes a text object per run, not per cell.
    QList<quint32> pageIndexes_;
    QList<QPointF> pagePositions_;
    QList<quint32> cellIndexes_;
    QList<QPointF> cellPositions_;
    QGlyphRun run_;
};

}  // namespace tavir
