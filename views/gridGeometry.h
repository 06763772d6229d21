#pragma once
// Conversions between the list's own rectangles and Qt's, shared by its drawing
// and its mouse handling.
#include <QRect>
#include <QRegion>

#include "views/GridScrollState.h"

namespace tavir {

inline QRect toQRect(const GridRect &r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The outline of r, one pixel wide: what a frame or a focus rectangle covers.
inline QRegion outline(const QRect &r)
{
    if (r.isEmpty())
        return {};
    return QRegion(r).subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
}

}  // namespace tavir
