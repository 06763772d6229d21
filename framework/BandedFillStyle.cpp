/*
 * Wraps a base style so that scroll bars and toolbars are painted in tiles of bounded size, while
 * other controls go to the base untouched. The two draw overrides pick their case and give
 * DrawInPieces a callback that repeats the whole drawing with the full option for each tile, so a
 * repeated drawing must come out the same. ApplicationStyleKey looks through this wrapper to the
 * style underneath.
 */
#include "framework/BandedFillStyle.h"

#include <algorithm>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>

namespace tavir {
namespace {

// Runs draw(painter) for rect piece by piece: each piece is drawn onto an image
// of its own size (which bounds every fill of the drawing, whatever clip the
// base style sets) and then copied to its place. A painter that scales,
// rotates or composes otherwise than by drawing over gets the drawing in one go.
template <class Draw> void DrawInPieces(QPainter *painter, const QRect &rect, Draw draw)
{
    const bool plain = painter && painter->device() && painter->transform().type() <= QTransform::TxTranslate &&
                       painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    const qreal ratio = plain ? painter->device()->devicePixelRatio() : 1.0;
    // Tiles are counted in logical units, so the device limit is divided by the ratio: at ratio 2
    // a tile is 32 units, which is 64 device pixels. The lower bound of 1 keeps Pieces from
    // returning nothing.
    const int piece = std::max(1, int(BandedFillStyle::Piece / ratio));
    if (!plain || (rect.width() <= piece && rect.height() <= piece)) {
        draw(painter);
        return;
    }
    for (const QRect &r : BandedFillStyle::Pieces(rect, piece)) {
        QImage image((QSizeF(r.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHints(painter->renderHints());
            p.setFont(painter->font());
            // Puts the tile's corner at the image's origin. For the tile at (64, 0), what the
            // style draws at x = 70 lands at x = 6, and what lies outside the tile falls off the
            // image.
            p.translate(-r.topLeft());
            draw(&p);
        }
        painter->drawImage(r.topLeft(), image);
    }
}

}  // namespace

BandedFillStyle::BandedFillStyle(QStyle *base) : QProxyStyle(base) {}

std::vector<QRect> BandedFillStyle::Pieces(const QRect &rect, int piece)
{
    std::vector<QRect> pieces;
    if (rect.isEmpty() || piece < 1)
        return pieces;
    pieces.reserve(size_t((rect.width() + piece - 1) / piece) * size_t((rect.height() + piece - 1) / piece));
    // QRect's right() and bottom() are the last pixels inside, hence the + 1 below. A width of 150
    // with pieces of 64 gives columns of 64, 64 and 22.
    for (int y = rect.top(); y <= rect.bottom(); y += piece)
        for (int x = rect.left(); x <= rect.right(); x += piece)
            pieces.emplace_back(x, y, std::min(piece, rect.right() + 1 - x), std::min(piece, rect.bottom() + 1 - y));
    return pieces;
}

void BandedFillStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                         const QWidget *widget) const
{
    if (control != CC_ScrollBar || !option) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    DrawInPieces(painter, option->rect,
                 [&](QPainter *p) { QProxyStyle::drawComplexControl(control, option, p, widget); });
}

void BandedFillStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    if (element != CE_ToolBar || !option) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    DrawInPieces(painter, option->rect, [&](QPainter *p) { QProxyStyle::drawControl(element, option, p, widget); });
}

QString ApplicationStyleKey()
{
    const QStyle *style = QApplication::style();
    if (const auto *banded = dynamic_cast<const BandedFillStyle *>(style))
        style = banded->baseStyle();
    return style ? style->name() : QString();
}

}  // namespace tavir
