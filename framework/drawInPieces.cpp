/*
 * Has the caller's function paint the whole picture once per tile, each time onto a transparent
 * image that keeps only its own part, then copies the images to the target; small areas and
 * unsuitable painters get one direct call.
 */
#include "framework/drawInPieces.h"

#include <algorithm>
#include <vector>

#include <QImage>
#include <QPainter>

namespace tavir {
namespace {

// The pieces, at most piece pixels wide and high, that cover rect, row by row.
std::vector<QRect> drawingPieces(const QRect &rect, int piece)
{
    std::vector<QRect> pieces;
    if (rect.isEmpty() || piece < 1)
        return pieces;
    // Rounds up: a width of 130 with piece 64 gives (130 + 63) / 64 = 3 columns, the last 2 wide.
    pieces.reserve(size_t((rect.width() + piece - 1) / piece) * size_t((rect.height() + piece - 1) / piece));
    for (int y = rect.top(); y <= rect.bottom(); y += piece)
        for (int x = rect.left(); x <= rect.right(); x += piece)
            pieces.emplace_back(x, y, std::min(piece, rect.right() + 1 - x), std::min(piece, rect.bottom() + 1 - y));
    return pieces;
}

}  // namespace

void DrawInPieces(QPainter &painter, const QRect &rect, const std::function<void(QPainter &)> &draw)
{
    const bool plain = painter.device() && painter.transform().type() <= QTransform::TxTranslate &&
                       painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    const qreal ratio = plain ? painter.device()->devicePixelRatio() : 1.0;
    // The limit counts device pixels: at ratio 2 a piece is 32 logical units, thus 64 pixels.
    const int piece = std::max(1, int(DrawingPiece / ratio));
    if (!plain || (rect.width() <= piece && rect.height() <= piece)) {
        draw(painter);
        return;
    }
    for (const QRect &r : drawingPieces(rect, piece)) {
        QImage image((QSizeF(r.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            // Only hints and font carry over; draw finds the default pen and brush.
            p.setRenderHints(painter.renderHints());
            p.setFont(painter.font());
            // Lets draw keep using rect's coordinates.
            p.translate(-r.topLeft());
            draw(p);
        }
        painter.drawImage(r.topLeft(), image);
    }
}

}  // namespace tavir
