// The list in a real main frame: windows opening as lists with StandardView 1,
// keys arriving through the program's accelerator table, the switch to the form
// and back keeping the current cell, and a list and a form window on one
// database showing each other's typing at once.
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "formats/CTavirDoc.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/menus.h"
#include "views/CRecordForm.h"
#include "views/CRecordGrid.h"
#include "views/CTavirView.h"
#include "tests/gui/guiTestSupport.h"
#include "views/viewEnvironment.h"

using namespace tavir;

namespace {

QString writeDatabase(const QString &path, int fields, int records)
{
    CTavirDoc doc;
    PersonList &db = doc.Database();
    for (int f = 0; f < fields; ++f)
        db.InsertField(f, "F" + std::to_string(f + 1));
    for (int r = 1; r <= records; ++r) {
        auto p = std::make_unique<Person>(fields);
        for (int f = 1; f <= fields; ++f)
            p->SetValue(f - 1, "r" + std::to_string(r) + "f" + std::to_string(f));
        db.AppendRecord(std::move(p));
    }
    if (!doc.OnSaveDocument(ToPath(path)))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString valueAt(CTavirView *v, int record, int field)
{
    const PersonList &db = v->document().Database();
    return FromAnsi(std::string(db.GetAt(db.FindIndex(record - 1)).Value(field - 1)));
}

CRecordGrid *gridOf(CTavirView *v)
{
    return v->isListMode() ? static_cast<CRecordGrid *>(v->presentation()) : nullptr;
}

}  // namespace

class GridViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }

    void init()
    {
        environment_.mutableSettings().standardView = 1;
        messages_.clear();
        SetMessageBoxHook([this](const QString &text, unsigned) {
            messages_ << text;
            return IDYES;
        });
        app_ = new CWinApp;
        frame_ = new CMDIFrameWnd;
        app_->SetMainWnd(frame_);
        auto tmpl = std::make_unique<CDocTemplate>(3, [this](CDocHost &h) {
            lastView_ = new CTavirView(h);
            return lastView_;
        });
        tmpl->SetEnvironment(&environment_);
        app_->AddDocTemplate(std::move(tmpl));
        frame_->LoadMenus(res::Menu2, res::Menu3);
        frame_->LoadAccelerators(res::Accelerators2);
        frame_->CreateStatusBar(200, {});
        frame_->resize(900, 700);
        frame_->show();
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_));
    }

    void cleanup()
    {
        SetMessageBoxHook({});
        app_->CloseAllDocuments();
        delete frame_;
        delete app_;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void standardViewOneOpensLists()
    {
        CTavirView *v = open(writeDatabase(files_.filePath("list.tvx"), 3, 4));
        QVERIFY(gridOf(v));
        QCOMPARE(frame_->QueryCommand(cmd::SwitchView).Text(), QString("&Formularansicht\tF9"));
        QCOMPARE(QApplication::focusWidget(), gridOf(v)->widget());
        QCOMPARE(v->currentRecord(), 1);
    }

    void keysComeThroughTheAcceleratorTable()
    {
        CTavirView *v = open(writeDatabase(files_.filePath("keys.tvx"), 3, 6));
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(v->currentRecord(), 3);
        press(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(v->document().Database().GetMarkedCount(), 1);
        press(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(v->currentRecord(), 6);
        press(Qt::Key_Up);
        press(Qt::Key_Delete);
        QCOMPARE(messages_, QStringList{"Wollen Sie den Datensatz wirklich löschen?"});
        QCOMPARE(v->document().Database().GetRecordCount(), 5);
        QCOMPARE(valueAt(v, 5, 1), QString("r6f1"));
        QCOMPARE(v->currentRecord(), 5);
    }

    void emptiedListClearsTheStatusLine_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("byMarks");
        QTest::newRow("the only record deleted") << 1 << false;
        QTest::newRow("all records marked and deleted") << 3 << true;
    }

    void emptiedListClearsTheStatusLine()
    {
        QFETCH(int, records);
        QFETCH(bool, byMarks);
        CTavirView *v = open(writeDatabase(files_.filePath("empty.tvx"), 2, records));
        QVERIFY(frame_->PaneText(0).startsWith(QStringLiteral("Datensatz 1 von %1,").arg(records)));
        if (byMarks) {
            QVERIFY(frame_->SendCommand(cmd::MarkAll));
            QVERIFY(frame_->SendCommand(cmd::DeleteMarked));
        } else {
            press(Qt::Key_Delete);
        }
        QCOMPARE(v->document().Database().GetRecordCount(), 0);
        QCOMPARE(frame_->PaneText(0), QString());
    }

    void enterAndTypingEditThroughTheWindow()
    {
        CTavirView *v = open(writeDatabase(files_.filePath("edit.tvx"), 3, 3));
        press(Qt::Key_Right);
        press(Qt::Key_Return);
        QVERIFY(gridOf(v)->cellEditor());
        QTest::keyClicks(gridOf(v)->cellEditor(), "X");
        press(Qt::Key_Return);
        QVERIFY(!gridOf(v)->cellEditor());
        QCOMPARE(valueAt(v, 1, 2), QString("X"));
        QVERIFY(v->document().IsModified());
    }

    void switchingToTheFormAndBackKeepsTheCell()
    {
        CTavirView *v = open(writeDatabase(files_.filePath("f9.tvx"), 3, 5));
        press(Qt::Key_Down);
        press(Qt::Key_Right);
        press(Qt::Key_F9);
        QVERIFY(!v->isListMode());
        QCOMPARE(v->currentRecord(), 2);
        QCOMPARE(v->form()->focusedField(), 2);
        QCOMPARE(frame_->QueryCommand(cmd::SwitchView).Text(), QString("&Listenansicht\tF9"));
        press(Qt::Key_F9);
        QVERIFY(gridOf(v));
        QCOMPARE(v->currentRecord(), 2);
        QCOMPARE(v->currentField(), 2);
    }

    void listAndFormOnOneDatabaseShowEachOthersTyping()
    {
        CTavirView *list = open(writeDatabase(files_.filePath("two.tvx"), 2, 3));
        environment_.mutableSettings().standardView = 0;
        CTavirView *form = newWindow(list);
        QVERIFY(form && form->form());
        for (QMdiSubWindow *w : frame_->MdiArea()->subWindowList())
            w->showNormal();
        frame_->MdiArea()->tileSubWindows();
        QTest::qWait(1);
        // Typed in the list: the form shows it at once.
        activate(list);
        QTest::keyClicks(gridOf(list)->widget(), "Li");
        QCOMPARE(form->form()->editBox(0)->text(), QString("Li"));
        press(Qt::Key_Return);
        // Typed in the form: the list repaints that record's row.
        activate(form);
        CRecordGrid *grid = gridOf(list);
        const GridScrollState &s = grid->state();
        const QRect cell(s.columnLeft(1), s.rowTop(1), s.columnWidth(1), s.rowUnit());
        const QImage before = grid->scrollArea()->viewport()->grab(cell).toImage();
        QLineEdit *box = form->form()->editBox(0);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "Formular");
        QCOMPARE(valueAt(list, 1, 1), QString("Formular"));
        QApplication::processEvents();
        QVERIFY(grid->scrollArea()->viewport()->grab(cell).toImage() != before);
    }

private:
    CTavirView *open(const QString &path)
    {
        lastView_ = nullptr;
        if (!app_->OpenDocumentFile(path))
            return nullptr;
        if (CMDIChildWnd *child = frame_->MDIGetActive())
            child->showMaximized();
        QTest::qWait(1);
        return lastView_;
    }
    CTavirView *newWindow(CTavirView *of)
    {
        activate(of);
        lastView_ = nullptr;
        frame_->SendCommand(cmd::WindowNew);
        QTest::qWait(1);
        return lastView_;
    }
    void activate(CTavirView *view)
    {
        frame_->MdiArea()->setActiveSubWindow(view->GetParentFrame());
        QTest::qWait(1);
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key(key), mods);
    }

    QTemporaryDir config_;
    QTemporaryDir files_;
    CWinApp *app_ = nullptr;
    CMDIFrameWnd *frame_ = nullptr;
    CTavirView *lastView_ = nullptr;
    QStringList messages_;
    test::TestEnvironment environment_;
};

QTEST_MAIN(GridViewTest)
#include "grid_view_test.moc"
