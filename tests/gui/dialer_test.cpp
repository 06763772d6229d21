// The dialer driven by keys and clicks. Groups: the bytes a modem on a
// pseudo-terminal receives for each script of answers (OK, silence, OK split over
// two reads, an echo), with the dialing window's text and message 6; the paths
// where the port fails, on a port that records every call; the ways to cancel;
// the program staying usable and idle while it waits; the two windows' controls,
// texts and help; and the command of the database window, which hands the
// current field's text to the dialog unchanged.
#include "mainFrameFixture.h"

#include <sys/resource.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/CHelpWindow.h"
#include "app/CMainFrame.h"
#include "dialer/CDialDialog.h"
#include "dialer/CDialingDialog.h"
#include "dialer/dialerCommands.h"
#include "framework/CMDIChildWnd.h"
#include "platform/FailingSerialPort.h"
#include "platform/TermiosSerialPort.h"
#include "resources/commandIds.h"
#include "resources/controlIds/DialDialog.h"
#include "resources/controlIds/DialingDialog.h"
#include "resources/strings/stringTable.h"
#include "tests/core/fakeModem.h"
#include "views/CRecordForm.h"
#include "views/CTavirView.h"
#include "views/viewEnvironment.h"

using namespace tavir;
using namespace tavir::test;

namespace {

using Script = FakeModem::Script;
using Step = FailingSerialPort::Step;
// These eight bytes follow the dial command whenever the command was written whole, whether an
// answer or a cancel ended the wait.
const QByteArray HangUp = "ATH\rATZ\r";
constexpr int DialTimeoutMs = 5000;
// Leading blanks, punctuation, an ampersand and an umlaut: trimming, filtering, mnemonic handling
// or a wrong encoding on the way to the modem would each change this text.
const QString PhoneValue = QStringLiteral("  0711/12 34-5 &ü");

// Every dialing window shown, with the text it showed.
class DialingWatch : public QObject {
public:
    QStringList shown;
    // A filter on the application object sees the events of every widget, so the window is caught
    // although the dialog creates it out of the test's reach.
    DialingWatch() { qApp->installEventFilter(this); }
    ~DialingWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The text is read at the moment of showing, so it must be in the label by then. A window
        // shown twice would be listed twice.
        if (e->type() == QEvent::Show)
            if (auto *d = qobject_cast<CDialingDialog *>(o))
                shown << d->NumberText()->text();
        // Returning false passes the event on; true would keep the window from getting it.
        return false;
    }
};

CDialingDialog *dialingWindow()
{
    // Hidden windows do not count, so null means that there is nothing to click at present.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<CDialingDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

int dialingWindowObjects()
{
    // Unlike dialingWindow(), this counts hidden windows as well, so cleanup() notices one that
    // was closed but never destroyed.
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        n += qobject_cast<CDialingDialog *>(w) != nullptr;
    return n;
}

bool clickCancel()
{
    // The result tells whether there was a window to click. Polling callers pass it on as
    // \"done\", so a click that came too early is tried again at the next tick.
    if (CDialingDialog *d = dialingWindow()) {
        QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
        return true;
    }
    return false;
}

QStringList asList(const std::vector<std::string> &calls)
{
    QStringList l;
    for (const std::string &c : calls)
        l << QString::fromStdString(c);
    return l;
}

DialSettings settings(int comPort, int tone, const QString &prefix)
{
    // Tone 1 gives ATDT and tone 0 gives ATDP; the prefix is put before the number with nothing in
    // between.
    return DialSettings{comPort, tone, prefix, 310};
}

}  // namespace

// The modal dialogs block in DoModal, so the tests act from inside it: WhenModal drives the dial
// dialog, and a timer or the during function of dial() drives the wait. The serial side is either
// a FakeModem, reached through a COM entry with a null port, or a FailingSerialPort whose recorded
// calls are compared. Results are gathered while the dialogs run and checked after they return.
class DialerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void modemReceivesTheCommandThenHangUp_data();
    void modemReceivesTheCommandThenHangUp();
    void failingPortsEndTheDialQuietly_data();
    void failingPortsEndTheDialQuietly();
    void cancelInTheDialDialogLeavesThePort_data();
    void cancelInTheDialDialogLeavesThePort();
    void everyWayToCancelTheWaitHangsUp_data();
    void everyWayToCancelTheWaitHangsUp();
    void theProgramStaysUsableAndIdleWhileWaiting();
    void windowsShowTheirTextsAndHelp();
    void theNumberBoxTakes255Characters();
    void helpPagesOfBothWindows_data();
    void helpPagesOfBothWindows();
    void dialCommandTakesTheCurrentFieldUnchanged_data();
    void dialCommandTakesTheCurrentFieldUnchanged();
    void closingTheDatabaseWindowWhileDialing();

