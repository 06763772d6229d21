#include "controls/CScaledBitmapButton.h"

#include <QPainter>

#include "framework/dialogUnits.h"

namespace tavir {
namespace {

bool LoadOne(const QString &name, QPixmap &out)
{
    out = QPixmap(QStringLiteral(":/images/%1.png").arg(name));
    if (out.isNull())
        return false;
    out = CScaledBitmapButton::Scaled(out, GetDialogBaseUnits());
    return true;
}

}  // namespace

CScaledBitmapButton::CScaledBitmapButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {}

QPixmap CScaledBitmapButton::Scaled(const QPixmap &bitmap, QSize units)
{
    const int h = units.width(), v = units.height();
    if (h >= 8 && h <= 11 && v >= 16 && v <= 23)
        return bitmap;
    return bitmap.scaled(7 * h, 30 * v / 8, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool CScaledBitmapButton::AutoLoad()
{
    const QString base = text();
    LoadBitmaps(base + QLatin1Char('U'), base + QLatin1Char('D'), base + QLatin1Char('F'), base + QLatin1Char('X'));
    if (bitmaps_[0].isNull())
        return false;
    setFixedSize(bitmaps_[0].size());
    return true;
}

bool CScaledBitmapButton::LoadBitmaps(const QString &normal, const QString &pressed, const QString &focused,
                                      const QString &disabled)
{
    for (QPixmap &p : bitmaps_)
        p = QPixmap();
    update();
    if (!LoadOne(normal, bitmaps_[0]))
        return false;
    bool ok = true;
    const QString *others[3] = {&pressed, &focused, &disabled};
    for (int i = 0; i < 3; ++i)
        if (!others[i]->isEmpty() && !LoadOne(*others[i], bitmaps_[i + 1]))
            ok = false;
    return ok;
}

const QPixmap &CScaledBitmapButton::CurrentBitmap() const
{
    if (isDown() && !bitmaps_[1].isNull())
        return bitmaps_[1];
    if (hasFocus() && !bitmaps_[2].isNull())
        return bitmaps_[2];
    if (!isEnabled() && !bitmaps_[3].isNull())
        return bitmaps_[3];
    return bitmaps_[0];
}

QSize CScaledBitmapButton::sizeHint() const
{
    return bitmaps_[0].isNull() ? QPushButton::sizeHint() : bitmaps_[0].size();
}

void CScaledBitmapButton::paintEvent(QPaintEvent *)
{
    const QPixmap &p = CurrentBitmap();
    if (p.isNull())
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.drawPixmap(0, 0, p);
}

}  // namespace tavir
