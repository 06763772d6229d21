#include "dialogs/CAnimatedIconButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace tavir {
namespace {

const QString NormalSteps[] = {QStringLiteral(":/images/TAVIR.png"), QStringLiteral(":/images/ICO115.png"),
                               QStringLiteral(":/images/ICO116.png")};
const QString AlternateFirst = QStringLiteral(":/images/BMP115.png");
const QString AlternateLast = QStringLiteral(":/images/BMP130.png");
const QColor DarkGray(64, 64, 64);

}  // namespace

CAnimatedIconButton::CAnimatedIconButton(QWidget *parent) : QPushButton(parent)
{
    // Each step is drawn over the last one; nothing erases the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

QSize CAnimatedIconButton::SizeFor(QSize iconSize)
{
    return QSize(2 * iconSize.width() + 8, 2 * iconSize.height() + 8);
}

void CAnimatedIconButton::Advance()
{
    ++frame;
    if ((frame == 4 && alternate == 0) || frame == 6)
        frame = 1;
}

QString CAnimatedIconButton::CurrentPicture() const
{
    if (alternate != 0)
        return frame <= 3 ? AlternateFirst : AlternateLast;
    if (frame >= 1 && frame <= 3)
        return NormalSteps[frame - 1];
    return QString();
}

void CAnimatedIconButton::drawStep(QImage &canvas) const
{
    const QString name = CurrentPicture();
    if (name.isEmpty())
        return;
    const QImage picture(name);
    if (picture.isNull())
        return;
    const int w = canvas.width();
    const int h = canvas.height();
    QPainter p(&canvas);
    if (alternate != 0) {
        p.drawImage(QRect(0, 0, w, h), picture);
        return;
    }
    // The icon on what the button shows now, shrunk to the icon's size.
    const QRect inner(2, 2, w - 8, h - 8);
    QImage icon = canvas.copy(inner).scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    {
        QPainter ip(&icon);
        ip.drawImage(0, 0, picture);
    }
    // The black frame filled with the white default brush, the shadow to the right
    // and below, and the icon stretched back to twice its size.
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(0, 0, w - 5, h - 5);
    p.fillRect(QRect(w - 4, 4, 4, h - 4), DarkGray);
    p.fillRect(QRect(4, h - 4, w - 4, 4), DarkGray);
    p.drawImage(inner, icon);
}

void CAnimatedIconButton::paintEvent(QPaintEvent *)
{
    if (canvas_.size() != size()) {
        canvas_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        canvas_.fill(palette().color(QPalette::Window));
    }
    drawStep(canvas_);
    QPainter p(this);
    p.drawImage(0, 0, canvas_);
}

void CAnimatedIconButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mouseDoubleClickEvent(event);
        return;
    }
    alternate = alternate != 0 ? 0 : 1;
    event->accept();
}

}  // namespace tavir