private:
    // Opens the dial dialog on number and presses Return in it. While the dial
    // runs, during() is asked every 10 ms until it returns true; a dial still
    // running after DialTimeoutMs is cancelled and marks the test timed out.
    int dial(const QString &number, const DialSettings &s, SerialPort *port, std::function<bool()> during = {});
    void useModem(const FakeModem &modem, int comPort = 1);
    // A main frame with one database window on fields Name and Telefon and the
    // given number of records (each "Meier", PhoneValue), in the form or the list.
    void openPhoneWindow(bool list, int records, SerialPort &port);

    std::unique_ptr<FreshConfig> config_;
    std::unique_ptr<MessageRecorder> messages_;
    using Fixture = MainFrameFixture<CMainFrame, HelpRecording<CWinApp>>;
    std::unique_ptr<Fixture> fx_;
    // Set only when a dial that overran the limit had to be cancelled; tests check it so that a
    // rescued hang does not pass for a normal end.
    bool timedOut_ = false;
};

void DialerTest::init()
{
    config_ = std::make_unique<FreshConfig>();
    messages_ = std::make_unique<MessageRecorder>();
    fx_ = std::make_unique<Fixture>();
    timedOut_ = false;
}

void DialerTest::cleanup()
{
    // The fixture goes before the recorder and the configuration, the reverse of the order in
    // init().
    fx_.reset();
    messages_.reset();
    config_.reset();
    // Checked last, when the fixture is gone, so a dialing window that outlived its dial fails the
    // test that left it.
    QCOMPARE(dialingWindowObjects(), 0);
}

void DialerTest::useModem(const FakeModem &modem, int comPort)
{
    QVERIFY(modem.Ready());
    // The entry maps the COM name to the pseudo-terminal's path, so comPort must be the number the
    // test also puts into its DialSettings.
    QVERIFY(WriteWinIniString("Ports", "COM" + std::to_string(comPort), modem.DevicePath()));
}

int DialerTest::dial(const QString &number, const DialSettings &s, SerialPort *port, std::function<bool()> during)
{
    CDialDialog dialog(number, s, port);
    // Has to be set up before DoModal, which does not return until the dial is over.
    WhenModal<CDialDialog>([](CDialDialog *d) { QTest::keyClick(d->NumberBox(), Qt::Key_Return); });
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Once during() has returned true it is dropped, so its click or key is not repeated; the
        // time limit below stays in force.
        if (during && during())
            during = {};
        if (clock.elapsed() > DialTimeoutMs && clickCancel())
            timedOut_ = true;
    });
    // The timer fires in the event loop DoModal runs, which is how the test gets a turn while the
    // call below blocks.
    poll.start(10);
    return dialog.DoModal();
}

void DialerTest::modemReceivesTheCommandThenHangUp_data()
{
    QTest::addColumn<int>("tone");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("script");
    QTest::addColumn<bool>("dialled");  // message 6 ends the wait; else the test cancels it
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("shown");
    // The scripts travel as int because the column is declared as int; the test casts them back.
    const int ok = int(Script::Ok), echo = int(Script::Echo), split = int(Script::SplitOk),
              silent = int(Script::Silent);
    // The command is ATDT, the prefix 0, the number with its blanks, then a semicolon and a
    // carriage return. The window shows the same digits without the command around them.
    QTest::newRow("tone, prefix 0") << 1 << "0"
                                    << "55 12 34" << ok << true << QByteArray("ATDT055 12 34;\r") << "055 12 34";
    // Nothing to dial is not refused: the bare command goes out and the window shows an empty
    // number.
    QTest::newRow("empty number and prefix") << 1 << ""
                                             << "" << ok << true << QByteArray("ATDT;\r") << "";
    QTest::newRow("pulse") << 0 << "9"
                           << "0711 5" << ok << true << QByteArray("ATDP90711 5;\r") << "90711 5";
    // The umlaut must leave as the single byte E4; in UTF-8 it would be the two bytes C3 A4.
    QTest::newRow("Windows-1252 bytes") << 1 << ""
                                        << "12ä" << ok << true << QByteArray("ATDT12\xe4;\r") << "12ä";
    // Incoming bytes alone do not end the wait: this echo holds no OK, so the test has to cancel.
    QTest::newRow("echo of the command waits on")
        << 1 << "0"
        << "55 12 34" << echo << false << QByteArray("ATDT055 12 34;\r") << "055 12 34";
    // The OK is found anywhere in what arrives, even in the echo of the number itself, so this row
    // ends with the message.
    QTest::newRow("echo containing OK") << 1 << ""
                                        << "55 OK 1" << echo << true << QByteArray("ATDT55 OK 1;\r") << "55 OK 1";
    // The two halves are not joined: an OK that is spread over two reads does not count as an
    // answer, and the wait goes on until it is cancelled.
    QTest::newRow("OK split over two reads") << 1 << "0"
                                             << "5" << split << false << QByteArray("ATDT05;\r") << "05";
    QTest::newRow("silent modem") << 1 << "0"
                                  << "5" << silent << false << QByteArray("ATDT05;\r") << "05";
}

