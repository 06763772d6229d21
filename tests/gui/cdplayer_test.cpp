// The CD panel driven by mouse clicks and keys against the simulated drive and a
// fake clock: the strings each button sends and the display they leave, the
// display timer, the door with its readiness wait (and its bound), previous and
// next track at the ends of the disc, Eject twice, Off leaving the music playing,
// and the panel opened from the main window.
#include "guiTestSupport.h"

#include <QLabel>
#include <QPushButton>

#include "app/CMainFrame.h"
#include "app/CTavirApp.h"
#include "media/CCdPlayerDialog.h"
#include "platform/cdDrive.h"
#include "recordingMci.h"
#include "resources/commandIds.h"
#include "resources/controlIds/CdPlayerDialog.h"

using namespace tavir;
using namespace tavir::test;
namespace id = tavir::ctl::cdPlayer;

// Each test follows one pattern: open the panel over a recording MCI device, drain the record with
// TakeSent, act by click, key or timer callback, then compare the strings recorded since, the
// display label and displayTimer. Most tests use the simulated drive in mci_, which derives
// position and readiness from clock_; a few use a local RecordingMci with fixed answers to reach
// states by script. Time on the fake clock moves when a test adds to it or when the panel waits
// for the drive. Strings a test sends itself are recorded too, so they come before a drain or
// after the comparison.
class CdPlayerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openingShowsTracksAndLength();
    void openingWithTheDoorOpenShowsTheErrorTexts();
    void playingModeInAnyCaseStartsTheDisplay_data();
    void playingModeInAnyCaseStartsTheDisplay();
    void openingWhileADiscPlaysShowsItsPosition();
    void playStartsTheDisplayTimer();
    void pauseKeepsThePositionShown();
    void stopShowsTracksAndEndsTheTimer();
    void playWithTheDoorOpenClosesItWaitsAndPlays();
    void readinessWaitIsBounded();
    void previousAndNextTrack_data();
    void previousAndNextTrack();
    void ejectTwiceOpensThenCloses();
    void ejectDoesNothingOnADriveThatCannotEject();
    void offLeavesTheMusicPlaying_data();
    void offLeavesTheMusicPlaying();
    void altLettersPressTheButtons_data();
    void altLettersPressTheButtons();
    void mainWindowOpensThePanelOnceAndFocusesIt();
    void f1ShowsThePanelsHelp();

private:
    void open(Mci &mci);
    void click(int control);
    QString shown() const;

    std::unique_ptr<FreshConfig> config_;
    FakeMciClock clock_;
    std::unique_ptr<RecordingMci> mci_;
    // A QPointer, because the panel can delete itself after Off or Esc; it then turns null instead
    // of dangling.
    QPointer<CCdPlayerDialog> panel_;
};

// Qt Test runs this before every test function and every data row, so no drive state, clock value
// or recorded string carries over.
void CdPlayerTest::init()
{
    config_ = std::make_unique<FreshConfig>();
    clock_.now = 1000000;
    mci_ = RecordingSimulatedMci(clock_);
}

void CdPlayerTest::cleanup()
{
    // The panel is deleted before mci_, the device it was built on. After a test in which the
    // panel closed itself the pointer is null and the delete does nothing.
    delete panel_.data();
    mci_.reset();
    config_.reset();
}

void CdPlayerTest::open(Mci &mci)
{
    panel_ = new CCdPlayerDialog(mci, clock_);
    QVERIFY(panel_->Create());
    QVERIFY(QTest::qWaitForWindowExposed(panel_));
}

