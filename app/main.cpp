// Tavir: a single-user flat-file database for the desktop.
#include <QApplication>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <fontconfig/fontconfig.h>
#include <string>
#include <thread>

#include "app/CTavirApp.h"
#include "app/CTitleWindow.h"
#include "app/commandLine.h"
#include "app/startAndEnd.h"
#include "formats/preRead.h"
#include "platform/threadPlacement.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/translations.h"
#include "app/viewFeatures.h"
#include "views/CTavirView.h"

namespace {

// For the start-up benchmark: with TAVIR_EXIT_AFTER_PAINT set, the program ends as
// soon as its main window has painted once and, where a database window was
// opened in it at start, that window has painted too. It quits from the main
// event loop: a paint inside start-up's own wait for the window (events handled
// before the loop runs) would otherwise quit nothing.
class ExitAfterPaint : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *w = qobject_cast<QWidget *>(o);
        if (e->type() != QEvent::Paint || !w || w->window() != tavir::AfxGetMainWnd())
            return false;
        if (insideDatabaseWindow(w))
            databasePainted_ = true;
        if (!queued_) {
            queued_ = true;
            QTimer::singleShot(0, qApp, [this] { quitOnceShown(); });
        }
        return false;
    }

private:
    static bool insideDatabaseWindow(QWidget *w)
    {
        for (; w; w = w->parentWidget())
            if (qobject_cast<QMdiSubWindow *>(w))
                return true;
        return false;
    }

    void quitOnceShown()
    {
        QWidget *frame = tavir::AfxGetMainWnd();
        const bool databaseOpen = frame && frame->findChild<QMdiSubWindow *>();
        if (tavir::AfxGetApp() && tavir::AfxGetApp()->InMainLoop() && (!databaseOpen || databasePainted_))
            QCoreApplication::quit();
        else
            QTimer::singleShot(0, qApp, [this] { quitOnceShown(); });
    }

    bool queued_ = false;
    bool databasePainted_ = false;
};

}  // namespace

int main(int argc, char **argv)
{
    if (std::optional<int> status = tavir::HandleCommandLineAlone(argc, argv))
        return *status;
    // Before any thread starts: the first may set the environment, the second
    // maps libraries while the process has one thread.
    tavir::RuleOutMissingSessionBus();
    tavir::PreloadPlatformPlugin();
    // A database named on the command line (one file name, blanks included) is
    // read while the display connection and the windows are made.
    std::string named;
    for (int i = 1; i < argc; ++i)
        named += (i > 1 ? " " : "") + std::string(argv[i]);
    tavir::StartNativePreRead(named);
    // Reading the font configuration takes milliseconds that the first window
    // with text would wait for: it is read on a second thread while the
    // connection to the display is made (without a thread, the toolkit reads it
    // when it first needs it).
    std::jthread fonts = tavir::StartBeside([] { FcInit(); });
    QApplication qapp(argc, argv);
    // The session bus, which the toolkit's accessibility bridge wants while the
    // windows are made, is connected meanwhile.
    std::jthread bus = tavir::ConnectSessionBusAside();
    // Without a file to open, the title picture shows first: it is decoded
    // while the main window is made (which also loads the image-format
    // plugins); with one, the plugins are loaded meanwhile.
    std::jthread images;
    if (named.empty())
        tavir::StartLoadingTitlePicture();
    else
        images = tavir::LoadImagePluginsAside();
    if (fonts.joinable())
        fonts.join();
    QApplication::setApplicationName(QStringLiteral("Tavir"));
    tavir::LoadGermanTranslations();
    // The command line is one file name, blanks included.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    tavir::CTavirApp::SetViewFactory([](tavir::CDocHost &h) -> tavir::CView * {
        auto *view = new tavir::CTavirView(h);
        tavir::AttachViewFeatures(*view);
        return view;
    });
    tavir::CTavirApp app(args.join(QLatin1Char(' ')));
    ExitAfterPaint exitAfterPaint;
    if (qEnvironmentVariableIsSet("TAVIR_EXIT_AFTER_PAINT"))
        qapp.installEventFilter(&exitAfterPaint);
    const int status = app.Run();
    // Documents are closed and the settings written: the rest goes in one piece.
    tavir::EndProcessAtOnce(status);
    return status;
}
