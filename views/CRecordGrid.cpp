#include "views/CRecordGrid.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>
#include <ctime>

#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "platform/codepage.h"
#include "resources/strings/stringTable.h"

namespace tavir {

namespace {

// Command ids of the list's navigation (the view's accelerator table sends them).
enum : int {
    CmdFirstRecord = 32786,
    CmdPreviousRecord = 32787,
    CmdNextRecord = 32788,
    CmdLastRecord = 32789,
    CmdUp = 32792,
    CmdDown = 32793,
    CmdPageUp = 32798,
    CmdPageDown = 32799,
    CmdEnter = 32801,
    CmdTogglePlus = 32805,
    CmdDeleteRecord = 32772,
};

const QColor Gray(128, 128, 128);
const QColor LightGray(192, 192, 192);

// The list's keys as the accelerator table maps them, for a host that has none.
int builtInCommand(const QKeyEvent &e)
{
    const auto mods = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    switch (e.key()) {
    case Qt::Key_Up: return mods ? 0 : CmdUp;
    case Qt::Key_Down: return mods ? 0 : CmdDown;
    case Qt::Key_PageUp: return ctrl ? CmdPreviousRecord : mods ? 0 : CmdPageUp;
    case Qt::Key_PageDown: return ctrl ? CmdNextRecord : mods ? 0 : CmdPageDown;
    case Qt::Key_Home: return ctrl ? CmdFirstRecord : 0;
    case Qt::Key_End: return ctrl ? CmdLastRecord : 0;
    case Qt::Key_Return:
    case Qt::Key_Enter: return mods ? 0 : CmdEnter;
    case Qt::Key_Plus: return (e.modifiers() & Qt::KeypadModifier) && !mods ? CmdTogglePlus : 0;
    default: return 0;
    }
}

int commandFor(PresentationHost &host, const QKeyEvent &e)
{
    const int cmd = host.acceleratorCommand(e);
    return cmd ? cmd : builtInCommand(e);
}

unsigned mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    unsigned f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

QRect toQRect(const GridRect &r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The outline of r, one pixel wide: what a frame or a focus rectangle covers.
QRegion outline(const QRect &r)
{
    if (r.isEmpty())
        return {};
    return QRegion(r).subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
}

QCursor sizingCursor(const char *name)
{
    // Loaded by name each time, as the window sets it at every mouse move.
    const QPixmap pm(QStringLiteral(":/cursors/%1.png").arg(QLatin1String(name)));
    if (pm.isNull())
        return QCursor(std::string_view(name) == "SIZE_BAR_VERT" ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    return QCursor(pm, pm.width() / 2, pm.height() / 2);
}

QString recordStatusLine(int number, int count, int32_t changeTime)
{
    char buf[128] = {};
    const std::time_t t = changeTime;
    std::tm local{};
    localtime_r(&t, &local);
    const std::string format(LoadString(ids::DateFormat));
    std::strftime(buf, sizeof buf, format.c_str(), &local);
    QString line = QString::fromUtf8(LoadString(ids::RecordStatus).data(),
                                     static_cast<qsizetype>(LoadString(ids::RecordStatus).size()));
    line.replace(line.indexOf(QLatin1String("%u")), 2, QString::number(number));
    line.replace(line.indexOf(QLatin1String("%u")), 2, QString::number(count));
    return line + QString::fromUtf8(buf);
}

}  // namespace

// The window the grid paints on: the view's client area with its two scroll bars.
class GridCanvas : public QAbstractScrollArea {
public:
    GridCanvas(CRecordGrid &grid, QWidget *parent) : QAbstractScrollArea(parent), grid_(grid)
    {
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setMouseTracking(true);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        viewport()->setAutoFillBackground(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
                [this](int action) { sliderAction(Qt::Vertical, action); });
        connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
                [this](int action) { sliderAction(Qt::Horizontal, action); });
        connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
            grid_.verticalScroll(ScrollCode::ThumbPosition, verticalScrollBar()->sliderPosition());
        });
        connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
            grid_.horizontalScroll(ScrollCode::ThumbPosition, horizontalScrollBar()->sliderPosition());
        });
    }

