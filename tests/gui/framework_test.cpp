// The framework on its own: the command route (which target runs a command, and
// which disabled commands are dropped), the menus that follow the open windows,
// message boxes (caption, German buttons, answers) and the data-exchange checks.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "formats/CTavirDoc.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"
#include "framework/altTyping.h"
#include "framework/ddx.h"
#include "framework/translations.h"
#include "resources/strings/stringTable.h"

using namespace tavir;

namespace {

// The menus, the accelerator table and all handlers made by Install() share this id, so the
// targets differ only in what they append to ran.
constexpr unsigned TestCommand = 40000;
// Handlers fill it from inside the framework, so it lives outside the test object. init() clears
// it, or the entries of one data row would count in the next.
QStringList ran;  // which targets ran the command, in order

// The using-declarations bring the registration calls into the public part, so that Install() can
// attach handlers from outside the class. TestFrame and TestApp do the same.
class TestView : public CView {
public:
    using CCmdTarget::OnCommand;
    using CCmdTarget::OnUpdateCommand;
    using CView::CView;
};

class TestFrame : public CMDIFrameWnd {
public:
    using CCmdTarget::OnCommand;
    using CCmdTarget::OnUpdateCommand;
};

class TestApp : public CWinApp {
public:
    using CCmdTarget::OnCommand;
    using CCmdTarget::OnUpdateCommand;
    int idleSteps = 0;
    QList<unsigned long> helpContexts;
    // Records the topic and does not call the base class, so F1 in a test leaves a number in
    // helpContexts and starts no help viewer.
    void WinHelp(unsigned command, unsigned long data) override
    {
        // Other help commands are dropped, which keeps the list to topics alone and lets the tests
        // compare it as a whole.
        if (command == HELP_CONTEXT)
            helpContexts << data;
    }
    bool OnIdle(long count) override
    {
        ++idleSteps;
        // The base class does the real idle work and its answer goes back unchanged, so counting
        // has no influence on whether another step follows.
        return CWinApp::OnIdle(count);
    }
};

// Targets: v view, d document, c child frame, f main frame, a application.
void Install(const QString &who, TestView *view, CDocHost *doc, TestFrame *frame, TestApp *app)
{
    // "dcfa" registers four handlers, each under its own letter. The order of the letters is only
    // the order of registration and says nothing about the route.
    for (QChar t : who) {
        const QString name(t);
        // The name is captured by value because the handler runs long after this pass of the loop
        // has ended.
        auto h = [name] { ran << name; };
        if (t == 'v')
            view->OnCommand(TestCommand, h);
        if (t == 'd')
            doc->OnCommand(TestCommand, h);
        // Needs an open child window, as the active one is dereferenced. In the same way 'v' and
        // 'd' need a view and a document, so a row without a window may use only 'f' and 'a'.
        if (t == 'c')
            frame->MDIGetActive()->AttachCommand(TestCommand, h);
        if (t == 'f')
            frame->OnCommand(TestCommand, h);
        if (t == 'a')
            app->OnCommand(TestCommand, h);
    }
}

// The table is flat: a Popup entry opens a menu and End closes it. This one gives a single title,
// which menuFollowsOpenWindows() expects while no document is open.
constexpr MenuItemDef NoDocMenu[] = {
    {MenuItemDef::Popup, 0, "&Datei"},
    {MenuItemDef::Item, TestCommand, "&Test"},
    {MenuItemDef::End, 0, nullptr},
};
// The second popup is what tells this menu bar from NoDocMenu in the tests.
constexpr MenuItemDef DocMenu[] = {
    {MenuItemDef::Popup, 0, "&Datei"},   {MenuItemDef::Item, TestCommand, "&Test"},  {MenuItemDef::End, 0, nullptr},
    {MenuItemDef::Popup, 0, "&Fenster"}, {MenuItemDef::Item, 57650, "&Überlappend"}, {MenuItemDef::End, 0, nullptr},
};
constexpr AcceleratorDef Keys[] = {{"Ctrl+T", TestCommand}};

}  // namespace

