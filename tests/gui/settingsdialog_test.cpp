// The settings dialog. Groups: the data exchange of its fields (numbers, ranges,
// the messages and where the focus goes), the keyboard (Alt letters, Return),
// the font buttons and the CD button, and through the running program the effect
// of OK and Cancel on TAVIR.INI, on the application's settings and on every open
// list and form.
#include "programFixture.h"
#include "recordingMci.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include "controls/CAppFontDialog.h"
#include "app/CMainFrame.h"
#include "app/CTavirApp.h"
#include "app/CTitleWindow.h"
#include "dialogs/CSettingsDialog.h"
#include "framework/CDocHost.h"
#include "framework/logFont.h"
#include "media/CCdPlayerDialog.h"
#include "media/cdPlayerCommands.h"
#include "resources/commandIds.h"
#include "resources/controlIds/CSettingsDialog.h"
#include "views/CRecordForm.h"
#include "views/CRecordGrid.h"
#include "views/CTavirView.h"

using namespace tavir;
using namespace tavir::test;
namespace id = tavir::ctl::settings;

namespace {

// Replaces the text of edit by typing text into it.
void typeInto(QLineEdit *edit, const QString &text)
{
    // Focus comes first so that the keys reach the field the way a user's would. Selecting all and
    // pressing Delete empties the field, so the typed text replaces the old value instead of being
    // added to it; an empty text leaves the field empty.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A font clearly unlike the default one.
QFont bigFont()
{
    QFont f = QApplication::font();
    // Twice the line height of the default font plus 3: a height of 16 gives 35 pixels. Setting
    // the size in pixels also makes pixelSize() usable in the comparisons below; for a font set in
    // points it returns -1.
    f.setPixelSize(QFontMetrics(f).height() * 2 + 3);
    f.setBold(true);
    return f;
}

}  // namespace

// Tests of the dialog alone build a CSettingsDialog directly; those that need the running program
// call start() first and then send cmd::Settings to the frame. Either way the callback given to
// WhenModal must be registered before the call that opens the dialog, because that call returns
// only when the dialog has closed.
class SettingsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fieldsAreCheckedOnOk_data();
    void fieldsAreCheckedOnOk();
    void controlsShowTheSettingsGiven();
    void altLettersReachEveryControl_data();
    void altLettersReachEveryControl();
    void fontButtonChangesOnlyTheDialogsCopy();
    void cdButtonRunsTheFrameCommand();
    void okStoresWritesAndRefreshesEveryView();
    void titlePictureAloneIsWrittenAtOnceWithoutEffect();
    void cancelWritesNothing();

private:
    bool start(const QByteArray &ini);
    CMainFrame *frame() const { return fx_->frame(); }
    CTavirView *open(const QString &name, int standardView);

    std::unique_ptr<ProgramFixture> fx_;
};

void SettingsDialogTest::init()
{
    // QtTest calls this before each test function and again for each data row, so no settings,
    // files or windows pass from one row to the next.
    fx_ = std::make_unique<ProgramFixture>();
}

void SettingsDialogTest::cleanup()
{
    // Destroys the fixture here rather than in the next init(), where the assignment would build
    // the new program while the old one still existed.
    fx_.reset();
}

// The program with database windows that show lists and forms.
bool SettingsDialogTest::start(const QByteArray &ini)
{
    // Set before the program starts, so that the documents opened later get a CTavirView; the cast
    // in open() relies on it. ShowActive() runs only if Start() succeeded.
    CTavirApp::SetViewFactory([](CDocHost &h) -> CView * { return new CTavirView(h); });
    return fx_->Start(ini) && fx_->ShowActive();
}

// Needs a successful start() before it. Returns null if the document could not be opened or has no
// view, so callers check the result before using it.
CTavirView *SettingsDialogTest::open(const QString &name, int standardView)
{
    const QString path = fx_->config.Path(name);
    WriteDatabase(path, {"Name", "Ort"}, 3);
    // Sets the mode the new view is expected to open in: 1 gives a list, 0 a form. This changes
    // the application's settings in memory, so the value of the last call stays in force for the
    // rest of the test.
    fx_->app->settings.standardView = standardView;
    CDocHost *host = fx_->app->OpenDocumentFile(path);
    if (!host || host->Views().empty())
        return nullptr;
    return static_cast<CTavirView *>(host->Views().front());
}

