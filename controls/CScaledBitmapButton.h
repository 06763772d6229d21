#pragma once
// A picture push button with four images: normal, pressed (shown while the button
// is down), focused and disabled; only the normal one is required. Images are the
// resources ":/images/NAME.png", or, for the pictures that have a drawing
// (controls/buttonPictures.h), drawn at the device pixel ratio. When the dialog
// base units are outside 8-11 by 16-23, every image takes 7 x horizontal unit by
// 30 x vertical unit / 8 (a drawn one is drawn at that size, a file is stretched).
// Without a normal image the button paints no picture.
#include <QPixmap>
#include <QPushButton>
#include <QStringList>

namespace tavir {

class CScaledBitmapButton : public QPushButton {
    Q_OBJECT
public:
    explicit CScaledBitmapButton(const QString &caption = QString(), QWidget *parent = nullptr);

    // Takes the caption as the base name and loads base+"U", +"D", +"F", +"X".
    // True when the normal image loaded; the button then takes its size.
    bool AutoLoad();
    // Frees the four images and loads the names given (empty = none). False when
    // the normal one or any other given one is missing.
    bool LoadBitmaps(const QString &normal, const QString &pressed = QString(), const QString &focused = QString(),
                     const QString &disabled = QString());

    // The image that paints now, chosen by state.
    const QPixmap &CurrentBitmap() const;
    const QPixmap &Bitmap(int which) const { return bitmaps_[which]; }  // 0 U, 1 D, 2 F, 3 X
    QSize sizeHint() const override;

    // The scaling rule, for a bitmap under the given dialog base units.
    static QPixmap Scaled(const QPixmap &bitmap, QSize baseUnits);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool loadNames();
    void reloadAt(qreal dpr);

    QPixmap bitmaps_[4];
    QStringList names_;  // the names loaded, for drawing them anew at another pixel ratio
    qreal dpr_ = 1;
};

}  // namespace tavir
