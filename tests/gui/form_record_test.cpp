// The record form as a real widget driven by key and mouse events, on a small
// host window that stands in for the database window. Groups: navigation and the
// enable rules, typing and marking (also seen by a second form on the same
// database), field scrolling (scroll bar, Tab, resize), the keyboard routing of
// the accelerators, and the forms without records or fields.
#include <optional>

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "platform/clock.h"
#include "tests/shared/scopedOverride.h"
#include "platform/codepage.h"
#include "framework/CWinApp.h"
#include "views/CRecordForm.h"
#include "views/CachedPanelStyle.h"
#include "resources/commandIds.h"

using namespace tavir;

namespace {

// A window that owns one form, as the database window does.
class Host : public QWidget, public PresentationHost, public DocumentObserver {
public:
    explicit Host(CTavirDoc &doc) : doc_(doc)
    {
        doc_.AddView(this);
        form = new CRecordForm(*this, this);
        PersonList &db = doc_.Database();
        if (db.GetRecordCount() > 0 && db.GetFieldCount() > 0) {
            cursorState.currentRecord = 1;
            cursorState.currentField = 1;
            cursorState.currentPosition = db.GetHeadPosition();
        }
    }
    ~Host() override { doc_.RemoveView(this); }

    CTavirDoc &document() override { return doc_; }
    ViewCursor &cursor() override { return cursorState; }
    DocumentObserver *self() override { return this; }
    void setStatusText(const QString &text) override { status = text; }
    int acceleratorCommand(const QKeyEvent &key) const override
    {
        const auto mods = key.modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ControlModifier && key.key() == Qt::Key_C)
            return cmd::EditCopy;
        if (mods == Qt::ControlModifier && key.key() == Qt::Key_Home)
            return cmd::FirstRecord;
        if (mods == Qt::ControlModifier && key.key() == Qt::Key_End)
            return cmd::LastRecord;
        if (mods == Qt::ControlModifier && key.key() == Qt::Key_PageDown)
            return cmd::NextRecord;
        if (mods == Qt::NoModifier && key.key() == Qt::Key_Up)
            return cmd::LineUp;
        if (mods == Qt::NoModifier && key.key() == Qt::Key_Down)
            return cmd::LineDown;
        if (key.key() == Qt::Key_Plus && (key.modifiers() & Qt::KeypadModifier))
            return cmd::PlusKey;
        return 0;
    }
    void runCommand(int id) override
    {
        commands.push_back(id);
        form->navigate(id);
    }
    QFont formFont() const override { return QFont(); }
    QFont gridFont() const override { return QFont(); }
    bool threeD() const override { return true; }
    void OnUpdate(DocumentObserver *sender, long lHint, long hint) override
    {
        hints.push_back(hint);
        lHints.push_back(lHint);
        form->update(sender, lHint, hint);
    }

    void resizeEvent(QResizeEvent *) override { form->setGeometry(rect()); }

    CTavirDoc &doc_;
    CRecordForm *form = nullptr;
    ViewCursor cursorState;
    QString status;
    QList<int> commands;
    QList<long> hints;
    QList<long> lHints;
};

std::unique_ptr<CTavirDoc> makeDoc(int fields, int records)
{
    auto doc = std::make_unique<CTavirDoc>();
    PersonList &db = doc->Database();
    for (int f = 0; f < fields; ++f)
        db.InsertField(f, "Feld" + std::to_string(f + 1));
    for (int r = 0; r < records; ++r) {
        auto p = std::make_unique<Person>(fields);
        for (int f = 0; f < fields; ++f)
            p->SetValueKeepTime(f, "r" + std::to_string(r + 1) + "f" + std::to_string(f + 1));
        p->SetChangeTime(1000 + r);
        db.AppendRecord(std::move(p));
    }
    return doc;
}

// A form window of the given size in lines of the form font.
std::unique_ptr<Host> openForm(CTavirDoc &doc, int lines, int widthChars = 60)
{
    auto host = std::make_unique<Host>(doc);
    const QFontMetrics fm(host->formFont());
    const int lh = fm.height() + std::max(0, fm.leading()) + 2;
    host->resize(widthChars * fm.maxWidth(), lines * lh);
    host->show();
    host->form->initialise();
    host->activateWindow();
    if (!QTest::qWaitForWindowActive(host.get()))
        qWarning("window not active");
    return host;
}

