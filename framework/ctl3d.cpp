/*
 * Switches the application's widget style and recolours dialogs. Ctl3dRegister() only sets a flag,
 * which Ctl3dAutoSubclass() needs before it applies Fusion; SetDialogBkColor() works without it,
 * through an application-wide event filter that sets a dialog's palette at its Show event.
 */
#include "framework/ctl3d.h"

#include <QApplication>
#include <QDialog>
#include <QStyle>
#include <QStyleFactory>

namespace tavir {
namespace {

bool registered = false;

class DialogColourFilter : public QObject {
public:
    DialogColourFilter(QColor bg, QColor text) : bg_(bg), text_(text) {}

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show) {
            // The property marks a dialog as done, so showing it again keeps the palette from its
            // first showing.
            if (auto *d = qobject_cast<QDialog *>(o); d && !d->property("tavirColoured").toBool()) {
                d->setProperty("tavirColoured", true);
                QPalette pal = d->palette();
                pal.setColor(QPalette::Window, bg_);
                pal.setColor(QPalette::WindowText, text_);
                d->setPalette(pal);
                d->setAutoFillBackground(true);
            }
        }
        return false;
    }

private:
    QColor bg_, text_;
};

void UseStyle(const char *name)
{
    // create() returns null for an unknown style, and the current one then stays; setStyle() takes
    // ownership of s.
    if (QStyle *s = QStyleFactory::create(QString::fromLatin1(name)))
        QApplication::setStyle(s);
}

}  // namespace

bool Ctl3dRegister()
{
    registered = true;
    return true;
}

bool Ctl3dAutoSubclass()
{
    if (!registered)
        return false;
    UseStyle("Fusion");
    return true;
}

bool Ctl3dUnregister()
{
    registered = false;
    return true;
}

void UseFlatLook()
{
    UseStyle("Windows");
}

bool Ctl3dRegistered()
{
    return registered;
}

void SetDialogBkColor(QColor bg, QColor text)
{
    static DialogColourFilter *filter = nullptr;
    // The old filter goes first, so that just one colours dialogs.
    if (filter) {
        qApp->removeEventFilter(filter);
        delete filter;
    }
    filter = new DialogColourFilter(bg, text);
    qApp->installEventFilter(filter);
}

}  // namespace tavir
