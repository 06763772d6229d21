// The database window itself in a real main frame: the context menu and the
// view switch, two windows on one database staying consistent, the status pane,
// the focus when windows are activated and clicked, and the window's size when it
// opens, when it is narrowed and when the settings change its font.
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "app/CMainFrame.h"
#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "views/CRecordForm.h"
#include "views/CTavirView.h"
#include "tests/gui/mainFrameFixture.h"
#include "views/viewEnvironment.h"

using namespace tavir;

class ViewWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }
    void init()
    {
        SetMessageBoxHook([](const QString &, unsigned) { return IDYES; });
        fx_ = std::make_unique<Fixture>();
        QVERIFY(fx_->OpenFrame());
    }
    void cleanup()
    {
        SetMessageBoxHook({});
        fx_.reset();
    }

    void contextMenuOpensAtTheClick();
    void switchViewKeepsTheCurrentRecord();
    void otherWindowFollowsDeletion();
    void onlyTheActiveWindowWritesTheStatusPane();
    void closingTheLastWindowClearsTheStatusPane();
    void focusReturnsWhenTheWindowIsActivatedAgain();
    void formWindowKeepsItsMarkBoxWhenNarrowed();
    void updatesToAllWindowsLeaveTheActiveWindow_data();
    void updatesToAllWindowsLeaveTheActiveWindow();
    void clickOnTheBackgroundKeepsTheFocus();
    void newWindowOpensLargeEnoughForTheForm();
    void initialUpdateRegistersTheWindow();
    void settingsRefreshMeasuresTheFormFontAgain();

private:
    QTemporaryDir config_;
    QTemporaryDir files_;
    using Fixture = test::MainFrameFixture<CMainFrame>;
    std::unique_ptr<Fixture> fx_;
};

void ViewWindowsTest::contextMenuOpensAtTheClick()
{
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("ctx.tvx"), {"A"}, test::NumberedRows(2, 1)));
    CRecordForm *form = v->form();
    const QPoint at(3, 3);  // the form's background, left of the field frame
    QTest::mouseClick(form, Qt::RightButton, {}, at);
    QMenu *menu = v->findChild<QMenu *>("contextMenu135");
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), form->mapToGlobal(at));
    QCOMPARE(QApplication::focusWidget(), v->form()->editBox(0));
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    QVERIFY2(texts.contains("&Bearbeiten"), qPrintable(texts.join('|')));
    QVERIFY(texts.contains("Datensatz &suchen...\tF3"));
    menu->close();
}

void ViewWindowsTest::switchViewKeepsTheCurrentRecord()
{
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("f9.tvx"), {"A", "B"}, test::NumberedRows(3, 2)));
    const CCmdUI ui = fx_->frame->QueryCommand(cmd::SwitchView);
    QVERIFY(ui.IsEnabled());
    QCOMPARE(ui.Text(), QString("&Listenansicht\tF9"));
    v->runCommand(cmd::NextRecord);
    v->form()->editBox(1)->setFocus();
    test::PressOnFocus(Qt::Key_F9);
    QVERIFY(v->isListMode());
    QVERIFY(v->form() == nullptr);
    QCOMPARE(v->currentRecord(), 2);
    QCOMPARE(v->currentField(), 2);
    QCOMPARE(fx_->frame->QueryCommand(cmd::SwitchView).Text(), QString("&Formularansicht\tF9"));
    test::PressOnFocus(Qt::Key_F9);
    QVERIFY(!v->isListMode());
    QCOMPARE(v->currentRecord(), 2);
    QCOMPARE(v->form()->focusedField(), 2);
}

void ViewWindowsTest::otherWindowFollowsDeletion()
{
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("follow.tvx"), {"A"}, test::NumberedRows(3, 1)));
    CTavirView *w = fx_->NewWindow(v);
    fx_->Activate(w);
    w->runCommand(cmd::LastRecord);
    fx_->Activate(v);
    v->runCommand(cmd::LastRecord);
    fx_->frame->SendCommand(cmd::EditCut);  // removes the record the other window shows
    QCOMPARE(w->currentRecord(), 2);
    QCOMPARE(w->currentPosition(), w->GetDocument()->Database().GetTailPosition());
    QCOMPARE(w->form()->editBox(0)->text(), QString("r2f1"));
    // Typing in one window shows in the other at once.
    QLineEdit *edit = v->form()->editBox(0);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "neu");
    QCOMPARE(w->form()->editBox(0)->text(), QString("neu"));
}