void DialerTest::modemReceivesTheCommandThenHangUp()
{
    QFETCH(int, tone);
    QFETCH(QString, prefix);
    QFETCH(QString, number);
    QFETCH(int, script);
    QFETCH(bool, dialled);
    QFETCH(QByteArray, command);
    QFETCH(QString, shown);
    FakeModem modem(static_cast<Script>(script));
    // COM2 here matches the 2 given to settings() below; the other modem tests use COM1.
    useModem(modem, 2);
    DialingWatch watch;
    QElapsedTimer sinceAnswer;
    std::function<bool()> during;
    if (!dialled) {
        // Cancel once the modem has had the command and sent all it will send,
        // with time for the program to read each piece.
        during = [&] {
            const bool answered = static_cast<Script>(script) != Script::SplitOk || modem.Answers() > 0;
            if (modem.Received().size() < size_t(command.size()) || !answered) {
                // The clock restarts from nothing until the whole command is in and, for the split
                // script, an answer has gone out, so the 200 ms are counted from that point.
                sinceAnswer.invalidate();
                return false;
            }
            if (!sinceAnswer.isValid())
                sinceAnswer.start();
            return sinceAnswer.elapsed() > 200 && clickCancel();
        };
    }
    // The result is IDOK even for a cancelled wait: it tells how the dial dialog was left, not
    // whether the modem answered.
    QCOMPARE(dial(number, settings(2, tone, prefix), nullptr, during), int(IDOK));
    QVERIFY(!timedOut_);
    // A list with one entry also proves that the window was shown just once.
    QCOMPARE(watch.shown, QStringList{shown});
    QCOMPARE(messages_->Texts(), dialled ? QStringList{LoadQString(ids::Dialled)} : QStringList());
    if (dialled)
        QCOMPARE(messages_->messages[0].type, unsigned(MB_OK));
    const QByteArray want = command + HangUp;
    // The bytes pass through the pseudo-terminal to the modem's side with a delay, so the test
    // waits for the full length before it compares.
    QVERIFY(modem.WaitForBytes(size_t(want.size())));
    const std::string got = modem.Received();
    // The echo script sends the hang-up back too; the program has closed the port by then.
    QCOMPARE(QByteArray::fromStdString(got), want);
    QVERIFY(!dialingWindow());
}

void DialerTest::failingPortsEndTheDialQuietly_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("comPort");
    QTest::addColumn<QStringList>("calls");
    const QString open = "open COM1 1024 512", state = "state 300,n,8,1";
    // The steps of a dial that gets its command out; the rows that reach the wait add the hang-up
    // to it. The one \"read\" stands for the whole run of reads, which port.reads counts singly.
    const QStringList written = {open, state, "flush receive", "flush transmit", "write ATDT05;\r", "read"};
    const QStringList hangUp = {"flush receive", "flush transmit", "write ATH\rATZ\r", "close"};
    // No step is set to fail here, yet the list stops after the open: port number 0 does not open.
    QTest::newRow("COM0") << int(Step::Nothing) << 0 << QStringList{"open COM0 1024 512"};
    // A port that never opened is not closed either, while the failures after a successful open
    // all end with a close.
    QTest::newRow("port does not open") << int(Step::Open) << 1 << QStringList{open};
    QTest::newRow("state cannot be set") << int(Step::SetState) << 1 << QStringList{open, state, "close"};
    // The recorded write lacks the final carriage return, so the command was taken one byte short.
    // No hang-up is sent then; the port is only closed.
    QTest::newRow("command not taken whole")
        << int(Step::Write) << 1
        << QStringList{open, state, "flush receive", "flush transmit", "write ATDT05;", "close"};
    // A failing read does not end the dial: the calls are the same as for a port on which nothing
    // arrives, up to the cancel and the hang-up.
    QTest::newRow("read errors count as nothing") << int(Step::Read) << 1 << written + hangUp;
    QTest::newRow("nothing ever arrives") << int(Step::Nothing) << 1 << written + hangUp;
}

