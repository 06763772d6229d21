// What a screen reader sees of a database window, read through Qt's accessibility
// interfaces on the offscreen platform with an update handler recording every
// event. Groups: the list as a table (shape, cell and header texts, marks), the
// current cell after real key presses and clicks, the events of typing, marking
// and of records added and removed (also from a second window on the document),
// and the names of the form's boxes as the fields change and scroll.
#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <memory>
#include <vector>

#include "formats/updateHints.h"
#include "platform/codepage.h"
#include "tests/gui/grid_fixture.h"
#include "views/CRecordForm.h"

using namespace tavir;
using tavir::test::GridWindow;

namespace {

// What one accessibility event was about, copied while it was delivered.
struct SeenEvent {
    QAccessible::Event type = QAccessible::InvalidEvent;
    // Null for an event that was raised for an interface and not for a QObject. The name change of
    // a cell arrives that way, and the typing test looks for it with a null object.
    QObject *object = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    // A value that is no row and also differs from the -1 that the row formula in recordEvent
    // gives for the heading line.
    int row = -2;  // of a cell or row header, else -2
    int column = -2;
    QString name;
    // The type of change and the four bounds below are filled in only for a TableModelChanged
    // event.
    QAccessibleTableModelChangeEvent::ModelChangeType change{};
    int firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1;
    // Tells that the checked state changed, not whether it is now set.
    bool checkedChanged = false;
};

// Grows with each event until a test clears it. Many tests clear it just before the step they
// examine, so that events from opening and activating the window do not count.
std::vector<SeenEvent> seen;
// Whether the handler reads the names, as a screen reader does (a read moves
// the table's memory of the last record it looked up).
bool readNames = true;

void recordEvent(QAccessibleEvent *e)
{
    SeenEvent s;
    s.type = e->type();
    s.object = e->object();
    // An event can come without an interface; it is still recorded, with the default role and
    // position.
    if (QAccessibleInterface *iface = e->accessibleInterface()) {
        s.role = iface->role();
        if (readNames)
            s.name = iface->text(QAccessible::Name);
        if (QAccessibleTableCellInterface *cell = iface->tableCellInterface()) {
            s.row = cell->rowIndex();
            s.column = cell->columnIndex();
        }
        // A row header's row is worked out from its child index, since each line of the table
        // holds one header followed by its cells. With 3 columns a line has 4 children, so the
        // header of record 3 is child 12 and 12 / 4 - 1 gives row 2. The -1 takes off the line of
        // column headers.
        if (s.role == QAccessible::RowHeader && iface->parent())
            s.row = iface->parent()->indexOfChild(iface) / (iface->parent()->tableInterface()->columnCount() + 1) - 1;
    }
    if (e->type() == QAccessible::TableModelChanged) {
        // The event type guarantees the class, so the static cast is valid.
        auto *m = static_cast<QAccessibleTableModelChangeEvent *>(e);
        s.change = m->modelChangeType();
        s.firstRow = m->firstRow();
        s.lastRow = m->lastRow();
        s.firstColumn = m->firstColumn();
        s.lastColumn = m->lastColumn();
    }
    // changedStates() is a mask of the states that changed, so the flag is true for marking as
    // well as for unmarking.
    if (e->type() == QAccessible::StateChanged)
        s.checkedChanged = static_cast<QAccessibleStateChangeEvent *>(e)->changedStates().checked;
    seen.push_back(s);
}

// The database of the list cases: three fields whose names carry mnemonics,
// four records with Windows-1252 text; record 2 is marked.
void fillTable(PersonList &db)
{
    // A single ampersand marks the mnemonic and a doubled one stands for a real ampersand, so the
    // expected headers are "Name", "A&B" and "Ort".
    const char *names[] = {"&Name", "A&&B", "Ort"};
    const char *values[4][3] = {{"M\xFC"
                                 "ller",
                                 "\x80 5", "K\xF6ln"},
                                {"Stra\xDF"
                                 "e",
                                 "", "Ulm"},
                                {"r3c1", "r3c2", "r3c3"},
                                {"r4c1", "r4c2", "r4c3"}};
    // The fields come first, so that each Person below, made with three values, matches the field
    // count.
    for (int f = 0; f < 3; ++f)
        db.InsertField(f, names[f]);
    for (auto &row : values) {
        auto p = std::make_unique<Person>(3);
        for (int f = 0; f < 3; ++f)
            p->SetValueKeepTime(f, row[f]);
        db.AppendRecord(std::move(p));
    }
    // FindIndex counts from 0, so index 1 is the second record.
    db.ToggleMark(db.FindIndex(1));
}

// Qt creates the interface on the first query, keeps it and owns it. Callers must not delete it,
// and later queries for the same widget give the same pointer, which the comparisons in these
// tests rely on.
QAccessibleInterface *tableOf(GridWindow &w)
{
    return QAccessible::queryAccessibleInterface(w.grid().widget());
}

QString cellText(GridWindow &w, int row, int column)
{
    QAccessibleInterface *cell = tableOf(w)->tableInterface()->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("<none>");
}

// The row and column of the focused cell that the table reports, (-1, -1) for none.
QPoint focusedCell(GridWindow &w)
{
    // The focused child need not be a cell. While a cell is being edited it is the editor, which
    // has no cell interface, and the result is (-1, -1).
    QAccessibleInterface *f = tableOf(w)->focusChild();
    QAccessibleTableCellInterface *cell = f ? f->tableCellInterface() : nullptr;
    return cell ? QPoint(cell->columnIndex(), cell->rowIndex()) : QPoint(-1, -1);
}

// The last event of type about obj, or null.
const SeenEvent *lastEvent(QAccessible::Event type, QObject *obj)
{
    // The result points into seen, so it is valid only until the next event is recorded or the
    // list is cleared.
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
        if (it->type == type && it->object == obj)
            return &*it;
    return nullptr;
}

// Cell focus is announced only while the list has the focus in an active window, so tests that
// count focus events call this first. A QVERIFY that fails here marks the test as failed but
// returns only from this helper.
void activate(GridWindow &w)
{
    QWidget *top = w.grid().widget()->window();
    top->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(top));
    w.grid().widget()->setFocus();
    // Delivers the pending focus events now, so that a later seen.clear() removes them.
    QApplication::processEvents();
    QVERIFY(w.grid().widget()->hasFocus());
}