// Types text into w with real key events; works for Latin-1 letters too.
void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        const int key = ch.toUpper().unicode();
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key(key), QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key(key), QString(ch), Qt::NoModifier);
    }
}

QString value(CTavirDoc &doc, int record, int field)
{
    return QString::fromStdString(doc.Database().GetAt(doc.Database().FindIndex(record - 1)).GetValue(field - 1));
}

}  // namespace

class FormRecordTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        clock_.Set(5000);
        fixedClock_.emplace(clock_);
    }
    void cleanup() { fixedClock_.reset(); }

    void buttonsFollowTheRecordNumber_data();
    void buttonsFollowTheRecordNumber();
    void buttonClicksAndKeysMoveTheRecord();
    void statusLineNamesRecordAndCount();
    void typingStoresEachKeystroke();
    void boxShowsWhatTheDatabaseCanHold();
    void otherFormShowsTypedValueAtOnce();
    void markBoxTogglesMarkOnly();
    void scrollBarAppearsWithMoreFieldsThanRows();
    void pageStepNearTheEndDoesNothing();
    void tabInLastRowScrollsThenMovesOn();
    void shiftTabInFirstRowScrollsBack();
    void resizeKeepsTheScrollOffset();
    void acceleratorsWinOverTheEditBox_data();
    void acceleratorsWinOverTheEditBox();
    void keypadPlusTypesAPlus();
    void withoutRecordsEverythingIsDisabled();
    void deletingTheLastFieldLeavesNoRows();
    void initialiseShowsTheCurrentFieldInTheLastRow();
    void tooSmallWindowHidesRowsAndBar();
    void altLetterNeverReachesTheRecord();
    void longValuesShowTheirStart_data();
    void longValuesShowTheirStart();
    void refreshKeepsTheCursorOfAnUnchangedBox();
    void editBoxesLookAsTheirStyleDrawsThem_data();
    void editBoxesLookAsTheirStyleDrawsThem();
    void steppingRecordsDrawsNoNewPanel();
    void editBoxesFollowTheApplicationStyle();

private:
    FixedClock clock_{5000};
    std::optional<test::ScopedOverride<Clock>> fixedClock_;
};

void FormRecordTest::buttonsFollowTheRecordNumber_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("backEnabled");
    QTest::addColumn<bool>("forwardEnabled");
    QTest::newRow("one record") << 1 << 1 << false << false;
    QTest::newRow("first of three") << 3 << 1 << false << true;
    QTest::newRow("middle of three") << 3 << 2 << true << true;
    QTest::newRow("last of three") << 3 << 3 << true << false;
}

void FormRecordTest::buttonsFollowTheRecordNumber()
{
    QFETCH(int, records);
    QFETCH(int, current);
    QFETCH(bool, backEnabled);
    QFETCH(bool, forwardEnabled);
    auto doc = makeDoc(3, records);
    auto host = openForm(*doc, 30);
    for (int i = 1; i < current; ++i)
        host->form->nextRecord();
    QCOMPARE(host->cursorState.currentRecord, current);
    CRecordForm &f = *host->form;
    QCOMPARE(f.navigationButton(0)->isEnabled(), backEnabled);
    QCOMPARE(f.navigationButton(1)->isEnabled(), backEnabled);
    QCOMPARE(f.navigationButton(2)->isEnabled(), forwardEnabled);
    QCOMPARE(f.navigationButton(3)->isEnabled(), forwardEnabled);
    for (int i = 0; i < 4; ++i)
        QVERIFY(f.navigationButton(i)->isVisible());
    QCOMPARE(f.editBox(0)->text(), value(*doc, current, 1));
}