void DialerTest::failingPortsEndTheDialQuietly()
{
    QFETCH(int, step);
    QFETCH(int, comPort);
    QFETCH(QStringList, calls);
    FailingSerialPort port(static_cast<Step>(step));
    DialingWatch watch;
    QElapsedTimer waiting;
    waiting.start();
    // A dial that waits for an answer is cancelled after 300 ms.
    dial("5", settings(comPort, 1, "0"), &port, [&] { return waiting.elapsed() > 300 && clickCancel(); });
    QVERIFY(!timedOut_);
    QCOMPARE(asList(port.calls), calls);
    QCOMPARE(watch.shown, QStringList{"05"});  // the dialing window showed in every case
    QVERIFY(!dialingWindow());
    // Neither a failing port nor a cancelled wait brings up a message box.
    QVERIFY(messages_->messages.isEmpty());
    // A port with nothing to watch is read every few dozen milliseconds, not in a busy loop.
    QVERIFY2(port.reads < 100, qPrintable(QString::number(port.reads)));
}

void DialerTest::cancelInTheDialDialogLeavesThePort_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Abbrechen") << false;
    QTest::newRow("Escape") << true;
}

void DialerTest::cancelInTheDialDialogLeavesThePort()
{
    QFETCH(bool, escape);
    FailingSerialPort port;
    DialingWatch watch;
    CDialDialog dialog("55", settings(1, 1, "0"), &port);
    WhenModal<CDialDialog>([escape](CDialDialog *d) {
        if (escape)
            QTest::keyClick(d->NumberBox(), Qt::Key_Escape);
        else
            QTest::mouseClick(d->Item<QPushButton>(ctl::dial::Cancel), Qt::LeftButton);
    });
    QCOMPARE(dialog.DoModal(), int(IDCANCEL));
    // The port is not even opened until the dialog is left with OK.
    QVERIFY(port.calls.empty());
    QVERIFY(watch.shown.isEmpty());
}

void DialerTest::everyWayToCancelTheWaitHangsUp_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("click") << "click";
    QTest::newRow("Return on the focused Abbrechen") << "return";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("window closed") << "close";
}

void DialerTest::everyWayToCancelTheWaitHangsUp()
{
    QFETCH(QString, how);
    FakeModem modem(Script::Silent);
    useModem(modem);
    dial("1", settings(1, 1, ""), nullptr, [&] {
        CDialingDialog *d = dialingWindow();
        // Seven is the length of ATDT1; with its carriage return, so the cancel comes only after
        // the modem has the whole command.
        if (!d || modem.Received().size() < 7)
            return false;
        if (how == "click")
            QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
        else if (how == "return" || how == "escape") {
            // Keys go where the user's keys go: the dialing window takes over the
            // keyboard from the dial dialog.
            QWidget *focus = QApplication::focusWidget();
            // Focus may still be on its way from the dial dialog; returning false tries again 10
            // ms later, and if it never arrives the limit in dial() ends the wait.
            if (!focus || focus->window() != d)
                return false;
            QTest::keyClick(focus, how == "return" ? Qt::Key_Return : Qt::Key_Escape);
        } else
            d->close();
        return true;
    });
    QVERIFY(!timedOut_);
    // Seven bytes of command and eight of hang-up.
    QVERIFY(modem.WaitForBytes(15));
    QCOMPARE(QByteArray::fromStdString(modem.Received()), QByteArray("ATDT1;\r") + HangUp);
}

