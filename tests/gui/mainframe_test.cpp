// The main frame and the document flow through it. Groups: toolbar, status bar
// and menus; closing a changed database (the save question, Save As
// with each native filter); the failure messages of opening; the recent-file list,
// dropped files and the refresh after the settings dialog. The frame's
// placement is tested in mainframe_placement_test.cpp.
#include "programFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>

#include "controls/CAppFileDialog.h"
#include "app/CMainFrame.h"
#include "app/CMinimalView.h"
#include "app/CTavirApp.h"
#include "app/frameFeatures.h"
#include "dialogs/CFieldsDialog.h"
#include "formats/nativeFormat.h"
#include "framework/CDocHost.h"
#include "framework/CMDIChildWnd.h"
#include "resources/commandIds.h"
#include "resources/menus.h"

using namespace tavir;
using namespace tavir::test;

namespace {

// Answers the next file dialog with name under filter index (1-based).
void AnswerFileDialog(const QString &name, int filter, int *seenFilter = nullptr)
{
    // Callers arm this before they send the command that opens the dialog, so the lambda runs
    // after this function has returned. It copies its captures for that reason, and seenFilter
    // must point to a variable that is still alive while the dialog is up.
    WhenModal<CAppFileDialog>([=](CAppFileDialog *d) {
        // Read before anything is set, so the caller learns which filter the dialog came up with
        // and not the one chosen below.
        if (seenFilter)
            *seenFilter = int(d->FilterIndex());
        // An empty name stands for Cancel. The filter argument is not used then, so such callers
        // can pass 0 although the indexes start at 1.
        if (name.isEmpty()) {
            d->reject();
            return;
        }
        d->SetFilterIndex(unsigned(filter));
        d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
        d->accept();
    });
}

// A view that counts the settings changes it hears of.
class CountingView : public CMinimalView {
public:
    using CMinimalView::CMinimalView;
    // Starts at 0 with the view, so a test can tell one notification from two as well as from
    // none.
    int settingsChanges = 0;
    void OnSettingsChanged() override
    {
        // The base class still handles the change, so the view behaves like a CMinimalView apart
        // from the count.
        ++settingsChanges;
        CMinimalView::OnSettingsChanged();
    }
};

// A view that records every command of the accelerator table that reaches it.
class RecordingView : public CMinimalView {
public:
    // Registers a handler on the view for the commands in the accelerator table. New, Open and the
    // two help commands are left out, so the view does not take them over and they keep their
    // usual handling. The id is copied into each lambda because the loop variable is gone by the
    // time a key arrives.
    explicit RecordingView(CDocHost &h) : CMinimalView(h)
    {
        for (const AcceleratorDef &a : res::Accelerators2)
            if (a.id != cmd::FileNew && a.id != cmd::FileOpen && a.id != cmd::ContextHelp && a.id != cmd::Help)
                OnCommand(a.id, [this, id = a.id] { received << id; });
    }
    // Ids in order of arrival. The test compares the whole list, so a command delivered twice
    // fails just as a lost one does.
    QList<unsigned> received;
};

using HelpRecordingApp = HelpRecording<CTavirApp>;

}  // namespace

// Qt Test runs init before and cleanup after each test function, and for a data-driven one around
// each of its rows, so no test sees the frame or databases of another. A slot whose name ends in
// _data supplies the rows of the slot it is named after and is not run as a test itself.
class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void toolbarHasFifteenButtonsAndSevenGaps();
    void toolbarButtonShowsItsCommandsState();
    void statusIndicatorsFollowKeyLocks_data();
    void statusIndicatorsFollowKeyLocks();
    void menuPromptCoversPaneZero();
    void menuTwoWithoutDatabaseMenuThreeWithOne();
    void closingChangedUntitledAsks_data();
    void closingChangedUntitledAsks();
    void untitledDatabaseIsProposedAndCaptioned();
    void saveAsFilterChoosesNativeVersion_data();
    void saveAsFilterChoosesNativeVersion();
    void openDialogPreselectsRememberedFilter();
    void failedOpenShowsItsMessage_data();
    void failedOpenShowsItsMessage();
    void newDatabaseOpensFieldDialogAndReopensFromRecentList();
    void droppedFilesAreOpened();
    void settingsOkRefreshesRegisteredViews();
    void atMostFiftyOneViewsAreRegistered();
    void acceleratorsReachTheView_data();
    void acceleratorsReachTheView();
    void windowMenuCommands();
    void newWindowsCoverMostOfTheAreaCascaded();
    void helpModeShowsTopicOfClickedButton();

private:
    // Made by init but not yet started: a test first installs its view factory or writes its ini
    // file where it needs one, and then calls Start or Run.
    std::unique_ptr<ProgramFixture> fx_;
};

void MainFrameTest::init()
{
    fx_ = std::make_unique<ProgramFixture>();
}