void FormRecordTest::buttonClicksAndKeysMoveTheRecord()
{
    auto doc = makeDoc(2, 4);
    auto host = openForm(*doc, 30);
    CRecordForm &f = *host->form;
    QTest::mouseClick(f.navigationButton(3), Qt::LeftButton);
    QCOMPARE(host->cursorState.currentRecord, 4);
    QCOMPARE(f.editBox(1)->text(), value(*doc, 4, 2));
    // Focus was on the Last button, which is now disabled: it moves to Previous.
    QCOMPARE(QApplication::focusWidget(), f.navigationButton(1));
    QTest::mouseClick(f.navigationButton(1), Qt::LeftButton);
    QCOMPARE(host->cursorState.currentRecord, 3);
    QTest::mouseClick(f.navigationButton(0), Qt::LeftButton);
    QCOMPARE(host->cursorState.currentRecord, 1);
    QCOMPARE(QApplication::focusWidget(), f.navigationButton(2));
    QTest::mouseClick(f.navigationButton(2), Qt::LeftButton);
    QCOMPARE(host->cursorState.currentRecord, 2);
    QCOMPARE(host->cursorState.currentPosition, doc->Database().FindIndex(1));
    // The current field does not change while moving between records.
    QCOMPARE(host->cursorState.currentField, 1);
    f.editBox(0)->setFocus();
    QTest::keyClick(f.editBox(0), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(host->cursorState.currentRecord, 4);
    QTest::keyClick(f.editBox(0), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(host->cursorState.currentRecord, 1);
}

void FormRecordTest::statusLineNamesRecordAndCount()
{
    auto doc = makeDoc(2, 3);
    auto host = openForm(*doc, 30);
    QVERIFY2(host->status.startsWith("Datensatz 1 von 3, Letzte Änderung: "), qPrintable(host->status));
    host->form->lastRecord();
    QVERIFY2(host->status.startsWith("Datensatz 3 von 3, "), qPrintable(host->status));
    const std::time_t t = 1002;
    std::tm local{};
    localtime_r(&t, &local);
    char expected[64];
    std::strftime(expected, sizeof expected, "%d.%m.%Y - %H:%M", &local);
    QVERIFY2(host->status.endsWith(QString::fromLatin1(expected)), qPrintable(host->status));
}

void FormRecordTest::typingStoresEachKeystroke()
{
    auto doc = makeDoc(3, 2);
    auto host = openForm(*doc, 30);
    CRecordForm &f = *host->form;
    QLineEdit *edit = f.editBox(1);
    edit->setFocus();
    edit->selectAll();
    int32_t clock = 7000;
    const QString typed = "Müller";
    for (int i = 0; i < typed.size(); ++i) {
        clock_.Set(++clock);
        typeText(edit, typed.mid(i, 1));
        const Person &p = doc->Database().GetAt(doc->Database().GetHeadPosition());
        QCOMPARE(QString::fromStdString(AnsiToUtf8(p.Value(1))), typed.left(i + 1));
        QCOMPARE(p.GetChangeTime(), clock);
    }
    QVERIFY(doc->IsModified());
    QCOMPARE(host->cursorState.currentField, 2);
    // The typing window is not told about its own change.
    QVERIFY(host->hints.isEmpty());
}

// A letter outside the database's character set is stored as '?', and the box
// shows the stored text instead of a value that no file will hold.
void FormRecordTest::boxShowsWhatTheDatabaseCanHold()
{
    auto doc = makeDoc(2, 1);
    auto host = openForm(*doc, 30);
    QLineEdit *edit = host->form->editBox(0);
    edit->setFocus();
    edit->selectAll();
    typeText(edit, QString::fromUtf8("Łódź"));
    QCOMPARE(doc->Database().GetAt(doc->Database().GetHeadPosition()).GetValue(0), std::string("?\xF3"
                                                                                               "d?"));
    QCOMPARE(edit->text(), QString::fromUtf8("?ód?"));
    QCOMPARE(edit->cursorPosition(), 4);
    typeText(edit, "x");
    QCOMPARE(edit->text(), QString::fromUtf8("?ód?x"));
}

void FormRecordTest::otherFormShowsTypedValueAtOnce()
{
    auto doc = makeDoc(2, 2);
    auto other = openForm(*doc, 30);
    auto host = openForm(*doc, 30);
    QLineEdit *edit = host->form->editBox(0);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "Neu");
    QCOMPARE(other->form->editBox(0)->text(), QString("Neu"));
    QCOMPARE(other->hints.size(), 3);
    QCOMPARE(other->hints.back(), long(HINT_RECORD_CHANGED));
    QCOMPARE(other->lHints.back(), (1L << 16) | 1);
}

void FormRecordTest::markBoxTogglesMarkOnly()
{
    auto doc = makeDoc(3, 2);
    auto other = openForm(*doc, 30);
    auto host = openForm(*doc, 30);
    host->form->nextRecord();
    host->cursorState.currentField = 3;
    const Person &p = doc->Database().GetAt(doc->Database().FindIndex(1));
    const int32_t before = p.GetChangeTime();
    QCheckBox *box = host->form->markBox();
    QVERIFY(box->isVisible());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(p.IsMarked());
    QCOMPARE(doc->Database().GetMarkedCount(), 1);
    QCOMPARE(p.GetChangeTime(), before);
    QCOMPARE(host->cursorState.currentField, 1);
    QCOMPARE(other->hints.back(), long(HINT_RECORD_CHANGED));
    QCOMPARE(other->lHints.back(), (2L << 16) | 3);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(!p.IsMarked());
    QCOMPARE(doc->Database().GetMarkedCount(), 0);
    QCOMPARE(p.GetChangeTime(), before);
}

void FormRecordTest::scrollBarAppearsWithMoreFieldsThanRows()
{
    auto few = makeDoc(3, 1);
    auto hostFew = openForm(*few, 30);
    QVERIFY(!hostFew->form->fieldScrollBar()->isVisible());
    QCOMPARE(hostFew->form->hiddenFieldCount(), 0);

    auto many = makeDoc(20, 1);
    auto host = openForm(*many, 20);
    CRecordForm &f = *host->form;
    QVERIFY(f.rowCount() < 20);
    QCOMPARE(f.hiddenFieldCount(), 20 - f.rowCount());
    QScrollBar *bar = f.fieldScrollBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->maximum(), f.hiddenFieldCount());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(f.firstVisibleField(), 1);
    QCOMPARE(f.label(0)->text(), QString("Feld2"));
    QCOMPARE(f.editBox(0)->text(), QString("r1f2"));
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    QCOMPARE(f.firstVisibleField(), f.hiddenFieldCount());
    QCOMPARE(f.label(f.rowCount() - 1)->text(), QString("Feld20"));
    QCOMPARE(bar->value(), f.hiddenFieldCount());
}

