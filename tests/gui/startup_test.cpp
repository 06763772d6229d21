// Start-up and settings of the application object. Groups: the settings file
// (defaults of a first start, the keys written and their order, font sections),
// the start-up steps that depend on settings and command line (title picture,
// start dialog, opening a file, the file-type entry), and the title timing.
#include "programFixture.h"

#include <optional>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>

#include "app/CMainFrame.h"
#include "app/CStartDialog.h"
#include "app/CTavirApp.h"
#include "controls/CAppFileDialog.h"
#include "controls/CScaledBitmapButton.h"
#include "app/CTitleWindow.h"
#include "dialogs/CFieldsDialog.h"
#include "framework/CDocHost.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "formats/preRead.h"
#include "framework/tickCount.h"
#include "recordingMci.h"
#include "tests/shared/scopedOverride.h"

using namespace tavir;
using namespace tavir::test;

// Starts the program again and again, each time on its own settings file, and checks what the
// start makes of settings, command line and clock. Tests of the settings alone make a bare
// CTavirApp and never run it; the others go through ProgramFixture, which opens the real main
// frame. What follows the title picture happens in idle time, so those tests move the fixed clock
// forward and call OnIdle themselves. Dialogs and message boxes open inside such calls, so their
// handlers have to be set before the call that opens them.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void firstStartGivesDefaults();
    void writeSettingsWritesKeysInOrder();
    void exitLeavesEveryKeyInTheFile();
    void fontSectionReadsBack_data();
    void fontSectionReadsBack();
    void titleAndStartDialogFollowSettings_data();
    void titleAndStartDialogFollowSettings();
    void titleStaysFor2500Milliseconds_data();
    void titleStaysFor2500Milliseconds();
    void commandLineFileOpensMaximised_data();
    void commandLineFileOpensMaximised();
    void captionOfAMaximisedDatabaseIsSetOnceAtStart_data();
    void captionOfAMaximisedDatabaseIsSetOnceAtStart();
    void readAheadFileIsInTheFramesFirstShow_data();
    void readAheadFileIsInTheFramesFirstShow();
    void unreadableCommandLineFileIsReportedAndProgramRuns();
    void fileTypeEntryIsWrittenOnlyWhenMissing_data();
    void fileTypeEntryIsWrittenOnlyWhenMissing();
    void soundAndDesktopEntryFollowTheFirstPaint();
    void titleIsCentredOverTheFrameAsItFinallyStands_data();
    void titleIsCentredOverTheFrameAsItFinallyStands();
    void commandLineMessageComesOverThePlacedFrame();
    void startUpEndsWithoutRepaintingTheFrame_data();
    void startUpEndsWithoutRepaintingTheFrame();
    void startDialogChoiceRunsItsCommand_data();
    void startDialogChoiceRunsItsCommand();

private:
    // Starts the program with the given settings text and command line.
    bool start(const QByteArray &ini, const QString &commandLine = QString()) { return fx_->Start(ini, commandLine); }
    void finish() { fx_->Finish(); }

    std::unique_ptr<ProgramFixture> fx_;
    // Declared before fixedTicks_, so that the tick source outlives the override that was given
    // it.
    FixedTickSource ticks_;
    std::optional<test::ScopedOverride<TickSource>> fixedTicks_;
};

void StartupTest::init()
{
    fx_ = std::make_unique<ProgramFixture>();
    ticks_.Set(100000);
    // In place before a test starts the program, so that the time at which the title picture opens
    // comes from ticks_ and moves only by Advance.
    fixedTicks_.emplace(ticks_);
}

void StartupTest::cleanup()
{
    // The program ends first, while the fixed ticks still hold; only then does the override go.
    fx_.reset();
    fixedTicks_.reset();
}