void ViewWindowsTest::onlyTheActiveWindowWritesTheStatusPane()
{
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("status.tvx"), {"A"}, test::NumberedRows(3, 1)));
    CTavirView *w = fx_->NewWindow(v);
    fx_->Activate(w);
    w->runCommand(cmd::LastRecord);
    QVERIFY(fx_->frame->GetMessageText().startsWith("Datensatz 3 von 3"));
    fx_->Activate(v);
    QVERIFY(fx_->frame->GetMessageText().startsWith("Datensatz 1 von 3"));
    // A change the other window refreshes on does not overwrite the pane.
    QLineEdit *edit = v->form()->editBox(0);
    edit->setFocus();
    QTest::keyClicks(edit, "z");
    QVERIFY2(fx_->frame->GetMessageText().startsWith("Datensatz 1 von 3"), qPrintable(fx_->frame->GetMessageText()));
}

void ViewWindowsTest::closingTheLastWindowClearsTheStatusPane()
{
    fx_->Open(test::WriteDatabaseRows(files_.filePath("first.tvx"), {"A"}, test::NumberedRows(2, 1)));
    CTavirView *second =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("second.tvx"), {"A"}, test::NumberedRows(3, 1)));
    second->runCommand(cmd::LastRecord);
    QVERIFY(fx_->frame->GetMessageText().startsWith("Datensatz 3 von 3"));
    fx_->frame->SendCommand(cmd::FileClose);
    QTest::qWait(1);
    QTRY_VERIFY2(fx_->frame->GetMessageText().startsWith("Datensatz 1 von 2"),
                 qPrintable(fx_->frame->GetMessageText()));
    fx_->frame->SendCommand(cmd::FileClose);
    QTest::qWait(1);
    QTRY_COMPARE(fx_->frame->GetMessageText(), LoadQString(57345));
}

// Three form windows side by side in a frame too narrow for them: each keeps the
// width its navigation bar and whole mark box need; list windows share it out.
void ViewWindowsTest::formWindowKeepsItsMarkBoxWhenNarrowed()
{
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("narrow.tvx"), {"A", "B"}, test::NumberedRows(2, 2)));
    QList<CTavirView *> views = {v, fx_->NewWindow(v), fx_->NewWindow(v)};
    fx_->frame->resize(700, fx_->frame->height());
    QCoreApplication::processEvents();
    fx_->frame->MdiArea()->tileSubWindows();
    QCoreApplication::processEvents();
    for (CTavirView *w : views) {
        CRecordForm *form = w->form();
        QVERIFY(form);
        QVERIFY(form->navigationButton(3)->isVisible());
        QCheckBox *mark = form->markBox();
        QVERIFY(mark->isVisible());
        QVERIFY(mark->width() >= mark->sizeHint().width());
        QVERIFY(mark->geometry().right() < form->width());
    }
    const int formMinimum = FormMinimumWidth(v->form()->metrics());
    for (CTavirView *w : views)
        w->runCommand(cmd::SwitchView);
    QCoreApplication::processEvents();
    fx_->frame->MdiArea()->tileSubWindows();
    QCoreApplication::processEvents();
    QVERIFY2(v->width() < formMinimum, qPrintable(QString::number(v->width())));
}

void ViewWindowsTest::focusReturnsWhenTheWindowIsActivatedAgain()
{
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("focus.tvx"), {"A", "B", "C"}, test::NumberedRows(2, 3)));
    v->form()->editBox(2)->setFocus();
    QCOMPARE(QApplication::focusWidget(), v->form()->editBox(2));
    CTavirView *w = fx_->NewWindow(v);
    QVERIFY(w);
    fx_->Activate(w);
    QVERIFY(!v->isAncestorOf(QApplication::focusWidget()));
    fx_->Activate(v);
    // The window was restored to a small size in between and got its rows again:
    // the focus goes back to the third field's box.
    QCOMPARE(QApplication::focusWidget(), v->form()->editBox(2));
    QCOMPARE(v->form()->editBox(2)->text(), QString("r1f3"));
    // Coming back does not select the text: typing goes in at the cursor, which
    // stands at the start of a value the box has just shown.
    QVERIFY(!v->form()->editBox(2)->hasSelectedText());
    QTest::keyClicks(v->form()->editBox(2), "X");
    QCOMPARE(test::ValueAt(v->GetDocument()->Database(), 1, 3), QString("Xr1f3"));
}

