// A long run of random commands on one database shown in several windows, as
// a restless user would give them: insert, delete, paste, typing, marks,
// presentation switches, new and closed windows, and sort and search through
// the document. After every step the store must be consistent with its own
// counts and every window's current record must be one of the database's; the
// heap in use must not grow from the first part of the run to its end.
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <malloc.h>
#include <random>

#include "app/CMainFrame.h"
#include "formats/CTavirDoc.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CMDIChildWnd.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "store/search.h"
#include "tests/gui/mainFrameFixture.h"
#include "views/CTavirView.h"
#include "views/viewEnvironment.h"

using namespace tavir;

namespace {

// Answers a request for a file name with none, so that no file dialog can stop the unattended run.
class SoakApp : public CWinApp {
public:
    std::optional<QString> DoPromptSaveName(const QString &, int &) override { return std::nullopt; }
};

// What is wrong with the store, or empty.
QString storeFault(const PersonList &db)
{
    // Counts everything afresh in one walk and compares it with the totals the list keeps itself:
    // three records of 1, 1 and 3 lines must give a total of 5. The first fault found is returned.
    // A record may have fewer values than there are fields, but not more.
    int records = 0, marked = 0;
    long lines = 0;
    for (RecordPosition pos = db.GetHeadPosition(); pos;) {
        const Person &p = db.GetNext(pos);
        ++records;
        marked += p.IsMarked() ? 1 : 0;
        lines += p.GetRowLines();
        if (p.GetValueCount() > db.GetFieldCount())
            return QString("record %1 has %2 values for %3 fields")
                .arg(records)
                .arg(p.GetValueCount())
                .arg(db.GetFieldCount());
        if (p.GetRowLines() < 1 || p.GetRowLines() > 3)
            return QString("record %1 is %2 lines high").arg(records).arg(p.GetRowLines());
    }
    if (records != db.GetRecordCount())
        return QString("%1 records counted, %2 held").arg(records).arg(db.GetRecordCount());
    if (marked != db.GetMarkedCount())
        return QString("%1 marked counted, %2 held").arg(marked).arg(db.GetMarkedCount());
    if (lines != db.GetTotalLines())
        return QString("%1 lines counted, %2 held").arg(lines).arg(db.GetTotalLines());
    return {};
}

// Compares positions only and never reads the record at the one given, so it can be asked about a
// record that has been deleted. A null position gives false, so the caller tests for null first.
bool holds(const PersonList &db, RecordPosition at)
{
    for (RecordPosition pos = db.GetHeadPosition(); pos; db.GetNext(pos))
        if (pos == at)
            return true;
    return false;
}

size_t heapInUse()
{
    // Counts bytes allocated and not yet freed. Memory that the allocator keeps for reuse doesn't
    // count, so the figure can fall as well as rise.
    return mallinfo2().uordblks;
}

}  // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void randomCommandsKeepTheStoreWhole();

private:
    QList<CTavirView *> views() const;
    void step(std::mt19937 &random, QString &what);

    // Declared before fx_ and so destroyed after it: the directories still exist while the program
    // shuts down.
    QTemporaryDir config_;
    QTemporaryDir files_;
    using Fixture = test::MainFrameFixture<CMainFrame, SoakApp>;
    std::unique_ptr<Fixture> fx_;
    CTavirDoc *doc_ = nullptr;
};

void SoakTest::initTestCase()
{
    // Set once before the first fixture is built, so that the run keeps its configuration out of
    // the user's own directory.
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
}

// Built anew from the frame's windows at each call, so a list from before a step must not be used
// after it; a window in it may have closed.
QList<CTavirView *> SoakTest::views() const
{
    QList<CTavirView *> out;
    for (QMdiSubWindow *w : fx_->frame->MdiArea()->subWindowList())
        if (auto *child = qobject_cast<CMDIChildWnd *>(w))
            if (auto *v = qobject_cast<CTavirView *>(child->GetActiveView()))
                out << v;
    return out;
}