void DialerTest::theProgramStaysUsableAndIdleWhileWaiting()
{
    FakeModem modem(Script::Silent);
    useModem(modem);
    QLineEdit other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    rusage before{}, after{};
    QElapsedTimer waited;
    QString typed;
    // Stays -1 if the measurement was never reached, which the check at the end rejects.
    long cpuMs = -1;
    auto cpu = [](const rusage &r) {
        // User and system time added up in milliseconds: 1 s and 500000 µs give 1500.
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000L + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000L;
    };
    dial("1", settings(1, 1, ""), nullptr, [&] {
        if (modem.Received().size() < 7)
            return false;
        // The first call after the command has arrived types the text and takes the starting
        // value; later calls only wait for 600 ms to pass and then take the second one.
        if (!waited.isValid()) {
            QTest::keyClicks(&other, "abc");  // another window takes input
            typed = other.text();
            waited.start();
            ::getrusage(RUSAGE_SELF, &before);
            return false;
        }
        if (waited.elapsed() < 600)
            return false;
        ::getrusage(RUSAGE_SELF, &after);
        cpuMs = cpu(after) - cpu(before);
        return clickCancel();
    });
    QCOMPARE(typed, QString("abc"));
    // This test's own 10 ms timer and the modem's thread run too; a waiting loop
    // that spun would take all 600 ms.
    QVERIFY2(cpuMs >= 0 && cpuMs < 200, qPrintable(QString::number(cpuMs)));
}

void DialerTest::windowsShowTheirTextsAndHelp()
{
    FakeModem modem(Script::Silent);
    useModem(modem);
    CDialDialog dialog("0711 12", settings(1, 1, "0"), nullptr);
    QStringList dialTexts, dialingTexts;
    QList<unsigned long> helpInDialog;
    int maxLength = 0;
    bool altTGoesToNumber = false, activeBeforeAltT = false;
    // The texts are only collected in here: a failing check inside the lambda would leave the
    // lambda and not the test.
    WhenModal<CDialDialog>([&](CDialDialog *d) {
        dialTexts << d->windowTitle() << d->Item<QLabel>(ctl::dial::Hint)->text()
                  << d->Item<QLabel>(ctl::dial::NumberLabel)->text() << d->Item<QPushButton>(ctl::dial::Ok)->text()
                  << d->Item<QPushButton>(ctl::dial::Cancel)->text() << d->Item<QPushButton>(ctl::dial::Help)->text()
                  << d->Item<QLineEdit>(ctl::dial::NumberEdit)->text();
        maxLength = d->NumberBox()->maxLength();
        QTest::mouseClick(d->Item<QPushButton>(ctl::dial::Help), Qt::LeftButton);
        QTest::keyClick(d->Item<QPushButton>(ctl::dial::Ok), Qt::Key_F1);
        // Copied now, because the dialing window adds its own requests to the same list later.
        helpInDialog = fx_->app->contexts;
        // Alt+T goes to the number from anywhere in the dialog.
        d->activateWindow();
        activeBeforeAltT = QTest::qWaitForWindowActive(d);
        // Focus is first moved away from the number box; otherwise the check below would hold
        // without the shortcut doing anything.
        d->Item<QPushButton>(ctl::dial::Help)->setFocus();
        QTest::keyClick(d->Item<QPushButton>(ctl::dial::Help), Qt::Key_T, Qt::AltModifier);
        altTGoesToNumber = QApplication::focusWidget() == d->NumberBox();
        QTest::keyClick(d->NumberBox(), Qt::Key_Return);
    });
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CDialingDialog *d = dialingWindow();
        // Past the time limit the texts are read even if the bytes have not come, so the window is
        // still cancelled and DoModal returns.
        if (!d || (modem.Received().size() < 11 && clock.elapsed() < DialTimeoutMs))
            return;
        // Stopped before the keys and clicks, so that no further tick can collect the texts a
        // second time.
        poll.stop();
        dialingTexts << d->windowTitle() << d->Item<QLabel>(ctl::dialing::Label)->text()
                     << d->Item<QLabel>(ctl::dialing::Number)->text()
                     << d->Item<QPushButton>(ctl::dialing::Cancel)->text()
                     << d->Item<QPushButton>(ctl::dialing::Help)->text();
        QTest::keyClick(d, Qt::Key_F1);
        QTest::mouseClick(d->Item<QPushButton>(ctl::dialing::Help), Qt::LeftButton);
        QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
    });
    poll.start(10);
    QCOMPARE(dialog.DoModal(), int(IDOK));
    QCOMPARE(maxLength, 255);
    QVERIFY(activeBeforeAltT);
    QVERIFY(altTGoesToNumber);
    QCOMPARE(dialTexts, QStringList({"Nummer wählen",
                                     "Stellen Sie sicher, daß Ihr Modem und Telefon an die gleiche Telefonleitung "
                                     "angeschlossen und außerdem bereit sind.",
                                     "Zu wählende &Telefonnnummer:", "OK", "Abbrechen", "&Hilfe", "0711 12"}));
    // 00711 12 is the prefix 0 followed by the number 0711 12.
    QCOMPARE(dialingTexts,
             QStringList({"Wählen", "Es wird die folgende Nummer gewählt:", "00711 12", "Abbrechen", "&Hilfe"}));
    const unsigned long dialHelp = HelpResourceBase + res::DialDialog;
    const unsigned long dialingHelp = HelpResourceBase + res::DialingDialog;
    QCOMPARE(helpInDialog, QList<unsigned long>({dialHelp, dialHelp}));
    // F1 and the help button each ask once, giving two requests for each window, in the order in
    // which the windows were up.
    QCOMPARE(fx_->app->contexts, QList<unsigned long>({dialHelp, dialHelp, dialingHelp, dialingHelp}));
}

