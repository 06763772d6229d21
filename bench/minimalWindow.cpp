// The yardstick of the start-up benchmark: a Qt program that shows one main window
// and, with TAVIR_EXIT_AFTER_PAINT set, ends as soon as the window has painted.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

namespace {

class Window : public QMainWindow {
protected:
    void paintEvent(QPaintEvent *e) override
    {
        QMainWindow::paintEvent(e);
        if (!done_ && qEnvironmentVariableIsSet("TAVIR_EXIT_AFTER_PAINT")) {
            done_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

private:
    bool done_ = false;
};

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Window w;
    w.setWindowTitle(QStringLiteral("minimal"));
    w.resize(640, 480);
    w.show();
    return app.exec();
}