void MainFrameTest::cleanup()
{
    fx_.reset();
    // The key lock source is set outside the fixture, so it would stay in force for later tests if
    // it were not put back here. The frame is already gone at this point.
    SetKeyLockSource({});
}

void MainFrameTest::toolbarHasFifteenButtonsAndSevenGaps()
{
    QVERIFY(fx_->Start());
    // Ids are gathered in toolbar order and compared as a list, so a button in the wrong place
    // fails too. They are written as numbers below, which means that renumbering a command
    // constant is also noticed. With the 7 separators the bar has 15 + 7 = 22 actions.
    QList<unsigned> ids;
    int gaps = 0;
    for (QAction *a : fx_->frame()->ToolBar()->actions()) {
        if (a->isSeparator())
            ++gaps;
        else
            ids << a->property("commandId").toUInt();
    }
    QCOMPARE(gaps, 7);
    QCOMPARE(ids, (QList<unsigned>{57600, 57601, 57603, 57607, 57608, 57635, 57634, 57637, 32772, 32774, 32775, 32778,
                                   32802, 57664, 57668}));
    // Button states are brought up to date in the idle pass. It is called directly here, so the
    // checks do not depend on when the event loop becomes idle.
    fx_->frame()->OnIdleUpdate();
    // Without a database: new, open and context help work; save and the record commands do not.
    QVERIFY(fx_->frame()->ToolBarAction(57600)->isEnabled());
    QVERIFY(fx_->frame()->ToolBarAction(57601)->isEnabled());
    QVERIFY(fx_->frame()->ToolBarAction(57668)->isEnabled());
    QVERIFY(!fx_->frame()->ToolBarAction(57603)->isEnabled());
    QVERIFY(!fx_->frame()->ToolBarAction(32772)->isEnabled());
}

namespace {

// How many pixels are darker than gray 100 (the embossed disabled look has none).
int DarkPixels(const QImage &image)
{
    // Each comparison adds 0 or 1. qGray gives a weighted mean of red, green and blue, so black
    // (0) counts while a middle grey of 128 does not.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 100;
    return n;
}

}  // namespace

// The Info button follows the state of its command: grey and dead while no About
// box is there, working once one is.
void MainFrameTest::toolbarButtonShowsItsCommandsState()
{
    QVERIFY(fx_->Start());
    QAction *info = fx_->frame()->ToolBarAction(cmd::AppAbout);
    QWidget *button = fx_->frame()->ToolBar()->widgetForAction(info);
    QVERIFY(info && button);
    // The update handler holds this flag by reference. Flipping it changes nothing on the button
    // until the next OnIdleUpdate asks the handler again, which is why that call follows each
    // change.
    bool aboutBoxThere = false;
    int shown = 0;
    fx_->frame()->AttachCommand(
        cmd::AppAbout, [&shown] { ++shown; }, [&aboutBoxThere](CCmdUI &ui) { ui.Enable(aboutBoxThere); });
    fx_->frame()->OnIdleUpdate();
    QVERIFY(!info->isEnabled());
    QVERIFY(!button->isEnabled());
    const QImage disabled = button->grab().toImage();
    QCOMPARE(DarkPixels(disabled), 0);
    // This click must have no effect. It is checked later through the counter: had it reached the
    // command, shown would be 2 and not 1 after the second click.
    QTest::mouseClick(button, Qt::LeftButton);

    aboutBoxThere = true;
    fx_->frame()->OnIdleUpdate();
    QVERIFY(info->isEnabled());
    const QImage enabled = button->grab().toImage();
    // Asks for more than a few dark pixels, not for an exact picture, so small differences in
    // drawing do not matter. The number found is printed when the check fails.
    QVERIFY2(DarkPixels(enabled) > 10, qPrintable(QString::number(DarkPixels(enabled))));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(shown, 1);
    // The same holds for any button whose command is disabled: save without a database.
    QWidget *save = fx_->frame()->ToolBar()->widgetForAction(fx_->frame()->ToolBarAction(cmd::FileSave));
    QVERIFY(!save->isEnabled());
    QCOMPARE(DarkPixels(save->grab().toImage()), 0);
}

void MainFrameTest::statusIndicatorsFollowKeyLocks_data()
{
    QTest::addColumn<bool>("caps");
    QTest::addColumn<bool>("num");
    QTest::newRow("both off") << false << false;
    QTest::newRow("caps lock") << true << false;
    QTest::newRow("num lock") << false << true;
    QTest::newRow("both on") << true << true;
}