void DialerTest::theNumberBoxTakes255Characters()
{
    // What the user types replaces the number handed in; the box takes 255 characters.
    FailingSerialPort port;
    CDialDialog dialog("0711", settings(1, 1, ""), &port);
    WhenModal<CDialDialog>([](CDialDialog *d) {
        d->NumberBox()->clear();
        // Of the 300 sevens typed, the last 45 are dropped.
        QTest::keyClicks(d->NumberBox(), QString(300, '7'));
        QTest::keyClick(d->NumberBox(), Qt::Key_Return);
    });
    // This port never answers, so the wait has to be ended by a cancel.
    QTimer::singleShot(300, [] { clickCancel(); });
    QCOMPARE(dialog.DoModal(), int(IDOK));
    // The typed text has replaced 0711 in the dialog's own field, and the same 255 digits must
    // have gone to the port.
    QCOMPARE(dialog.number, QString(255, '7'));
    QCOMPARE(QString::fromStdString(port.written), "ATDT" + QString(255, '7') + ";\r" + QString::fromLatin1(HangUp));
}

void DialerTest::helpPagesOfBothWindows_data()
{
    QTest::addColumn<qulonglong>("context");
    QTest::addColumn<QString>("page");
    QTest::newRow("dial dialog") << qulonglong(HelpResourceBase + res::DialDialog) << "dial.html";
    QTest::newRow("dialing window") << qulonglong(HelpResourceBase + res::DialingDialog) << "dialing.html";
}

void DialerTest::helpPagesOfBothWindows()
{
    QFETCH(qulonglong, context);
    QFETCH(QString, page);
    CHelpWindow help(QStringLiteral(TAVIR_HELP_FILE));
    // Checked first, so a help file that cannot be loaded is told apart from a context that leads
    // to the wrong page.
    QVERIFY(help.IsLoaded());
    help.ShowContext(static_cast<unsigned long>(context));
    QCOMPARE(help.CurrentPage(), page);
}

void DialerTest::dialCommandTakesTheCurrentFieldUnchanged_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("typed");  // typed into field 2 (form) before dialling
    QTest::addColumn<QString>("number");
    const QString value = PhoneValue;
    QTest::newRow("form, focus in field 2") << false << 2 << "" << value;
    // The typed 9 is still in the edit box when the command runs; the number offered must include
    // it without the user leaving the field first.
    QTest::newRow("form, typing just before") << false << 2 << "9" << value + "9";
    QTest::newRow("list, current field 2") << true << 2 << "" << value;
    // Without a record the command is still enabled and opens the dialog with an empty number.
    QTest::newRow("no record") << false << 0 << ""
                               << "";
}