// The button's handler runs inside mouseClick, so callers can compare strings and display straight
// after this returns. A missing button fails the test and leaves before the click is attempted.
void CdPlayerTest::click(int control)
{
    auto *button = panel_->Item<QPushButton>(control);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

QString CdPlayerTest::shown() const
{
    return panel_->Item<QLabel>(id::Display)->text();
}

void CdPlayerTest::openingShowsTracksAndLength()
{
    open(*mci_);
    // The mode is asked before anything is displayed, because its answer picks the branch: here
    // the disc is not playing, so track count and length follow and are joined as "4 - 15:24:00".
    QCOMPARE(mci_->TakeSent(),
             QStringList({"open cdaudio shareable", "set cdaudio time format tmsf", "status cdaudio mode",
                          "status cdaudio number of tracks", "status cdaudio length"}));
    QCOMPARE(shown(), QString("4 - 15:24:00"));
    // Zero means that no display timer is running.
    QCOMPARE(panel_->displayTimer, 0u);
    QCOMPARE(cdPanelWindow.data(), panel_.data());
    // Every button and text of the panel.
    const std::pair<int, const char *> texts[] = {
        {id::Play, "&PLAY"}, {id::Pause, "P&AUSE"}, {id::Stop, "&STOP"}, {id::Previous, "&BKWD"},
        {id::Next, "&FRWD"}, {id::Eject, "&EJECT"}, {id::Off, "&OFF"},
    };
    for (const auto &[control, text] : texts)
        QCOMPARE(panel_->Item<QPushButton>(control)->text(), QString(text));
    QVERIFY(panel_->Item<QPushButton>(id::Play)->isDefault());
    QCOMPARE(panel_->findChild<QLabel *>("title")->text(), QString("Orbalo-CD! - Version 1.0"));
    QCOMPARE(panel_->windowTitle().trimmed(), QString());
}

void CdPlayerTest::openingWithTheDoorOpenShowsTheErrorTexts()
{
    // The door is opened through a separate open and close of the device, so the panel meets a
    // drive that was already open. Track count and length then both answer with the error text,
    // which is why it appears on each side of the dash.
    std::string answer;
    mci_->mciSendString("open cdaudio", answer);
    mci_->mciSendString("set cdaudio door open", answer);
    mci_->mciSendString("close cdaudio", answer);
    open(*mci_);
    QCOMPARE(shown(), QString("Das Gerät ist nicht bereit. - Das Gerät ist nicht bereit."));
}

// The mode must match a whole word, English or German, with case ignored. The last row pins that
// nothing is trimmed: "playing " with a trailing blank counts as not playing.
void CdPlayerTest::playingModeInAnyCaseStartsTheDisplay_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("running");
    QTest::newRow("playing") << "playing" << true;
    QTest::newRow("PLAYING") << "PLAYING" << true;
    QTest::newRow("Wiedergabe") << "Wiedergabe" << true;
    QTest::newRow("wIEDERGABE") << "wIEDERGABE" << true;
    QTest::newRow("paused") << "paused" << false;
    QTest::newRow("stopped") << "stopped" << false;
    QTest::newRow("playing with a blank") << "playing " << false;
}

void CdPlayerTest::playingModeInAnyCaseStartsTheDisplay()
{
    QFETCH(QString, mode);
    QFETCH(bool, running);
    RecordingMci mci;
    mci.answers["status cdaudio mode"] = mode.toStdString();
    open(mci);
    QCOMPARE(panel_->displayTimer, running ? CCdPlayerDialog::DisplayTimerId : 0u);
    // The two branches exclude each other: a playing disc starts the timer and skips the track
    // count, while any other mode in the table asks for the count and starts no timer.
    QCOMPARE(mci.TakeSent().contains("status cdaudio number of tracks"), !running);
}