protected:
    void scrollContentsBy(int, int) override {}  // the grid scrolls itself

    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(viewport());
        grid_.paint(p, e->rect());
    }

    void resizeEvent(QResizeEvent *) override { grid_.resize(window()->isMinimized()); }

    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton) {
            e->ignore();
            return;
        }
        pressPending_ = true;
        grid_.buttonDown(mouseFlags(e->buttons(), e->modifiers()), e->position().toPoint());
    }

    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton) {
            e->ignore();
            return;
        }
        // Where the second press of a double click came as a press of its own, it
        // has clicked already: the double click then only opens the editor.
        if (pressPending_)
            grid_.character(13);
        else
            grid_.doubleClick(mouseFlags(e->buttons(), e->modifiers()), e->position().toPoint());
        pressPending_ = false;
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (grid_.paintedOnce_)
            grid_.mouseMove(mouseFlags(e->buttons(), e->modifiers()), e->position().toPoint());
    }

    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton) {
            e->ignore();
            return;
        }
        pressPending_ = false;
        grid_.buttonUp(mouseFlags(e->buttons(), e->modifiers()), e->position().toPoint());
    }

    void wheelEvent(QWheelEvent *e) override
    {
        // Three rows per notch, as the scroll bar's arrows move them.
        const int notches = e->angleDelta().y() / 120;
        for (int i = 0; i < std::abs(notches) * 3; ++i)
            grid_.verticalScroll(notches > 0 ? ScrollCode::LineUp : ScrollCode::LineDown, 0);
        e->accept();
    }

    void keyPressEvent(QKeyEvent *e) override
    {
        if (!grid_.preTranslateKey(*e))
            QAbstractScrollArea::keyPressEvent(e);
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (grid_.cellEditor_ && watched == grid_.cellEditor_ &&
            (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
            auto *key = static_cast<QKeyEvent *>(e);
            if (commandFor(grid_.host_, *key) == 0)
                return false;
            e->accept();
            if (e->type() == QEvent::KeyPress)
                grid_.host_.runCommand(commandFor(grid_.host_, *key));
            return true;
        }
        return QAbstractScrollArea::eventFilter(watched, e);
    }

private:
    void sliderAction(Qt::Orientation o, int action)
    {
        ScrollCode code;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineDown; break;
        case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageDown; break;
        case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageUp; break;
        case QAbstractSlider::SliderToMinimum: code = ScrollCode::Top; break;
        case QAbstractSlider::SliderToMaximum: code = ScrollCode::Bottom; break;
        default: return;  // dragging the thumb ends in sliderReleased
        }
        if (o == Qt::Vertical) {
            grid_.verticalScroll(code, 0);
            verticalScrollBar()->setSliderPosition(grid_.state_.topRecordIndex);
        } else {
            grid_.horizontalScroll(code, 0);
            horizontalScrollBar()->setSliderPosition(grid_.state_.firstVisibleColumn);
        }
    }

    CRecordGrid &grid_;
    bool pressPending_ = false;  // a left press without its release yet
};

CRecordGrid::CRecordGrid(PresentationHost &host, QWidget *parent)
    : host_(host), state_(host.cursor()), canvas_(new GridCanvas(*this, parent))
{
}

