/*
 * Shows the records of a database as a scrolling table and lets the user move through it, mark
 * records and edit the current cell in place. Positions, sizes and the current cell live in
 * state_, which works on the host's cursor; a movement changes state_ first, then showCursor() and
 * applyEffects() turn the result into scrolled pixels, repaint requests and a moved cell frame.
 * Drawing itself happens in paint(), which composes the rows one by one in an off-screen strip.
 * The cell editor stores its text in the current cell at each change, so it has to be closed
 * before another cell becomes current.
 */
#include "views/CRecordGrid.h"

#include <bitset>

#include "views/GridAccessible.h"
#include "views/GridCanvas.h"
#include "views/gridGeometry.h"
#include "views/recordStatus.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <ctime>

#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "platform/codepage.h"
#include "resources/commandIds.h"
#include "resources/strings/stringTable.h"

namespace tavir {

namespace {

// The list's keys as the accelerator table maps them, for a host that has none.
int builtInCommand(const QKeyEvent &e)
{
    // The keypad modifier is masked out, so the arrows of the keypad count as well. Any of the
    // three modifiers disables a plain key, and Ctrl must be alone: Ctrl+Shift+PageUp gives 0.
    const auto mods = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    switch (e.key()) {
    case Qt::Key_Up: return mods ? 0 : cmd::LineUp;
    case Qt::Key_Down: return mods ? 0 : cmd::LineDown;
    case Qt::Key_PageUp: return ctrl ? cmd::PreviousRecord : mods ? 0 : cmd::PageUp;
    case Qt::Key_PageDown: return ctrl ? cmd::NextRecord : mods ? 0 : cmd::PageDown;
    // Home and End without Ctrl give 0 here and reach keyDown(), where they move between columns.
    case Qt::Key_Home: return ctrl ? cmd::FirstRecord : 0;
    case Qt::Key_End: return ctrl ? cmd::LastRecord : 0;
    case Qt::Key_Return:
    case Qt::Key_Enter: return mods ? 0 : cmd::EnterKey;
    // The '+' of the main keyboard gives 0, so it can be typed into a cell.
    case Qt::Key_Plus: return (e.modifiers() & Qt::KeypadModifier) && !mods ? cmd::PlusKey : 0;
    default: return 0;
    }
}

int commandFor(PresentationHost &host, const QKeyEvent &e)
{
    // The host's own table wins; the built-in keys fill in wherever it returns 0.
    const int cmd = host.acceleratorCommand(e);
    return cmd ? cmd : builtInCommand(e);
}

}  // namespace

int CRecordGrid::commandForKey(const QKeyEvent &key) const
{
    return commandFor(host_, key);
}

CRecordGrid::CRecordGrid(PresentationHost &host, QWidget *parent)
    : host_(host), state_(host.cursor()), canvas_(new GridCanvas(*this, parent))
{
    // The list is painted on the view: focus given to the view goes to the grid.
    if (parent)
        parent->setFocusProxy(canvas_);
}

CRecordGrid::~CRecordGrid()
{
    // A focus proxy that has been replaced in the meantime is left alone.
    if (QWidget *parent = canvas_->parentWidget(); parent && parent->focusProxy() == canvas_)
        parent->setFocusProxy(nullptr);
    delete canvas_;  // the editor is the canvas's child
}

QWidget *CRecordGrid::widget()
{
    return canvas_;
}

QAbstractScrollArea *CRecordGrid::scrollArea() const
{
    return canvas_;
}

PersonList *CRecordGrid::store() const
{
    return state_.store();
}

void CRecordGrid::measure()
{
    const QFont font = host_.gridFont();
    // resize() measures each time it runs, so the glyphs are rebuilt only for the first font and
    // after a change of font.
    const bool changed = !glyphsBuilt_ || !(font == gridFontObject_);
    gridFontObject_ = font;
    const QFontMetrics fm(gridFontObject_);
    leading_ = std::max(0, fm.leading());
    // The units are the sizes that state_ computes columns and rows from. An average width of 7, a
    // height of 16 and no leading give 11 and 22.
    state_.setUnits(fm.averageCharWidth() + 4, fm.height() + leading_ + 6);
    if (changed) {
        glyphs_.build(gridFontObject_);
        glyphsBuilt_ = true;
    }
}

void CRecordGrid::initialise()
{
    // The order matters: update() and resize() work out rows and columns from the store and from
    // the units that measure() sets.
    state_.setStore(&host_.document().Database());
    measure();
    update(nullptr, 0, HINT_REFRESH);
    resize(false);
    // Entering the list from the form (whose box had the focus) or opening a
    // window: the keys come to the grid.
    QWidget *focus = QApplication::focusWidget();
    QWidget *view = canvas_->parentWidget();
    // Focus that lies outside this view is not taken away.
    if (!focus || focus == view || (view && view->isAncestorOf(focus)))
        canvas_->setFocus();
}

void CRecordGrid::relayout()
{
    resize(false);
}

void CRecordGrid::resize(bool minimized)
{
    // A minimized window has no useful size, so the layout it had is kept.
    if (minimized || !store())
        return;
    const QSize size = canvas_->viewport()->size();
    // The top-left cell becomes current: an open editor would go on writing
    // into it, so it closes (its text is stored already).
    if (cellEditor_)
        closeEditor(false);
    measure();
    state_.resize(size.width(), size.height());
    canvas_->viewport()->update();
    // The whole viewport is to be repainted, so the old frame needs no erasing; with an empty
    // rectangle updateFrame() takes any frame as new.
    frameShown_ = QRect();
    updateScrollBars();
    updateFrame();
}

void CRecordGrid::updateScrollBars()
{
    // Showing or hiding a bar resizes the window, which comes back here once.
    if (scrollBarDepth_ >= 2 || !store())
        return;
    ++scrollBarDepth_;
    const int records = store()->GetRecordCount();
    const int fields = store()->GetFieldCount();
    QScrollBar *v = canvas_->verticalScrollBar();
    QScrollBar *h = canvas_->horizontalScrollBar();
    // Keeps the changes of range and value below from being signalled like scrolling by the user.
    const QSignalBlocker bv(v), bh(h);
    // The value is the 0-based index of the top record, so the last one is records - 1. An empty
    // database gives 0 to 0.
    v->setRange(0, std::max(0, records - 1));
    // One row less than is shown, so that pages overlap. With topRecordIndex 10 and lastRowNumber
    // 30, rows 11 to 30 are shown and the step is 19.
    v->setPageStep(std::max(1, state_.lastRowNumber - state_.topRecordIndex - 1));
    v->setValue(state_.topRecordIndex);
    h->setRange(0, std::max(0, fields - 1));
    h->setPageStep(1);
    h->setValue(state_.firstVisibleColumn);
    canvas_->setVerticalScrollBarPolicy(state_.verticalBarVisible() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    canvas_->setHorizontalScrollBarPolicy(state_.horizontalBarVisible() ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAlwaysOff);
    --scrollBarDepth_;
}

// --- drawing ---------------------------------------------------------------

void CRecordGrid::paintHeader(int clipLeft, int clipRight)
{
    // Draws in strip coordinates, where y 0 is the top of the row. The text sits 3 pixels below
    // the top: no leading and an ascent of 12 put the baseline at 15.
    const PersonList &db = *store();
    const int W = state_.clientWidth();
    const int ru = state_.rowUnit();
    const int w0 = state_.numberColumnWidth();
    const int baseline = 3 + leading_ + glyphs_.ascent();
    StripPainter sp(strip_);
    sp.fill(clipLeft, 0, clipRight, ru, background_);
    if (clipLeft < w0)
        sp.cell3D(-1, -1, w0, ru, true);
    int left = w0;
    // firstVisibleColumn counts the columns scrolled away and c is 1-based, so 0 starts at column
    // 1. Past the last field the loop goes on with blank header cells up to the window's right
    // edge.
    for (int c = state_.firstVisibleColumn + 1; left <= W && left < clipRight; ++c) {
        const int w = state_.columnWidth(c);
        if (left + w > clipLeft) {
            sp.cell3D(left - 1, -1, left + w, ru, true);
            if (c <= db.GetFieldCount())
                sp.text(glyphs_, db.GetFieldLabel(c - 1), left + 3, baseline, left + 3, 3, left + w, ru - 3);
        }
        left += w;
    }
}

void CRecordGrid::paintRow(RecordPosition pos, int number, int h, int clipLeft, int clipRight)
{
    // A null pos stands for a row below the last record: it gets its background, number cell and
    // grid lines but no number or values.
    const PersonList &db = *store();
    const int W = state_.clientWidth();
    const int w0 = state_.numberColumnWidth();
    const int baseline = 3 + leading_ + glyphs_.ascent();
    StripPainter sp(strip_);
    sp.fill(clipLeft, 0, clipRight, h, background_);
    sp.hline(clipLeft, clipRight, h - 1, qRgb(128, 128, 128));
    if (clipLeft < w0) {
        const bool marked = pos && db.GetAt(pos).IsMarked();
        sp.cell3D(-1, -1, w0, h, !marked);
        if (pos) {
            // A pressed cell's number moves a pixel right and down with it.
            const int shift = marked ? 1 : 0;
            const std::string digits = std::to_string(number);
            const int right = w0 - 6;
            // The number is right-aligned 6 pixels before the column's edge. With w0 50 and digits
            // 14 wide it starts at 30, or at 31 when the record is marked.
            sp.text(glyphs_, digits, right - glyphs_.textWidth(digits) + shift, baseline + shift, 3, 3, right + shift,
                    h - 3);
        }
    }
    const Person *person = pos ? &db.GetAt(pos) : nullptr;
    const int fields = db.GetFieldCount();
    int left = w0;
    for (int c = state_.firstVisibleColumn + 1; left <= W && left < clipRight; ++c) {
        const int w = state_.columnWidth(c);
        if (left + w > clipLeft) {
            sp.vline(left + w - 1, 0, h, qRgb(128, 128, 128));
            // c is 1-based and Value() takes a 0-based index. The text is clipped 3 pixels inside
            // the cell, which keeps a long value off the grid line.
            if (person && c <= fields)
                sp.text(glyphs_, person->Value(c - 1), left + 3, baseline, left + 3, 3, left + w - 3, h - 3);
        }
        left += w;
    }
}

void CRecordGrid::paint(QPainter &p, const QRect &clip)
{
    paintedOnce_ = true;
    background_ = canvas_->palette().color(QPalette::Base).rgb();
    PersonList *db = store();
    if (!db) {
        p.fillRect(clip, QColor(background_));
        return;
    }
    const int W = state_.clientWidth(), H = state_.clientHeight();
    const int ru = state_.rowUnit();
    const int clipLeft = std::max(0, clip.left());
    const int clipRight = std::min(W, clip.left() + clip.width());
    const int clipBottom = clip.top() + clip.height();
    if (clipLeft >= clipRight)
        return;
    auto stripFor = [&](int h) {
        // The strip grows when needed and is not shrunk, so it may be larger than the row; the
        // drawImage calls therefore copy an explicit part of it.
        if (strip_.width() < W || strip_.height() < h)
            strip_ = QImage(std::max(W, strip_.width()), std::max(h, strip_.height()), QImage::Format_RGB32);
    };
    prepareGlyphs(clipRight, clipBottom);
    // Each row is drawn into the strip, then copied onto the window in one piece.
    if (clip.top() < ru) {
        stripFor(ru);
        paintHeader(clipLeft, clipRight);
        p.drawImage(QPoint(clipLeft, 0), strip_, QRect(clipLeft, 0, clipRight - clipLeft, ru));
    }
    const bool records = db->GetRecordCount() > 0;
    int top = ru;
    RecordPosition pos = records ? state_.topPosition : RecordPosition{};
    // Row heights are asked for record by record, so rows above the clip are still stepped through
    // to add up top. Once GetNext() has passed the last record, pos is null and blank rows fill
    // the window.
    for (int r = 1; top <= H && top < clipBottom; ++r) {
        const int h = state_.rowHeight(pos);
        if (top + h > clip.top()) {
            stripFor(h);
            paintRow(pos, state_.topRecordIndex + r, h, clipLeft, clipRight);
            p.drawImage(QPoint(clipLeft, top), strip_, QRect(clipLeft, 0, clipRight - clipLeft, h));
        }
        top += h;
        if (pos)
            db->GetNext(pos);
    }
    // Reached when the rows ended at the client height but the clip extends further down.
    if (top < clipBottom)
        p.fillRect(QRect(clipLeft, top, clipRight - clipLeft, clipBottom - top), QColor(background_));
    // The current cell's frame and a border drag's focus rectangle.
    const QRect frame = cursorRect();
    if (!frame.isEmpty() && frame.intersects(clip)) {
        p.setPen(QColor(128, 128, 128));
        p.setBrush(Qt::NoBrush);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the
        // -1.
        p.drawRect(frame.adjusted(0, 0, -1, -1));
    }
    if ((sizingRow_ || sizingColumn_) && dragRect_.intersects(clip)) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(dragRect_.adjusted(0, 0, -1, -1));
    }
}

// The glyphs of all text the paint draws (labels, numbers and values of the
// visible cells) are made in one go before it draws.
void CRecordGrid::prepareGlyphs(int clipRight, int clipBottom)
{
    // The limits of both walks follow those of paintHeader() and paintRow() and have to cover
    // whatever text they draw. They may stop at the last field and the last record, because the
    // blank cells beyond hold no text.
    const PersonList &db = *store();
    const int W = state_.clientWidth(), H = state_.clientHeight();
    const int ru = state_.rowUnit();
    const int fields = db.GetFieldCount();
    std::bitset<256> missing;
    // The digits are asked for as a set, which covers any record number.
    glyphs_.collectMissing("0123456789", missing);
    auto eachVisibleColumn = [&](auto &&visit) {
        int left = state_.numberColumnWidth();
        for (int c = state_.firstVisibleColumn + 1; left <= W && left < clipRight && c <= fields; ++c) {
            visit(c);
            left += state_.columnWidth(c);
        }
    };
    eachVisibleColumn([&](int c) { glyphs_.collectMissing(db.GetFieldLabel(c - 1), missing); });
    int top = ru;
    for (RecordPosition pos = db.GetRecordCount() > 0 ? state_.topPosition : RecordPosition{};
         pos && top <= H && top < clipBottom; db.GetNext(pos)) {
        const Person &person = db.GetAt(pos);
        eachVisibleColumn([&](int c) { glyphs_.collectMissing(person.Value(c - 1), missing); });
        top += state_.rowHeight(pos);
    }
    glyphs_.make(missing);
}

QRect CRecordGrid::cursorRect() const
{
    // An empty rectangle means that no frame is drawn: the view is not active, the editor covers
    // the cell, or there is no current cell. paint() and updateFrame() both rely on this.
    if (!cursorVisible_ || cellEditor_ || !state_.hasRecordsAndFields() || state_.cell().currentRecord < 1)
        return {};
    const GridRect g = state_.currentCellRect();
    if (g.right <= g.left || g.bottom <= g.top)
        return {};
    return toQRect(g);
}

QRect CRecordGrid::rowRect(int recordNumber) const
{
    // Record numbers are 1-based and topRecordIndex counts the records above the window. With 10
    // and a lastRowNumber of 30, record 11 is the first row shown, while 10 and 31 give an empty
    // rectangle.
    if (recordNumber <= state_.topRecordIndex || recordNumber > state_.lastRowNumber)
        return {};
    int top = state_.rowTop(recordNumber);
    RecordPosition p = store()->FindIndex(recordNumber - 1);
    return QRect(0, top, state_.clientWidth(), state_.rowHeight(p));
}

void CRecordGrid::updateFrame()
{
    // Sent before the comparison below, because the current cell can change while the frame's
    // rectangle stays the same.
    AccessibleCurrentCellChanged(*canvas_);
    // Repaints the frame where it was and where it is to be.
    const QRect wanted = cursorRect();
    if (wanted == frameShown_)
        return;
    QWidget *vp = canvas_->viewport();
    vp->update(outline(frameShown_));
    vp->update(outline(wanted));
    frameShown_ = wanted;
}

void CRecordGrid::hideCursor()
{
    // This only requests a repaint. paint() takes the frame from cursorRect(), so to keep it away
    // the caller must also clear cursorVisible_, as activate() does, or open the editor, as
    // character() does.
    canvas_->viewport()->update(outline(frameShown_));
    frameShown_ = QRect();
}

void CRecordGrid::applyEffects()
{
    QWidget *vp = canvas_->viewport();
    // The steps are taken even when a full repaint follows; they are then dropped, since the whole
    // viewport is drawn anew.
    const std::vector<ScrollStep> steps = state_.takeScrollSteps();
    if (state_.takeFullRepaint()) {
        vp->update();
        frameShown_ = QRect();
    } else {
        const int ru = state_.rowUnit();
        const int w0 = state_.numberColumnWidth();
        const QRect rows(0, ru, state_.clientWidth(), std::max(0, state_.clientHeight() - ru));
        const QRect columns(w0, 0, std::max(0, state_.clientWidth() - w0), state_.clientHeight());
        for (const ScrollStep &s : steps) {
            // Vertical steps leave the header in place, horizontal ones the number column.
            // frameShown_ moves with the pixels, so that updateFrame() erases the frame where it
            // now is: after a dy of -22, a frame at y 66 is looked for at 44.
            if (s.dy) {
                vp->scroll(0, s.dy, rows);
                frameShown_.translate(0, s.dy);
            }
            if (s.dx) {
                vp->scroll(s.dx, 0, columns);
                frameShown_.translate(s.dx, 0);
            }
        }
    }
    updateFrame();
}

void CRecordGrid::showCursor()
{
    if (!store() || cellEditor_)
        return;
    if (!state_.hasRecordsAndFields()) {
        // The status line of the record that was current would otherwise stay,
        // naming a record the database no longer has.
        if (cursorVisible_)
            host_.setStatusText(QString());
        return;
    }
    // May scroll, so applyEffects() has to follow before the frame is right. This is done for an
    // inactive window too, but such a window leaves the status line alone.
    state_.ensureCurrentVisible();
    applyEffects();
    if (cursorVisible_)
        writeStatusLine();
}

void CRecordGrid::writeStatusLine()
{
    const ViewCursor &c = state_.cell();
    if (!c.currentPosition)
        return;
    host_.setStatusText(RecordStatusLine(c.currentRecord, store()->GetRecordCount(),
                                         store()->GetAt(c.currentPosition).GetChangeTime()));
}

bool CRecordGrid::drawRow(int recordNumber)
{
    // The row's pixels are drawn by the next paint pass, which paints only the
    // parts of the window asked for here.
    const QRect r = rowRect(recordNumber);
    // The result is true when the row is shown and ends above the bottom of the window. A row at
    // 150 with height 22 in a client height of 200 ends at 172 and gives true.
    if (!r.isEmpty())
        canvas_->viewport()->update(r);
    return !r.isEmpty() && r.top() + r.height() < state_.clientHeight();
}

// --- update and activation --------------------------------------------------

void CRecordGrid::update(DocumentObserver *, long lHint, long hint)
{
    state_.setStore(&host_.document().Database());
    if (hint == HINT_COMMIT_EDIT) {
        // Code 13 without an open editor would open one, hence the test. The text is already in
        // the record, so closing is all that a commit takes.
        if (cellEditor_)
            character(13);
        return;
    }
    // Every keystroke is stored already. An editor left open while another
    // window moved, removed or replaced records would write its text into
    // whatever cell is current afterwards, so it closes; the positions are
    // brought up to date below before anything is drawn.
    if (cellEditor_ && hint != HINT_RECORD_CHANGED)
        closeEditor(false);
    // The bars are set from positions in state_. After records were replaced, added or removed
    // these are out of date until state_.update() has run, so for those two hints the bars wait
    // until after it.
    if (hint != HINT_RECORDS_REPLACED && hint != HINT_RECORDS_ADDED_REMOVED && state_.topPosition)
        updateScrollBars();
    if (hint == HINT_SHOW_CURRENT)
        cursorVisible_ = true;
    const int row = state_.update(lHint, hint);
    AccessibleGridUpdated(*canvas_, lHint, hint);
    // A changed record needs just its own row repainted. Returning here also leaves an open editor
    // and the scroll position alone.
    if (hint == HINT_RECORD_CHANGED) {
        drawRow(row);
        return;
    }
    if (hint == HINT_RECORDS_REPLACED || hint == HINT_RECORDS_ADDED_REMOVED)
        updateScrollBars();
    showCursor();
    // Without records or fields showCursor() returns before it applies anything, so the pending
    // steps or repaint are taken here.
    applyEffects();
}

void CRecordGrid::activate(bool activating)
{
    // Set before the calls below, because cursorRect() and the status line depend on it.
    cursorVisible_ = activating;
    if (!store())
        return;
    if (activating)
        showCursor();
    else
        hideCursor();
}

void CRecordGrid::commitPendingEdit()
{
    update(nullptr, 0, HINT_COMMIT_EDIT);
}

bool CRecordGrid::navigate(int commandId)
{
    switch (commandId) {
    case cmd::FirstRecord: firstRecord(); return true;
    case cmd::LastRecord: lastRecord(); return true;
    case cmd::LineUp: previousRow(); return true;
    case cmd::LineDown: nextRow(); return true;
    case cmd::PageUp: pageUp(); return true;
    case cmd::PageDown: pageDown(); return true;
    case cmd::EnterKey: character(13); return true;
    case cmd::PlusKey: toggleMark(); return true;
    case cmd::PreviousRecord:
    case cmd::NextRecord: return true;  // form only
    default: return false;
    }
}

bool CRecordGrid::preTranslateKey(QKeyEvent &key)
{
    // The order of the tests decides what a key means: commands first, then unmodified cursor
    // keys, then text. A result of true tells the caller that the key is used up.
    if (host_.inContextHelpMode())
        return false;
    if (const int cmd = commandFor(host_, key)) {
        host_.runCommand(cmd);
        return true;
    }
    const auto mods = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // With an open editor keyDown() declines, so Home, End, the arrows and Delete go on to the
    // edit box.
    if (!mods && keyDown(key.key()))
        return true;
    const QString text = key.text();
    // Printable characters and Backspace (8) go to the cell; other control characters and 127 do
    // not. Shift is allowed, Ctrl and Alt are not.
    if (!text.isEmpty() && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        (text.at(0) >= QChar(32) || text.at(0) == QChar(8)) && text.at(0) != QChar(127)) {
        character(text.at(0).unicode(), &key);
        return true;
    }
    return false;
}

// --- movement ---------------------------------------------------------------

void CRecordGrid::closeEditorIfOpen()
{
    // The test is needed because character(13) opens an editor when there is none.
    if (cellEditor_)
        character(13);
}

// The editor closes before state_ moves: commitEditor() writes into whatever cell is current, so
// an editor left open would put its text into the new one.
#define TAVIR_GRID_MOVE(name, closes)                                                                                  \
    void CRecordGrid::name()                                                                                           \
    {                                                                                                                  \
        if (!store())                                                                                                  \
            return;                                                                                                    \
        if (closes)                                                                                                    \
            closeEditorIfOpen();                                                                                       \
        state_.name();                                                                                                 \
        showCursor();                                                                                                  \
        updateScrollBars();                                                                                            \
    }

// Row movements close the editor. Column movements pass false; keyDown() calls them only while no
// editor is open.
TAVIR_GRID_MOVE(nextRow, true)
TAVIR_GRID_MOVE(previousRow, true)
TAVIR_GRID_MOVE(firstRecord, true)
TAVIR_GRID_MOVE(lastRecord, true)
TAVIR_GRID_MOVE(pageDown, true)
TAVIR_GRID_MOVE(pageUp, true)
TAVIR_GRID_MOVE(nextColumn, false)
TAVIR_GRID_MOVE(previousColumn, false)
TAVIR_GRID_MOVE(firstColumn, false)
TAVIR_GRID_MOVE(lastColumn, false)
#undef TAVIR_GRID_MOVE

void CRecordGrid::toggleMarkOf(int number, RecordPosition pos)
{
    // number and pos must name the same record, which need not be the current one; just the field
    // comes from the cursor. The row is repainted here directly.
    host_.document().ToggleMark(host_.self(), pos, {number, state_.cell().currentField});
    AccessibleRecordChanged(*canvas_, {number, state_.cell().currentField}, true);
    drawRow(number);
}

void CRecordGrid::toggleMark()
{
    const ViewCursor &c = state_.cell();
    if (!store() || !c.currentPosition || !state_.hasRecordsAndFields())
        return;
    toggleMarkOf(c.currentRecord, c.currentPosition);
    showCursor();
}

// --- cell editor ------------------------------------------------------------

void CRecordGrid::closeEditor(bool show)
{
    // Needs an open editor. cellEditor_ is cleared first, because hiding the box moves the focus
    // and showCursor() does nothing while an editor is set.
    QLineEdit *editor = cellEditor_;
    cellEditor_ = nullptr;
    // Read before hide(), which takes the focus away. With show false the canvas gets the focus
    // only if the editor had it, so an update caused elsewhere does not steal it.
    const bool hadFocus = editor->hasFocus();
    editor->removeEventFilter(canvas_);
    editor->hide();
    editor->deleteLater();  // it may be sending the key that closes it
    canvas_->viewport()->update();
    frameShown_ = QRect();
    if (show) {
        showCursor();
        canvas_->setFocus();
    } else if (hadFocus) {
        canvas_->setFocus();
    }
}

void CRecordGrid::character(int code, const QKeyEvent *key)
{
    // Code 13 closes an open editor or opens one with the value unchanged. Any other code opens
    // the editor if needed and passes the key on; as the whole value is selected, typing "a" over
    // "Smith" leaves "a".
    if (!store() || !state_.hasRecordsAndFields() || !state_.cell().currentPosition)
        return;
    if (code == 13 && cellEditor_) {
        closeEditor();
        return;
    }
    if (!cellEditor_) {
        // Scrolling comes first, since the editor is placed by the cell's rectangle at its final
        // position.
        state_.ensureCurrentVisible();
        applyEffects();
        hideCursor();
        const GridRect r = state_.editorRect();
        auto *editor = new QLineEdit(canvas_->viewport());
        editor->setProperty("controlId", CellEditorId);
        editor->setFrame(false);
        editor->setMaxLength(MaxValueLength);
        editor->setFont(gridFontObject_);
        editor->setGeometry(toQRect(r));
        const ViewCursor &c = state_.cell();
        // Values are stored in the ANSI code page and pass through UTF-8 to Qt; commitEditor()
        // converts them back. currentField is 1-based, the store's index 0-based.
        editor->setText(
            QString::fromStdString(AnsiToUtf8(store()->GetAt(c.currentPosition).Value(c.currentField - 1))));
        editor->setAccessibleName(QString::fromStdString(AnsiToUtf8(store()->GetFieldLabel(c.currentField - 1))));
        // All of it selected, with the cursor at its start so that it shows.
        editor->setSelection(static_cast<int>(editor->text().size()), -static_cast<int>(editor->text().size()));
        editor->installEventFilter(canvas_);
        // Connected after setText(), so that loading the value is not taken for an edit. With
        // canvas_ as the context, the connection ends with the canvas.
        QObject::connect(editor, &QLineEdit::textChanged, canvas_, [this] { commitEditor(); });
        cellEditor_ = editor;
        editor->show();
        editor->setFocus();
        updateFrame();
    }
    if (code != 13 && key) {
        // The key was not addressed to the new box, so a copy is sent. sendEvent() returns after
        // delivery, so the copy can live on the stack, and a change of text is committed by then.
        QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(cellEditor_, &forwarded);
    }
}

void CRecordGrid::commitEditor()
{
    // Writes to the cell that is current now, not to one remembered from when the editor opened.
    // Code that moves the cursor or the records must therefore close the editor first.
    const ViewCursor &c = state_.cell();
    if (!cellEditor_ || !store() || !c.currentPosition || c.currentField < 1 ||
        c.currentField > store()->GetFieldCount())
        return;
    // Accessibility clients are told of a change only when CommitValue() returns true.
    if (CommitValue(host_, {c.currentRecord, c.currentField}, Utf8ToAnsi(cellEditor_->text().toStdString())))
        AccessibleRecordChanged(*canvas_, {c.currentRecord, c.currentField}, false);
}

// --- keyboard and scroll bars -----------------------------------------------

bool CRecordGrid::keyDown(int key)
{
    if (cellEditor_)
        return false;
    switch (key) {
    case Qt::Key_End: lastColumn(); return true;
    case Qt::Key_Home: firstColumn(); return true;
    case Qt::Key_Left: previousColumn(); return true;
    case Qt::Key_Right: nextColumn(); return true;
    // Without an editor Delete is a command on the record; with one, the test above leaves it to
    // the text.
    case Qt::Key_Delete: host_.runCommand(cmd::DeleteRecord); return true;
    default: return false;
    }
}

void CRecordGrid::verticalScroll(ScrollCode code, int position)
{
    if (!store())
        return;
    // Closed before scrolling, because the steps below may change the current cell that the editor
    // writes to.
    closeEditorIfOpen();
    canvas_->setFocus();
    // Paging uses the same methods as the keys, which show the cursor themselves. The other codes
    // hide the frame at its old place, scroll, and then bring the current cell into view.
    if (code == ScrollCode::PageUp) {
        pageUp();
    } else if (code == ScrollCode::PageDown) {
        pageDown();
    } else {
        hideCursor();
        state_.verticalScroll(code, position);
        showCursor();
    }
    updateScrollBars();
}

void CRecordGrid::horizontalScroll(ScrollCode code, int position)
{
    if (!store())
        return;
    closeEditorIfOpen();
    canvas_->setFocus();
    hideCursor();
    state_.horizontalScroll(code, position);
    showCursor();
    // Takes what is still pending when showCursor() returned early for lack of records or fields.
    applyEffects();
    updateScrollBars();
}

}  // namespace tavir