void MainFrameTest::statusIndicatorsFollowKeyLocks()
{
    QFETCH(bool, caps);
    QFETCH(bool, num);
    QVERIFY(fx_->Start());
    // Replaces the real keyboard state, so the result does not depend on the machine running the
    // test. The lambda copies caps and num because it stays installed until cleanup, after this
    // function has ended.
    SetKeyLockSource([=] { return KeyLocks{caps, num}; });
    fx_->frame()->OnIdleUpdate();
    QCOMPARE(fx_->frame()->PaneText(0), QStringLiteral("Drücken Sie F1, um Hilfe zu erhalten."));
    // An indicator whose lock is off has an empty text. Its pane stays in the status bar, and the
    // width comparison below relies on that.
    QCOMPARE(fx_->frame()->PaneText(1), caps ? QStringLiteral("UMSCHALT") : QString());
    QCOMPARE(fx_->frame()->PaneText(2), num ? QStringLiteral("NUM") : QString());
    // Pane 0 takes the free width.
    auto *pane0 = fx_->frame()->findChild<QLabel *>(QStringLiteral("pane0"));
    auto *capsPane = fx_->frame()->findChild<QLabel *>(QStringLiteral("indicator59137"));
    QVERIFY(pane0->width() >= 200);
    QVERIFY(pane0->width() > capsPane->width());
}

void MainFrameTest::menuPromptCoversPaneZero()
{
    QVERIFY(fx_->Start());
    // A text that differs from the usual F1 prompt, so the last check proves that closing the menu
    // brings back what the pane held before and not a default.
    fx_->frame()->SetMessageText(QStringLiteral("Datensatz 1 von 3, "));
    QMenu *file = fx_->frame()->MenuBarWidget()->actions().front()->menu();
    // The menu's signals are emitted by hand in the order a user would cause them: about to show,
    // item hovered, about to hide. No popup has to appear on the screen.
    emit file->aboutToShow();
    QAction *open = nullptr;
    for (QAction *a : file->actions())
        if (a->property("commandId").toUInt() == 57601)
            open = a;
    QVERIFY(open);
    emit open->hovered();
    QCOMPARE(fx_->frame()->PaneText(0), QStringLiteral("Öffnet eine bestehende Datei."));
    emit file->aboutToHide();
    QCOMPARE(fx_->frame()->PaneText(0), QStringLiteral("Datensatz 1 von 3, "));
}

void MainFrameTest::menuTwoWithoutDatabaseMenuThreeWithOne()
{
    QVERIFY(fx_->Start());
    // Reads the bar anew at each call, since its actions change when the frame switches menus.
    // Holding on to an earlier list of actions would test the old set.
    auto titles = [this] {
        QStringList t;
        for (QAction *a : fx_->frame()->MenuBarWidget()->actions())
            t << a->text();
        return t;
    };
    QCOMPARE(titles(), QStringList({"&Datei", "&Ansicht", "&Extras", "&?"}));
    QMenu *file = fx_->frame()->MenuBarWidget()->actions().front()->menu();
    QStringList items;
    for (QAction *a : file->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, QStringList({"&Neu...\tStrg+N", "&Öffnen...\tStrg+O", "-", "Drucker&einrichtung...", "-",
                                 "Zuletzt verwendete Dateien", "-", "&Beenden\tAlt+F4"}));
    MessageRecorder none;
    QVERIFY(fx_->app->OnFileNew());
    fx_->frame()->OnIdleUpdate();
    const QStringList withDatabase({"&Datei", "&Bearbeiten", "&Suchen", "&Ansicht", "&Extras", "&Fenster", "&?"});
    QCOMPARE(titles(), withDatabase);

    // Windows closing and opening switch the bar between the two sets of menus;
    // no switch leaves more menus behind.
    const auto menusMade = [this] { return fx_->frame()->MenuBarWidget()->findChildren<QMenu *>().size(); };
    // Counted while a database is open. Each round also ends with one open, so the final count
    // compares the same state; a switch that built new menus without removing the old ones would
    // raise it in each of the three rounds.
    const qsizetype made = menusMade();
    for (int round = 0; round < 3; ++round) {
        fx_->app->CloseAllDocuments();
        fx_->frame()->OnIdleUpdate();
        QCOMPARE(titles().size(), 4);
        QVERIFY(fx_->app->OnFileNew());
        fx_->frame()->OnIdleUpdate();
        QCOMPARE(titles(), withDatabase);
    }
    QCOMPARE(menusMade(), made);
}

void MainFrameTest::closingChangedUntitledAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("fileWritten");
    // The rows cover the three answers. Yes closes the window and writes the file, No closes it
    // without a file, and Cancel does neither.
    QTest::newRow("yes saves") << int(IDYES) << true << true;
    QTest::newRow("no discards") << int(IDNO) << true << false;
    QTest::newRow("cancel keeps the window") << int(IDCANCEL) << false << false;
}

