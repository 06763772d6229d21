// Undo and redo from the keyboard and the menu in a real main frame with two
// windows on one database: typing, cutting, inserting, sorting and marking are
// taken back and made again in both windows, the current record stays a record
// of the database, the modified flag and the caption follow the saved state, and
// the menu names the step in the status line.
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>

#include "app/CMainFrame.h"
#include "formats/CTavirDoc.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CMDIChildWnd.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "views/CRecordForm.h"
#include "views/CTavirView.h"
#include "tests/gui/mainFrameFixture.h"
#include "views/viewEnvironment.h"

using namespace tavir;

// Keeps two windows, v_ and w_, on one document, so that a step made through v_ can be checked in
// the other window too. init writes a small database, opens it and leaves v_ active; commands sent
// to the frame then reach v_. The records are Meier/Ulm, Zander/Kiel and Abel/Bonn, and this
// unsorted order is what the cases expect back after an undo. value() counts from 0, while
// currentRecord() counts from 1.
class UndoViewTest : public QObject {
    Q_OBJECT
private slots:
    // Set before the first frame is built, so that settings go to the temporary folder and not to
    // the user's own.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }
    void init()
    {
        // Answers each question with Yes, so that no message box can stop a case that has changed
        // the database.
        SetMessageBoxHook([](const QString &, unsigned) { return IDYES; });
        fx_ = std::make_unique<Fixture>();
        QVERIFY(fx_->OpenFrame());
        v_ = open();
        QVERIFY(v_);
        w_ = fx_->NewWindow(v_);
        QVERIFY(w_);
        // The second window was opened last, so v_ is made active again before a case sends
        // commands.
        fx_->Activate(v_);
    }
    void cleanup()
    {
        SetMessageBoxHook({});
        fx_.reset();
    }

    void typingIsUndoneAndRedoneInBothWindows()
    {
        QLineEdit *edit = v_->form()->editBox(0);
        edit->setFocus();
        // With the old text selected, the three typed letters replace Meier instead of being added
        // to it.
        edit->selectAll();
        QTest::keyClicks(edit, "Neu");
        QCOMPARE(w_->form()->editBox(0)->text(), QString("Neu"));
        QVERIFY(doc().IsModified());

        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);  // one step for the whole visit
        QCOMPARE(value(0, 0), QString("Meier"));
        QCOMPARE(edit->text(), QString("Meier"));
        QCOMPARE(w_->form()->editBox(0)->text(), QString("Meier"));
        QVERIFY(!doc().IsModified());
        // The caption is brought up to date later than the document's flag, hence the waiting
        // check here and the plain one above.
        QTRY_VERIFY(!v_->GetParentFrame()->isWindowModified());