// QtTest calls init() and cleanup() around every data row, so each row has its own application and
// main frame and no handler reaches the next one. A slot ending in _data fills the table for the
// slot of the same name.
class FrameworkTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandGoesToFirstTargetOnRoute_data();
    void commandGoesToFirstTargetOnRoute();
    void aCommandWithoutMemoryIsReportedAndTheProgramGoesOn();
    void disabledAcceleratorIsDropped_data();
    void disabledAcceleratorIsDropped();
    void menuFollowsOpenWindows();
    void idleStepWaitsForEvents();
    void messageBoxHasCaptionAndGermanButtons_data();
    void messageBoxHasCaptionAndGermanButtons();
    void messageBoxBelongsToMainWindowWhenNoneIsActive();
    void f1InMessageBoxShowsTheMessagesTopic();
    void dataExchangeRefusesBadInput_data();
    void dataExchangeRefusesBadInput();
    void altNeverTypesIntoAnEditBox_data();
    void altNeverTypesIntoAnEditBox();
    void altMnemonicsStillWorkBesideAnEditBox();

private:
    // The directory is deleted with this object, so as a member it lasts until the final test has
    // run.
    QTemporaryDir config_;
    TestApp *app_ = nullptr;
    TestFrame *frame_ = nullptr;
    // Set by the template's factory in init() whenever a document window is made. It is not reset
    // between tests, so use it only after opening a window in the same test.
    TestView *lastView_ = nullptr;
};

void FrameworkTest::initTestCase()
{
    // Has to come before init() builds the first TestApp, so that settings Qt looks up through
    // this variable land in the temporary directory and not in the user's own.
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    // The tests compare German button texts such as "&Ja". A failure here makes QtTest skip all
    // the test functions.
    QVERIFY(LoadGermanTranslations());
}

void FrameworkTest::init()
{
    ran.clear();
    app_ = new TestApp;
    frame_ = new TestFrame;
    app_->SetMainWnd(frame_);
    // The factory hands the new view to the framework and keeps a second pointer to it, which lets
    // the tests attach handlers to that very view.
    app_->AddDocTemplate(std::make_unique<CDocTemplate>(3, [this](CDocHost &h) {
        lastView_ = new TestView(h);
        return lastView_;
    }));
    frame_->LoadMenus(NoDocMenu, DocMenu);
    frame_->LoadAccelerators(Keys);
    frame_->CreateStatusBar(200, {});
    frame_->resize(640, 480);
    // The frame must be visible: messageBoxBelongsToMainWindowWhenNoneIsActive() expects it as
    // owner of the box, and a hidden frame does not qualify.
    frame_->show();
}

