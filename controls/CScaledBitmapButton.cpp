/*
 * Loads up to four state pictures and paints the one that fits the button's state. LoadBitmaps,
 * also called by AutoLoad, records the names and the pixel ratio, and loadNames fills the pixmaps
 * from them. paintEvent compares the recorded ratio with that of its target and loads the same
 * names again when they differ.
 */
#include "controls/CScaledBitmapButton.h"

#include <QPaintEngine>
#include <QPainter>

#include "controls/buttonPictures.h"
#include "framework/dialogUnits.h"

namespace tavir {
namespace {

// The size a picture of the given design size takes under the dialog base units.
QSize ScaledSize(QSize design, QSize units)
{
    // Outside the range the design size no longer counts: units of 12 x 24 give 84 x 90 for a 56 x
    // 60 and a 32 x 26 picture alike. Multiplying before dividing keeps precision: 30 * 25 / 8 is
    // 93.
    const int h = units.width(), v = units.height();
    if (h >= 8 && h <= 11 && v >= 16 && v <= 23)
        return design;
    return {7 * h, 30 * v / 8};
}

// A picture with a drawing is drawn at its size for the device pixel ratio, so
// that it stays crisp; any other comes from its file and is stretched.
bool LoadOne(const QString &name, qreal dpr, QPixmap &out)
{
    if (const QSize design = ButtonPictureSize(name); design.isValid()) {
        out = QPixmap::fromImage(DrawButtonPicture(name, ScaledSize(design, GetDialogBaseUnits()), dpr));
        return !out.isNull();
    }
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
    // The result is ignored because only the normal image decides here: a missing D, F or X image
    // still counts as success.
    LoadBitmaps(base + QLatin1Char('U'), base + QLatin1Char('D'), base + QLatin1Char('F'), base + QLatin1Char('X'));
    if (bitmaps_[0].isNull())
        return false;
    setFixedSize(bitmaps_[0].deviceIndependentSize().toSize());
    return true;
}

bool CScaledBitmapButton::LoadBitmaps(const QString &normal, const QString &pressed, const QString &focused,
                                      const QString &disabled)
{
    for (QPixmap &p : bitmaps_)
        p = QPixmap();
    names_ = {normal, pressed, focused, disabled};
    dpr_ = devicePixelRatioF();
    update();
    return loadNames();
}

// Runs inside paintEvent, so unlike LoadBitmaps it requests no repaint. Storing the ratio first
// makes the pictures load for it and keeps the next paint at that ratio from reloading.
void CScaledBitmapButton::reloadAt(qreal dpr)
{
    dpr_ = dpr;
    loadNames();
}

bool CScaledBitmapButton::loadNames()
{
    const QString &normal = names_[0];
    const QString &pressed = names_[1];
    const QString &focused = names_[2];
    const QString &disabled = names_[3];
    if (!LoadOne(normal, dpr_, bitmaps_[0]))
        return false;
    bool ok = true;
    const QString *others[3] = {&pressed, &focused, &disabled};
    // A failed image does not end the loop, so the others still load; an empty name is no failure.
    for (int i = 0; i < 3; ++i)
        if (!others[i]->isEmpty() && !LoadOne(*others[i], dpr_, bitmaps_[i + 1]))
            ok = false;
    return ok;
}

const QPixmap &CScaledBitmapButton::CurrentBitmap() const
{
    // The order decides when states overlap: a pressed button with the focus shows the pressed
    // image. A state without an image falls through, in the end to the normal one.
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
    return bitmaps_[0].isNull() ? QPushButton::sizeHint() : bitmaps_[0].deviceIndependentSize().toSize();
}

void CScaledBitmapButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Painting for another pixel ratio (another screen, a rendering into a
    // picture) draws the drawn pictures anew for it.
    const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : painter.device();
    if (const qreal dpr = target->devicePixelRatioF(); !bitmaps_[0].isNull() && dpr != dpr_) {
        const QSignalBlocker quiet(this);
        reloadAt(dpr);
    }
    const QPixmap &p = CurrentBitmap();
    if (p.isNull())
        return;
    painter.setClipRect(rect());
    painter.drawPixmap(0, 0, p);
}

}  // namespace tavir