void SettingsDialogTest::fieldsAreCheckedOnOk_data()
{
    // The stored column counts only in rows with an empty message. Refused rows carry a 0 there
    // that is never compared.
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<int>("stored");
    // The delimiter fields take the character's code, not the character: 59 is the ASCII code of
    // the semicolon, which the next row types as itself and sees refused.
    QTest::newRow("59 is a semicolon") << id::FieldDelimiter << "59" << QString() << 59;
    QTest::newRow("a semicolon is no integer")
        << id::FieldDelimiter << ";" << QStringLiteral("Bitte geben Sie eine Ganzzahl ein.") << 0;
    QTest::newRow("256 is out of range") << id::DataDelimiter << "256"
                                         << QStringLiteral("Bitte geben Sie eine Ganzzahl zwischen 0 und 255 ein.")
                                         << 0;
    // 0 is the lowest accepted value, as 256 above is the first one past the upper end. The COM
    // port rows test both sides of their range in the same way with -1, 0 and 5.
    QTest::newRow("0 as data delimiter") << id::DataDelimiter << "0" << QString() << 0;
    QTest::newRow("COM port 5 is refused")
        << id::ComPort << "5" << QStringLiteral("Bitte geben Sie eine Ganzzahl zwischen 0 und 4 ein.") << 0;
    QTest::newRow("COM port 0 is accepted") << id::ComPort << "0" << QString() << 0;
    QTest::newRow("COM port -1 is refused")
        << id::ComPort << "-1" << QStringLiteral("Bitte geben Sie eine Ganzzahl zwischen 0 und 4 ein.") << 0;
}

void SettingsDialogTest::fieldsAreCheckedOnOk()
{
    QFETCH(int, control);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, stored);
    MessageRecorder messages;
    CSettingsDialog dlg(Settings{}, 310, {});
    bool stayedOpen = false;
    QWidget *focusAfter = nullptr;
    WhenModal<CSettingsDialog>([&](CSettingsDialog *d) {
        // Closes the dialog however the lambda is left; otherwise DoModal() would wait for ever.
        // It does nothing when the dialog has already been closed by OK or Cancel.
        const auto closed = qScopeGuard([d] {
            if (d->isVisible())
                d->done(IDCANCEL);
        });
        typeInto(d->Item<QLineEdit>(control), text);
        QTest::keyClick(d->Item<QLineEdit>(control), Qt::Key_Return);  // the default button OK
        // Both values are read straight after Return, before Cancel can change them. A dialog
        // still visible here means that OK refused the input; Cancel then ends it with IDCANCEL.
        stayedOpen = d->isVisible();
        focusAfter = d->focusWidget();
        if (stayedOpen)
            d->Item<QPushButton>(id::Cancel)->click();
    });
    const int result = dlg.DoModal();
    if (message.isEmpty()) {
        QCOMPARE(result, int(IDOK));
        QVERIFY(messages.messages.isEmpty());
        const Settings s = dlg.Result();
        // Picks the setting that belongs to the control under test. Whatever is not one of the two
        // delimiters is taken for the COM port, so a row for a further field needs its own branch
        // here.
        const int value = control == id::FieldDelimiter  ? s.sdfFieldDelimiter
                          : control == id::DataDelimiter ? s.sdfDataDelimiter
                                                         : s.comPort;
        QCOMPARE(value, stored);
    } else {
        QVERIFY(stayedOpen);
        QCOMPARE(result, int(IDCANCEL));
        // The whole list is compared, so a second message fails the test as much as a missing one.
        QCOMPARE(messages.Texts(), QStringList{message});
        // The focus has to be back in the refused field, ready for the correction.
        QCOMPARE(focusAfter, dlg.GetDlgItem(control));
    }
}

