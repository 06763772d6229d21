/*
 * Paints line edit panels from a small cache of pictures and passes other primitives to the
 * underlying style. A request that matches an entry in size, state, frame values, pixel ratio and
 * palette costs one pixmap copy. A miss first draws the panel into a new entry, then ends in the
 * same copy.
 */
#include "views/CachedPanelStyle.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionFrame>

namespace tavir {

CachedPanelStyle::CachedPanelStyle(QStyle *base) : QProxyStyle(base) {}

std::unique_ptr<CachedPanelStyle> CachedPanelStyle::ForApplicationStyle()
{
    // The proxy owns its base, so it gets a new instance made by name, not the application's own
    // style object.
    return std::make_unique<CachedPanelStyle>(QStyleFactory::create(QApplication::style()->name()));
}

void CachedPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    // Null for an option of another type; copyable is then false before option->rect is read.
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    // Only a plain copy can stand for the drawing: no scaling or rotation, no
    // transparency, no other composition.
    const bool copyable = frame && painter && painter->transform().type() <= QTransform::TxTranslate &&
                          painter->opacity() == 1.0 &&
                          painter->compositionMode() == QPainter::CompositionMode_SourceOver && !option->rect.isEmpty();
    if (element != PE_PanelLineEdit || !copyable) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QSize size = option->rect.size();
    const int state = static_cast<int>(option->state);
    const int features = static_cast<int>(frame->features);
    auto it = std::find_if(cache_.begin(), cache_.end(), [&](const Entry &e) {
        return e.size == size && e.state == state && e.lineWidth == frame->lineWidth &&
               e.midLineWidth == frame->midLineWidth && e.features == features && e.ratio == ratio &&
               e.palette == option->palette;
    });
    if (it == cache_.end()) {
        Entry e{size, state, frame->lineWidth, frame->midLineWidth, features, ratio, option->palette, {}};
        // Sized in device pixels: 100 by 20 at ratio 2 gives 200 by 40, still painted in logical
        // units.
        e.picture = QPixmap(size * ratio);
        e.picture.setDevicePixelRatio(ratio);
        e.picture.fill(Qt::transparent);
        QStyleOptionFrame at(*frame);
        at.rect = QRect(QPoint(0, 0), size);
        {
            // The block ends this painter before the pixmap is moved and drawn.
            QPainter p(&e.picture);
            QProxyStyle::drawPrimitive(element, &at, &p, widget);
        }
        ++drawn_;
        // The oldest entry goes, however recently used: a ninth distinct panel drops the first.
        if (cache_.size() >= MaxEntries)
            cache_.erase(cache_.begin());
        cache_.push_back(std::move(e));
        // The insertion can invalidate iterators, so the new entry is looked up afresh.
        it = cache_.end() - 1;
    }
    painter->drawPixmap(option->rect.topLeft(), it->picture);
}

}  // namespace tavir