void StartupTest::firstStartGivesDefaults()
{
    CTavirApp app;
    // No InitInstance: the settings are read without opening a window, and with no TAVIR.INI
    // written each key falls back to its default.
    app.readSettings();
    QCOMPARE(app.settings.threeD, 1);
    QCOMPARE(app.settings.showTitle, 1);
    QCOMPARE(app.settings.startWindow, 1);
    QCOMPARE(app.settings.standardView, 0);
    QCOMPARE(app.settings.comPort, 1);
    QCOMPARE(app.settings.toneDial, 0);
    QCOMPARE(app.settings.dialPrefix, std::string());
    QCOMPARE(app.settings.sdfFieldDelimiter, 44);
    QCOMPARE(app.settings.sdfDataDelimiter, 34);
    QVERIFY(app.settings.gridFont == StockVarFont());
    QVERIFY(app.settings.formFont == StockVarFont());
    QVERIFY(app.settings.gridFont.lfHeight != 0);
}

void StartupTest::writeSettingsWritesKeysInOrder()
{
    CTavirApp app;
    app.readSettings();
    app.settings.threeD = 0;
    app.settings.comPort = 3;
    app.settings.dialPrefix = "0,";
    app.settings.gridFont = LOGFONT{};  // height 0: no font chosen
    app.settings.formFont = LOGFONT{};
    app.settings.formFont.lfHeight = -16;
    app.settings.formFont.lfWeight = 700;
    app.settings.formFont.lfItalic = 1;
    app.settings.formFont.lfPitchAndFamily = 34;
    SetFaceName(app.settings.formFont, "Arial");
    app.writeSettings();
    // The comparison is of the whole text, so an additional key or another order fails too. The
    // grid font has height 0 and leaves that one key, while the form font writes all six.
    // WindowPos and FileFilters do not come from writeSettings; the exit test below finds them.
    const QString expected = QStringLiteral(
        "[Settings]\nThreeD=0\nShowTitle=1\nStartWindow=1\nStandardView=0\nComPort=3\nToneDial=0\nDialPrefix=0,\n"
        "[SDF-Options]\nField Delimiter=44\nData Delimiter=34\n"
        "[GridFont]\nHeight=0\n"
        "[FormFont]\nHeight=-16\nWeight=700\nItalic=1\nUnderline=0\nPitchAndFamily=34\nFaceName=Arial\n");
    QString text = fx_->config.IniText();
    // Line ends and the blank line between sections are taken out first, so that only sections,
    // keys and their order are compared.
    text.remove(QLatin1Char('\r'));
    text.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    QCOMPARE(text, expected);
}

void StartupTest::exitLeavesEveryKeyInTheFile()
{
    // The file holds a single key at the start, so the others found below were written while the
    // program ran or ended.
    QVERIFY(start("[Settings]\nShowTitle=0\n"));
    finish();
    const QString text = fx_->config.IniText();
    const char *keys[] = {"ThreeD=",           "ShowTitle=",  "StartWindow=", "StandardView=",     "ComPort=",
                          "ToneDial=",         "DialPrefix=", "WindowPos=",   "FileFilters=1,1,1", "Field Delimiter=44",
                          "Data Delimiter=34", "[GridFont]",  "[FormFont]"};
    for (const char *k : keys)
        QVERIFY2(text.contains(QLatin1String(k)), k);
}

void StartupTest::fontSectionReadsBack_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("italic");
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<bool>("stock");
    // For the stock rows the other expected columns are not looked at; the weight and face in this
    // section must be ignored because of the height.
    QTest::newRow("height 0 is the stock font")
        << QByteArray("Height=0\nWeight=700\nFaceName=Arial\n") << 0 << 0 << 0 << QByteArray() << true;
    QTest::newRow("missing section is the stock font") << QByteArray() << 0 << 0 << 0 << QByteArray() << true;
    QTest::newRow("negative height") << QByteArray("Height=-13\nWeight=700\nItalic=1\nFaceName=Arial\n") << -13 << 700
                                     << 1 << QByteArray("Arial") << false;
    QTest::newRow("face name missing is System")
        << QByteArray("Height=12\n") << 12 << 0 << 0 << QByteArray("System") << false;
    // LOGFONT holds a face name of 32 bytes with its terminating zero, so 31 characters stay: the
    // 26 letters and 01234.
    QTest::newRow("face name cut to 31") << QByteArray("Height=10\nFaceName=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n")
                                         << 10 << 0 << 0 << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234") << false;
}