void SettingsDialogTest::controlsShowTheSettingsGiven()
{
    Settings s;
    s.standardView = 1;
    s.sdfFieldDelimiter = 59;
    s.sdfDataDelimiter = 39;
    s.comPort = 3;
    s.dialPrefix = "0,";
    s.toneDial = 1;
    s.threeD = 0;
    s.showTitle = 1;
    s.startWindow = 0;
    CSettingsDialog dlg(s, 310, {});
    WhenModal<CSettingsDialog>([&](CSettingsDialog *d) {
        // A failing QVERIFY or QCOMPARE returns only from this lambda, not from the test function,
        // so the guard is what lets DoModal() return after a failure.
        const auto closed = qScopeGuard([d] {
            if (d->isVisible())
                d->done(IDCANCEL);
        });
        QVERIFY(d->Item<QRadioButton>(id::ListView)->isChecked());
        QVERIFY(!d->Item<QRadioButton>(id::FormView)->isChecked());
        QCOMPARE(d->Item<QLineEdit>(id::FieldDelimiter)->text(), QString("59"));
        QCOMPARE(d->Item<QLineEdit>(id::DataDelimiter)->text(), QString("39"));
        QCOMPARE(d->Item<QLineEdit>(id::ComPort)->text(), QString("3"));
        QCOMPARE(d->Item<QLineEdit>(id::DialPrefix)->text(), QString("0,"));
        QVERIFY(d->Item<QCheckBox>(id::ToneDial)->isChecked());
        QVERIFY(!d->Item<QCheckBox>(id::ThreeD)->isChecked());
        QVERIFY(d->Item<QCheckBox>(id::ShowTitle)->isChecked());
        QVERIFY(!d->Item<QCheckBox>(id::StartWindow)->isChecked());
        QVERIFY(d->Item<QPushButton>(id::Ok)->isDefault());
        d->Item<QPushButton>(id::Ok)->click();
    });
    QCOMPARE(dlg.DoModal(), int(IDOK));
    // The whole structure is compared, so OK without any edit must hand back what the constructor
    // was given, not just the fields checked above.
    QVERIFY(dlg.Result() == s);
}

void SettingsDialogTest::altLettersReachEveryControl_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("control");
    QTest::newRow("F form view") << int(Qt::Key_F) << id::FormView;
    QTest::newRow("L list view") << int(Qt::Key_L) << id::ListView;
    QTest::newRow("B field delimiter") << int(Qt::Key_B) << id::FieldDelimiter;
    QTest::newRow("D data delimiter") << int(Qt::Key_D) << id::DataDelimiter;
    QTest::newRow("3 3D dialogs") << int(Qt::Key_3) << id::ThreeD;
    QTest::newRow("T title picture") << int(Qt::Key_T) << id::ShowTitle;
    QTest::newRow("S start dialog") << int(Qt::Key_S) << id::StartWindow;
    QTest::newRow("C COM port") << int(Qt::Key_C) << id::ComPort;
    QTest::newRow("A prefix") << int(Qt::Key_A) << id::DialPrefix;
    QTest::newRow("W tone dialling") << int(Qt::Key_W) << id::ToneDial;
}

void SettingsDialogTest::altLettersReachEveryControl()
{
    QFETCH(int, key);
    QFETCH(int, control);
    CSettingsDialog dlg(Settings{}, 310, {});
    WhenModal<CSettingsDialog>([&](CSettingsDialog *d) {
        const auto closed = qScopeGuard([d] {
            if (d->isVisible())
                d->done(IDCANCEL);
        });
        // Qt delivers the Alt shortcuts only in the active window, so the key must wait until the
        // dialog has become active.
        QVERIFY(QTest::qWaitForWindowActive(d));
        // OK is not the target of any row, so the check below can't pass merely because the focus
        // was there from the start.
        d->Item<QPushButton>(id::Ok)->setFocus();
        QTest::keyClick(d, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), d->GetDlgItem(control));
        d->Item<QPushButton>(id::Cancel)->click();
    });
    dlg.DoModal();
}

void SettingsDialogTest::fontButtonChangesOnlyTheDialogsCopy()
{
    Settings s;
    // Both fonts start from a known stock font, which the chosen one can be compared with at the
    // end.
    s.gridFont = StockVarFont();
    s.formFont = StockVarFont();
    CSettingsDialog dlg(s, 310, {});
    LOGFONT chosen;
    WhenModal<CSettingsDialog>([&](CSettingsDialog *d) {
        const auto closed = qScopeGuard([d] {
            if (d->isVisible())
                d->done(IDCANCEL);
        });
        // Registered before the click below, because the click opens the font dialog and comes
        // back only after the callback has accepted it.
        WhenModal<CAppFontDialog>([&](CAppFontDialog *f) {
            f->setCurrentFont(bigFont());
            f->accept();
        });
        d->Item<QPushButton>(id::GridFontButton)->click();
        chosen = d->gridFont;  // the dialog's copy took the font
        d->Item<QPushButton>(id::Cancel)->click();
    });
    QCOMPARE(dlg.DoModal(), int(IDCANCEL));
    // A negative lfHeight gives the character height in pixels without internal leading, hence the
    // sign: a font of 35 pixels is stored as -35.
    QCOMPARE(int(chosen.lfHeight), -bigFont().pixelSize());
    QVERIFY(!(chosen == s.gridFont));
}