void CdPlayerTest::openingWhileADiscPlaysShowsItsPosition()
{
    // Another window played the disc and closed the device.
    std::string answer;
    mci_->mciSendString("open cdaudio", answer);
    mci_->mciSendString("set cdaudio time format tmsf", answer);
    mci_->mciSendString("play cdaudio from 2", answer);
    mci_->mciSendString("close cdaudio", answer);
    // Seven seconds into track 2 gives the expected "02:00:07": track, minutes, seconds.
    clock_.now += 7000;
    // Drops the strings of the imagined other window, so that index 0 below is the panel's own
    // open.
    mci_->TakeSent();
    open(*mci_);
    QCOMPARE(panel_->displayTimer, CCdPlayerDialog::DisplayTimerId);
    // The timer itself fires: no call of the callback by hand here.
    QTRY_COMPARE(shown(), QString("02:00:07"));
    const QStringList sent = mci_->TakeSent();
    QCOMPARE(sent.mid(0, 3),
             QStringList({"open cdaudio shareable", "set cdaudio time format tmsf", "status cdaudio mode"}));
    QCOMPARE(sent.mid(3, 2), QStringList({"set cdaudio time format tmsf", "status cdaudio position"}));
}

void CdPlayerTest::playStartsTheDisplayTimer()
{
    open(*mci_);
    mci_->TakeSent();
    click(id::Play);
    // With the door closed, Play asks for readiness just once before playing.
    QCOMPARE(mci_->TakeSent(), QStringList({"capability cdaudio can eject", "status cdaudio mode",
                                            "status cdaudio ready", "play cdaudio"}));
    QCOMPARE(panel_->displayTimer, CCdPlayerDialog::DisplayTimerId);
    clock_.now += 2000;
    // Calling the callback directly gives one tick without waiting, so a single pair of strings is
    // expected from it.
    CdDisplayTimerProc();
    QCOMPARE(shown(), QString("01:00:02"));
    QCOMPARE(mci_->TakeSent(), QStringList({"set cdaudio time format tmsf", "status cdaudio position"}));
}

void CdPlayerTest::pauseKeepsThePositionShown()
{
    open(*mci_);
    click(id::Play);
    clock_.now += 2000;
    click(id::Pause);
    // Only the last string is checked, because those of opening and Play have not been drained.
    QVERIFY(mci_->TakeSent().endsWith("pause cdaudio"));
    clock_.now += 5000;
    CdDisplayTimerProc();
    QCOMPARE(shown(), QString("01:00:02"));
    // Pause leaves the timer running; the display stands still because the drive's position does.
    // After Play resumes, 2 s played plus 1 s more gives 01:00:03, and the 5 s paused do not
    // count.
    QCOMPARE(panel_->displayTimer, CCdPlayerDialog::DisplayTimerId);
    click(id::Play);
    clock_.now += 1000;
    CdDisplayTimerProc();
    QCOMPARE(shown(), QString("01:00:03"));
}

void CdPlayerTest::stopShowsTracksAndEndsTheTimer()
{
    open(*mci_);
    click(id::Play);
    clock_.now += 4000;
    CdDisplayTimerProc();
    mci_->TakeSent();
    click(id::Stop);
    // The seek to track 1 goes out before the stop, and the display is then rebuilt from the same
    // two queries as on opening.
    QCOMPARE(mci_->TakeSent(), QStringList({"seek cdaudio to 1", "stop cdaudio", "status cdaudio number of tracks",
                                            "status cdaudio length"}));
    QCOMPARE(shown(), QString("4 - 15:24:00"));
    QCOMPARE(panel_->displayTimer, 0u);
    std::string mode;
    mci_->mciSendString("status cdaudio mode", mode);
    QCOMPARE(mode, std::string("stopped"));
}

void CdPlayerTest::playWithTheDoorOpenClosesItWaitsAndPlays()
{
    open(*mci_);
    click(id::Eject);
    QCOMPARE(shown(), QString());
    mci_->TakeSent();
    const int64_t before = clock_.now;
    click(id::Play);
    // The mode answers that the door is open, so Play first runs the same four strings as Stop,
    // then closes the door and waits.
    QStringList expected{
        "capability cdaudio can eject",    "status cdaudio mode",   "seek cdaudio to 1",      "stop cdaudio",
        "status cdaudio number of tracks", "status cdaudio length", "set cdaudio door closed"};
    // The drive is ready 1500 ms after the door closed: six polls of 250 ms.
    for (int i = 0; i < 6; ++i)
        expected << "status cdaudio ready";
    // This seventh query is Play's own check before playing, separate from the wait. The wait
    // sleeps before each poll, so its sixth poll falls at 6 x 250 = 1500 ms and finds the drive
    // ready.
    expected << "status cdaudio ready"
             << "play cdaudio";
    QCOMPARE(mci_->TakeSent(), expected);
    QCOMPARE(clock_.now - before, SimulatedCdDrive::ReadyDelayMs);
    QCOMPARE(panel_->displayTimer, CCdPlayerDialog::DisplayTimerId);
    std::string mode;
    mci_->mciSendString("status cdaudio mode", mode);
    QCOMPARE(mode, std::string("playing"));
}