void StartupTest::fontSectionReadsBack()
{
    QFETCH(QByteArray, section);
    QFETCH(int, height);
    QFETCH(int, weight);
    QFETCH(int, italic);
    QFETCH(QByteArray, face);
    QFETCH(bool, stock);
    fx_->config.WriteIni("[GridFont]\n" + section);
    CTavirApp app;
    app.readSettings();
    if (stock) {
        QVERIFY(app.settings.gridFont == StockVarFont());
    } else {
        QCOMPARE(int(app.settings.gridFont.lfHeight), height);
        QCOMPARE(int(app.settings.gridFont.lfWeight), weight);
        QCOMPARE(int(app.settings.gridFont.lfItalic), italic);
        QCOMPARE(QByteArray(app.settings.gridFont.lfFaceName), face);
        // Written and read again, the record stays the same.
        const LOGFONT before = app.settings.gridFont;
        // In the row with the long name, what is written is already the cut name, so the second
        // reading has nothing left to cut.
        app.writeFontSetting("GridFont", before);
        LOGFONT after;
        app.readFontSetting("GridFont", after);
        QVERIFY(after == before);
    }
    // A font written with height 0 writes no other key.
    app.writeFontSetting("FormFont", LOGFONT{});
    // Index 1 gives the text behind the heading [FormFont], so a face name in the grid font's
    // section before it does not count.
    QVERIFY(!fx_->config.IniText().section(QStringLiteral("[FormFont]"), 1).contains(QLatin1String("FaceName")));
}

void StartupTest::titleAndStartDialogFollowSettings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("title");
    QTest::addColumn<bool>("startDialog");
    QTest::newRow("defaults") << QByteArray() << true << true;
    QTest::newRow("title without start dialog") << QByteArray("[Settings]\nStartWindow=0\n") << true << false;
    // The start dialog is opened when the title picture goes, so without a picture its own setting
    // has no effect.
    QTest::newRow("no title, so no start dialog")
        << QByteArray("[Settings]\nShowTitle=0\nStartWindow=1\n") << false << false;
    // ShowTitle and StartWindow are missing here and so stand at 1; the minimised window alone
    // keeps both away.
    QTest::newRow("minimised window") << QByteArray("[Settings]\nWindowPos=0,2,-1,-1,-1,-1,10,10,500,400\n") << false
                                      << false;
}

void StartupTest::titleAndStartDialogFollowSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, title);
    QFETCH(bool, startDialog);
    // An empty text writes no file at all, which makes the defaults row a true first start.
    QVERIFY(start(ini));
    QCOMPARE(fx_->app->TitleWindow() != nullptr, title);
    if (title) {
        QCOMPARE(fx_->app->TitleWindow()->size(), QSize(480, 390));
        QVERIFY(fx_->app->TitleWindow()->isVisible());
    }
    bool dialogShown = false;
    // The dialog runs its own event loop and holds up the call that opens it, so its answer is
    // arranged before the clock moves.
    WhenModal<CStartDialog>([&](CStartDialog *d) {
        dialogShown = true;
        d->reject();
    });
    // 100 ms past the limit of 2500, so the next idle call closes the picture and, if set, opens
    // the dialog.
    ticks_.Advance(2600);
    fx_->app->OnIdle(0);
    QCoreApplication::processEvents();
    QVERIFY(!fx_->app->TitleWindow());
    QCOMPARE(dialogShown, startDialog);
    // Cancel leaves the empty frame.
    QVERIFY(fx_->app->MainFrame()->MdiArea()->subWindowList().isEmpty());
}