void FormRecordTest::pageStepNearTheEndDoesNothing()
{
    auto doc = makeDoc(20, 1);
    auto host = openForm(*doc, 20);
    CRecordForm &f = *host->form;
    QVERIFY(f.hiddenFieldCount() >= 2);
    f.scrollFields(FieldScroll::ThumbTrack, f.hiddenFieldCount() - 1);
    const int before = f.firstVisibleField();
    f.fieldScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    if (f.rowCount() > 1) {
        QCOMPARE(f.firstVisibleField(), before);
        QCOMPARE(f.fieldScrollBar()->value(), before);
    }
    f.fieldScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    QCOMPARE(f.firstVisibleField(), before - f.rowCount() >= 0 ? before - f.rowCount() : before);
}

void FormRecordTest::tabInLastRowScrollsThenMovesOn()
{
    auto doc = makeDoc(12, 2);
    auto host = openForm(*doc, 16);
    CRecordForm &f = *host->form;
    const int rows = f.rowCount();
    QVERIFY(rows >= 2 && rows < 12);
    QLineEdit *last = f.editBox(rows - 1);
    last->setFocus();
    for (int step = 1; step <= f.hiddenFieldCount(); ++step) {
        QTest::keyClick(last, Qt::Key_Tab);
        QCOMPARE(f.firstVisibleField(), step);
        QCOMPARE(QApplication::focusWidget(), last);
        QCOMPARE(last->text(), value(*doc, 1, step + rows));
    }
    // The last field is in the last row: Tab goes on as in a dialog.
    QTest::keyClick(last, Qt::Key_Tab);
    QCOMPARE(f.firstVisibleField(), f.hiddenFieldCount());
    QVERIFY(QApplication::focusWidget() != last);
    QVERIFY(QApplication::focusWidget() != nullptr);
    QCOMPARE(QApplication::focusWidget()->parentWidget(), host->form);
}

void FormRecordTest::shiftTabInFirstRowScrollsBack()
{
    auto doc = makeDoc(12, 1);
    auto host = openForm(*doc, 16);
    CRecordForm &f = *host->form;
    f.scrollFields(FieldScroll::ThumbTrack, 2);
    QLineEdit *first = f.editBox(0);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(f.firstVisibleField(), 1);
    QCOMPARE(QApplication::focusWidget(), first);
    QCOMPARE(first->text(), QString("r1f2"));
}