void FrameworkTest::cleanup()
{
    // The hooks capture local lists of the test by reference, and those are gone by now. Clearing
    // the hook first keeps a message during closing from writing into them.
    SetMessageBoxHook({});
    // Documents close while the frame and the application still exist; both are deleted right
    // after.
    app_->CloseAllDocuments();
    delete frame_;
    delete app_;
    // No event loop runs between two tests, so pending deleteLater() requests are delivered by
    // hand. Otherwise objects of this test would live on into the next init().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FrameworkTest::aCommandWithoutMemoryIsReportedAndTheProgramGoesOn()
{
    QStringList messages;
    // The hook takes the place of the modal box: it notes the text and answers at once, so nothing
    // waits for a user.
    SetMessageBoxHook([&](const QString &text, unsigned) {
        messages << text;
        return int(IDOK);
    });
    frame_->AttachCommand(tavir::cmd::FileNew, [] { throw std::bad_alloc(); });
    // A handler that throws still counts as having taken the command, hence the true result. The
    // exception must not leave SendCommand().
    QVERIFY(frame_->SendCommand(tavir::cmd::FileNew));
    QCOMPARE(messages, QStringList({LoadQString(ids::NoMemoryForFunction)}));
    // The route still works for the next command.
    frame_->AttachCommand(tavir::cmd::FileNew, [this] { ran << QStringLiteral("after"); });
    QVERIFY(frame_->SendCommand(tavir::cmd::FileNew));
    QCOMPARE(ran, QStringList({QStringLiteral("after")}));
}

void FrameworkTest::commandGoesToFirstTargetOnRoute_data()
{
    QTest::addColumn<QString>("handlers");
    QTest::addColumn<bool>("withWindow");
    QTest::addColumn<QString>("expected");
    // From here to "application last" each row drops the front target of the row before, so the
    // route view, document, child frame, main frame, application is tested link by link.
    QTest::newRow("view before all") << "vdfa" << true << "v";
    QTest::newRow("document before its window") << "dcfa" << true << "d";
    QTest::newRow("window before main frame") << "cfa" << true << "c";
    QTest::newRow("frame before application") << "fa" << true << "f";
    QTest::newRow("application last") << "a" << true << "a";
    QTest::newRow("no window: frame") << "fa" << false << "f";
    // An empty expectation means that no target took the command; the test then wants false from
    // SendCommand() and a disabled state from QueryCommand().
    QTest::newRow("nobody") << "" << true << "";
}

void FrameworkTest::commandGoesToFirstTargetOnRoute()
{
    QFETCH(QString, handlers);
    QFETCH(bool, withWindow);
    QFETCH(QString, expected);
    CDocHost *doc = nullptr;
    if (withWindow) {
        doc = app_->OnFileNew();
        QVERIFY(doc);
        // The route starts at the active view. If that were another view than the one the factory
        // made, the 'v' handler would sit off the route.
        QCOMPARE(frame_->GetActiveView(), lastView_);
    }
    Install(handlers, lastView_, doc, frame_, app_);
    QCOMPARE(frame_->SendCommand(TestCommand), !expected.isEmpty());
    // The joined string shows extra runs as well: if the document also ran after the view, it
    // would read "vd" and not "v".
    QCOMPARE(ran.join(QString()), expected);
    // No update handler is attached here, so the state follows from the mere presence of a handler
    // somewhere on the route.
    QCOMPARE(frame_->QueryCommand(TestCommand).IsEnabled(), !expected.isEmpty());
}

void FrameworkTest::disabledAcceleratorIsDropped_data()
{
    QTest::addColumn<int>("enableState");  // -1 no update handler, 0 disabled, 1 enabled
    QTest::addColumn<bool>("runs");
    QTest::newRow("handler alone enables") << -1 << true;
    QTest::newRow("update handler disables") << 0 << false;
    QTest::newRow("update handler enables") << 1 << true;
}

void FrameworkTest::disabledAcceleratorIsDropped()
{
    QFETCH(int, enableState);
    QFETCH(bool, runs);
    // The handler is there in all three rows, so only the update handler can decide whether the
    // key runs the command.
    frame_->OnCommand(TestCommand, [] { ran << "f"; });
    if (enableState >= 0)
        frame_->OnUpdateCommand(TestCommand, [enableState](CCmdUI &ui) { ui.Enable(enableState == 1); });
    frame_->activateWindow();
    // Qt matches shortcuts only for the active window; without this wait the key could come too
    // early and the "disabled" row would pass for the wrong reason.
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    QTest::keyClick(frame_, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(ran.size(), runs ? 1 : 0);
}

void FrameworkTest::menuFollowsOpenWindows()
{
    // Reads the menu bar afresh at each call, with the & marks left in, so the texts compare
    // directly with the menu tables.
    auto titles = [this] {
        QStringList t;
        for (QAction *a : frame_->MenuBarWidget()->actions())
            t << a->text();
        return t;
    };
    QCOMPARE(titles(), QStringList({"&Datei"}));
    CDocHost *doc = app_->OnFileNew();
    QVERIFY(doc);
    // The menu and the caption are brought up to date in the idle step. The test runs no event
    // loop here and so calls it itself.
    frame_->OnIdleUpdate();
    QCOMPARE(titles(), QStringList({"&Datei", "&Fenster"}));
    QCOMPARE(frame_->windowTitle(), QStringLiteral("Tavir - Unbenannt"));
    doc->CloseDocument(false);
    // Delivers the deferred deletions, so the closed window is really gone before the idle step
    // looks at what is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame_->OnIdleUpdate();
    QCOMPARE(titles(), QStringList({"&Datei"}));
    QCOMPARE(frame_->windowTitle(), QStringLiteral("Tavir"));
}

void FrameworkTest::idleStepWaitsForEvents()
{
    CDocHost *host = app_->OnFileNew();
    QVERIFY(host);
    host->Document().SetModifiedFlag();
    // A quiet program with a changed database: the idle steps must not keep waking
    // each other (each one repainting the window's caption, say).
    QEventLoop loop;
    // Lets the events left over from opening the window run out first; they may cause idle steps
    // of their own and are not part of the measurement.
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    app_->idleSteps = 0;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    // A few steps are allowed because the timer that ends the loop is an event too. Steps that
    // woke each other would go far past three in 300 ms.
    QVERIFY2(app_->idleSteps <= 3, qPrintable(QString::number(app_->idleSteps)));
    // A key press is an event that calls for one.
    QTest::keyClick(frame_, Qt::Key_A);
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    // Reset after the key press and before the loop, so only steps that run once the loop is
    // turning are counted.
    app_->idleSteps = 0;
    loop.exec();
    QVERIFY(app_->idleSteps >= 1);
}

void FrameworkTest::messageBoxHasCaptionAndGermanButtons_data()
{
    QTest::addColumn<unsigned>("type");
    QTest::addColumn<QStringList>("buttons");
    // The text of the button to click, & mark included; it has to be one of the texts in
    // "buttons", or the test finds no target.
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("icon");
    QTest::newRow("yes no cancel, yes") << unsigned(MB_YESNOCANCEL | MB_ICONQUESTION)
                                        << QStringList({"&Ja", "&Nein", "Abbrechen"}) << "&Ja" << int(IDYES)
                                        << int(QMessageBox::Question);
    QTest::newRow("yes no cancel, cancel")
        << unsigned(MB_YESNOCANCEL | MB_ICONQUESTION) << QStringList({"&Ja", "&Nein", "Abbrechen"}) << "Abbrechen"
        << int(IDCANCEL) << int(QMessageBox::Question);
    QTest::newRow("ok, stop icon") << unsigned(MB_OK | MB_ICONSTOP) << QStringList({"OK"}) << "OK" << int(IDOK)
                                   << int(QMessageBox::Critical);
    QTest::newRow("ok, exclamation") << unsigned(MB_OK | MB_ICONEXCLAMATION) << QStringList({"OK"}) << "OK" << int(IDOK)
                                     << int(QMessageBox::Warning);
}

void FrameworkTest::messageBoxHasCaptionAndGermanButtons()
{
    QFETCH(unsigned, type);
    QFETCH(QStringList, buttons);
    QFETCH(QString, press);
    QFETCH(int, result);
    QFETCH(int, icon);
    QStringList seen;
    QString caption;
    // No icon in the table has the value -1, so a box that was never inspected shows up as a
    // mismatch.
    int seenIcon = -1;
    // AfxMessageBox() blocks in a modal loop of its own. The timer is set beforehand and fires
    // inside that loop, where the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        caption = box->windowTitle();
        seenIcon = box->icon();
        QAbstractButton *target = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            seen << b->text();
            if (b->text() == press)
                target = b;
        }
        QVERIFY(target);
        target->click();
    });
    const int answer = AfxMessageBox(QStringLiteral("Frage?"), type);
    QCOMPARE(caption, QStringLiteral("Tavir"));
    // The order of the buttons is up to Qt and the platform's style, so both lists are sorted and
    // only the set of texts counts.
    seen.sort();
    buttons.sort();
    QCOMPARE(seen, buttons);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(answer, result);
}