void StartupTest::titleStaysFor2500Milliseconds_data()
{
    QTest::addColumn<uint32_t>("elapsed");
    QTest::addColumn<bool>("stays");
    QTest::newRow("at once") << uint32_t(0) << true;
    QTest::newRow("2500 ms") << uint32_t(2500) << true;
    QTest::newRow("2501 ms") << uint32_t(2501) << false;
    // 65536 is 2 to the power of 16: a time kept in 16 bits would read as 0 here and the picture
    // would stay.
    QTest::newRow("65536 ms") << uint32_t(65536) << false;
}

void StartupTest::titleStaysFor2500Milliseconds()
{
    QFETCH(uint32_t, elapsed);
    QFETCH(bool, stays);
    // With the start dialog off, no dialog follows the picture; otherwise the last two rows would
    // stop in one that nobody answers.
    QVERIFY(start("[Settings]\nStartWindow=0\n"));
    QVERIFY(fx_->app->TitleWindow());
    ticks_.Advance(elapsed);
    const bool more = fx_->app->OnIdle(0);
    QCOMPARE(fx_->app->TitleWindow() != nullptr, stays);
    QCOMPARE(more, stays);  // idle time goes on only while the picture waits
}

void StartupTest::titleIsCentredOverTheFrameAsItFinallyStands_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QRect>("placed");  // where the frame goes after it was shown
    QTest::newRow("first start, placed by the system") << QByteArray() << QRect(140, 90, 620, 480);
    QTest::newRow("first start, left where it was shown") << QByteArray() << QRect();
    QTest::newRow("saved placement") << QByteArray("[Settings]\nWindowPos=0,1,-1,-1,-1,-1,200,120,760,560\n")
                                     << QRect(60, 40, 700, 520);
}

// On the virtual screen the frame is moved after it was shown, as a window
// manager places a new window; the title picture stays centred over it.
void StartupTest::titleIsCentredOverTheFrameAsItFinallyStands()
{
    QFETCH(QByteArray, ini);
    QFETCH(QRect, placed);
    QVERIFY(start(ini));
    CMainFrame *frame = fx_->app->MainFrame();
    CTitleWindow *title = fx_->app->TitleWindow();
    QVERIFY(title && title->isVisible());
    // The frame is on the screen before the picture opens over it.
    QVERIFY(frame->windowHandle()->isExposed());
    if (placed.isValid())
        frame->setGeometry(placed);
    // Delivers the frame's move, so that the picture can follow before the two centres are
    // compared. The clock stands still, so the picture does not run out meanwhile.
    QCoreApplication::processEvents();
    const QPoint offset = title->frameGeometry().center() - frame->frameGeometry().center();
    // One pixel is allowed for rounding a centre to whole pixels. The two differences are added,
    // so 1,0 passes and 1,1 does not.
    QVERIFY2(offset.manhattanLength() <= 1, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
}

// A message about the file on the command line opens when the frame stands
// where it will stay: shown, exposed and painted.
void StartupTest::commandLineMessageComesOverThePlacedFrame()
{
    bool frameOnScreen = false;
    // Set before the start, since the message comes while InitInstance is still running. The frame
    // is looked up only when the hook is called, as there is none yet at this point.
    SetMessageBoxHook([&](const QString &, unsigned) {
        CMainFrame *frame = fx_->app->MainFrame();
        frameOnScreen = frame && frame->isVisible() && frame->windowHandle()->isExposed();
        return int(IDOK);
    });
    QVERIFY(start(QByteArray(), fx_->config.Path("fehlt.tvx")));
    // The hook refers to a local variable, so it is taken out before the test returns.
    SetMessageBoxHook({});
    QVERIFY(frameOnScreen);
}

void StartupTest::startUpEndsWithoutRepaintingTheFrame_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::newRow("empty frame") << false;
    QTest::newRow("database in the list") << true;
}