void DialerTest::openPhoneWindow(bool list, int records, SerialPort &port)
{
    // Set before the document is opened, since the view opens in the form or the list according to
    // it.
    fx_->environment.mutableSettings().standardView = list ? 1 : 0;
    QVERIFY(fx_->OpenFrame({.attach = [&port](CTavirView &view) {
        AttachDialerCommands(
            view, [] { return settings(1, 1, "0"); }, &port);
    }}));
    const QString path = config_->Path("phone.tvx");
    {
        // The document lives only in this block: the records are saved to disk and the window
        // below reads them back from the file.
        CTavirDoc doc;
        PersonList &db = doc.Database();
        db.InsertField(0, "Name");
        db.InsertField(1, "Telefon");
        for (int r = 0; r < records; ++r) {
            AddResult a = NewRecordBefore(db, RecordPosition());
            db.GetAt(a.pos).SetValue(0, "Meier");
            db.GetAt(a.pos).SetValue(1, ToAnsi(PhoneValue));
        }
        QVERIFY(doc.SaveByType(ToPath(path), 1));
    }
    QVERIFY(fx_->app->OpenDocumentFile(path));
    QVERIFY(fx_->lastView);
    QCOMPARE(fx_->lastView->isListMode(), list);
}

void DialerTest::dialCommandTakesTheCurrentFieldUnchanged()
{
    QFETCH(bool, list);
    QFETCH(int, records);
    QFETCH(QString, typed);
    QFETCH(QString, number);
    FailingSerialPort port;
    openPhoneWindow(list, records, port);
    // A failed check in openPhoneWindow leaves only that helper, and going on could use a view
    // that was never created.
    if (QTest::currentTestFailed())
        return;
    if (records > 0) {
        if (list) {
            fx_->lastView->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            // Fields count from 1 here, so one step to the right reaches Telefon; editBox below
            // counts from 0 and takes 1 for the same field.
            QCOMPARE(fx_->lastView->currentField(), 2);
        } else {
            QLineEdit *edit = fx_->lastView->form()->editBox(1);
            edit->setFocus();
            // Moving the cursor to the end also clears any selection, so typed text is added to
            // the value instead of replacing it.
            edit->setCursorPosition(edit->text().size());
            QTest::keyClicks(edit, typed);
        }
    }
    QVERIFY(fx_->frame->QueryCommand(cmd::Dial).IsEnabled());
    QString offered;
    WhenModal<CDialDialog>([&](CDialDialog *d) {
        offered = d->NumberBox()->text();
        QTest::keyClick(d->NumberBox(), Qt::Key_Escape);
    });
    fx_->frame->SendCommand(cmd::Dial);
    QCOMPARE(offered, number);
    // Offering the number and leaving with Escape must not touch the port.
    QVERIFY(port.calls.empty());
}

void DialerTest::closingTheDatabaseWindowWhileDialing()
{
    // The dial holds nothing of the window it started from: the window can go
    // while the modem works, and the dial still ends with the hang-up.
    FakeModem modem(Script::Silent);
    useModem(modem);
    TermiosSerialPort port;
    openPhoneWindow(false, 1, port);
    if (QTest::currentTestFailed())
        return;
    fx_->lastView->form()->editBox(1)->setFocus();
    bool closed = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Four bytes show that the command is on its way, so the window is closed in the middle of
        // a dial and not before it.
        if (!dialingWindow() || modem.Received().size() < 4)
            return;
        if (!closed) {
            // Set before the close, so a tick that arrives while the window is closing cannot
            // close it again.
            closed = true;
            fx_->frame->MDIGetActive()->close();
            // The view belongs to the window being closed, so the fixture's pointer to it is
            // dropped.
            fx_->lastView = nullptr;
            return;
        }
        // The cancel waits for a later tick on which no database window is left; only then does
        // the rest of the dial run without it.
        if (fx_->frame->MDIGetActive() == nullptr)
            clickCancel();
        else if (clock.elapsed() > DialTimeoutMs)
            timedOut_ = clickCancel();
    });
    poll.start(10);
    WhenModal<CDialDialog>([](CDialDialog *d) { QTest::keyClick(d->NumberBox(), Qt::Key_Return); });
    // Returns when the dial is over, so the polling and both flags are finished by the checks that
    // follow.
    fx_->frame->SendCommand(cmd::Dial);
    poll.stop();
    QVERIFY(closed);
    QVERIFY(!timedOut_);
    // The 0 is the prefix openPhoneWindow sets. The value follows with its leading blanks and with
    // the umlaut as a single byte.
    const QByteArray want = QByteArray::fromStdString("ATDT0" + ToAnsi(PhoneValue) + ";\r") + HangUp;
    QVERIFY(modem.WaitForBytes(size_t(want.size())));
    QCOMPARE(QByteArray::fromStdString(modem.Received()), want);
}

QTEST_MAIN(DialerTest)
#include "dialer_test.moc"