void MainFrameTest::closingChangedUntitledAsks()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, fileWritten);
    QVERIFY(fx_->Start());
    CDocHost *host = fx_->app->OnFileNew();
    QVERIFY(host);
    host->Document().Database().InsertField(0, "Name");
    // The question depends on the changed flag, so the test sets it explicitly after inserting the
    // field.
    host->Document().SetModifiedFlag();
    // Given without an extension. The check at the end looks for neu.tvx, so it also covers the
    // extension being added on the way.
    const QString target = fx_->config.Path("neu");
    MessageRecorder messages;
    messages.answers = {answer};
    // The database has no path yet, so Yes leads on to the file dialog. The other two answers open
    // none, and there is nothing to prepare for them.
    if (answer == IDYES)
        AnswerFileDialog(target, 1);
    QMdiSubWindow *child = fx_->frame()->MdiArea()->subWindowList().front();
    child->close();
    // A closed child window is deleted through a posted event. Delivering it here makes the list
    // of windows final before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(messages.Texts(), QStringList({QStringLiteral("Änderungen speichern unter Unbenannt?")}));
    QCOMPARE(messages.messages.front().type, unsigned(MB_YESNOCANCEL | MB_ICONQUESTION));
    QCOMPARE(fx_->frame()->MdiArea()->subWindowList().isEmpty(), closed);
    QCOMPARE(QFile::exists(target + ".tvx"), fileWritten);
}

void MainFrameTest::untitledDatabaseIsProposedAndCaptioned()
{
    QVERIFY(fx_->Start());
    CDocHost *host = fx_->app->OnFileNew();
    QVERIFY(host);
    fx_->frame()->OnIdleUpdate();
    QCOMPARE(fx_->frame()->windowTitle(), QStringLiteral("Tavir - Unbenannt"));
    // Maximised, the child's title moves into brackets after the program's name.
    fx_->frame()->MDIGetActive()->showMaximized();
    fx_->frame()->OnIdleUpdate();
    fx_->frame()->OnIdleUpdate();
    // Qt itself adds the title of a maximised child in brackets. That title carries [*], Qt's
    // placeholder for the mark of a changed document, which is removed before comparing.
    QCOMPARE(fx_->frame()->windowTitle().remove(QLatin1String("[*]")), QStringLiteral("Tavir - [Unbenannt]"));
    fx_->frame()->MDIGetActive()->showNormal();
    fx_->frame()->OnIdleUpdate();
    QCOMPARE(fx_->frame()->windowTitle(), QStringLiteral("Tavir - Unbenannt"));

    QString proposal;
    // Capturing by reference works here because the dialog is modal: it opens and closes within
    // SendCommand below, while proposal is still in scope.
    WhenModal<CAppFileDialog>([&](CAppFileDialog *d) {
        proposal = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        d->reject();
    });
    // The result says that the command was handled, not that a file was saved: it is true here
    // although the dialog is cancelled.
    QVERIFY(fx_->frame()->SendCommand(cmd::FileSaveAs));
    QCOMPARE(proposal, QStringLiteral("Unbenannt.tvx"));
}

void MainFrameTest::saveAsFilterChoosesNativeVersion_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("version1");
    QTest::newRow("filter 1: current format") << 1 << false;
    QTest::newRow("filter 2: version 1") << 2 << true;
}

void MainFrameTest::saveAsFilterChoosesNativeVersion()
{
    QFETCH(int, filter);
    QFETCH(bool, version1);
    QVERIFY(fx_->Start());
    CDocHost *host = fx_->app->OnFileNew();
    QVERIFY(host);
    host->Document().Database().InsertField(0, "Name");
    host->Document().SetModifiedFlag();
    MessageRecorder messages;
    AnswerFileDialog(fx_->config.Path("kunden"), filter);
    QVERIFY(fx_->frame()->SendCommand(cmd::FileSaveAs));
    // Neither format may raise a message, so saving as version 1 has to go through without a
    // warning.
    QVERIFY(messages.messages.isEmpty());
    const QString path = fx_->config.Path("kunden.tvx");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(native::SignatureSize);
    // Two truth values are compared, so one line serves both rows. With filter 1 the file must
    // begin with the signature (true and true); with filter 2 it must not (false and false).
    QCOMPARE(head == QByteArray(native::Signature, native::SignatureSize), !version1);
    // From here on the checks cover what saving leaves behind: the frame remembers the filter, the
    // document takes over format and path, the window shows the new name, and the changed flag set
    // above is cleared.
    QCOMPARE(fx_->frame()->saveAsFilterIndex, unsigned(filter));
    QCOMPARE(host->Document().fileFormat, version1 ? FormatVersion1 : FormatCurrent);
    QCOMPARE(FromPath(host->Document().GetPathName()), path);
    QVERIFY(fx_->frame()->MDIGetActive()->windowTitle().startsWith(QStringLiteral("kunden.tvx")));
    QVERIFY(!host->Document().IsModified());
}