CRecordGrid::~CRecordGrid()
{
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
    gridFontObject_ = host_.gridFont();
    const QFontMetrics fm(gridFontObject_);
    leading_ = std::max(0, fm.leading());
    ascent_ = fm.ascent();
    state_.setUnits(fm.averageCharWidth() + 4, fm.height() + leading_ + 6);
    for (int c = 0; c < 256; ++c) {
        const int a = c < 32 ? 0 : fm.horizontalAdvance(QChar(static_cast<char16_t>(AnsiToUnicode(static_cast<unsigned char>(c)))));
        advance_[c] = static_cast<quint8>(std::clamp(a, 0, 255));
    }
    rawFont_ = QRawFont::fromFont(gridFontObject_);
    glyph_.fill(0);
    for (int c = 32; c < 256 && rawFont_.isValid(); ++c) {
        const QString ch(QChar(static_cast<char16_t>(AnsiToUnicode(static_cast<unsigned char>(c)))));
        const QList<quint32> g = rawFont_.glyphIndexesForString(ch);
        if (g.size() == 1 && g[0] != 0) {
            glyph_[c] = g[0];
            glyphAdvance_[c] = rawFont_.advancesForGlyphIndexes(g).value(0).x();
        }
    }
}

void CRecordGrid::initialise()
{
    state_.setStore(&host_.document().Database());
    measure();
    update(nullptr, 0, HINT_REFRESH);
    resize(false);
}

void CRecordGrid::relayout()
{
    resize(false);
}

