#include "app/afterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tavir {
namespace {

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
            // After the paint has been delivered and after what the event loop
            // holds already (the rest of the first picture), not inside it.
            QPointer<QWidget> window = window_;
            QTimer::singleShot(0, window_, [window, work = std::move(work_)] {
                if (window)
                    QTimer::singleShot(0, window, work);
            });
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
    new FirstPaintWatch(window, std::move(work));
}

}  // namespace tavir