void MainFrameTest::openDialogPreselectsRememberedFilter()
{
    // The first number of FileFilters belongs to the open dialog. It starts as 3 here and has to
    // be 2 at the end, while the other two stay at 1.
    QVERIFY(fx_->Start("[Settings]\nShowTitle=0\nFileFilters=3,1,1\n"));
    int seen = 0;
    // The empty name cancels the dialog, so this round just reads the preselected filter into seen
    // and opens nothing.
    AnswerFileDialog(QString(), 0, &seen);
    QVERIFY(fx_->frame()->SendCommand(cmd::FileOpen));
    QCOMPARE(seen, 3);
    // A choice made in the dialog is kept and written at the close.
    WriteDatabase(fx_->config.Path("a.tvx"), {"Name"}, 1);
    AnswerFileDialog(fx_->config.Path("a.tvx"), 2);
    QVERIFY(fx_->frame()->SendCommand(cmd::FileOpen));
    QCOMPARE(fx_->frame()->openFilterIndex, 2u);
    // The ini file has to be read after the program has finished, because the choice lives in the
    // frame until then.
    fx_->Finish();
    QVERIFY(fx_->config.IniText().contains(QLatin1String("FileFilters=2,1,1")));
}

void MainFrameTest::failedOpenShowsItsMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");  // empty: no file
    QTest::addColumn<QString>("message");     // %1 = path
    QTest::newRow("missing file") << "fehlt.tvx" << QByteArray()
                                  << "%1\nDatei nicht gefunden.\nÜberprüfen Sie bitte Datei- und Pfadangaben.";
    QTest::newRow("text named tvx") << "text.tvx" << QByteArray("Dies ist keine Datenbank.\r\n")
                                    << "Unerwartetes Dateiformat.";
}

void MainFrameTest::failedOpenShowsItsMessage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QVERIFY(fx_->Start());
    const QString path = fx_->config.Path(name);
    // A row without content leaves the file out, which is how the missing file comes about.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    MessageRecorder messages;
    QVERIFY(!fx_->app->OpenDocumentFile(path));
    // replace changes a string in place, so it works on a copy. A message without %1 passes
    // through unchanged, which lets both rows share this line.
    QCOMPARE(messages.Texts(), QStringList({QString(message).replace("%1", path)}));
    // The mask keeps the icon bits of the type and drops the rest, so the test requires the
    // exclamation mark and leaves the buttons open.
    QCOMPARE(messages.messages.front().type & 0xF0, unsigned(MB_ICONEXCLAMATION));
    // A failed open must not leave an empty window behind.
    QVERIFY(fx_->frame()->MdiArea()->subWindowList().isEmpty());
}

void MainFrameTest::newDatabaseOpensFieldDialogAndReopensFromRecentList()
{
    QVERIFY(fx_->Start());
    MessageRecorder messages;
    bool fieldDialog = false;
    WhenModal<CFieldsDialog>([&](CFieldsDialog *d) {
        fieldDialog = true;
        d->NameBox()->setText(QStringLiteral("Name"));
        d->InsertButton()->click();
        d->accept();
    });
    QVERIFY(fx_->frame()->SendCommand(cmd::FileNew));
    // The field dialog may come up after the command has returned. QTRY_VERIFY keeps processing
    // events until the flag is set or its time runs out, where a plain QVERIFY could look too
    // early.
    QTRY_VERIFY(fieldDialog);
    CDocHost *host = qobject_cast<CMDIChildWnd *>(fx_->frame()->MDIGetActive())->GetDocHost();
    QCOMPARE(host->Document().Database().GetFieldCount(), 1);
    QVERIFY(host->Document().IsModified());
    // The new database has no path, so the plain Save command asks for a name as Save As does, and
    // the dialog must be answered.
    AnswerFileDialog(fx_->config.Path("adressen"), 1);
    QVERIFY(fx_->frame()->SendCommand(cmd::FileSave));
    const QString path = fx_->config.Path("adressen.tvx");
    QCOMPARE(fx_->app->RecentFiles(), QStringList({path}));
    // host must not be used after this. The reopened database gets its host from the active child
    // window below.
    host->CloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(fx_->frame()->MdiArea()->subWindowList().isEmpty());

    QVERIFY(fx_->frame()->SendCommand(cmd::FileMru1));
    auto *child = qobject_cast<CMDIChildWnd *>(fx_->frame()->MDIGetActive());
    QVERIFY(child);
    QCOMPARE(child->GetDocHost()->Document().Database().GetFieldName(0), std::string("Name"));
    QVERIFY(messages.messages.isEmpty());

    // Names with an ampersand show it in the recent-file list and the window list.
    const QString company = fx_->config.Path("M&M.tvx");
    // Opened after adressen.tvx, this file moves to the head of the recent-file list and pushes
    // the other one to second place. As the second open window it gets number 2 in the window
    // list.
    WriteDatabase(company, {"Name"}, 0);
    QVERIFY(fx_->app->OpenDocumentFile(company));
    QStringList items;
    for (QAction *menuAction : fx_->frame()->MenuBarWidget()->actions()) {
        QMenu *menu = menuAction->menu();
        // The recent files and the open windows are filled in when a menu is about to show, so the
        // signal has to come before the items are read.
        emit menu->aboutToShow();
        for (QAction *a : menu->actions())
            items << a->text();
    }
    // In a menu text a single & marks the shortcut letter and && shows as one &. The & before the
    // number is therefore left single while the one in the name is doubled: M&M.tvx becomes
    // M&&M.tvx. The ini file checked below holds the plain name.
    QVERIFY(items.contains("&1 " + QString(company).replace("&", "&&")));
    QVERIFY(items.contains("&2 M&&M.tvx"));
    fx_->Finish();
    QVERIFY(fx_->config.IniText().contains("[Recent File List]\nFile1=" + company + "\nFile2=" + path));
}