void CRecordGrid::resize(bool minimized)
{
    if (minimized || !store())
        return;
    const QSize size = canvas_->viewport()->size();
    measure();
    state_.resize(size.width(), size.height());
    canvas_->viewport()->update();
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
    const QSignalBlocker bv(v), bh(h);
    v->setRange(0, std::max(0, records - 1));
    v->setPageStep(std::max(1, state_.lastRowNumber - state_.topRecordIndex - 1));
    v->setValue(state_.topRecordIndex);
    h->setRange(0, std::max(0, fields - 1));
    h->setPageStep(1);
    h->setValue(state_.firstVisibleColumn);
    canvas_->setVerticalScrollBarPolicy(state_.verticalBarVisible() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    canvas_->setHorizontalScrollBarPolicy(state_.horizontalBarVisible() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    --scrollBarDepth_;
}

// --- drawing ---------------------------------------------------------------

QString CRecordGrid::ansiText(std::string_view value, int maxWidth) const
{
    // Only the characters that reach into the cell are converted and laid out;
    // the painter's clip cuts the last one at the edge.
    qsizetype n = 0;
    int width = 0;
    const qsizetype size = static_cast<qsizetype>(value.size());
    while (n < size && width <= maxWidth)
        width += advance_[static_cast<unsigned char>(value[static_cast<size_t>(n++)])];
    QString text(n, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < n; ++i)
        out[i] = QChar(static_cast<char16_t>(AnsiToUnicode(static_cast<unsigned char>(value[static_cast<size_t>(i)]))));
    return text;
}

void CRecordGrid::drawValue(QPainter &p, const QRect &r, std::string_view value)
{
    runGlyphs_.clear();
    runPositions_.clear();
    const qreal limit = r.width();
    qreal x = 0;
    bool overflow = false;
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (glyph_[c] == 0) {
            // A character the font lacks: let the text engine find a fallback.
            p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ansiText(value, r.width()));
            return;
        }
        runGlyphs_.append(glyph_[c]);
        runPositions_.append(QPointF(x, 0));
        x += glyphAdvance_[c];
        if (x > limit) {
            overflow = true;
            break;
        }
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(runGlyphs_);
    run.setPositions(runPositions_);
    const QPointF origin(r.left(), r.top() + ascent_);
    if (overflow) {
        p.setClipRect(r);
        p.drawGlyphRun(origin, run);
        p.setClipping(false);
    } else {
        p.drawGlyphRun(origin, run);
    }
}

void CRecordGrid::paintCell3D(QPainter &p, const QRect &r, bool raised)
{
    // r has exclusive right and bottom edges as a GDI rectangle would.
    const int l = r.left(), t = r.top(), rt = r.left() + r.width(), b = r.top() + r.height();
    p.setPen(Qt::black);
    p.setBrush(LightGray);
    p.drawRect(l, t, rt - l - 1, b - t - 1);
    p.setBrush(Qt::NoBrush);
    p.setPen(raised ? Qt::white : Gray);
    p.drawLine(l + 1, b - 2, l + 1, t + 1);
    p.drawLine(l + 1, t + 1, rt - 2, t + 1);
    p.setPen(raised ? Gray : Qt::white);
    p.drawLine(rt - 2, t + 1, rt - 2, b - 2);
    p.drawLine(rt - 2, b - 2, l + 1, b - 2);
}

void CRecordGrid::paint(QPainter &p, const QRect &clip)
{
    paintedOnce_ = true;
    PersonList *db = store();
    const int W = state_.clientWidth(), H = state_.clientHeight();
    const int ru = state_.rowUnit();
    const int w0 = state_.numberColumnWidth();
    p.fillRect(clip, canvas_->palette().color(QPalette::Base));
    if (!db)
        return;
    p.setFont(gridFontObject_);
    const int fields = db->GetFieldCount();
    const bool records = db->GetRecordCount() > 0;
    const int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

    // Row-number column and horizontal lines.
    if (clip.top() < ru && clip.left() < w0)
        paintCell3D(p, QRect(-1, -1, w0 + 1, ru + 1), true);
    {
        int top = ru;
        RecordPosition pos = records ? state_.topPosition : RecordPosition{};
        for (int r = 1; top <= H && top <= clip.bottom(); ++r) {
            const int h = state_.rowHeight(pos);
            if (top + h > clip.top()) {
                p.setPen(Gray);
                p.drawLine(-1, top + h - 1, W, top + h - 1);
                const int number = state_.topRecordIndex + r;
                const bool hasRecord = records && pos;
                if (clip.left() < w0) {
                    paintCell3D(p, QRect(-1, top - 1, w0 + 1, h + 1), !(hasRecord && db->GetAt(pos).IsMarked()));
                    if (hasRecord) {
                        p.setPen(Qt::black);
                        p.drawText(QRect(3, top + 3 + leading_, w0 - 9, h - 6), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                                   QString::number(number));
                    }
                }
                if (hasRecord) {
                    // Data cells of this row.
                    const Person &person = db->GetAt(pos);
                    p.setPen(Qt::black);
                    int left = w0;
                    for (int c = state_.firstVisibleColumn + 1; c <= fields && left <= W; ++c) {
                        const int w = state_.columnWidth(c);
                        if (left + w > clip.left() && left <= clip.right() && w > 6) {
                            const QRect cellText(left + 3, top + 3, w - 6, h - 6);
                            const std::string_view value = person.Value(c - 1);
                            if (!value.empty())
                                drawValue(p, cellText.adjusted(0, leading_, 0, 0), value);
                        }
                        left += w;
                    }
                }
            }
            top += h;
            if (pos)
                db->GetNext(pos);
        }
    }
    // Header and vertical lines.
    int left = w0;
    for (int c = state_.firstVisibleColumn + 1; left <= W; ++c) {
        const int w = state_.columnWidth(c);
        if (left + w > clip.left() && left <= clip.right()) {
            p.setPen(Gray);
            p.drawLine(left + w - 1, ru, left + w - 1, H);
            if (clip.top() < ru) {
                paintCell3D(p, QRect(left - 1, -1, w + 1, ru + 1), true);
                if (c <= fields) {
                    p.setPen(Qt::black);
                    const std::string label = db->GetFieldLabel(c - 1);
                    p.drawText(QRect(left + 3, 3 + leading_, std::max(0, w - 3), ru - 6), textFlags | Qt::TextHideMnemonic,
                               ansiText(label, w));
                }
            }
        }
        left += w;
        if (c > fields && left > clip.right())
            break;
    }
    // The current cell's frame.
    const QRect frame = cursorRect();
    if (!frame.isEmpty() && frame.intersects(clip)) {
        p.setPen(Gray);
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame.adjusted(0, 0, -1, -1));
    }
    if ((sizingRow_ || sizingColumn_) && dragRect_.intersects(clip)) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(dragRect_.adjusted(0, 0, -1, -1));
    }
}