// Start-up ends by updating the main window: what waits for a paint is painted,
// but the frame, painted already, is not painted again as a whole.
void StartupTest::startUpEndsWithoutRepaintingTheFrame()
{
    QFETCH(bool, withFile);
    QString file;
    if (withFile) {
        file = fx_->config.Path("liste.tvx");
        WriteDatabase(file, {"Name", "Ort"}, 30);
    }
    QVERIFY(start(QByteArray("[Settings]\nShowTitle=0\nStandardView=1\n"), file));
    CMainFrame *frame = fx_->app->MainFrame();
    QVERIFY(frame && frame->isVisible());
    PaintSpy paints(frame);
    QTest::qWait(200);
    // Only a paint of the full rectangle fails the test; parts of the frame may still be painted
    // during the wait.
    QVERIFY(!paints.rects.contains(frame->rect()));
}

void StartupTest::commandLineFileOpensMaximised_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain name") << "kunden.tvx";
    // The path goes to the program without quotes, so it must not be split at the blanks.
    QTest::newRow("name with blanks") << "meine kunden 2.tvx";
}

void StartupTest::commandLineFileOpensMaximised()
{
    QFETCH(QString, name);
    const QString path = fx_->config.Path(name);
    WriteDatabase(path, {"Name", "Ort"}, 3);
    MessageRecorder messages;
    QVERIFY(start(QByteArray(), path));
    // Picture and dialog are on by default, but a file on the command line leaves both out.
    QVERIFY(!fx_->app->TitleWindow());
    auto *child = qobject_cast<CMDIChildWnd *>(fx_->app->MainFrame()->MDIGetActive());
    QVERIFY(child);
    QVERIFY(child->isMaximized());
    QCOMPARE(FromPath(child->GetDocHost()->Document().GetPathName()), path);
    QCOMPARE(child->GetDocHost()->Document().Database().GetRecordCount(), 3);
    QVERIFY(messages.messages.isEmpty());
    bool dialogShown = false;
    WhenModal<CStartDialog>([&](CStartDialog *d) {
        dialogShown = true;
        d->reject();
    });
    ticks_.Advance(3000);
    fx_->app->OnIdle(0);
    QCoreApplication::processEvents();
    QVERIFY(!dialogShown);
}

// Each setting of the frame's caption goes to the display server: a start with a
// database sets it twice (the program's name, then with the maximised window's
// title added), and the idle passes that follow leave it as it stands.
void StartupTest::captionOfAMaximisedDatabaseIsSetOnceAtStart_data()
{
    QTest::addColumn<bool>("readAhead");
    QTest::newRow("opened after the frame shows") << false;
    QTest::newRow("read ahead, in the frame's first show") << true;
}

void StartupTest::captionOfAMaximisedDatabaseIsSetOnceAtStart()
{
    QFETCH(bool, readAhead);
    const QString path = fx_->config.Path(QStringLiteral("kunden.tvx"));
    WriteDatabase(path, {"Name", "Ort"}, 3);
    if (readAhead) {
        StartNativePreRead(ToPath(path));
        // Waits until the reading is finished; started earlier, the program might open the file in
        // the other way and the row would test nothing new.
        QTRY_VERIFY(NativePreReadReady());
    }
    struct Captions : QObject {
        QStringList set;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // The filter sits on the application and sees the events of every object, the database
            // window's title included, so only frame windows are kept.
            if (e->type() == QEvent::WindowTitleChange && qobject_cast<CMDIFrameWnd *>(o))
                set << static_cast<QWidget *>(o)->windowTitle();
            return false;
        }
    } captions;
    qApp->installEventFilter(&captions);
    QVERIFY(start(QByteArray(), path));
    for (int i = 0; i < 3; ++i)
        fx_->app->OnIdle(i);
    qApp->removeEventFilter(&captions);
    // windowTitle returns the title as it was set, with Qt's placeholder [*] for the modified mark
    // still in it. The caption has the file's name without its folder.
    QCOMPARE(captions.set, QStringList({"Tavir", "Tavir - [kunden.tvx[*]]"}));
}