// One random command, named in what.
void SoakTest::step(std::mt19937 &random, QString &what)
{
    const QList<CTavirView *> open = views();
    // There must be at least one view, or the remainder would divide by zero. The limit on closing
    // windows below sees to that.
    CTavirView *v = open[static_cast<int>(random() % static_cast<unsigned>(open.size()))];
    fx_->frame->MdiArea()->setActiveSubWindow(v->GetParentFrame());
    const PersonList &db = doc_->Database();
    // A command that is disabled at the moment is skipped, as a user couldn't choose it either.
    auto send = [&](unsigned id) {
        if (fx_->frame->QueryCommand(id).IsEnabled())
            fx_->frame->SendCommand(id);
    };
    // Twelve equally likely numbers; typing has two of them, 3 and 4, and so comes up twice as
    // often as any other command.
    switch (random() % 12) {
    case 0:
        what = "insert";
        // The limits on inserting, pasting and deleting keep the number of records within bounds,
        // so that growth of the heap can't be put down to a growing database.
        if (db.GetRecordCount() < 80)
            send(cmd::InsertRecord);
        break;
    case 1:
        what = "delete";
        if (db.GetRecordCount() > 5)
            send(cmd::DeleteRecord);
        break;
    case 2:
        what = "paste";
        QGuiApplication::clipboard()->setText(QString("p%1\r\nq\r\n").arg(random() % 100));
        if (db.GetRecordCount() < 80)
            send(cmd::EditPaste);
        break;
    case 3:
    case 4: {
        what = "type";
        if (QWidget *w = QApplication::focusWidget()) {
            QTest::keyClicks(w, QString::number(random() % 1000));
            QTest::keyClick(w, Qt::Key_Tab);
        }
        break;
    }
    case 5:
        what = "mark all / unmark all";
        send(random() % 2 ? cmd::MarkAll : cmd::UnmarkAll);
        break;
    case 6:
        what = "next / previous record";
        send(random() % 2 ? cmd::NextRecord : cmd::PreviousRecord);
        break;
    case 7:
        what = "switch presentation";
        send(cmd::SwitchView);
        break;
    case 8:
        what = "new window";
        if (open.size() < 4)
            send(cmd::WindowNew);
        break;
    case 9:
        what = "close window";
        // Closes only when three or more windows are open, so two always remain and the document
        // that doc_ points to stays open.
        if (open.size() > 2)
            v->GetParentFrame()->close();
        break;
    case 10: {
        what = "sort";
        const SortKey off{SortKeyNotUsed, false};
        // Sorts by one of the two fields chosen at random; the other two keys are switched off.
        doc_->sortKeys = {SortKey{static_cast<int16_t>(random() % 2), random() % 2 == 0}, off, off};
        doc_->Sort();
        break;
    }
    case 11: {
        what = "mark matches";
        SearchSpec spec;
        spec.first.fieldIndex = static_cast<int16_t>(random() % 2);
        spec.first.text = std::to_string(random() % 10);
        spec.second.fieldIndex = -1;
        doc_->MarkMatches(spec, COMBINE_NONE);
        break;
    }
    }
    // Back in the event loop: posted events, deferred deletions included, are handled.
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletions waiting when called outside a running event loop,
    // so they are sent explicitly. Closed windows are then really gone before the checks and the
    // heap measurement.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SoakTest::randomCommandsKeepTheStoreWhole()
{
    // Every question is answered yes; no save is asked for (two windows stay open).
    SetMessageBoxHook([](const QString &, unsigned) { return IDYES; });
    fx_ = std::make_unique<Fixture>();
    QVERIFY(fx_->OpenFrame());

    {
        // The block ends the life of this document before the program opens the file it wrote.
        CTavirDoc seed;
        PersonList &db = seed.Database();
        db.InsertField(0, "Name");
        db.InsertField(1, "Ort");
        for (int r = 0; r < 30; ++r) {
            auto p = std::make_unique<Person>(2);
            // 37 and 30 have no common factor, so the names N0 to N29 each occur once but out of
            // order: N0, N7, N14 and so on. Sorting by name therefore has something to move.
            p->SetValue(0, "N" + std::to_string(r * 37 % 30));
            p->SetValue(1, "O" + std::to_string(r));
            db.AppendRecord(std::move(p));
        }
        QVERIFY(seed.OnSaveDocument(ToPath(files_.filePath("soak.tvx"))));
    }
    QVERIFY(fx_->app->OpenDocumentFile(files_.filePath("soak.tvx")));
    QVERIFY(fx_->lastView);
    doc_ = fx_->lastView->GetDocument();
    fx_->frame->SendCommand(cmd::WindowNew);
    QCOMPARE(views().size(), 2);

    // A fixed seed gives the same sequence of numbers in every run, so a step number in a failure
    // message can be reached again.
    std::mt19937 random(20261224);
    const int steps = 5000;
    const int measureFrom = 1000;
    size_t heapAtStart = 0;
    QString what;
    for (int i = 0; i < steps; ++i) {
        // The first 1000 steps let caches and buffers fill up; only the 4000 after them count
        // towards the growth.
        if (i == measureFrom)
            heapAtStart = heapInUse();
        step(random, what);
        const QString fault = storeFault(doc_->Database());
        QVERIFY2(fault.isEmpty(), qPrintable(QString("step %1 (%2): %3").arg(i).arg(what, fault)));
        for (CTavirView *v : views()) {
            QVERIFY2(v->GetDocument() == doc_, qPrintable(QString("step %1 (%2)").arg(i).arg(what)));
            const RecordPosition at = v->currentPosition();
            QVERIFY2(!at || holds(doc_->Database(), at),
                     qPrintable(QString("step %1 (%2): a window's current record is gone").arg(i).arg(what)));
        }
        QVERIFY(views().size() >= 2);
    }
    // Converted to signed values before subtracting, because the heap may have shrunk and an
    // unsigned difference would wrap to a huge number.
    const long grown = static_cast<long>(heapInUse()) - static_cast<long>(heapAtStart);
    // Records come and go (at most 80 of a few hundred bytes each); anything
    // kept per command would show as megabytes over this many steps.
    QVERIFY2(grown < 1024 * 1024, qPrintable(QString("the heap grew by %1 bytes").arg(grown)));

    // With the document marked as unchanged, closing the program has nothing to save. The message
    // hook is removed only afterwards, so it still answers during the shutdown.
    doc_->SetModifiedFlag(false);
    fx_.reset();
    SetMessageBoxHook({});
}

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