QRect CRecordGrid::cursorRect() const
{
    if (!cursorVisible_ || cellEditor_ || !state_.hasRecordsAndFields() || state_.cell().currentRecord < 1)
        return {};
    const GridRect g = state_.currentCellRect();
    if (g.right <= g.left || g.bottom <= g.top)
        return {};
    return toQRect(g);
}

QRect CRecordGrid::rowRect(int recordNumber) const
{
    if (recordNumber <= state_.topRecordIndex || recordNumber > state_.lastRowNumber)
        return {};
    int top = state_.rowTop(recordNumber);
    RecordPosition p = store()->FindIndex(recordNumber - 1);
    return QRect(0, top, state_.clientWidth(), state_.rowHeight(p));
}

void CRecordGrid::updateFrame()
{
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
    canvas_->viewport()->update(outline(frameShown_));
    frameShown_ = QRect();
}

void CRecordGrid::applyEffects()
{
    QWidget *vp = canvas_->viewport();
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
    if (!store() || cellEditor_ || !state_.hasRecordsAndFields())
        return;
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
    host_.setStatusText(recordStatusLine(c.currentRecord, store()->GetRecordCount(),
                                         store()->GetAt(c.currentPosition).GetChangeTime()));
}

void CRecordGrid::repaintRow(int recordNumber)
{
    const QRect r = rowRect(recordNumber);
    if (!r.isEmpty())
        canvas_->viewport()->update(r);
}

// --- update and activation --------------------------------------------------

void CRecordGrid::update(DocumentObserver *, long lHint, long hint)
{
    state_.setStore(&host_.document().Database());
    if (hint == HINT_COMMIT_EDIT) {
        if (cellEditor_)
            character(13);
        return;
    }
    if (hint != HINT_RECORDS_REPLACED && hint != HINT_RECORDS_ADDED_REMOVED && state_.topPosition)
        updateScrollBars();
    if (hint == HINT_SHOW_CURRENT)
        cursorVisible_ = true;
    const int row = state_.update(lHint, hint);
    if (hint == HINT_RECORD_CHANGED) {
        repaintRow(row);
        return;
    }
    if (hint == HINT_RECORDS_REPLACED || hint == HINT_RECORDS_ADDED_REMOVED)
        updateScrollBars();
    showCursor();
    applyEffects();
}

void CRecordGrid::activate(bool activating)
{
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
    case CmdFirstRecord: firstRecord(); return true;
    case CmdLastRecord: lastRecord(); return true;
    case CmdUp: previousRow(); return true;
    case CmdDown: nextRow(); return true;
    case CmdPageUp: pageUp(); return true;
    case CmdPageDown: pageDown(); return true;
    case CmdEnter: character(13); return true;
    case CmdTogglePlus: toggleMark(); return true;
    case CmdPreviousRecord:
    case CmdNextRecord: return true;  // form only
    default: return false;
    }
}

bool CRecordGrid::preTranslateKey(QKeyEvent &key)
{
    if (host_.inContextHelpMode())
        return false;
    if (const int cmd = commandFor(host_, key)) {
        host_.runCommand(cmd);
        return true;
    }
    const auto mods = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (!mods && keyDown(key.key()))
        return true;
    const QString text = key.text();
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
    if (cellEditor_)
        character(13);
}

#define TAVIR_GRID_MOVE(name, closes)          \
    void CRecordGrid::name()                   \
    {                                          \
        if (!store())                          \
            return;                            \
        if (closes)                            \
            closeEditorIfOpen();               \
        state_.name();                         \
        showCursor();                          \
        updateScrollBars();                    \
    }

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