// A file read ahead to its end opens before the frame shows, so that the
// frame's first paint has its window; without a finished read-ahead it opens
// once the frame is on the screen.
void StartupTest::readAheadFileIsInTheFramesFirstShow_data()
{
    QTest::addColumn<bool>("readAhead");
    QTest::newRow("read ahead") << true;
    QTest::newRow("not read ahead") << false;
}

void StartupTest::readAheadFileIsInTheFramesFirstShow()
{
    QFETCH(bool, readAhead);
    const QString path = fx_->config.Path("kunden.tvx");
    WriteDatabase(path, {"Name", "Ort"}, 3);
    if (readAhead) {
        StartNativePreRead(ToPath(path));
        QTRY_VERIFY(NativePreReadReady());
    }
    struct ShowWatch : QObject {
        // Empty until the first show, and set just once, so later shows of the frame cannot change
        // the answer.
        std::optional<bool> databaseWindowAtShow;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (auto *frame = qobject_cast<CMainFrame *>(o);
                frame && e->type() == QEvent::Show && !databaseWindowAtShow)
                databaseWindowAtShow = !frame->MdiArea()->subWindowList().isEmpty();
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    MessageRecorder messages;
    // The result is kept and checked later, because a failing QVERIFY returns at once and would
    // skip the removal of the filter.
    const bool started = start(QByteArray(), path);
    qApp->removeEventFilter(&watch);
    QVERIFY(started);
    QVERIFY(watch.databaseWindowAtShow.has_value());
    QCOMPARE(*watch.databaseWindowAtShow, readAhead);
    auto *child = qobject_cast<CMDIChildWnd *>(fx_->app->MainFrame()->MDIGetActive());
    QVERIFY(child);
    QVERIFY(child->isMaximized());
    QCOMPARE(child->GetDocHost()->Document().Database().GetRecordCount(), 3);
    QVERIFY(messages.messages.isEmpty());
    QVERIFY(!NativePreReadReady());  // taken
}

void StartupTest::unreadableCommandLineFileIsReportedAndProgramRuns()
{
    MessageRecorder messages;
    const QString path = fx_->config.Path("fehlt.tvx");
    QVERIFY(start(QByteArray(), path));
    QCOMPARE(messages.Texts(),
             QStringList({path + "\nDatei nicht gefunden.\nÜberprüfen Sie bitte Datei- und Pfadangaben."}));
    // The mask keeps the bits that choose the icon and drops the ones for the buttons.
    QCOMPARE(messages.messages.front().type & 0xF0, unsigned(MB_ICONEXCLAMATION));
    QVERIFY(fx_->app->MainFrame()->isVisible());
    QVERIFY(fx_->app->MainFrame()->MdiArea()->subWindowList().isEmpty());
}

void StartupTest::fileTypeEntryIsWrittenOnlyWhenMissing_data()
{
    QTest::addColumn<QByteArray>("winIni");
    QTest::addColumn<bool>("written");
    QTest::newRow("missing") << QByteArray() << true;
    // A key without a value counts as missing and is filled in.
    QTest::newRow("empty") << QByteArray("[Extensions]\ntvx=\n") << true;
    QTest::newRow("another program") << QByteArray("[Extensions]\ntvx=/usr/bin/other ^.tvx\n") << false;
}

void StartupTest::fileTypeEntryIsWrittenOnlyWhenMissing()
{
    QFETCH(QByteArray, winIni);
    QFETCH(bool, written);
    if (!winIni.isEmpty()) {
        QDir().mkpath(QString::fromStdString(ProfileFolder()));
        // Goes out of scope with this block, which closes the file and writes out its text before
        // the program reads it.
        QFile f(QString::fromStdString(WinIniPath()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(winIni);
    }
    QVERIFY(start("[Settings]\nShowTitle=0\n"));
    const std::string entry = GetWinIniString("Extensions", "tvx", "");
    if (written)
        QCOMPARE(QString::fromStdString(entry), QCoreApplication::applicationFilePath() + " ^.tvx");
    else
        QCOMPARE(entry, std::string("/usr/bin/other ^.tvx"));
}

void StartupTest::soundAndDesktopEntryFollowTheFirstPaint()
{
    // The first start shows the title picture; its sound and the desktop's
    // registration wait until the main window has painted, and then happen.
    fx_->config.WriteIni("[Settings]\nStartWindow=0\n");
    // Made here and not by Start, because the multimedia routine has to be in place before
    // InitInstance runs.
    auto *app = new CTavirApp(QString());
    auto routine = std::make_unique<RecordingMci>();
    // The application takes over the routine, so a plain pointer is kept for looking at what was
    // sent while the program runs.
    RecordingMci *mci = routine.get();
    app->SetMultimediaRoutine(std::move(routine));
    QVERIFY(fx_->Run(app));
    const QString entry = fx_->config.Path("data/applications/tavir.desktop");
    QVERIFY(fx_->app->TitleWindow());
    // TakeSent also empties the list, so the second call gives only what was sent after this
    // point.
    QCOMPARE(mci->TakeSent(), QStringList());
    QVERIFY(!QFile::exists(entry));
    QVERIFY(QTest::qWaitForWindowExposed(fx_->app->MainFrame()));
    // The exposure does not mean that the paint and the steps after it are done, so the test tries
    // again until the entry is there.
    QTRY_VERIFY(QFile::exists(entry));
    // The recorder has no routine behind it and answers each command with success, so play follows
    // open without a sound device.
    QCOMPARE(mci->TakeSent(), QStringList({"open tavir1.wav type waveaudio alias song", "play song"}));
}

void StartupTest::startDialogChoiceRunsItsCommand_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("next");  // the dialog that follows
    QTest::addColumn<int>("windows");
    QTest::newRow("new: field dialog on a maximised window") << 1063 << "fields" << 1;
    QTest::newRow("open: the open dialog") << 1064 << "open" << 0;
    QTest::newRow("cancel: empty frame") << 2 << "" << 0;
}

void StartupTest::startDialogChoiceRunsItsCommand()
{
    QFETCH(int, button);
    QFETCH(QString, next);
    QFETCH(int, windows);
    QVERIFY(start(QByteArray()));
    QString seen;
    WhenModal<CStartDialog>([&](CStartDialog *d) {
        // Both handlers are set up before the click, since the click leads on to the next dialog.
        // The row's button decides which of the two is used.
        WhenModal<CFieldsDialog>([&](CFieldsDialog *f) {
            seen = "fields";
            f->accept();
        });
        WhenModal<CAppFileDialog>([&](CAppFileDialog *f) {
            seen = "open";
            QCOMPARE(f->windowTitle(), QStringLiteral("Datei öffnen"));
            f->reject();
        });
        QTest::mouseClick(d->Button(button), Qt::LeftButton);
    });
    ticks_.Advance(2501);
    fx_->app->OnIdle(0);
    // The cancel row names no dialog and so waits for none.
    if (!next.isEmpty())
        QTRY_COMPARE(seen, next);
    QCOMPARE(int(fx_->app->MainFrame()->MdiArea()->subWindowList().size()), windows);
    if (windows) {
        CMDIChildWnd *child = fx_->app->MainFrame()->MDIGetActive();
        QVERIFY(child->isMaximized());
        child->GetDocHost()->Document().SetModifiedFlag(false);  // no save question on exit
    }
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