void MainFrameTest::droppedFilesAreOpened()
{
    QVERIFY(fx_->Start());
    WriteDatabase(fx_->config.Path("eins.tvx"), {"A"}, 1);
    WriteDatabase(fx_->config.Path("zwei.tvx"), {"B"}, 2);
    // The events keep a pointer to this object and do not own it, so it has to outlive both of
    // them.
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(fx_->config.Path("eins.tvx")), QUrl::fromLocalFile(fx_->config.Path("zwei.tvx"))});
    // The frame gets the two events directly, in the order of a real drag. The entry must be
    // accepted first, because a widget that refuses it is not sent the drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fx_->frame(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fx_->frame(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(fx_->frame()->MdiArea()->subWindowList().size(), 2);
    QCOMPARE(fx_->frame()->openFilterIndex, 1u);
}

void MainFrameTest::settingsOkRefreshesRegisteredViews()
{
    QList<CountingView *> views;
    // Installed before Start, so both databases made below get a CountingView. The list keeps
    // plain pointers in order of creation for the checks.
    CTavirApp::SetViewFactory([&](CDocHost &h) -> CView * {
        views << new CountingView(h);
        return views.back();
    });
    QVERIFY(fx_->Start());
    QVERIFY(fx_->app->OnFileNew());
    QVERIFY(fx_->app->OnFileNew());
    QCOMPARE(fx_->frame()->viewWindowCount, 2);
    bool ok = false;
    // The callback stands in for the settings dialog and returns its result: false for Cancel,
    // true for OK. It reads ok by reference, so the test can change the answer between the two
    // commands.
    AttachSettingsCommand(*fx_->frame(), [&](QWidget *) { return ok; });
    fx_->frame()->OnIdleUpdate();
    QVERIFY(fx_->frame()->QueryCommand(cmd::Settings).IsEnabled());
    QVERIFY(fx_->frame()->SendCommand(cmd::Settings));
    // Counts cannot be negative, so a sum of 0 means that neither view was told about the
    // cancelled dialog.
    QCOMPARE(views[0]->settingsChanges + views[1]->settingsChanges, 0);
    ok = true;
    QVERIFY(fx_->frame()->SendCommand(cmd::Settings));
    QCOMPARE(views[0]->settingsChanges, 1);
    QCOMPARE(views[1]->settingsChanges, 1);
}

void MainFrameTest::atMostFiftyOneViewsAreRegistered()
{
    QVERIFY(fx_->Start());
    CDocHost *host = fx_->app->OnFileNew();  // its window is the first registered view
    QVERIFY(host);
    QCOMPARE(fx_->frame()->viewWindowCount, 1);
    // These views belong to the vector and not to a window. As a local it is destroyed when the
    // test returns, before cleanup takes down the frame and the document they refer to.
    std::vector<std::unique_ptr<CView>> views;
    // With the window's own view this asks for 54 registrations, three more than the 51 places.
    for (int i = 0; i < 53; ++i) {
        views.push_back(std::make_unique<CMinimalView>(*host));
        fx_->frame()->AddView(views.back().get());
    }
    QCOMPARE(fx_->frame()->viewWindowCount, 51);
    QCOMPARE(int(fx_->frame()->viewWindows.size()), 51);
    // Views beyond the limit are turned away and do not replace earlier ones. The window's view
    // takes one place and views[0] to views[49] the other 50, so the last entry is views[49]; the
    // three after it were ignored.
    QCOMPARE(fx_->frame()->viewWindows.back().data(), views[49].get());
}

