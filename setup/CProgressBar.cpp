/*
 * Draws a progress bar by hand on a button that can't be pressed. setPercent only stores the
 * value, so the caller has to ask for the repaint.
 */
#include "CProgressBar.h"

#include "setupIds.h"
#include "setupUi.h"

#include <QPainter>

namespace setup {

CProgressBar::CProgressBar(QWidget *parent) : QAbstractButton(parent)
{
    WithId(this, ids::ProgressBar);
    setText(QStringLiteral("Button1"));
    setEnabled(false);
    setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is drawn: nothing to erase
}

void CProgressBar::setPercent(int percent)
{
    // Values outside the range are pulled to its ends: 120 becomes 100.
    percent_ = std::clamp(percent, 0, 100);
}

QSize CProgressBar::sizeHint() const
{
    return {fontMetrics().averageCharWidth() * 50, fontMetrics().height() + 8};
}

void CProgressBar::paintEvent(QPaintEvent *)
{
    const int w = width(), h = height();
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(0, 0, w - 1, h - 1);
    // The whole-number division comes first: at width 250 and 50 percent it fills 2 * 50 = 100
    // pixels.
    p.fillRect(0, 0, (w / 100) * percent_, h, Qt::black);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(128, 128, 128), 2));
    p.drawPolyline(QPolygon({QPoint(2, h - 2), QPoint(2, 2), QPoint(w - 2, 2)}));
    p.setPen(QPen(Qt::white, 2));
    p.drawPolyline(QPolygon({QPoint(w - 2, 2), QPoint(w - 2, h - 2), QPoint(2, h - 2)}));
}

}  // namespace setup
