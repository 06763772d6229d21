// How the record form shows its values: long values from their start, the
// cursor of a box the refresh does not change, the edit boxes drawn as their
// style draws them, stepping records without drawing a new panel, and boxes
// that follow the application's style.
#include <QLineEdit>
#include <QStyleFactory>
#include <QtTest>

#include "views/CRecordForm.h"
#include "views/CachedPanelStyle.h"
#include "tests/gui/formFixture.h"

using namespace tavir;
using namespace tavir::test;

class FormLookTest : public QObject {
    Q_OBJECT
private slots:
    void longValuesShowTheirStart_data();
    void longValuesShowTheirStart();
    void refreshKeepsTheCursorOfAnUnchangedBox();
    void editBoxesLookAsTheirStyleDrawsThem_data();
    void editBoxesLookAsTheirStyleDrawsThem();
    void steppingRecordsDrawsNoNewPanel();
    void editBoxesFollowTheApplicationStyle();
};

void FormLookTest::longValuesShowTheirStart_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("first record shown") << "open";
    QTest::newRow("next record by key") << "next";
    QTest::newRow("tab into the box") << "tab";
    QTest::newRow("the label's letter") << "letter";
}

// A value longer than its box is shown from its start, in boxes with and without
// the focus, until the user moves the cursor.
void FormLookTest::longValuesShowTheirStart()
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
void FormLookTest::refreshKeepsTheCursorOfAnUnchangedBox()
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

void FormLookTest::editBoxesLookAsTheirStyleDrawsThem_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("focused");
    QTest::newRow("enabled") << 2 << false;
    QTest::newRow("with the focus") << 2 << true;
    QTest::newRow("disabled, no records") << 0 << false;
}

// The copied panel is the picture the application's style draws.
void FormLookTest::editBoxesLookAsTheirStyleDrawsThem()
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
void FormLookTest::steppingRecordsDrawsNoNewPanel()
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
void FormLookTest::editBoxesFollowTheApplicationStyle()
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

QTEST_MAIN(FormLookTest)
#include "form_look_test.moc"