void SettingsDialogTest::cdButtonRunsTheFrameCommand()
{
    QVERIFY(start("[Settings]\nShowTitle=0\n"));
    test::FakeMciClock clock;
    // The simulated device is built on the clock, so it is declared after it and destroyed before
    // it.
    const std::unique_ptr<test::RecordingMci> mci = test::RecordingSimulatedMci(clock);
    AttachCdPlayerCommand(*frame(), frame(), *mci, clock);
    bool stayedOpen = false;
    WhenModal<CSettingsDialog>([&](CSettingsDialog *d) {
        const auto closed = qScopeGuard([d] {
            if (d->isVisible())
                d->done(IDCANCEL);
        });
        d->Item<QPushButton>(id::CdButton)->click();
        d->Item<QPushButton>(id::CdButton)->click();  // the second time the panel gets the focus
        stayedOpen = d->isVisible();
        d->Item<QPushButton>(id::Cancel)->click();
    });
    frame()->SendCommand(cmd::Settings);
    QVERIFY(stayedOpen);
    // Two clicks must leave one panel. It is searched for among the frame's children, not the
    // dialog's, and so has to outlive the dialog that was just cancelled.
    const QList<CCdPlayerDialog *> panels = frame()->findChildren<CCdPlayerDialog *>();
    QCOMPARE(panels.size(), 1);
    QCOMPARE(cdPanelWindow.data(), panels.front());
    // Removed by hand so that the last check of this test, which expects no panel at all, doesn't
    // find this one.
    delete panels.front();

    // Without a panel to create, the button leaves the dialog as it was.
    frame()->AttachCommand(cmd::CdPlayer, [] {});
    WhenModal<CSettingsDialog>([&](CSettingsDialog *d) {
        const auto closed = qScopeGuard([d] {
            if (d->isVisible())
                d->done(IDCANCEL);
        });
        d->Item<QPushButton>(id::CdButton)->click();
        stayedOpen = d->isVisible();
        d->Item<QPushButton>(id::Cancel)->click();
    });
    frame()->SendCommand(cmd::Settings);
    QVERIFY(stayedOpen);
    QVERIFY(frame()->findChildren<CCdPlayerDialog *>().isEmpty());
}

void SettingsDialogTest::okStoresWritesAndRefreshesEveryView()
{
    QVERIFY(start("[Settings]\nShowTitle=0\n"));
    // Two lists and one form, so that a refresh reaching only one window or only one kind of view
    // would show.
    CTavirView *list1 = open("a.tvx", 1);
    CTavirView *list2 = open("b.tvx", 1);
    CTavirView *form = open("c.tvx", 0);
    QVERIFY(list1 && list2 && form);
    QVERIFY(list1->isListMode() && list2->isListMode() && !form->isListMode());
    const QFont big = bigFont();
    const QFontMetrics fm(big);
    WhenModal<CSettingsDialog>([&](CSettingsDialog *d) {
        const auto closed = qScopeGuard([d] {
            if (d->isVisible())
                d->done(IDCANCEL);
        });
        // Each font button gets its own callback, registered just before its click, since the two
        // font dialogs open one after the other.
        WhenModal<CAppFontDialog>([&](CAppFontDialog *f) {
            f->setCurrentFont(big);
            f->accept();
        });
        d->Item<QPushButton>(id::GridFontButton)->click();
        WhenModal<CAppFontDialog>([&](CAppFontDialog *f) {
            f->setCurrentFont(big);
            f->accept();
        });
        d->Item<QPushButton>(id::FormFontButton)->click();
        typeInto(d->Item<QLineEdit>(id::FieldDelimiter), "59");
        typeInto(d->Item<QLineEdit>(id::DialPrefix), "0,");
        QTest::keyClick(d->Item<QLineEdit>(id::DialPrefix), Qt::Key_Return);
    });
    // Returns after the dialog has closed, so everything below sees the finished effect of OK.
    QVERIFY(frame()->SendCommand(cmd::Settings));
    // The application holds the new values and the file has them.
    QCOMPARE(fx_->app->settings.sdfFieldDelimiter, 59);
    QCOMPARE(fx_->app->settings.dialPrefix, std::string("0,"));
    QCOMPARE(int(fx_->app->settings.gridFont.lfHeight), -big.pixelSize());
    const QString ini = fx_->config.IniText();
    QVERIFY(ini.contains(QLatin1String("Field Delimiter=59")));
    QVERIFY(ini.contains(QLatin1String("DialPrefix=0,")));
    // The search text includes the section header and the line break, so Height has to be the
    // first key of its section; this also keeps the grid's height from being taken for the form's.
    QVERIFY(ini.contains(QStringLiteral("[GridFont]\nHeight=%1\n").arg(-big.pixelSize())));
    QVERIFY(ini.contains(QStringLiteral("[FormFont]\nHeight=%1\n").arg(-big.pixelSize())));
    // Every open list and form shows the new font at once.
    for (CTavirView *v : {list1, list2}) {
        auto *grid = static_cast<CRecordGrid *>(v->presentation());
        // The expected row is the font's height, plus its leading unless that is negative, plus 6.
        // A height of 40 with a leading of -1 gives 46; the form's line below adds 2 instead and
        // gives 42.
        QCOMPARE(grid->state().rowUnit(), fm.height() + std::max(0, fm.leading()) + 6);
    }
    QCOMPARE(form->form()->metrics().lineHeight, fm.height() + std::max(0, fm.leading()) + 2);
    QCOMPARE(form->form()->editBox(0)->font().pixelSize(), big.pixelSize());
    // A list switched to the form later takes the new form font too.
    list1->switchPresentation();
    QCOMPARE(list1->form()->editBox(0)->font().pixelSize(), big.pixelSize());
}