void MainFrameTest::acceleratorsReachTheView_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<unsigned>("id");
    QTest::newRow("F2 save") << int(Qt::Key_F2) << int(Qt::NoModifier) << 57603u;
    QTest::newRow("Ctrl+F2 save") << int(Qt::Key_F2) << int(Qt::ControlModifier) << 57603u;
    QTest::newRow("Ctrl+S save as") << int(Qt::Key_S) << int(Qt::ControlModifier) << 57604u;
    QTest::newRow("Ctrl+D delete") << int(Qt::Key_D) << int(Qt::ControlModifier) << 32772u;
    QTest::newRow("Ctrl+M") << int(Qt::Key_M) << int(Qt::ControlModifier) << 57642u;
    QTest::newRow("F9 switch view") << int(Qt::Key_F9) << int(Qt::NoModifier) << 32802u;
    QTest::newRow("Ctrl+F fields") << int(Qt::Key_F) << int(Qt::ControlModifier) << 32791u;
    QTest::newRow("Ctrl+Shift+C CD player") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier) << 32812u;
    // KeypadModifier marks the key as one of the numeric keypad; without it the row would send the
    // plus of the main keyboard.
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 32805u;
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << 32801u;
    QTest::newRow("Ctrl+PageDown next") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 32788u;
    QTest::newRow("Ctrl+Home first") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 32786u;
}

void MainFrameTest::acceleratorsReachTheView()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(unsigned, id);
    RecordingView *view = nullptr;
    // The factory hands the new view to the test, since the key has to be sent to that very
    // widget. view is null until OnFileNew has run.
    CTavirApp::SetViewFactory([&](CDocHost &h) -> CView * {
        view = new RecordingView(h);
        return view;
    });
    QVERIFY(fx_->Start());
    QVERIFY(fx_->app->OnFileNew());
    fx_->frame()->activateWindow();
    // Keyboard shortcuts work in the active window, so the test waits for the activation before it
    // sends the key.
    QVERIFY(QTest::qWaitForWindowActive(fx_->frame()));
    fx_->frame()->OnIdleUpdate();
    QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(view->received, QList<unsigned>({id}));
}

void MainFrameTest::newWindowsCoverMostOfTheAreaCascaded()
{
    QVERIFY(fx_->Start());
    fx_->frame()->resize(900, 700);
    // Lets the new size reach the MDI area before it is measured; otherwise free could hold the
    // size from before the resize.
    QCoreApplication::processEvents();
    const QSize free = fx_->frame()->MdiArea()->viewport()->size();
    QVERIFY(fx_->app->OnFileNew());
    QVERIFY(fx_->app->OnFileNew());
    const QList<QMdiSubWindow *> windows = fx_->frame()->MdiArea()->subWindowList();
    QCOMPARE(windows.size(), 2);
    const QRect first = windows[0]->geometry();
    const QRect second = windows[1]->geometry();
    // Three quarters in whole numbers, multiplied before dividing: a free width of 890 gives 2670
    // / 4 = 667. Dividing first would give 222 * 3 = 666.
    QCOMPARE(first.size(), QSize(free.width() * 3 / 4, free.height() * 3 / 4));
    QCOMPARE(first.topLeft(), QPoint(0, 0));
    QCOMPARE(second.size(), first.size());
    // The step of the cascade is the same to the right and downwards. The next check limits it:
    // the second window must still lie wholly inside the area.
    QVERIFY(second.x() > 0 && second.x() == second.y());
    QVERIFY(QRect(QPoint(0, 0), free).contains(second));
}