void FrameworkTest::messageBoxBelongsToMainWindowWhenNoneIsActive()
{
    // As at start, when a file named on the command line fails before any window was activated.
    QApplication::setActiveWindow(nullptr);
    QVERIFY(!QApplication::activeWindow());
    QWidget *owner = nullptr;
    QTimer::singleShot(0, [&] {
        // If no box appears, owner stays null and the comparison with frame_ fails. Closing the
        // box ends its modal loop and lets AfxMessageBox() return.
        if (QWidget *box = QApplication::activeModalWidget()) {
            owner = box->parentWidget();
            box->close();
        }
    });
    AfxMessageBox(QStringLiteral("Lesefehler!"), MB_OK);
    QCOMPARE(owner, static_cast<QWidget *>(frame_));
    frame_->hide();
    // With the main window hidden and none active there is no window left to own a box, so the
    // answer is null.
    QCOMPARE(MessageBoxOwner(), nullptr);
}

void FrameworkTest::f1InMessageBoxShowsTheMessagesTopic()
{
    // A message from the string table leads to its topic, the box stays open for
    // the answer; a text of its own has no topic.
    QList<unsigned long> whileOpen;
    bool stillOpen = false;
    // Runs inside the modal loop of each of the three boxes below and leaves its findings in
    // whileOpen and stillOpen, which are checked after the box has returned.
    auto pressF1ThenCancel = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_F1);
        // Copied before Escape is sent, so the topic is known to come from F1 and not from closing
        // the box.
        whileOpen = app_->helpContexts;
        stillOpen = QApplication::activeModalWidget() == box;
        QTest::keyClick(box, Qt::Key_Escape);
    };
    app_->helpContexts.clear();
    QTimer::singleShot(0, pressF1ThenCancel);
    QCOMPARE(AfxMessageBox(ids::AskDeleteRecord, MB_YESNOCANCEL | MB_ICONQUESTION), int(IDCANCEL));
    // The topic number is the string's id added to HelpPromptBase; this only works for messages
    // given by id.
    QCOMPARE(whileOpen, QList<unsigned long>({HelpPromptBase + ids::AskDeleteRecord}));
    QVERIFY(stillOpen);

    app_->helpContexts.clear();
    QTimer::singleShot(0, pressF1ThenCancel);
    QCOMPARE(AfxMessageBox(QStringLiteral("Frage?"), MB_YESNOCANCEL), int(IDCANCEL));
    QVERIFY(whileOpen.isEmpty());
    QVERIFY(stillOpen);

    // A data-exchange message is filled in, and still leads to its string's topic.
    app_->helpContexts.clear();
    QTimer::singleShot(0, pressF1ThenCancel);
    QLineEdit edit(frame_);
    edit.setText(QStringLiteral("abc"));
    int v = 7;
    CDataExchange dx(true);
    // "abc" is no number, so this call itself opens the box and returns only after the timer's
    // Escape. No hook is set here, as F1 needs a real box.
    DDX_Text(dx, &edit, v);
    QVERIFY(dx.Failed());
    QCOMPARE(whileOpen, QList<unsigned long>({HelpPromptBase + ids::ParseInt}));
}

