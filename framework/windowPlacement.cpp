#include "framework/windowPlacement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

namespace tavir {

bool WaitUntilOnScreen(QWidget *window, int maxMs)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return false;
    auto exposed = [window] { return window->windowHandle() && window->windowHandle()->isExposed(); };
    if (exposed())
        return true;
    QElapsedTimer clock;
    clock.start();
    while (!exposed() && clock.elapsed() < maxMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The window manager's last move and the first paint come right after.
    QCoreApplication::processEvents();
    if (exposed())
        window->repaint();
    return exposed();
}

void CentreOver(QWidget *w, const QWidget *owner)
{
    if (!w || !owner)
        return;
    const QRect o = owner->frameGeometry();
    const QRect f = w->frameGeometry();
    w->move(w->pos() + (o.center() - f.center()));
}

}  // namespace tavir