void CdPlayerTest::readinessWaitIsBounded()
{
    // A drive whose door closes on no readable disc never becomes ready.
    RecordingMci mci;
    // The answers never change, so the door reads as open and the drive as not ready however long
    // the panel polls.
    mci.answers = {
        {"capability cdaudio can eject", "true"}, {"status cdaudio mode", "open"}, {"status cdaudio ready", "false"}};
    open(mci);
    mci.TakeSent();
    const int64_t before = clock_.now;
    click(id::Play);
    const QStringList sent = mci.TakeSent();
    // The wait advances the fake clock, so the full bound is measured without the test really
    // waiting that long.
    QCOMPARE(clock_.now - before, CCdPlayerDialog::ReadyWaitMs);
    // One poll per interval, plus the final check Play makes after the wait has given up.
    QCOMPARE(sent.count("status cdaudio ready"), int(CCdPlayerDialog::ReadyWaitMs / CCdPlayerDialog::ReadyPollMs) + 1);
    QVERIFY(!sent.contains("play cdaudio"));
    QCOMPARE(shown(), QString("Das Gerät ist nicht bereit."));
    QCOMPARE(panel_->displayTimer, 0u);
    // No override cursor may remain once the wait has ended in failure.
    QVERIFY(!QApplication::overrideCursor());
}

// The ends of the disc behave differently: Previous on track 1 is held at 1, whereas Next on track
// 4 still sends "from 5" and the drive, having four tracks, stays on 4. Previous on track 2 goes
// to 1 even half a minute in, rather than restarting 2.
void CdPlayerTest::previousAndNextTrack_data()
{
    QTest::addColumn<int>("track");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("trackAfter");
    QTest::newRow("previous on 1 restarts 1") << 1 << id::Previous << "play cdaudio from 1"
                                              << "1";
    QTest::newRow("previous on 2 plays 1") << 2 << id::Previous << "play cdaudio from 1"
                                           << "1";
    QTest::newRow("next on 2 plays 3") << 2 << id::Next << "play cdaudio from 3"
                                       << "3";
    QTest::newRow("next on the last changes nothing") << 4 << id::Next << "play cdaudio from 5"
                                                      << "4";
}

void CdPlayerTest::previousAndNextTrack()
{
    QFETCH(int, track);
    QFETCH(int, button);
    QFETCH(QString, sent);
    QFETCH(QString, trackAfter);
    open(*mci_);
    std::string answer;
    // Playback is started behind the panel's back, so its timer is off and its label still shows
    // the opening text. The checks below rely on this to show that a track button changes neither.
    mci_->mciSendString("play cdaudio from " + std::to_string(track), answer);
    clock_.now += 30000;  // half a minute into the track
    mci_->TakeSent();
    click(button);
    // The panel asks the drive for the current track on each press, so it follows playback that it
    // did not start.
    QCOMPARE(mci_->TakeSent(), QStringList({"status cdaudio current track", sent}));
    QCOMPARE(panel_->displayTimer, 0u);  // not started by a track button
    mci_->mciSendString("status cdaudio current track", answer);
    QCOMPARE(QString::fromStdString(answer), trackAfter);
    mci_->mciSendString("status cdaudio mode", answer);
    QCOMPARE(answer, std::string("playing"));
    QCOMPARE(shown(), QString("4 - 15:24:00"));
}

