#include "framework/windowPlacement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tavir {

namespace {

// Ends a local event loop when the window it watches is exposed.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow *window, QEventLoop &loop) : window_(window), loop_(loop) { window->installEventFilter(this); }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == window_ && e->type() == QEvent::Expose && window_->isExposed())
            QTimer::singleShot(0, &loop_, &QEventLoop::quit);  // after the expose (and its paint) is handled
        return false;
    }

private:
    QWindow *window_;
    QEventLoop &loop_;
};

// Notes whether any widget of a window has painted while it is installed.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted() const { return painted_; }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget *>(o)->window() == window_)
            painted_ = true;
        return false;
    }

private:
    QWidget *window_;
    bool painted_ = false;
};

}  // namespace

bool WaitUntilOnScreen(QWidget *window, int maxMs)
{
    if (!window || !window->isVisible() || window->isMinimized())
        return false;
    auto exposed = [window] { return window->windowHandle() && window->windowHandle()->isExposed(); };
    if (exposed())
        return true;
    PaintWatch paints(window);
    if (QWindow *handle = window->windowHandle()) {
        // Waits in an event loop of its own, which ends on the expose or after
        // maxMs: the program's own posted events and timers keep running meanwhile,
        // and the wait takes no longer than the window system does.
        QEventLoop loop;
        ExposeWatch watch(handle, loop);
        QTimer::singleShot(maxMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::AllEvents);
    }
    // The window manager's last move and the first paint come right after;
    // where the exposure has not painted the window yet, it is painted now.
    QCoreApplication::processEvents();
    if (exposed() && !paints.painted())
        window->repaint();
    return exposed();
}

void UpdateWindow(QWidget *window)
{
    // Qt gathers a window's pending paints in one update request posted to it.
    if (window)
        QCoreApplication::sendPostedEvents(window->window(), QEvent::UpdateRequest);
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