void SettingsDialogTest::titlePictureAloneIsWrittenAtOnceWithoutEffect()
{
    QVERIFY(start("[Settings]\nShowTitle=1\nStartWindow=0\n"));
    // Only whether a title window exists is noted. The test asks that OK doesn't change this,
    // whichever way it stood.
    const bool titleBefore = fx_->app->TitleWindow() != nullptr;
    WhenModal<CSettingsDialog>([&](CSettingsDialog *d) {
        const auto closed = qScopeGuard([d] {
            if (d->isVisible())
                d->done(IDCANCEL);
        });
        QCheckBox *title = d->Item<QCheckBox>(id::ShowTitle);
        // The click goes near the left edge at half height, where the box itself is drawn. The
        // middle of a wide check box can lie beyond its label, where a click has no effect.
        QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(4, title->height() / 2));
        d->Item<QPushButton>(id::Ok)->click();
    });
    QVERIFY(frame()->SendCommand(cmd::Settings));
    QVERIFY2(fx_->config.IniText().contains(QLatin1String("ShowTitle=0")), qPrintable(fx_->config.IniText()));
    QCOMPARE(fx_->app->settings.showTitle, 0);
    QCOMPARE(fx_->app->TitleWindow() != nullptr, titleBefore);
    QCOMPARE(fx_->app->settings.threeD, 1);
}

void SettingsDialogTest::cancelWritesNothing()
{
    QVERIFY(start("[Settings]\nShowTitle=0\n"));
    CTavirView *list = open("a.tvx", 1);
    QVERIFY(list);
    // The file given to start() holds only ShowTitle. Writing the settings out puts the ComPort
    // line there that the replacement below looks for.
    fx_->app->writeSettings();
    const QString before = fx_->config.IniText();
    const int rowUnit = static_cast<CRecordGrid *>(list->presentation())->state().rowUnit();
    // Another program changes the file: the dialog starts from what it holds now.
    fx_->config.WriteIni(before.toLatin1().replace("ComPort=1", "ComPort=3"));
    // The file with port 3 is the one Cancel must leave alone, so it is read again here instead of
    // comparing with the earlier text.
    const QString changed = fx_->config.IniText();
    QString shownPort;
    WhenModal<CSettingsDialog>([&](CSettingsDialog *d) {
        const auto closed = qScopeGuard([d] {
            if (d->isVisible())
                d->done(IDCANCEL);
        });
        shownPort = d->Item<QLineEdit>(id::ComPort)->text();
        WhenModal<CAppFontDialog>([&](CAppFontDialog *f) {
            f->setCurrentFont(bigFont());
            f->accept();
        });
        d->Item<QPushButton>(id::GridFontButton)->click();
        typeInto(d->Item<QLineEdit>(id::FieldDelimiter), "59");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    frame()->SendCommand(cmd::Settings);
    QCOMPARE(shownPort, QString("3"));
    QCOMPARE(fx_->config.IniText(), changed);
    // Port 3 stays in the application although the dialog was cancelled: it came from the file
    // when the command ran, not from the dialog. The typed 59 is dropped and the delimiter remains
    // 44, the comma.
    QCOMPARE(fx_->app->settings.comPort, 3);
    QCOMPARE(fx_->app->settings.sdfFieldDelimiter, 44);
    QCOMPARE(static_cast<CRecordGrid *>(list->presentation())->state().rowUnit(), rowUnit);
}

QTEST_MAIN(SettingsDialogTest)
#include "settingsdialog_test.moc"
