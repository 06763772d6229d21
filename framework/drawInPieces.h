#pragma once
// Drawing in pieces: Qt's raster engine hands every fill of 96 or more spans to
// helper threads and waits for them; a one-pixel line along a wide control is
// one span per pixel, so each paint of such a control woke helper threads
// several times over (and the first one made them) for work of microseconds.
// Drawn onto pieces of at most DrawingPiece pixels a side, no fill is that long;
// the picture is the same.
#include <QRect>
#include <functional>

class QPainter;

namespace tavir {

constexpr int DrawingPiece = 64;

// Runs draw for rect piece by piece: each piece is drawn onto an image of its
// own (which bounds every fill of the drawing, whatever clip it sets itself)
// and then copied to its place on painter. A painter that scales, rotates or
// composes otherwise than by drawing over gets the drawing in one go.
void DrawInPieces(QPainter &painter, const QRect &rect, const std::function<void(QPainter &)> &draw);

}  // namespace tavir