void CdPlayerTest::ejectTwiceOpensThenCloses()
{
    open(*mci_);
    click(id::Play);
    // Puts a position on the display first, so the empty text after Eject is a real change.
    CdDisplayTimerProc();
    mci_->TakeSent();
    click(id::Eject);
    // The mode is asked after the stop and decides the door's direction: a closed door is opened
    // here, and on the second click the answer "open" leads to closing it.
    QCOMPARE(mci_->TakeSent(), QStringList({"capability cdaudio can eject", "seek cdaudio to 1", "stop cdaudio",
                                            "status cdaudio number of tracks", "status cdaudio length",
                                            "status cdaudio mode", "set cdaudio door open"}));
    QCOMPARE(shown(), QString());
    QCOMPARE(panel_->displayTimer, 0u);

    click(id::Eject);
    QStringList sent = mci_->TakeSent();
    QCOMPARE(sent.mid(0, 7), QStringList({"capability cdaudio can eject", "seek cdaudio to 1", "stop cdaudio",
                                          "status cdaudio number of tracks", "status cdaudio length",
                                          "status cdaudio mode", "set cdaudio door closed"}));
    // Eject waits as Play does but makes no further check, so the count is six, not seven. Once
    // the drive is ready, track count and length are read again to refill the display.
    QCOMPARE(sent.count("status cdaudio ready"), 6);
    QCOMPARE(sent.mid(sent.size() - 2), QStringList({"status cdaudio number of tracks", "status cdaudio length"}));
    QCOMPARE(shown(), QString("4 - 15:24:00"));
}

void CdPlayerTest::ejectDoesNothingOnADriveThatCannotEject()
{
    RecordingMci mci;
    mci.answers = {{"capability cdaudio can eject", "false"}, {"status cdaudio ready", "true"}};
    open(mci);
    mci.TakeSent();
    click(id::Eject);
    // A negative capability answer ends Eject at once: no stop, no mode query, no door command.
    QCOMPARE(mci.TakeSent(), QStringList({"capability cdaudio can eject"}));
    click(id::Play);  // and Play skips the door
    QCOMPARE(mci.TakeSent(), QStringList({"capability cdaudio can eject", "status cdaudio ready", "play cdaudio"}));
}

void CdPlayerTest::offLeavesTheMusicPlaying_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("OFF button") << false;
    QTest::newRow("Esc") << true;
}

void CdPlayerTest::offLeavesTheMusicPlaying()
{
    QFETCH(bool, byEscape);
    open(*mci_);
    click(id::Play);
    mci_->TakeSent();
    if (byEscape)
        QTest::keyClick(panel_, Qt::Key_Escape);
    else
        click(id::Off);
    // Closing sends nothing but the close, with no stop or seek before it, and that is what keeps
    // the disc playing.
    QCOMPARE(mci_->TakeSent(), QStringList({"close cdaudio"}));
    QVERIFY(!cdPanelWindow);
    // The global pointer is cleared at once, but the panel object goes only when the event loop
    // runs, so this check has to poll.
    QTRY_VERIFY(!panel_);
    clock_.now += 10000;
    std::string answer;
    mci_->mciSendString("open cdaudio shareable", answer);
    mci_->mciSendString("status cdaudio mode", answer);
    QCOMPARE(answer, std::string("playing"));
    mci_->mciSendString("status cdaudio position", answer);
    // This reopening sets no time format, so the position is in minutes, seconds and frames, not
    // by track. Ten seconds of play plus the two seconds that precede track 1 on an audio CD give
    // 00:12:00.
    QCOMPARE(answer, std::string("00:12:00"));
}

