#pragma once
// The whole program started as its main function starts it, on a fresh private
// TAVIR.INI, and ended as the user ends it: the main window closed (every save
// question answered No), the settings written, frame and application deleted,
// and the windows of databases made by the program's own view factory again.
#include <QApplication>
#include <QtTest>

#include "app/CMainFrame.h"
#include "app/CMinimalView.h"
#include "app/CTavirApp.h"
#include "framework/CDocHost.h"
#include "guiTestSupport.h"

namespace tavir::test {

class ProgramFixture {
public:
    FreshConfig config;
    CTavirApp *app = nullptr;

    ProgramFixture() = default;
    ~ProgramFixture()
    {
        Finish();
        CTavirApp::SetViewFactory([](CDocHost &h) -> CView * { return new CMinimalView(h); });
    }
    ProgramFixture(const ProgramFixture &) = delete;
    ProgramFixture &operator=(const ProgramFixture &) = delete;

    CMainFrame *frame() const { return app->MainFrame(); }

    // Writes ini as TAVIR.INI (unless it is empty; by default one that turns the
    // title picture off) and starts the program with commandLine; false when the
    // start fails.
    [[nodiscard]] bool Start(const QByteArray &ini = "[Settings]\nShowTitle=0\n",
                             const QString &commandLine = QString())
    {
        if (!ini.isEmpty())
            config.WriteIni(ini);
        return Run(new CTavirApp(commandLine));
    }

    // Starts an application the test made (a derived class, or one given its
    // parts first); the fixture deletes it.
    [[nodiscard]] bool Run(CTavirApp *made)
    {
        app = made;
        return app->InitInstance();
    }

    // Shows the main window and waits until it is the active one.
    [[nodiscard]] bool ShowActive()
    {
        frame()->show();
        frame()->activateWindow();
        return QTest::qWaitForWindowActive(frame());
    }

    // Ends the running program; a later Start or Run begins a new one.
    void Finish()
    {
        if (!app)
            return;
        if (CMainFrame *f = app->MainFrame()) {
            MessageRecorder discard;
            discard.answers = {IDNO, IDNO, IDNO, IDNO};
            f->close();
            app->ExitInstance();
            delete f;
        }
        delete app;
        app = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

}  // namespace tavir::test