// A window that owns one form, as the database window does.
class FormHost : public QWidget, public PresentationHost, public DocumentObserver {
public:
    explicit FormHost(CTavirDoc &doc) : doc_(doc)
    {
        // Makes the document send its updates to OnUpdate, which hands them on to the form. That
        // is how the boxes learn of renamed and removed fields.
        doc_.AddView(this);
        form = new CRecordForm(*this, this);
        // The numbers in the cursor start at 1, unlike the rows and columns of the accessible
        // table. Without records the cursor keeps its default value.
        if (doc.Database().GetRecordCount() > 0)
            cursor_ = {1, 1, doc.Database().GetHeadPosition()};
    }
    // Leaves the document's list before any part of the host is torn down, so that no update
    // reaches a half-destroyed object. The document has to outlive the host; the tests declare it
    // first.
    ~FormHost() override { doc_.RemoveView(this); }
    CTavirDoc &document() override { return doc_; }
    ViewCursor &cursor() override { return cursor_; }
    DocumentObserver *self() override { return this; }
    void setStatusText(const QString &) override {}
    int acceleratorCommand(const QKeyEvent &) const override { return 0; }
    // A navigation command goes straight to the form, which moves the cursor it shares with this
    // host.
    void runCommand(int id) override { form->navigate(id); }
    QFont formFont() const override { return QFont(); }
    QFont gridFont() const override { return QFont(); }
    bool threeD() const override { return true; }
    void OnUpdate(DocumentObserver *sender, long lHint, long hint) override { form->update(sender, lHint, hint); }
    // Qt delivers the resize event of a hidden widget when it is shown, so form has been set by
    // the constructor before it is used here.
    void resizeEvent(QResizeEvent *) override { form->setGeometry(rect()); }

    CRecordForm *form = nullptr;

private:
    CTavirDoc &doc_;
    ViewCursor cursor_;
};

QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests, and if a check fails here Qt Test runs none of them.
    void initTestCase()
    {
        QAccessible::installUpdateHandler(recordEvent);
        // As the desktop's accessibility bridge does when a screen reader starts.
        QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration();
        // A platform plugin may come without accessibility support, so the pointer is tested
        // before it is used.
        QVERIFY(platform && platform->accessibility());
        platform->accessibility()->setActive(true);
        QVERIFY(QAccessible::isActive());
    }

    // Runs before each test and each data row. It also sets readNames back, which one test turns
    // off, even when that test stops early on a failed check.
    void init()
    {
        seen.clear();
        readNames = true;
    }

    // --- the list as a table

    void tableHasOneRowPerRecordAndOneColumnPerField()
    {
        GridWindow w;
        fillTable(w.db());
        w.open();
        QAccessibleInterface *t = tableOf(w);
        QVERIFY(t);
        QCOMPARE(t->role(), QAccessible::Table);
        QAccessibleTableInterface *table = t->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->columnCount(), 3);
        // The corner and the column headers, then each record's header and cells.
        QCOMPARE(t->childCount(), 5 * 4);
        // One past the last row, one past the last column and a negative row all give null rather
        // than a cell.
        QCOMPARE(table->cellAt(4, 0), nullptr);
        QCOMPARE(table->cellAt(0, 3), nullptr);
        QCOMPARE(table->cellAt(-1, 0), nullptr);
        // child() and indexOfChild() must undo each other over the whole range. A reader walks the
        // table with them, and recordEvent takes a row from the index.
        for (int i = 0; i < t->childCount(); ++i) {
            QAccessibleInterface *c = t->child(i);
            QVERIFY2(c, qPrintable(QString::number(i)));
            QCOMPARE(t->indexOfChild(c), i);
            QCOMPARE(c->parent(), t);
        }
        QCOMPARE(t->child(t->childCount()), nullptr);
    }

    void cellsReadTheValuesAsTheListShowsThem_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        QTest::newRow("umlaut") << 0 << 0 << QStringLiteral("Müller");
        // The value starts with byte 80, which is the euro sign in Windows-1252; taken as Latin-1
        // it would be a control character.
        QTest::newRow("euro sign of Windows-1252") << 0 << 1 << QStringLiteral("€ 5");
        QTest::newRow("sharp s") << 1 << 0 << QStringLiteral("Straße");
        // An empty value still has a cell; only its name is empty.
        QTest::newRow("empty value") << 1 << 1 << QString();
        QTest::newRow("last record, last field") << 3 << 2 << QStringLiteral("r4c3");
    }
    void cellsReadTheValuesAsTheListShowsThem()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, name);
        GridWindow w;
        fillTable(w.db());
        w.open();
        QAccessibleInterface *cell = tableOf(w)->tableInterface()->cellAt(row, column);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), name);
        QAccessibleTableCellInterface *ci = cell->tableCellInterface();
        QVERIFY(ci);
        QCOMPARE(ci->rowIndex(), row);
        QCOMPARE(ci->columnIndex(), column);
        // The cell leads back to the very interface the widget has, not to an equal copy.
        QCOMPARE(ci->table(), tableOf(w));
    }

    void headersNameFieldsRecordNumbersAndMarks_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("columnHeader");
        QTest::addColumn<QString>("rowHeader");
        QTest::addColumn<bool>("marked");
        // Row headers are the record numbers, counted from 1, while the row index counts from 0:
        // row 0 is "1" and row 3 is "4".
        QTest::newRow("mnemonic dropped") << 0 << 0 << "Name"
                                          << "1" << false;
        QTest::newRow("doubled ampersand kept once, marked record") << 1 << 1 << "A&B"
                                                                    << "2" << true;
        QTest::newRow("plain name") << 3 << 2 << "Ort"
                                    << "4" << false;
    }
    void headersNameFieldsRecordNumbersAndMarks()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, columnHeader);
        QFETCH(QString, rowHeader);
        QFETCH(bool, marked);
        GridWindow w;
        fillTable(w.db());
        w.open();
        QAccessibleTableCellInterface *cell = tableOf(w)->tableInterface()->cellAt(row, column)->tableCellInterface();
        const QList<QAccessibleInterface *> ch = cell->columnHeaderCells();
        const QList<QAccessibleInterface *> rh = cell->rowHeaderCells();
        QCOMPARE(ch.size(), 1);
        QCOMPARE(rh.size(), 1);
        QCOMPARE(ch[0]->role(), QAccessible::ColumnHeader);
        QCOMPARE(ch[0]->text(QAccessible::Name), columnHeader);
        QCOMPARE(tableOf(w)->tableInterface()->columnDescription(column), columnHeader);
        QCOMPARE(rh[0]->role(), QAccessible::RowHeader);
        QCOMPARE(rh[0]->text(QAccessible::Name), rowHeader);
        // A row header can be checked whether its record is marked or not, and checked follows the
        // mark.
        QVERIFY(rh[0]->state().checkable);
        QCOMPARE(bool(rh[0]->state().checked), marked);
        // The mark is spelled out in the description as well, and that text is empty for an
        // unmarked record.
        QCOMPARE(rh[0]->text(QAccessible::Description), marked ? QStringLiteral("markiert") : QString());
        // The corner names the row-number column.
        QCOMPARE(tableOf(w)->child(0)->text(QAccessible::Name), QStringLiteral("Nr."));
    }

    void cellsOutsideTheWindowAreOffscreenAndHitTestingFindsDrawnOnes()
    {
        GridWindow w;
        // Five fields and 200 records, far more than fit. Each value names its own place counted
        // from 1, so row 150, column 0 holds "r151c1".
        test::FillDatabase(w.db(), 5, 200);
        w.open({400, 300});
        const GridScrollState &s = w.grid().state();
        QAccessibleTableInterface *table = tableOf(w)->tableInterface();
        // A cell out of view still exists and can be read. Only its rectangle is empty, since it
        // is not drawn anywhere.
        QAccessibleInterface *far = table->cellAt(150, 0);
        QVERIFY(far->state().offscreen);
        QVERIFY(far->rect().isEmpty());
        QCOMPARE(far->text(QAccessible::Name), QStringLiteral("r151c1"));
        QAccessibleInterface *near = table->cellAt(1, 1);
        QVERIFY(!near->state().offscreen);
        const QRect r = near->rect();
        // The scroll state counts the number column and the heading line as 0, so cell (1, 1) of
        // the table is column 2, row 2 there. Half a width and half a height more give its middle.
        const QPoint local(s.columnLeft(2) + s.columnWidth(2) / 2, s.rowTop(2) + s.rowUnit() / 2);
        // Accessible rectangles are in screen coordinates, so the point in the viewport has to be
        // mapped first.
        QVERIFY(r.contains(w.viewport()->mapToGlobal(local)));
        QCOMPARE(tableOf(w)->childAt(r.center().x(), r.center().y()), near);
        // Half a row below the top edge lies in the heading line, so the same x now finds the
        // header of the second field.
        const QPoint header = w.viewport()->mapToGlobal(QPoint(local.x(), s.rowUnit() / 2));
        QCOMPARE(tableOf(w)->childAt(header.x(), header.y())->text(QAccessible::Name), QStringLiteral("F2"));
    }

    // --- the current cell

    void focusedCellFollowsTheKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QPoint>("cell");  // x = column, y = row
        // With no key pressed the first cell is already current, once the list has the focus.
        QTest::newRow("none") << QList<int>{} << QPoint(0, 0);
        QTest::newRow("down") << QList<int>{Qt::Key_Down} << QPoint(0, 1);
        QTest::newRow("down, right") << QList<int>{Qt::Key_Down, Qt::Key_Right} << QPoint(1, 1);
        QTest::newRow("right, right, left") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << QPoint(1, 0);
        QTest::newRow("end") << QList<int>{Qt::Key_End} << QPoint(4, 0);
        // Forty rows do not fit into a window 300 pixels high, so the list has to scroll, and the
        // reported row must still be the record's and not the one on the screen.
        QTest::newRow("down past the window") << QList<int>(40, Qt::Key_Down) << QPoint(0, 40);
    }
    void focusedCellFollowsTheKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QPoint, cell);
        GridWindow w;
        test::FillDatabase(w.db(), 5, 60);
        w.open({400, 300});
        activate(w);
        // Drops the events from opening and activating the window; otherwise the count of focus
        // events below would not match the keys.
        seen.clear();
        for (int k : keys)
            QTest::keyClick(w.grid().widget(), Qt::Key(k));
        QCOMPARE(focusedCell(w), cell);
        QAccessibleInterface *focused = tableOf(w)->focusChild();
        QVERIFY(focused->state().focused);
        QVERIFY(focused->state().selected);
        // The selection consists of just the current cell, and it is the same interface that
        // focusChild() returns.
        QCOMPARE(tableOf(w)->tableInterface()->selectedCells(), QList<QAccessibleInterface *>{focused});
        QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("r%1c%2").arg(cell.y() + 1).arg(cell.x() + 1));
        // Every move was announced, the last one naming the cell now current.
        if (!keys.isEmpty()) {
            const SeenEvent *e = lastEvent(QAccessible::Focus, w.grid().widget());
            QVERIFY(e);
            QCOMPARE(QPoint(e->column, e->row), cell);
            QCOMPARE(e->role, QAccessible::Cell);
            int focusEvents = 0;
            for (const SeenEvent &s : seen)
                focusEvents += s.type == QAccessible::Focus && s.object == w.grid().widget();
            // Each key in the rows above moves the cell, so there must be one focus event per key,
            // neither a missing one nor a repeated one.
            QCOMPARE(focusEvents, int(keys.size()));
        }
    }

    void clickMovesTheFocusedCell()
    {
        GridWindow w;
        test::FillDatabase(w.db(), 5, 30);
        w.open({500, 300});
        activate(w);
        const GridScrollState &s = w.grid().state();
        seen.clear();
        // Column 3 and row 4 of the scroll state are column 2 and row 3 of the table, because the
        // state counts the number column and the heading line. The 3 pixels keep the click clear
        // of the column's left edge.
        QTest::mouseClick(w.viewport(), Qt::LeftButton, {}, QPoint(s.columnLeft(3) + 3, s.rowTop(4) + s.rowUnit() / 2));
        QCOMPARE(focusedCell(w), QPoint(2, 3));
        const SeenEvent *e = lastEvent(QAccessible::Focus, w.grid().widget());
        QVERIFY(e);
        QCOMPARE(QPoint(e->column, e->row), QPoint(2, 3));
    }

    void inactiveListSelectsButDoesNotClaimTheFocus()
    {
        GridWindow w;
        test::FillDatabase(w.db(), 3, 10);
        w.open();
        // A second window takes the activation away, so the list is visible but without the focus.
        QLineEdit elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        seen.clear();
        // Moves the row by a direct call, since key input belongs to the other window.
        w.grid().nextRow();
        // Without the focus the list reports no focused cell but still one selected cell, and it
        // announces the move as a selection. A focus event here would pull a screen reader away
        // from the window in use.
        QCOMPARE(focusedCell(w), QPoint(-1, -1));
        QCOMPARE(tableOf(w)->tableInterface()->selectedCellCount(), 1);
        QVERIFY(!lastEvent(QAccessible::Focus, w.grid().widget()));
        const SeenEvent *sel = lastEvent(QAccessible::Selection, w.grid().widget());
        QVERIFY(sel);
        QCOMPARE(QPoint(sel->column, sel->row), QPoint(0, 1));
    }

    // --- changes

    void typingIsAnnouncedAsADataChangeOfTheCell()
    {
        GridWindow w;
        test::FillDatabase(w.db(), 3, 10);
        w.open();
        activate(w);
        // One key down and one to the right lead to row 1, column 1, the cell named in the checks
        // below.
        QTest::keyClick(w.grid().widget(), Qt::Key_Down);
        QTest::keyClick(w.grid().widget(), Qt::Key_Right);
        seen.clear();
        QTest::keyClicks(w.grid().widget(), "Xy");
        QVERIFY(w.grid().cellEditor());
        // The editor is named after the cell's field.
        QCOMPARE(accessibleName(w.grid().cellEditor()), QStringLiteral("F2"));
        // While the editor is open it is the table's focused child, in place of the cell.
        QCOMPARE(tableOf(w)->focusChild(), QAccessible::queryAccessibleInterface(w.grid().cellEditor()));
        const SeenEvent *e = lastEvent(QAccessible::TableModelChanged, w.grid().widget());
        QVERIFY(e);
        QCOMPARE(e->change, QAccessibleTableModelChangeEvent::DataChanged);
        // The change covers a single cell: first and last row are both 1, and so are the columns.
        QCOMPARE(QList<int>({e->firstRow, e->lastRow, e->firstColumn, e->lastColumn}), QList<int>({1, 1, 1, 1}));
        // The table reads the typed text while the editor is still open.
        QCOMPARE(cellText(w, 1, 1), QStringLiteral("Xy"));
        // The cell was read when it got the focus: its reader hears of the new name.
        const SeenEvent *renamed = lastEvent(QAccessible::NameChanged, nullptr);
        QVERIFY(renamed);
        QCOMPARE(QPoint(renamed->column, renamed->row), QPoint(1, 1));
        QCOMPARE(renamed->name, QStringLiteral("Xy"));
        // Enter closes the editor: the cell has the focus again.
        seen.clear();
        // Sent to the widget that has the focus, which is the editor here. The clear before it
        // makes sure that only focus events from the closing are found.
        QTest::keyClick(w.grid().widget()->focusWidget(), Qt::Key_Return);
        // Waits with the event loop running until the cell's focus event has come. The role is
        // tested too, because the focus event of the list itself has the same type and object.
        QTRY_VERIFY(lastEvent(QAccessible::Focus, w.grid().widget()) &&
                    lastEvent(QAccessible::Focus, w.grid().widget())->role == QAccessible::Cell);
        // The list's own focus event came first; the cell's is the last of all.
        const SeenEvent *f = lastEvent(QAccessible::Focus, w.grid().widget());
        QCOMPARE(seen.back().type, QAccessible::Focus);
        QCOMPARE(seen.back().role, QAccessible::Cell);
        QCOMPARE(QPoint(f->column, f->row), QPoint(1, 1));
        QCOMPARE(f->name, QStringLiteral("Xy"));
    }

    void anotherWindowsTypingAndMarkingReachTheTable()
    {
        GridWindow a;
        test::FillDatabase(a.db(), 3, 10);
        a.open();
        // Both windows show one document, so what is typed in b has to be announced by the table
        // of a as well.
        GridWindow b(a.sharedDocument());
        b.open();
        // A client has read record 3's header in window a.
        QVERIFY(
            !tableOf(a)->tableInterface()->cellAt(2, 0)->tableCellInterface()->rowHeaderCells()[0]->state().checked);
        activate(b);
        QTest::keyClick(b.grid().widget(), Qt::Key_Down);
        QTest::keyClick(b.grid().widget(), Qt::Key_Down);
        seen.clear();
        QTest::keyClicks(b.grid().widget(), "Q");
        const SeenEvent *e = lastEvent(QAccessible::TableModelChanged, a.grid().widget());
        QVERIFY(e);
        QCOMPARE(e->change, QAccessibleTableModelChangeEvent::DataChanged);
        // Two keys down from the first record lead to row 2. Window a reports that cell although
        // its own current cell has not moved.
        QCOMPARE(QList<int>({e->firstRow, e->firstColumn}), QList<int>({2, 0}));
        QCOMPARE(cellText(a, 2, 0), QStringLiteral("Q"));
        // Closes the editor, so that the next key is a command for the list and not text in the
        // cell.
        QTest::keyClick(b.grid().widget()->focusWidget(), Qt::Key_Return);
        seen.clear();
        // The plus key of the keypad toggles the mark of the current record; the modifier tells it
        // from a plus typed as text.
        QTest::keyClick(b.grid().widget(), Qt::Key_Plus, Qt::KeypadModifier);
        // The row header of record 3 changed its checked state, once in each window.
        int stateEvents = 0;
        // Looks at all state events and not only the last, so that a wrong row or another state in
        // either window is noticed.
        for (const SeenEvent &s : seen) {
            if (s.type != QAccessible::StateChanged)
                continue;
            ++stateEvents;
            QVERIFY(s.checkedChanged);
            QCOMPARE(s.role, QAccessible::RowHeader);
            QCOMPARE(s.row, 2);
        }
        // One event for each of the two windows, not one for the document.
        QCOMPARE(stateEvents, 2);
        for (GridWindow *w : {&a, &b})
            QVERIFY(tableOf(*w)
                        ->tableInterface()
                        ->cellAt(2, 0)
                        ->tableCellInterface()
                        ->rowHeaderCells()[0]
                        ->state()
                        .checked);
    }

    void insertedAndRemovedRecordsResetTheTable()
    {
        GridWindow w;
        test::FillDatabase(w.db(), 3, 10);
        w.open();
        // Fetched once and used to the end: the table keeps its interface when it announces a
        // reset.
        QAccessibleTableInterface *table = tableOf(w)->tableInterface();
        // Cells near and far are read first, so that lookups have something to remember.
        QCOMPARE(cellText(w, 0, 0), QStringLiteral("r1c1"));
        QCOMPARE(cellText(w, 6, 0), QStringLiteral("r7c1"));
        seen.clear();
        // Reading names in the handler would look up records during the change and move the
        // table's memory, and a stale memory would then go unnoticed by the checks below.
        readNames = false;
        CTavirDoc &doc = w.document();
        // The new record goes in front of the one at index 3 and takes row 3 itself. The callback
        // puts the cursor on it, as number 4 counted from 1.
        doc.InsertRecord(nullptr, w.db().FindIndex(3), [&](RecordPosition added) { w.cursor() = {4, 1, added}; });
        const SeenEvent *e = lastEvent(QAccessible::TableModelChanged, w.grid().widget());
        QVERIFY(e);
        QCOMPARE(e->change, QAccessibleTableModelChangeEvent::ModelReset);
        QCOMPARE(table->rowCount(), 11);
        // Eleven records and the heading line, each with a header and three cells.
        QCOMPARE(tableOf(w)->childCount(), 12 * 4);
        // Row 6 was read last, then record 7; the insertion moved record 6 into it.
        QCOMPARE(cellText(w, 6, 0), QStringLiteral("r6c1"));
        QCOMPARE(cellText(w, 3, 0), QString());
        QCOMPARE(cellText(w, 4, 0), QStringLiteral("r4c1"));
        QCOMPARE(cellText(w, 7, 0), QStringLiteral("r7c1"));
        QCOMPARE(cellText(w, 10, 2), QStringLiteral("r10c3"));
        QCOMPARE(tableOf(w)->tableInterface()->cellAt(6, 0)->tableCellInterface()->rowHeaderCells()[0]->text(
                     QAccessible::Name),
                 QStringLiteral("7"));
        // Removing the record just read: what follows moves up.
        QCOMPARE(cellText(w, 5, 1), QStringLiteral("r5c2"));
        seen.clear();
        // After the insertion the rows are r1, r2, r3, the new one, r4, r5, r6, so index 5 is r5.
        // Once it is gone, r6 takes row 5 and the cursor is set to number 6.
        doc.DeleteRecord(nullptr, w.db().FindIndex(5), [&](RecordPosition next) { w.cursor() = {6, 1, next}; });
        e = lastEvent(QAccessible::TableModelChanged, w.grid().widget());
        QVERIFY(e);
        QCOMPARE(e->change, QAccessibleTableModelChangeEvent::ModelReset);
        QCOMPARE(table->rowCount(), 10);
        QCOMPARE(cellText(w, 5, 1), QStringLiteral("r6c2"));
        QCOMPARE(cellText(w, 9, 1), QStringLiteral("r10c2"));
        // Row 10 existed before the removal and must no longer give a cell.
        QCOMPARE(table->cellAt(10, 0), nullptr);
    }

    void renamedFieldsRenameTheColumnHeaders()
    {
        GridWindow w;
        test::FillDatabase(w.db(), 3, 4);
        w.open();
        QCOMPARE(tableOf(w)->tableInterface()->columnDescription(1), QStringLiteral("F2"));
        CTavirDoc &doc = w.document();
        // The fields are changed directly in the database, so the two document calls have to
        // enclose the changes; FieldsChanged is what tells the views.
        doc.BeginFieldsChange();
        w.db().SetFieldName(1, "&Telefon");
        w.db().RemoveField(2);
        doc.FieldsChanged();
        QCOMPARE(tableOf(w)->tableInterface()->columnCount(), 2);
        QCOMPARE(tableOf(w)->tableInterface()->columnDescription(1), QStringLiteral("Telefon"));
        // Four records and the heading line, each with a header and now two cells: 5 * 3 = 15.
        QCOMPARE(tableOf(w)->childCount(), 5 * 3);
        QVERIFY(lastEvent(QAccessible::TableModelChanged, w.grid().widget()));
    }

    void listWithoutRecordsHasOnlyItsHeaders()
    {
        GridWindow w;
        test::FillDatabase(w.db(), 2, 0);
        w.open();
        activate(w);
        QAccessibleInterface *t = tableOf(w);
        QCOMPARE(t->tableInterface()->rowCount(), 0);
        // The corner and two column headers are all that is left, so child 2 is the header of the
        // second field.
        QCOMPARE(t->childCount(), 3);
        QCOMPARE(t->child(2)->text(QAccessible::Name), QStringLiteral("F2"));
        QCOMPARE(t->focusChild(), nullptr);
        QCOMPARE(t->tableInterface()->selectedCellCount(), 0);
        // With no record to go to, the key must not create a current cell.
        QTest::keyClick(w.grid().widget(), Qt::Key_Down);
        QCOMPARE(t->focusChild(), nullptr);
    }

    // --- the form

    void formBoxesAreNamedAfterTheirFields()
    {
        CTavirDoc doc;
        PersonList &db = doc.Database();
        const char *names[] = {"&Vorname", "A&&B", "Ort", "PLZ", "Tel"};
        for (int f = 0; f < 5; ++f)
            db.InsertField(f, names[f]);
        // One record with five empty values, so that the host's cursor has a record to stand on.
        db.AppendRecord(std::make_unique<Person>(5));
        FormHost host(doc);
        const QFontMetrics fm(host.formFont());
        // Sized from the font, so that there is room for all five boxes whatever font the machine
        // has.
        host.resize(40 * fm.maxWidth(), 40 * fm.height());
        host.show();
        host.form->initialise();
        const QStringList expected = {"Vorname", "A&B", "Ort", "PLZ", "Tel"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(accessibleName(host.form->editBox(i)), expected[i]);
        QCOMPARE(accessibleName(host.form->markBox()), QStringLiteral("Markierung"));

        // Renaming a field and removing the last one.
        doc.BeginFieldsChange();
        // Field names are Windows-1252 like the values, and the ampersand is dropped from the
        // accessible name. The literal is split because the "e" would otherwise be read as part of
        // the hex escape.
        db.SetFieldName(1, "&Stra\xDF"
                           "e");
        db.RemoveField(4);
        doc.FieldsChanged();
        QCOMPARE(accessibleName(host.form->editBox(1)), QStringLiteral("Straße"));
        QCOMPARE(accessibleName(host.form->editBox(0)), QStringLiteral("Vorname"));
        // The form may drop the box of the removed field or keep it for later use. If it keeps it,
        // the old name "Tel" must be gone.
        if (QLineEdit *past = host.form->editBox(4))
            QCOMPARE(accessibleName(past), QString());
    }

    void scrolledFormBoxesTakeTheNamesOfTheFieldsTheyShow()
    {
        CTavirDoc doc;
        PersonList &db = doc.Database();
        for (int f = 0; f < 30; ++f)
            db.InsertField(f, "&Feld" + std::to_string(f + 1));
        db.AppendRecord(std::make_unique<Person>(30));
        FormHost host(doc);
        const QFontMetrics fm(host.formFont());
        // Room for about 16 lines, which is too few for 30 fields whatever the font, so some stay
        // hidden.
        host.resize(40 * fm.maxWidth(), 16 * (fm.height() + std::max(0, fm.leading()) + 2));
        host.show();
        host.form->initialise();
        // The two checks make sure that there is something to scroll to and that boxes 0 and 1
        // both exist.
        QVERIFY(host.form->hiddenFieldCount() > 0);
        QVERIFY(host.form->rowCount() >= 2);
        host.form->scrollFields(FieldScroll::LineDown);
        QCOMPARE(host.form->firstVisibleField(), 1);
        // After one line down, box i shows field 1 + i. The names count from 1, so box 0 now shows
        // the field at index 1, "Feld2". The boxes stay in place, and their names must change with
        // the fields.
        QCOMPARE(accessibleName(host.form->editBox(0)), QStringLiteral("Feld2"));
        QCOMPARE(accessibleName(host.form->editBox(1)), QStringLiteral("Feld3"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
