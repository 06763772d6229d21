#include "framework/afterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tavir {
namespace {

// Queues work after what the event loop holds already (the rest of the first
// picture).
void queueAfterPending(QWidget *window, std::function<void()> work)
{
    QPointer<QWidget> guard = window;
    QTimer::singleShot(0, window, [guard, work = std::move(work)] {
        if (guard)
            QTimer::singleShot(0, guard, work);
    });
}

// Watches the application's events until a widget of the window paints, then
// queues the work and goes away.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *window, std::function<void()> work)
        : QObject(window), window_(window), work_(std::move(work))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget *>(o)->window() == window_) {
            qApp->removeEventFilter(this);
            // After the paint has been delivered, not inside it.
            queueAfterPending(window_, std::move(work_));
            deleteLater();
        }
        return false;
    }

private:
    QWidget *window_;
    std::function<void()> work_;
};

}  // namespace

void RunAfterFirstPaint(QWidget *window, std::function<void()> work)
{
    // A window already on the screen has painted (Qt paints on exposure); a
    // minimised one does not paint until restored, so the work need not wait.
    if (window->isMinimized() || (window->windowHandle() && window->windowHandle()->isExposed())) {
        queueAfterPending(window, std::move(work));
        return;
    }
    new FirstPaintWatch(window, std::move(work));
}

}  // namespace tavir
