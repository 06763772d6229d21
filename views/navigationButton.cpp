/*
 * Loads the button's pictures once, in the constructor, and picks one at each paint from the
 * button's current state.
 */
#include "views/navigationButton.h"

#include <QPainter>

namespace tavir {

NavigationButton::NavigationButton(const QString &baseName, QWidget *parent) : QAbstractButton(parent)
{
    auto load = [&baseName](const char *state) {
        return QPixmap(QStringLiteral(":/images/") + baseName + QLatin1String(state) + QStringLiteral(".png"));
    };
    normal_ = load("U");
    // Without the normal picture the other three stay null, so paintEvent draws nothing.
    if (!normal_.isNull()) {
        pressed_ = load("D");
        focused_ = load("F");
        disabled_ = load("X");
    }
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(baseName);
}

QSize NavigationButton::sizeHint() const
{
    return normal_.isNull() ? QSize(24, 24) : normal_.size();
}

void NavigationButton::paintEvent(QPaintEvent *)
{
    const QPixmap *picture = &normal_;
    // Pressed wins over focused, and focused over disabled. A state whose picture is missing falls
    // through to the next test, and in the end to the normal picture.
    if (isDown() && !pressed_.isNull())
        picture = &pressed_;
    else if (hasFocus() && !focused_.isNull())
        picture = &focused_;
    else if (!isEnabled() && !disabled_.isNull())
        picture = &disabled_;
    if (picture->isNull())
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.drawPixmap(0, 0, *picture);
}

}  // namespace tavir
