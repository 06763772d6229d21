#pragma once
// The program's look: a base style (Fusion for the 3D look, Windows for the flat
// one) with the controls that cover long strips, the scroll bars and the main
// window's toolbar, painted piece by piece. Qt's raster engine hands every fill
// of 96 or more spans to helper threads and waits for them; a scroll bar's or
// toolbar's outline is hundreds of one-pixel spans long, so each paint of them
// woke helper threads dozens of times (and the first one made the threads) for
// work of a few microseconds. Painted under a clip one piece at a time, no fill
// is that long; the picture is the same.
#include <QProxyStyle>
#include <QRect>
#include <vector>

namespace tavir {

class BandedFillStyle : public QProxyStyle {
public:
    // Draws with base (owned).
    explicit BandedFillStyle(QStyle *base);

    // The pieces, at most piece pixels wide and high, that cover rect, row by row.
    // Piece device pixels stay well below the 96 spans, also for antialiased edges.
    static constexpr int Piece = 64;
    static std::vector<QRect> Pieces(const QRect &rect, int piece = Piece);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

// The key of the style the application draws with (its base where it is a
// BandedFillStyle), as QStyleFactory::create takes it.
QString ApplicationStyleKey();

}  // namespace tavir