void CRecordGrid::announceRecordChanged(int number)
{
    CTavirDoc &doc = host_.document();
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews(host_.self(), (static_cast<long>(number) << 16) | state_.cell().currentField,
                       HINT_RECORD_CHANGED);
}

void CRecordGrid::toggleMarkOf(int number, RecordPosition pos)
{
    store()->ToggleMark(pos);
    repaintRow(number);
    announceRecordChanged(number);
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

void CRecordGrid::closeEditor()
{
    QLineEdit *editor = cellEditor_;
    cellEditor_ = nullptr;
    editor->removeEventFilter(canvas_);
    editor->hide();
    editor->deleteLater();  // it may be sending the key that closes it
    canvas_->viewport()->update();
    frameShown_ = QRect();
    showCursor();
    canvas_->setFocus();
}

void CRecordGrid::character(int code, const QKeyEvent *key)
{
    if (!store() || !state_.hasRecordsAndFields() || !state_.cell().currentPosition)
        return;
    if (code == 13 && cellEditor_) {
        closeEditor();
        return;
    }
    if (!cellEditor_) {
        state_.ensureCurrentVisible();
        applyEffects();
        hideCursor();
        GridRect r = state_.currentCellRect();
        r.left += 2;
        r.top += 2;
        auto *editor = new QLineEdit(canvas_->viewport());
        editor->setProperty("controlId", CellEditorId);
        editor->setFrame(false);
        editor->setMaxLength(MaxValueLength);
        editor->setFont(gridFontObject_);
        editor->setGeometry(toQRect(r));
        const ViewCursor &c = state_.cell();
        editor->setText(QString::fromStdString(AnsiToUtf8(store()->GetAt(c.currentPosition).Value(c.currentField - 1))));
        editor->selectAll();
        editor->installEventFilter(canvas_);
        QObject::connect(editor, &QLineEdit::textChanged, canvas_, [this] { commitEditor(); });
        cellEditor_ = editor;
        editor->show();
        editor->setFocus();
        updateFrame();
    }
    if (code != 13 && key) {
        QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(cellEditor_, &forwarded);
    }
}

void CRecordGrid::commitEditor()
{
    const ViewCursor &c = state_.cell();
    if (!cellEditor_ || !store() || !c.currentPosition || c.currentField < 1 ||
        c.currentField > store()->GetFieldCount())
        return;
    const std::string text = Utf8ToAnsi(cellEditor_->text().toStdString());
    Person &person = store()->GetAt(c.currentPosition);
    if (text == person.Value(c.currentField - 1))
        return;
    person.SetValue(c.currentField - 1, text);
    announceRecordChanged(c.currentRecord);
}

// --- mouse ------------------------------------------------------------------

void CRecordGrid::mouseMove(unsigned flags, QPoint point)
{
    if (!store() || !state_.hasRecordsAndFields())
        return;
    QWidget *vp = canvas_->viewport();
    if (sizingRow_ || sizingColumn_) {
        const BorderHit::Kind kind = sizingRow_ ? BorderHit::Row : BorderHit::Column;
        vp->setCursor(sizingCursor(sizingRow_ ? "SIZE_BAR_VERT" : "SIZE_BAR_HORZ"));
        const GridRect g{dragRect_.left(), dragRect_.top(), dragRect_.left() + dragRect_.width(),
                         dragRect_.top() + dragRect_.height()};
        bool clamped = false;
        const int edge = state_.dragEdge(kind, g, point.x(), point.y(), &clamped);
        if (clamped) {
            const QPoint held = sizingRow_ ? QPoint(point.x(), edge) : QPoint(edge, point.y());
            QCursor::setPos(vp->mapToGlobal(held));
        }
        vp->update(outline(dragRect_));
        if (sizingRow_)
            dragRect_.setBottom(edge - 1);
        else
            dragRect_.setRight(edge - 1);
        vp->update(outline(dragRect_));
        return;
    }
    const BorderHit hit = state_.borderAt(point.x(), point.y());
    if (hit.kind == BorderHit::None) {
        vp->unsetCursor();
        return;
    }
    vp->setCursor(sizingCursor(hit.kind == BorderHit::Row ? "SIZE_BAR_VERT" : "SIZE_BAR_HORZ"));
    if (flags != MK_LBUTTON)
        return;
    dragRect_ = toQRect(hit.dragRect);
    dragStart_ = point;
    dragIndex_ = hit.index;
    (hit.kind == BorderHit::Row ? sizingRow_ : sizingColumn_) = true;
    vp->update(outline(dragRect_));
}

void CRecordGrid::buttonDown(unsigned flags, QPoint point)
{
    if (sizingRow_ || sizingColumn_ || !store() || flags != MK_LBUTTON || !state_.hasRecordsAndFields())
        return;
    closeEditorIfOpen();
    mouseMove(MK_LBUTTON, point);
    if (const int number = state_.markBandRecordAt(point.x(), point.y())) {
        hideCursor();
        ViewCursor &c = host_.cursor();
        c.currentRecord = number;
        c.currentPosition = store()->FindIndex(number - 1);
        toggleMarkOf(number, c.currentPosition);
        showCursor();
        return;
    }
    state_.selectCellAt(point.x(), point.y());
    showCursor();
    updateScrollBars();
}

void CRecordGrid::doubleClick(unsigned flags, QPoint point)
{
    if (!store() || sizingRow_ || sizingColumn_)
        return;
    buttonDown(flags, point);
    character(13);
}

void CRecordGrid::buttonUp(unsigned flags, QPoint point)
{
    if (!store() || flags == MK_LBUTTON || !(sizingRow_ || sizingColumn_))
        return;
    QWidget *vp = canvas_->viewport();
    vp->update(outline(dragRect_));
    const GridRect g{dragRect_.left(), dragRect_.top(), dragRect_.left() + dragRect_.width(),
                     dragRect_.top() + dragRect_.height()};
    // The pointer is held within the limits while dragging; a release reported
    // outside them counts at the limit.
    PersonList &db = *store();
    if (sizingRow_) {
        sizingRow_ = false;
        const int y = state_.dragEdge(BorderHit::Row, g, point.x(), point.y(), nullptr);
        const RecordPosition pos = db.FindIndex(dragIndex_ - 1);
        if (!pos)
            return;
        const int ru = state_.rowUnit();
        const int height = std::max(ru, state_.rowHeight(pos) + (y - dragStart_.y()));
        // The focus rectangle held at three lines gives three lines, although the
        // press may have been a pixel or two below the border.
        const int lines = y >= g.top + 3 * ru ? 3 : height / ru;
        db.SetRecordLines(pos, std::clamp(lines, 1, 3));
    } else {
        sizingColumn_ = false;
        const int x = state_.dragEdge(BorderHit::Column, g, point.x(), point.y(), nullptr);
        if (dragIndex_ < 1 || dragIndex_ > db.GetFieldCount())
            return;
        const int width = std::max(0, state_.columnWidth(dragIndex_) + (x - dragStart_.x()));
        db.SetColumnWidth(dragIndex_ - 1, width / state_.columnUnit());
    }
    vp->unsetCursor();
    CTavirDoc &doc = host_.document();
    doc.SetModifiedFlag(true);
    doc.UpdateAllViews(nullptr, 0, HINT_SIZES_CHANGED);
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
    case Qt::Key_Delete: host_.runCommand(CmdDeleteRecord); return true;
    default: return false;
    }
}

void CRecordGrid::verticalScroll(ScrollCode code, int position)
{
    if (!store())
        return;
    closeEditorIfOpen();
    canvas_->setFocus();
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
    applyEffects();
    updateScrollBars();
}

}  // namespace tavir