void FormRecordTest::resizeKeepsTheScrollOffset()
{
    auto doc = makeDoc(20, 1);
    auto host = openForm(*doc, 16);
    CRecordForm &f = *host->form;
    f.scrollFields(FieldScroll::ThumbTrack, 3);
    const int lh = f.metrics().lineHeight;
    for (int lines : {14, 25, 40, 80, 16}) {
        host->resize(host->width(), lines * lh);
        QCOMPARE(f.firstVisibleField(), 3);
        // Every shown label still names the field its edit box shows.
        for (int i = 0; i < f.rowCount(); ++i) {
            const int field = 3 + i;
            if (field < 20) {
                QCOMPARE(f.label(i)->text(), QString("Feld%1").arg(field + 1));
                QCOMPARE(f.editBox(i)->text(), QString("r1f%1").arg(field + 1));
            } else {
                QVERIFY(!f.label(i)->isVisible());
                QVERIFY(!f.editBox(i)->isVisible());
            }
        }
    }
    // Grown past the fields and back: line up still works from the old offset.
    host->resize(host->width(), 80 * lh);
    f.scrollFields(FieldScroll::LineUp);
    QCOMPARE(f.firstVisibleField(), 2);
}

void FormRecordTest::acceleratorsWinOverTheEditBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("command");
    QTest::newRow("Ctrl+C copies the record") << int(Qt::Key_C) << int(Qt::ControlModifier) << int(cmd::EditCopy);
    QTest::newRow("Down scrolls the fields") << int(Qt::Key_Down) << int(Qt::NoModifier) << int(cmd::LineDown);
    QTest::newRow("Ctrl+PageDown next record")
        << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << int(cmd::NextRecord);
}

void FormRecordTest::acceleratorsWinOverTheEditBox()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, command);
    auto doc = makeDoc(12, 2);
    auto host = openForm(*doc, 16);
    QLineEdit *edit = host->form->editBox(0);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(host->commands, QList<int>{command});
    // The edit box did not act on the key itself.
    QVERIFY(edit->hasSelectedText() || command != cmd::EditCopy);
}

void FormRecordTest::keypadPlusTypesAPlus()
{
    auto doc = makeDoc(2, 1);
    auto host = openForm(*doc, 30);
    QLineEdit *edit = host->form->editBox(1);
    edit->setFocus();
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(host->commands, QList<int>{cmd::PlusKey});
    QCOMPARE(value(*doc, 1, 2), QString("r1f2+"));
}

void FormRecordTest::withoutRecordsEverythingIsDisabled()
{
    auto doc = makeDoc(4, 0);
    auto host = openForm(*doc, 30);
    CRecordForm &f = *host->form;
    for (int i = 0; i < 4; ++i)
        QVERIFY(!f.navigationButton(i)->isEnabled());
    QVERIFY(!f.markBox()->isEnabled());
    QCOMPARE(f.rowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        QVERIFY(!f.editBox(i)->isEnabled());
        QVERIFY(f.editBox(i)->text().isEmpty());
    }
    QVERIFY(host->status.isEmpty());
    // The keyboard filter leaves keys alone: no command is routed.
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(!f.preTranslateKey(ctrlC));
}

void FormRecordTest::deletingTheLastFieldLeavesNoRows()
{
    auto doc = makeDoc(1, 2);
    auto host = openForm(*doc, 30);
    QVERIFY(!host->status.isEmpty());
    doc->Database().RemoveField(0);  // removes every record too
    host->cursorState = ViewCursor{};
    doc->UpdateAllViews(nullptr, 0, HINT_FIELDS_CHANGED);
    QCOMPARE(host->form->rowCount(), 0);
    QVERIFY(host->form->editBox(0) == nullptr);
    QVERIFY(host->status.isEmpty());
}

void FormRecordTest::initialiseShowsTheCurrentFieldInTheLastRow()
{
    auto doc = makeDoc(20, 1);
    auto host = std::make_unique<Host>(*doc);
    host->cursorState.currentField = 15;
    const QFontMetrics fm(host->formFont());
    host->resize(60 * fm.maxWidth(), 16 * (fm.height() + std::max(0, fm.leading()) + 2));
    host->show();
    host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(host.get()));
    host->form->initialise();
    CRecordForm &f = *host->form;
    QCOMPARE(f.firstVisibleField() + f.rowCount(), 15);
    QCOMPARE(QApplication::focusWidget(), f.editBox(f.rowCount() - 1));
    QCOMPARE(f.editBox(f.rowCount() - 1)->selectedText(), QString("r1f15"));
}

