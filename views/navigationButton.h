#pragma once
// A picture button of the form's navigation bar: four pictures named base + "U"
// (normal), "D" (pressed), "F" (focused) and "X" (disabled) from the program's
// images; only the normal one is required. Its size is the normal picture's.
#include <QAbstractButton>
#include <QPixmap>

namespace tavir {

class NavigationButton : public QAbstractButton {
    Q_OBJECT
public:
    NavigationButton(const QString &baseName, QWidget *parent);
    // False when the normal picture is missing (the button then stays blank).
    bool hasPicture() const { return !normal_.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap normal_;
    QPixmap pressed_;
    QPixmap focused_;
    QPixmap disabled_;
};

}  // namespace tavir