void MainFrameTest::windowMenuCommands()
{
    QVERIFY(fx_->Start());
    CDocHost *host = fx_->app->OnFileNew();
    QVERIFY(host);
    QVERIFY(fx_->frame()->SendCommand(cmd::WindowNew));
    QList<QMdiSubWindow *> windows = fx_->frame()->MdiArea()->subWindowList();
    QCOMPARE(windows.size(), 2);
    QStringList titles;
    for (QMdiSubWindow *w : windows)
        titles << w->windowTitle();
    // The second window also changes the title of the first, which had no number while it was
    // alone. These are the raw titles, so they include Qt's [*]; the window list below shows them
    // without it.
    QCOMPARE(titles, QStringList({"Unbenannt:1[*]", "Unbenannt:2[*]"}));
    // The window list follows the four window commands.
    QMenu *windowMenu = nullptr;
    for (QAction *a : fx_->frame()->MenuBarWidget()->actions())
        if (a->text() == QLatin1String("&Fenster"))
            windowMenu = a->menu();
    QVERIFY(windowMenu);
    emit windowMenu->aboutToShow();
    QStringList items;
    for (QAction *a : windowMenu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, QStringList({"Neues &Fenster", "&Überlappend", "&Nebeneinander", "&Symbole anordnen", "-",
                                 "&1 Unbenannt:1", "&2 Unbenannt:2"}));
    QVERIFY(fx_->frame()->SendCommand(cmd::WindowTile));
    // The geometries are copies, so later moves of the windows do not alter them.
    const QRect a = windows[0]->geometry(), b = windows[1]->geometry();
    QVERIFY(!a.intersects(b));
    QVERIFY(fx_->frame()->SendCommand(cmd::WindowCascade));
    QVERIFY(windows[0]->geometry().intersects(windows[1]->geometry()));
    windows[0]->showMinimized();
    windows[1]->showMinimized();
    QVERIFY(fx_->frame()->SendCommand(cmd::WindowArrange));
    const int bottom = fx_->frame()->MdiArea()->viewport()->height();
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, hence the + 1: a 30
    // pixel high icon at 570 has bottom 599 and touches an area 600 high. right() works the same
    // way in the next line, where the second icon starts directly beside the first.
    QCOMPARE(windows[0]->geometry().bottom() + 1, bottom);
    QCOMPARE(windows[1]->geometry().left(), windows[0]->geometry().right() + 1);
    // Ctrl+F6 and Ctrl+Tab go to the other window.
    windows[0]->showNormal();
    windows[1]->showNormal();
    fx_->frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx_->frame()));
    // Fixes the starting point, since restoring the windows may have activated either. With two
    // windows each key then has one possible target: from the first to the second and back.
    fx_->frame()->MdiArea()->setActiveSubWindow(windows[0]);
    QTest::keyClick(windows[0]->widget(), Qt::Key_F6, Qt::ControlModifier);
    QCOMPARE(fx_->frame()->MdiArea()->activeSubWindow(), windows[1]);
    QTest::keyClick(windows[1]->widget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(fx_->frame()->MdiArea()->activeSubWindow(), windows[0]);
    // Closing one of two windows of a changed database (Ctrl+F4) asks nothing; the last one asks.
    host->Document().SetModifiedFlag();
    MessageRecorder messages;
    QTest::keyClick(windows[0]->widget(), Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(messages.messages.isEmpty());
    // The list is fetched again because the closed window has been deleted and its old entry must
    // not be used.
    windows = fx_->frame()->MdiArea()->subWindowList();
    QCOMPARE(windows.size(), 1);
    // No answer has been given to the recorder, and the question then counts as cancelled, so the
    // window stays.
    windows[0]->close();
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(fx_->frame()->MdiArea()->subWindowList().size(), 1);  // answered Cancel
    // Alt+F4 closes the frame the way the close box does: it asks first, and Cancel keeps it.
    messages.messages.clear();
    // Sent to the child's widget here and to the frame itself further down, so the key has to
    // close the frame from either place.
    QTest::keyClick(windows[0]->widget(), Qt::Key_F4, Qt::AltModifier);
    QCOMPARE(messages.Texts(), QStringList({QStringLiteral("Änderungen speichern unter Unbenannt?")}));
    QVERIFY(fx_->frame()->isVisible());
    messages.answers = {int(IDNO)};
    QTest::keyClick(fx_->frame(), Qt::Key_F4, Qt::AltModifier);
    QVERIFY(!fx_->frame()->isVisible());
}

void MainFrameTest::helpModeShowsTopicOfClickedButton()
{
    // This test supplies its own application class, so it writes the ini file itself and calls Run
    // where the others call Start.
    fx_->config.WriteIni("[Settings]\nShowTitle=0\n");
    auto *app = new HelpRecordingApp;
    QVERIFY(fx_->Run(app));
    fx_->frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fx_->frame()));
    QTest::keyClick(fx_->frame(), Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(fx_->frame()->InHelpMode());
    QCOMPARE(fx_->frame()->PaneText(0),
             QStringLiteral("Wählen Sie ein Objekt aus, zu dem Hilfe angezeigt werden soll."));
    // The cursor is dereferenced without a test, which holds because help mode has been confirmed
    // above and sets an override cursor while it lasts.
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    QWidget *openButton = fx_->frame()->ToolBar()->widgetForAction(fx_->frame()->ToolBarAction(cmd::FileOpen));
    // In help mode the click is caught before it reaches the button. It asks for the topic of the
    // button's command and ends the mode.
    QTest::mouseClick(openButton, Qt::LeftButton);
    QVERIFY(!fx_->frame()->InHelpMode());
    // Qt returns null when no override cursor is left, so this shows that leaving the mode has
    // taken back its own.
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(app->contexts, QList<unsigned long>({HelpCommandBase + cmd::FileOpen}));
    QVERIFY(fx_->frame()->MdiArea()->subWindowList().isEmpty());  // the command itself did not run
    // F1 asks for the help of the current situation: the main window.
    QTest::keyClick(fx_->frame(), Qt::Key_F1);
    // The second request is appended to the same list, so its context is the last entry.
    QCOMPARE(app->contexts.back(), HelpResourceBase + 2);
}

// QTEST_MAIN supplies main with the application object that widgets need. The moc output is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(MainFrameTest)
#include "mainframe_test.moc"