void FrameworkTest::dataExchangeRefusesBadInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("message");
    // What v holds afterwards; it starts at 7, so 7 means that nothing was stored.
    QTest::addColumn<int>("value");
    QTest::newRow("in range") << "44" << 0 << 255 << "" << 44;
    QTest::newRow("lower bound") << "0" << 0 << 4 << "" << 0;
    // The value is stored before the range is checked: 256 is a valid integer and reaches v, and
    // only then does DDV_MinMaxInt() refuse it.
    QTest::newRow("above range") << "256" << 0 << 255 << "Bitte geben Sie eine Ganzzahl zwischen 0 und 255 ein." << 256;
    QTest::newRow("below range") << "-1" << 0 << 4 << "Bitte geben Sie eine Ganzzahl zwischen 0 und 4 ein." << -1;
    QTest::newRow("letters") << "abc" << 0 << 255 << "Bitte geben Sie eine Ganzzahl ein." << 7;
    QTest::newRow("empty") << "" << 0 << 255 << "Bitte geben Sie eine Ganzzahl ein." << 7;
}

void FrameworkTest::dataExchangeRefusesBadInput()
{
    QFETCH(QString, text);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, message);
    QFETCH(int, value);
    QStringList messages;
    SetMessageBoxHook([&](const QString &t, unsigned) {
        messages << t;
        return int(IDOK);
    });
    QLineEdit edit(frame_);
    edit.setText(text);
    int v = 7;
    // With true the data goes from the control into the variable, which is how "44" ends up in v.
    CDataExchange dx(true);
    DDX_Text(dx, &edit, v);
    // Called even when DDX_Text() has failed. For "abc" v is still 7, which lies within 0 to 255,
    // and the parse message stays the only one.
    DDV_MinMaxInt(dx, &edit, v, min, max);
    QCOMPARE(dx.Failed(), !message.isEmpty());
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList({message}));
    QCOMPARE(v, value);
}

void FrameworkTest::altNeverTypesIntoAnEditBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    const int alt = Qt::AltModifier;
    const int altShift = Qt::AltModifier | Qt::ShiftModifier;
    // Both forms of AltGr contain the Alt bit. A guard that looked at Alt alone would swallow the
    // "@" too, which the two AltGr rows rule out.
    const int altGr = Qt::AltModifier | Qt::ControlModifier;
    const int group = Qt::AltModifier | Qt::GroupSwitchModifier;
    QTest::newRow("line edit, Alt+X") << "line" << alt << "x"
                                      << "";
    QTest::newRow("line edit, Alt+Shift+Q") << "line" << altShift << "Q"
                                            << "";
    QTest::newRow("line edit, Alt+digit") << "line" << alt << "5"
                                          << "";
    QTest::newRow("line edit, plain letter") << "line" << 0 << "x"
                                             << "x";
    QTest::newRow("line edit, AltGr as Ctrl+Alt") << "line" << altGr << "@"
                                                  << "@";
    QTest::newRow("line edit, AltGr as group switch") << "line" << group << "@"
                                                      << "@";
    QTest::newRow("spin box, Alt+7") << "spin" << alt << "7"
                                     << "";
    QTest::newRow("spin box, plain 7") << "spin" << 0 << "7"
                                       << "7";
    QTest::newRow("editable combo, Alt+X") << "combo" << alt << "x"
                                           << "";
    QTest::newRow("text edit, Alt+X") << "text" << alt << "x"
                                      << "";
}