void FormRecordTest::tooSmallWindowHidesRowsAndBar()
{
    auto doc = makeDoc(3, 2);
    auto host = openForm(*doc, 6);
    CRecordForm &f = *host->form;
    QVERIFY(!f.tall());
    QVERIFY(!f.markBox()->isVisible());
    for (int i = 0; i < 4; ++i)
        QVERIFY(!f.navigationButton(i)->isVisible());
    for (int i = 0; i < f.rowCount(); ++i)
        QVERIFY(!f.editBox(i)->isVisible());
    // The navigation commands still work from the keyboard.
    host->runCommand(cmd::LastRecord);
    QCOMPARE(host->cursorState.currentRecord, 2);

    // "Fenster zu klein!" is painted in black at the top left, and only then.
    const QFontMetrics fm(host->formFont());
    const QRect textArea(1, 1, fm.horizontalAdvance("Fenster zu klein!"), fm.height());
    auto darkPixels = [&](CRecordForm &form) {
        const QImage image = form.grab().toImage();
        int dark = 0;
        for (int y = textArea.top(); y <= textArea.bottom() && y < image.height(); ++y)
            for (int x = textArea.left(); x <= textArea.right() && x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 64;
        return dark;
    };
    QVERIFY(darkPixels(f) > 10);
    host->resize(host->width(), 30 * f.metrics().lineHeight);
    QVERIFY(f.tall());
    QCOMPARE(darkPixels(f), 0);
}

// Alt with a letter that names nothing types nothing and changes nothing; Alt+M,
// the mark box's letter, still marks the record.
void FormRecordTest::altLetterNeverReachesTheRecord()
{
    CWinApp app;  // the program's application object brings the Alt guard
    auto doc = makeDoc(3, 2);
    auto host = openForm(*doc, 30);
    QLineEdit *edit = host->form->editBox(0);
    edit->setFocus();
    edit->selectAll();
    typeText(edit, "Vogel");
    doc->SetModifiedFlag(false);
    clock_.Set(9000);
    QTest::keyClick(edit, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(edit, Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(edit->text(), QString("Vogel"));
    const Person &p = doc->Database().GetAt(doc->Database().GetHeadPosition());
    QCOMPARE(p.Value(0), std::string("Vogel"));
    QCOMPARE(p.GetChangeTime(), int32_t{5000});
    QVERIFY(!doc->IsModified());
    QTest::keyClick(edit, Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(p.IsMarked());
    QCOMPARE(edit->text(), QString("Vogel"));
}

void FormRecordTest::longValuesShowTheirStart_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("first record shown") << "open";
    QTest::newRow("next record by key") << "next";
    QTest::newRow("tab into the box") << "tab";
    QTest::newRow("the label's letter") << "letter";
}

// A value longer than its box is shown from its start, in boxes with and without
// the focus, until the user moves the cursor.
void FormRecordTest::longValuesShowTheirStart()
{
    QFETCH(QString, how);
    auto doc = makeDoc(3, 2);
    PersonList &db = doc->Database();
    const std::string longValue = "Lager die ein Besuch " + std::string(120, 'x') + " vor Donnerstag Haustuer";
    db.SetFieldName(2, "Fel&d3");
    for (RecordPosition p = db.GetHeadPosition(); p; db.GetNext(p))
        for (int f = 0; f < 3; ++f)
            db.GetAt(p).SetValueKeepTime(f, longValue);
    auto host = openForm(*doc, 30, 30);
    CRecordForm &f = *host->form;
    QLineEdit *first = f.editBox(0);
    first->setFocus();
    if (how == "next") {
        QTest::keyClick(first, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(host->cursorState.currentRecord, 2);
    } else if (how == "tab") {
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.editBox(1));
    } else if (how == "letter") {
        QTest::keyClick(first, Qt::Key_D, Qt::AltModifier);  // "Fel&d3"
        QCOMPARE(QApplication::focusWidget(), f.editBox(2));
    }
    for (int row = 0; row < 3; ++row) {
        QLineEdit *edit = f.editBox(row);
        QVERIFY(QFontMetrics(edit->font()).horizontalAdvance(edit->text()) > edit->width());
        QCOMPARE(edit->cursorPosition(), 0);
        // The text's first character is drawn at the box's left edge.
        QVERIFY2(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < edit->width() / 4,
                 qPrintable(QString::number(row)));
    }
    QLineEdit *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(focused);
    QTest::keyClick(focused, Qt::Key_End);
    QCOMPARE(focused->cursorPosition(), int(longValue.size()));
    QVERIFY(focused->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() > focused->width() / 2);
}

// Showing the record again (another window changed it, the search stepped onto
// it) leaves a box whose value did not change alone: its cursor and selection stay.
void FormRecordTest::refreshKeepsTheCursorOfAnUnchangedBox()
{
    auto doc = makeDoc(3, 2);
    auto host = openForm(*doc, 30);
    CRecordForm &f = *host->form;
    QLineEdit *edit = f.editBox(1);
    edit->setFocus();
    edit->setSelection(1, 2);
    PersonList &db = doc->Database();
    db.GetAt(db.GetHeadPosition()).SetValueKeepTime(0, "neu");
    f.refreshRecord();
    QCOMPARE(f.editBox(0)->text(), QString("neu"));
    QCOMPARE(f.editBox(0)->cursorPosition(), 0);
    QCOMPARE(edit->text(), value(*doc, 1, 2));
    QCOMPARE(edit->selectionStart(), 1);
    QCOMPARE(edit->selectedText(), value(*doc, 1, 2).mid(1, 2));
}

void FormRecordTest::editBoxesLookAsTheirStyleDrawsThem_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("focused");
    QTest::newRow("enabled") << 2 << false;
    QTest::newRow("with the focus") << 2 << true;
    QTest::newRow("disabled, no records") << 0 << false;
}

// The copied panel is the picture the application's style draws.
void FormRecordTest::editBoxesLookAsTheirStyleDrawsThem()
{
    QFETCH(int, records);
    QFETCH(bool, focused);
    auto doc = makeDoc(3, records);
    auto host = openForm(*doc, 30);
    QLineEdit *edit = host->form->editBox(1);
    QVERIFY(dynamic_cast<const CachedPanelStyle *>(edit->style()));
    if (focused)
        edit->setFocus();
    QCOMPARE(edit->hasFocus(), focused);
    edit->grab();
    const QImage copied = edit->grab().toImage();
    edit->setStyle(QApplication::style());
    const QImage drawn = edit->grab().toImage();
    QCOMPARE(copied, drawn);
}

// Every box of the form has the same size and state, so stepping through the
// records copies the panel drawn for the first record.
void FormRecordTest::steppingRecordsDrawsNoNewPanel()
{
    auto doc = makeDoc(3, 4);
    auto host = openForm(*doc, 30);
    CRecordForm &f = *host->form;
    const auto *style = dynamic_cast<const CachedPanelStyle *>(f.editBox(0)->style());
    QVERIFY(style);
    f.grab();
    const int drawn = style->panelsDrawn();
    QVERIFY(drawn >= 1);
    for (int r = 2; r <= 4; ++r) {
        f.nextRecord();
        QCOMPARE(f.editBox(2)->text(), value(*doc, r, 3));
        f.grab();
    }
    QCOMPARE(style->panelsDrawn(), drawn);
}

// Switching the application's style (the 3D setting does) redraws the boxes in
// the new style.
void FormRecordTest::editBoxesFollowTheApplicationStyle()
{
    auto doc = makeDoc(3, 2);
    auto host = openForm(*doc, 30);
    QLineEdit *edit = host->form->editBox(1);
    const QString before = QApplication::style()->name();
    const QString other = before.compare("Windows", Qt::CaseInsensitive) == 0 ? "Fusion" : "Windows";
    const QImage old = edit->grab().toImage();
    QApplication::setStyle(QStyleFactory::create(other));
    const auto *own = dynamic_cast<const CachedPanelStyle *>(edit->style());
    QVERIFY(own);
    QCOMPARE(own->baseStyle()->name().toLower(), other.toLower());
    const QImage copied = edit->grab().toImage();
    edit->setStyle(QApplication::style());
    const QImage drawn = edit->grab().toImage();
    QApplication::setStyle(QStyleFactory::create(before));
    QVERIFY(copied != old);
    QCOMPARE(copied, drawn);
}

QTEST_MAIN(FormRecordTest)
#include "form_record_test.moc"