        // The key goes to whatever has the focus, as a real key press would, without assuming that
        // the undo left it in the edit box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(value(0, 0), QString("Neu"));
        QCOMPARE(w_->form()->editBox(0)->text(), QString("Neu"));
        QVERIFY(doc().IsModified());
        QTRY_VERIFY(v_->GetParentFrame()->isWindowModified());
        // Ctrl+Shift+Z is a second key for redo. With the step already redone it must change
        // nothing; after the next undo the same key has to bring Neu back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(value(0, 0), QString("Neu"));  // nothing left to redo
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(value(0, 0), QString("Neu"));
    }

    void undoingACutBringsTheRecordBackWhereItWas()
    {
        v_->runCommand(cmd::NextRecord);
        QCOMPARE(v_->currentRecord(), 2);
        fx_->frame->SendCommand(cmd::EditCut);
        QCOMPARE(doc().Database().GetRecordCount(), 2);
        fx_->frame->SendCommand(cmd::EditUndo);
        QCOMPARE(doc().Database().GetRecordCount(), 3);
        QCOMPARE(value(1, 0), QString("Zander"));
        // Both windows show the record that came back.
        for (CTavirView *view : {v_, w_}) {
            QCOMPARE(view->currentRecord(), 2);
            // The two ways a view knows its record must agree: IndexOf counts from 0, so position
            // 1 in the list belongs to record number 2.
            QCOMPARE(doc().Database().IndexOf(view->currentPosition()) + 1, view->currentRecord());
        }
        QCOMPARE(v_->form()->editBox(0)->text(), QString("Zander"));
        QVERIFY(!doc().IsModified());
        // Redone, the cut takes it again and the windows move off it.
        fx_->frame->SendCommand(cmd::EditRedo);
        QCOMPARE(doc().Database().GetRecordCount(), 2);
        for (CTavirView *view : {v_, w_})
            QCOMPARE(doc().Database().IndexOf(view->currentPosition()) + 1, view->currentRecord());
    }

    void undoingAnInsertMovesWindowsOffTheRecordThatGoes()
    {
        fx_->frame->SendCommand(cmd::InsertRecord);  // the new record is current in v
        QCOMPARE(doc().Database().GetRecordCount(), 4);
        fx_->Activate(w_);
        // Both windows now stand on the record that the undo removes, so both have to move to one
        // that still exists.
        w_->runCommand(cmd::FirstRecord);  // the new record, first in the list
        fx_->Activate(v_);
        fx_->frame->SendCommand(cmd::EditUndo);
        QCOMPARE(doc().Database().GetRecordCount(), 3);
        for (CTavirView *view : {v_, w_}) {
            QVERIFY(view->currentPosition());
            QCOMPARE(doc().Database().IndexOf(view->currentPosition()) + 1, view->currentRecord());
        }
        // Which record becomes current is left open; what counts is that the edit box shows the
        // one the view claims.
        QCOMPARE(v_->form()->editBox(0)->text(), value(v_->currentRecord() - 1, 0));
    }

    void theMenuNamesTheStepAndGreysWhatCannotBeDone()
    {
        QVERIFY(!enabled(cmd::EditUndo));
        QVERIFY(!enabled(cmd::EditRedo));
        // Three keys are given, of which the first sorts by field 0 and the other two are unused.
        // The order becomes Abel, Meier, Zander, so value(0, 0) shows both the sort and its undo.
        doc().sortKeys = {SortKey{0, 0}, SortKey{SortKeyNotUsed, 0}, SortKey{SortKeyNotUsed, 0}};
        doc().Sort();
        QCOMPARE(value(0, 0), QString("Abel"));
        QAction *undo = action(cmd::EditUndo);
        QVERIFY(undo && undo->isEnabled());
        QCOMPARE(undo->text(), QString("R&ückgängig\tStrg+Z"));
        // The signal stands in for the mouse resting on the item, which is what puts the step's
        // name in the status line; the item's own text stays general.
        emit undo->hovered();
        QCOMPARE(fx_->frame->PaneText(0), QString("Rückgängig: Sortieren"));
        undo->trigger();
        QCOMPARE(value(0, 0), QString("Meier"));
        QVERIFY(enabled(cmd::EditRedo));
        emit action(cmd::EditRedo)->hovered();
        QCOMPARE(fx_->frame->PaneText(0), QString("Wiederherstellen: Sortieren"));
    }

    void markAllIsUndoneWithoutTouchingTheModifiedFlag()
    {
        // Marking is a step that can be undone but not a change to be saved, so the flag must stay
        // off in both directions.
        fx_->frame->SendCommand(cmd::MarkAll);
        QCOMPARE(doc().Database().GetMarkedCount(), 3);
        QVERIFY(!doc().IsModified());
        fx_->frame->SendCommand(cmd::EditUndo);
        QCOMPARE(doc().Database().GetMarkedCount(), 0);
        QVERIFY(!doc().IsModified());
    }

    void savingMakesTheCurrentStateTheOneUndoReturnsTo()
    {
        QLineEdit *edit = v_->form()->editBox(1);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "Aalen");
        // Saving moves the point that counts as unmodified. Undo then goes back to Ulm, which
        // differs from the file and sets the flag; redo returns to Aalen, which is what the file
        // holds, and clears it.
        fx_->frame->SendCommand(cmd::FileSave);
        QVERIFY(!doc().IsModified());
        fx_->frame->SendCommand(cmd::EditUndo);
        QVERIFY(doc().IsModified());
        QCOMPARE(value(0, 1), QString("Ulm"));
        fx_->frame->SendCommand(cmd::EditRedo);
        QVERIFY(!doc().IsModified());
    }

private:
    CTavirDoc &doc() { return *v_->GetDocument(); }
    // Record and field count from 0. The result of FindIndex is used unchecked, so the record must
    // exist.
    QString value(int record, int field)
    {
        const PersonList &db = doc().Database();
        return FromAnsi(std::string(db.GetAt(db.FindIndex(record)).Value(field)));
    }
    // The database is saved through a document of its own and then opened by the program, so the
    // tested document starts unmodified, with an empty undo list and a path that FileSave can use.
    // Returns null if saving or opening fails, which init checks.
    CTavirView *open()
    {
        CTavirDoc d;
        PersonList &db = d.Database();
        db.InsertField(0, "Name");
        db.InsertField(1, "Ort");
        for (const auto &[name, place] : {std::pair{"Meier", "Ulm"}, {"Zander", "Kiel"}, {"Abel", "Bonn"}}) {
            // The record is made for two fields, matching the two inserted above.
            auto p = std::make_unique<Person>(2);
            p->SetValue(0, name);
            p->SetValue(1, place);
            db.AppendRecord(std::move(p));
        }
        const QString path = files_.filePath("undo.tvx");
        if (!d.OnSaveDocument(ToPath(path)) || !fx_->app->OpenDocumentFile(path))
            return nullptr;
        return fx_->lastView;
    }
    QAction *action(unsigned id) { return fx_->MenuAction(id); }
    // An item that is not in the menu counts as not enabled.
    bool enabled(unsigned id)
    {
        QAction *a = action(id);
        return a && a->isEnabled();
    }

    using Fixture = test::MainFrameFixture<CMainFrame>;
    QTemporaryDir config_, files_;
    std::unique_ptr<Fixture> fx_;
    // Not owned: init sets both anew, and the views end with the frame when cleanup resets the
    // fixture.
    CTavirView *v_ = nullptr, *w_ = nullptr;
};

QTEST_MAIN(UndoViewTest)
#include "undo_view_test.moc"