// Each row names one string that identifies the button; others sent by the same press are ignored.
// The match is on the whole string, so "play cdaudio" is not satisfied by "play cdaudio from 1".
// Next gives 2 because the disc stands at track 1.
void CdPlayerTest::altLettersPressTheButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("sent");
    QTest::newRow("Alt+P play") << int(Qt::Key_P) << "play cdaudio";
    QTest::newRow("Alt+A pause") << int(Qt::Key_A) << "pause cdaudio";
    QTest::newRow("Alt+S stop") << int(Qt::Key_S) << "stop cdaudio";
    QTest::newRow("Alt+B previous") << int(Qt::Key_B) << "play cdaudio from 1";
    QTest::newRow("Alt+F next") << int(Qt::Key_F) << "play cdaudio from 2";
    QTest::newRow("Alt+E eject") << int(Qt::Key_E) << "set cdaudio door open";
    QTest::newRow("Alt+O off") << int(Qt::Key_O) << "close cdaudio";
}

void CdPlayerTest::altLettersPressTheButtons()
{
    QFETCH(int, key);
    QFETCH(QString, sent);
    open(*mci_);
    // Qt triggers mnemonics only in the active window, so being exposed is not enough here.
    QApplication::setActiveWindow(panel_);
    QVERIFY(QTest::qWaitForWindowActive(panel_));
    mci_->TakeSent();
    QTest::keyClick(panel_, Qt::Key(key), Qt::AltModifier);
    // A mnemonic presses its button visibly, so the click comes a moment later.
    QStringList all;
    // TakeSent empties the record and the macro evaluates its condition repeatedly, once more
    // after it has held. Collecting into a list keeps a string found earlier present for that last
    // evaluation.
    QTRY_VERIFY2((all += mci_->TakeSent()).contains(sent), qPrintable(sent));
}

void CdPlayerTest::mainWindowOpensThePanelOnceAndFocusesIt()
{
    HelpRecording<CTavirApp> app;
    FakeMciClock unused;
    auto recorder = RecordingSimulatedMci(unused);
    // Taken before the move below, which hands ownership to the application and leaves recorder
    // empty.
    RecordingMci *mci = recorder.get();
    app.SetMultimediaRoutine(std::move(recorder));
    config_->WriteIni("[Settings]\nShowTitle=0\nStartWindow=0\n");
    QVERIFY(app.InitInstance());
    CMainFrame *frame = app.MainFrame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));
    mci->TakeSent();
    QTest::keyClick(frame, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    CCdPlayerDialog *panel = cdPanelWindow.data();
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    // value(0) yields an empty string if nothing was sent, so the comparison fails instead of
    // reading past the end.
    QCOMPARE(mci->TakeSent().value(0), QString("open cdaudio shareable"));
    // The main window has to be active again first, otherwise the panel's later activation would
    // prove nothing.
    QApplication::setActiveWindow(frame);
    QTRY_COMPARE(QApplication::activeWindow(), frame);
    frame->SendCommand(cmd::CdPlayer);  // as button 1075 of the settings dialog does
    QCOMPARE(cdPanelWindow.data(), panel);
    QCOMPARE(frame->findChildren<CCdPlayerDialog *>().size(), 1);
    QTRY_COMPARE(QApplication::activeWindow(), panel);
    // The second command only brings the existing panel forward; the device is not opened or
    // queried again.
    QVERIFY(mci->TakeSent().isEmpty());
    QTest::mouseClick(panel->Item<QPushButton>(id::Off), Qt::LeftButton);
    QTRY_VERIFY(frame->findChildren<CCdPlayerDialog *>().isEmpty());
    frame->close();
    app.ExitInstance();
    delete frame;
}

void CdPlayerTest::f1ShowsThePanelsHelp()
{
    // The recording application must exist before the key press, as it collects the help contexts
    // requested. Exactly one is expected: the help base plus the dialog's resource id.
    HelpRecording<CWinApp> app;
    open(*mci_);
    QTest::keyClick(panel_, Qt::Key_F1);
    QCOMPARE(app.contexts, QList<unsigned long>({HelpResourceBase + res::CdPlayerDialog}));
}

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(CdPlayerTest)
#include "cdplayer_test.moc"