// A change announced to every window (new fields, a repeated initial update)
// moves the focus into the first row of the window the user works in; the other
// window keeps that row for when it is activated, and does not pull the focus
// (and with it the activation) over to itself.
void ViewWindowsTest::updatesToAllWindowsLeaveTheActiveWindow_data()
{
    QTest::addColumn<int>("hint");
    QTest::newRow("fields changed") << int(HINT_FIELDS_CHANGED);
    QTest::newRow("initial update again") << int(HINT_REINITIALIZE);
}

void ViewWindowsTest::updatesToAllWindowsLeaveTheActiveWindow()
{
    QFETCH(int, hint);
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("both.tvx"), {"A", "B", "C"}, test::NumberedRows(2, 3)));
    CTavirView *w = fx_->NewWindow(v);
    QVERIFY(w);
    fx_->frame->SendCommand(cmd::WindowTile);
    for (CTavirView *view : {w, v}) {
        fx_->Activate(view);
        view->form()->editBox(2)->setFocus();
    }
    QCOMPARE(fx_->frame->GetActiveView(), v);
    v->GetDocument()->UpdateAllViews(nullptr, 0, hint);
    QTest::qWait(1);
    QCOMPARE(fx_->frame->GetActiveView(), v);
    QCOMPARE(QApplication::focusWidget(), v->form()->editBox(0));
    fx_->Activate(w);
    QCOMPARE(QApplication::focusWidget(), w->form()->editBox(0));
}

void ViewWindowsTest::clickOnTheBackgroundKeepsTheFocus()
{
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("click.tvx"), {"A", "B", "C"}, test::NumberedRows(1, 3)));
    QLineEdit *edit = v->form()->editBox(1);
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::mouseClick(v->form(), Qt::LeftButton, {}, QPoint(3, v->form()->height() / 2));
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClicks(QApplication::focusWidget(), "Z");
    QCOMPARE(test::ValueAt(v->GetDocument()->Database(), 1, 2), QString("r1f2Z"));
}

void ViewWindowsTest::newWindowOpensLargeEnoughForTheForm()
{
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("size.tvx"), {"A", "B"}, test::NumberedRows(1, 2)));
    v->GetParentFrame()->showNormal();
    CTavirView *w = fx_->NewWindow(v);
    QVERIFY(w);
    QTest::qWait(1);
    const QSize area = fx_->frame->MdiArea()->viewport()->size();
    QVERIFY(!w->GetParentFrame()->isMaximized());
    QCOMPARE(w->GetParentFrame()->size(), QSize(area.width() * 3 / 4, area.height() * 3 / 4));
    QVERIFY(w->form()->tall());
    QVERIFY(w->form()->editBox(1)->isVisible());
}

void ViewWindowsTest::initialUpdateRegistersTheWindow()
{
    CTavirView *v = fx_->Open(test::WriteDatabaseRows(files_.filePath("reg.tvx"), {"A"}, test::NumberedRows(3, 1)));
    QCOMPARE(fx_->frame->viewWindowCount, 1);
    QCOMPARE(fx_->frame->viewWindows[0].data(), v);
    fx_->NewWindow(v);
    QCOMPARE(fx_->frame->viewWindowCount, 2);
    // Repeating the initial update registers again and starts at the first record.
    fx_->Activate(v);
    v->runCommand(cmd::LastRecord);
    v->GetDocument()->UpdateAllViews(nullptr, 0, HINT_REINITIALIZE);
    QCOMPARE(fx_->frame->viewWindowCount, 4);
    QCOMPARE(v->currentRecord(), 1);
    QCOMPARE(v->form()->editBox(0)->text(), QString("r1f1"));
}

void ViewWindowsTest::settingsRefreshMeasuresTheFormFontAgain()
{
    CTavirView *v =
        fx_->Open(test::WriteDatabaseRows(files_.filePath("font.tvx"), {"A", "B"}, test::NumberedRows(1, 2)));
    const int before = v->form()->metrics().lineHeight;
    QFont big;
    big.setPixelSize(QFontMetrics(big).height() * 2);
    fx_->environment.formFontOverride = big;
    fx_->frame->RefreshViews();
    fx_->environment.formFontOverride.reset();
    const QFontMetrics fm(big);
    QCOMPARE(v->form()->metrics().lineHeight, fm.height() + std::max(0, fm.leading()) + 2);
    QVERIFY(v->form()->metrics().lineHeight > before);
    QCOMPARE(v->form()->editBox(0)->font().pixelSize(), big.pixelSize());
}

QTEST_MAIN(ViewWindowsTest)
#include "viewwindows_test.moc"