void FrameworkTest::altNeverTypesIntoAnEditBox()
{
    QFETCH(QString, box);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    // The guard comes with the application object (init made one).
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QWidget *target = nullptr;
    // Tells what was typed, whatever the kind of widget, so that one comparison at the end serves
    // all rows.
    std::function<QString()> content;
    if (box == "line") {
        auto *e = new QLineEdit;
        target = e;
        content = [e] { return e->text(); };
    } else if (box == "spin") {
        auto *e = new QSpinBox;
        e->setRange(0, 99);
        e->setValue(0);
        target = e;
        // The spin box shows its start value 0 before any key, so "0" is reported as nothing
        // typed.
        content = [e] { return e->cleanText() == "0" ? QString() : e->cleanText(); };
    } else if (box == "combo") {
        auto *e = new QComboBox;
        e->setEditable(true);
        target = e;
        content = [e] { return e->currentText(); };
    } else {
        auto *e = new QPlainTextEdit;
        target = e;
        content = [e] { return e->toPlainText(); };
    }
    layout->addWidget(target);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    target->setFocus();
    // With the 0 selected, a typed 7 replaces it. Unselected, the digit would land beside the 0
    // and the result would not be plain "7".
    if (box == "spin")
        static_cast<QSpinBox *>(target)->selectAll();
    // For letters, digits and "@" Qt's key codes equal the upper-case character codes, so "x"
    // gives Key_X and "5" gives Key_5.
    const auto key = Qt::Key(text.at(0).toUpper().unicode());
    // The text is passed along with the key, so the event carries a character even while Alt is
    // held, and the edit box has something it could insert.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, text, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(content(), typed);
}

void FrameworkTest::altMnemonicsStillWorkBesideAnEditBox()
{
    QMainWindow window;
    int menuOpened = 0;
    QMenu *file = window.menuBar()->addMenu("&Datei");
    file->addAction("&Test");
    connect(file, &QMenu::aboutToShow, [&] {
        ++menuOpened;
        // An open menu takes the keyboard, so it is closed again as soon as the event loop turns;
        // more keys follow.
        QTimer::singleShot(0, file, &QMenu::close);
    });
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *first = new QLineEdit;
    auto *label = new QLabel("&Name");
    auto *second = new QLineEdit;
    // With a buddy set, the label's letter N moves the focus to the second edit box.
    label->setBuddy(second);
    auto *button = new QPushButton("&Los");
    int clicked = 0;
    connect(button, &QPushButton::clicked, [&] { ++clicked; });
    layout->addWidget(first);
    layout->addWidget(label);
    layout->addWidget(second);
    layout->addWidget(button);
    window.setCentralWidget(central);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Q, Qt::AltModifier);  // names nothing
    QCOMPARE(first->text(), QString());
    QTest::keyClick(first, Qt::Key_L, Qt::AltModifier);  // the button
    // A mnemonic presses the button and releases it a moment later, so the click is waited for
    // rather than expected at once.
    QTRY_COMPARE(clicked, 1);
    QCOMPARE(first->text(), QString());
    QTest::keyClick(first, Qt::Key_N, Qt::AltModifier);  // the label's buddy
    QVERIFY(second->hasFocus());
    QCOMPARE(second->text(), QString());
    QTest::keyClick(second, Qt::Key_D, Qt::AltModifier);  // the menu
    QTRY_COMPARE(menuOpened, 1);
    QCOMPARE(first->text() + second->text(), QString());
    button->setEnabled(false);  // a disabled button's letter names nothing
    QTest::keyClick(second, Qt::Key_L, Qt::AltModifier);
    // A click that must not happen cannot be waited for. The pause gives a late one time to arrive
    // before the count is compared.
    QTest::qWait(200);
    QCOMPARE(clicked, 1);
    QCOMPARE(second->text(), QString());
}

// Expands to a main() that creates the QApplication and runs the slots. The .moc file is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(FrameworkTest)
#include "framework_test.moc"
