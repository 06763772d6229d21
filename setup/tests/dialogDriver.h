#pragma once
// Drives the windows that a modal step opens: each step waits until a visible
// window matching its object name (or a message box, for "QMessageBox") is
// there, the modal one first, then acts on it with real key events. Steps run
// in order from a timer, so they also run inside dialogs' own event loops.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

namespace setup::test {

class DialogDriver : public QObject {
public:
    using Action = std::function<void(QWidget *)>;

    DialogDriver()
    {
        timer_.setInterval(0);  // each pass of an event loop, also the copy loop's
        connect(&timer_, &QTimer::timeout, this, &DialogDriver::tick);
        timer_.start();
    }
    // ready, when given, must also hold for the window before the action runs.
    void then(const QString &name, Action action, std::function<bool(QWidget *)> ready = {})
    {
        steps_.push_back({name, std::move(action), std::move(ready)});
    }
    bool done() const { return steps_.empty(); }
    QString waitingFor() const { return steps_.empty() ? QString() : steps_.front().name; }

    // Sends a key to the window's focus widget (or the window itself).
    static void key(QWidget *window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, key, mods);
    }
    static QString text(QWidget *window, int controlId);

private:
    struct Step {
        QString name;
        Action action;
        std::function<bool(QWidget *)> ready;
    };
    static bool matches(QWidget *w, const QString &name)
    {
        if (!w || !w->isVisible())
            return false;
        if (name == QLatin1String("QMessageBox"))
            return qobject_cast<QMessageBox *>(w) != nullptr;
        return w->objectName() == name;
    }
    void tick()
    {
        if (steps_.empty() || busy_)
            return;
        QWidget *found = nullptr;
        if (matches(QApplication::activeModalWidget(), steps_.front().name))
            found = QApplication::activeModalWidget();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!found && !QApplication::activeModalWidget() && matches(w, steps_.front().name))
                found = w;
        if (!found || (steps_.front().ready && !steps_.front().ready(found)))
            return;
        Step step = steps_.front();
        steps_.pop_front();
        busy_ = true;  // an action may open a modal loop of its own
        step.action(found);
        busy_ = false;
    }

    QTimer timer_;
    std::deque<Step> steps_;
    bool busy_ = false;
};

inline QString DialogDriver::text(QWidget *window, int controlId)
{
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->property("controlId").toInt() == controlId) {
            if (auto *l = qobject_cast<QLabel *>(w))
                return l->text();
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                return b->text();
            if (auto *e = qobject_cast<QLineEdit *>(w))
                return e->text();
        }
    return QStringLiteral("<no control %1>").arg(controlId);
}

}  // namespace setup::test
