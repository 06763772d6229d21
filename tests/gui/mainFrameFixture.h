#pragma once
// A main frame built by the test around one document template whose windows are
// database windows (CTavirView): the application (CWinApp or a class the test
// derives from it), the frame, the environment of the windows, the window made
// last, and the cleanup that closes every database and deletes frame and
// application. Only the framework and the views are used here, so that a test
// of the views alone can run its windows in a bare framework frame.
#include <functional>
#include <memory>

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSize>
#include <QtTest>

#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "guiTestSupport.h"
#include "resources/commandIds.h"
#include "resources/menus.h"
#include "views/CTavirView.h"

namespace tavir::test {

// How OpenFrame builds the frame. Every member has an initialiser, so that a
// test names only the options it sets.
struct MainFrameOptions {
    QSize size{900, 700};
    // Adds commands to each new database window (the program's features, or the
    // ones a test drives).
    std::function<void(CTavirView &)> attach = {};
    // Runs on each new document, as the program's template does with its own.
    CDocTemplate::DocumentSetup setupDocument = {};
};

// Frame is the program's main frame (it loads its own menus, toolbar and status
// bar with LoadFrame and keeps the windows registered with it) or a bare
// CMDIFrameWnd, which gets the program's menus, accelerators and a status bar.
template <class Frame, class App = CWinApp> class MainFrameFixture {
public:
    std::unique_ptr<App> app;
    Frame *frame = nullptr;
    TestEnvironment environment;
    CTavirView *lastView = nullptr;

    MainFrameFixture() : app(std::make_unique<App>()) {}
    ~MainFrameFixture()
    {
        CloseFrame();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MainFrameFixture(const MainFrameFixture &) = delete;
    MainFrameFixture &operator=(const MainFrameFixture &) = delete;

    // Makes the frame with its template, shows it and waits until it is the
    // active window (where the keys of the test go); false when that fails.
    [[nodiscard]] bool OpenFrame(MainFrameOptions options = {})
    {
        options_ = std::move(options);
        frame = new Frame;
        if constexpr (requires(Frame & f) { f.LoadFrame(); }) {
            if (!frame->LoadFrame())
                return false;
        } else {
            frame->LoadMenus(res::Menu2, res::Menu3);
            frame->LoadAccelerators(res::Accelerators2);
            frame->CreateStatusBar(200, {});
        }
        if constexpr (requires(Frame & f, CView * v) { f.AddView(v); })
            environment.onRegister = [this](CView *view) { frame->AddView(view); };
        if constexpr (requires(Frame & f) { f.insertFilterIndex; })
            environment.insertFilterIndexOf = &frame->insertFilterIndex;
        app->SetMainWnd(frame);
        auto tmpl = std::make_unique<CDocTemplate>(
            3,
            [this](CDocHost &h) {
                lastView = new CTavirView(h);
                if (options_.attach)
                    options_.attach(*lastView);
                return lastView;
            },
            options_.setupDocument);
        tmpl->SetEnvironment(&environment);
        app->AddDocTemplate(std::move(tmpl));
        frame->resize(options_.size);
        frame->show();
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame);
    }

    // Closes every database (asking as the program asks) and deletes the frame.
    void CloseFrame()
    {
        if (!frame)
            return;
        app->CloseAllDocuments();
        delete frame;
        frame = nullptr;
        lastView = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The window of the database file at path, maximised; nullptr if it did not open.
    CTavirView *Open(const QString &path)
    {
        lastView = nullptr;
        if (!app->OpenDocumentFile(path))
            return nullptr;
        if (CMDIChildWnd *child = frame->MDIGetActive())
            child->showMaximized();
        QTest::qWait(1);
        return lastView;
    }

    // A second window on the database of window of, made by the window command.
    CTavirView *NewWindow(CTavirView *of)
    {
        Activate(of);
        lastView = nullptr;
        frame->SendCommand(cmd::WindowNew);
        return lastView;
    }

    void Activate(CTavirView *view)
    {
        frame->MdiArea()->setActiveSubWindow(view->GetParentFrame());
        QTest::qWait(1);
    }

    // The item of command id in the frame's menu bar, each popup updated first as
    // opening it does; nullptr if no menu has it.
    QAction *MenuAction(unsigned id)
    {
        for (QMenu *menu : frame->MenuBarWidget()->template findChildren<QMenu *>()) {
            emit menu->aboutToShow();
            for (QAction *a : menu->actions())
                if (a->property("commandId").toUInt() == id && !a->menu())
                    return a;
        }
        return nullptr;
    }

private:
    MainFrameOptions options_;
};

}  // namespace tavir::test
