/*
 * Hosts the record list in a Qt scroll area and turns Qt's events into calls on the CRecordGrid it
 * refers to, which does the painting, scrolling and key handling. Scroll bar actions go to the
 * grid first, and the bar is then set to where the grid ended up. The canvas itself keeps just the
 * state needed to interpret input: a pending press and the unused part of a wheel turn. It also
 * reports focus and destruction to the accessible table.
 */
#include "views/GridCanvas.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>

#include "views/CRecordGrid.h"
#include "views/GridAccessible.h"

namespace tavir {

GridCanvas::GridCanvas(CRecordGrid &grid, QWidget *parent) : QAbstractScrollArea(parent), grid_(grid)
{
    InstallGridAccessibility();
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held.
    viewport()->setMouseTracking(true);
    // Qt does not erase the viewport before painting, so the grid's paint has to cover the whole
    // rectangle it is given.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { sliderAction(Qt::Vertical, action); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { sliderAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this,
            [this] { grid_.verticalScroll(ScrollCode::ThumbPosition, verticalScrollBar()->sliderPosition()); });
    connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this,
            [this] { grid_.horizontalScroll(ScrollCode::ThumbPosition, horizontalScrollBar()->sliderPosition()); });
}

GridCanvas::~GridCanvas()
{
    // Hiding and destroying the widget still reach its accessible table.
    AccessibleListDestroyed(*this);
}

void GridCanvas::paintEvent(QPaintEvent *e)
{
    QPainter p(viewport());
    grid_.paint(p, e->rect());
}

void GridCanvas::resizeEvent(QResizeEvent *)
{
    grid_.resize(window()->isMinimized());
}

void GridCanvas::mousePressEvent(QMouseEvent *e)
{
    // An ignored event passes on to the parent widget.
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // Set by a press and cleared by its release. If it is still set when a double click arrives,
    // no release came in between, which is how mouseDoubleClickEvent tells the two event orders
    // apart.
    pressPending_ = true;
    grid_.buttonDown(mouseFlags(e->buttons(), e->modifiers()), e->position().toPoint());
}

void GridCanvas::mouseDoubleClickEvent(QMouseEvent *e)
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

void GridCanvas::mouseMoveEvent(QMouseEvent *e)
{
    // Moves that arrive before the first paint are dropped.
    if (grid_.paintedOnce())
        grid_.mouseMove(mouseFlags(e->buttons(), e->modifiers()), e->position().toPoint());
}

void GridCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    pressPending_ = false;
    grid_.buttonUp(mouseFlags(e->buttons(), e->modifiers()), e->position().toPoint());
}

void GridCanvas::wheelEvent(QWheelEvent *e)
{
    // Three rows per notch, as the scroll bar's arrows move them. Fine-grained
    // wheels and touchpads send parts of a notch; they add up.
    wheelDelta_ += e->angleDelta().y();
    // A usual notch is 120 units, so 40 make one row. The remainder is kept: a delta of 100
    // scrolls 2 rows and leaves 20 for the next event. Division rounds towards zero, so turning
    // the other way works alike.
    const int rows = wheelDelta_ / 40;
    wheelDelta_ -= rows * 40;
    for (int i = 0; i < std::abs(rows); ++i)
        grid_.verticalScroll(rows > 0 ? ScrollCode::LineUp : ScrollCode::LineDown, 0);
    e->accept();
}

void GridCanvas::keyPressEvent(QKeyEvent *e)
{
    if (!grid_.preTranslateKey(*e))
        QAbstractScrollArea::keyPressEvent(e);
}

void GridCanvas::focusInEvent(QFocusEvent *e)
{
    // Tying the timer below to this canvas cancels the announcement if the canvas is destroyed
    // first.
    QAbstractScrollArea::focusInEvent(e);
    // The focus event of the list itself follows this one: the current cell is
    // announced after it, so that a screen reader ends on the cell.
    QTimer::singleShot(0, this, [this] { AccessibleListFocused(*this); });
}

bool GridCanvas::eventFilter(QObject *watched, QEvent *e)
{
    if (grid_.cellEditor() && watched == grid_.cellEditor() &&
        (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
        auto *key = static_cast<QKeyEvent *>(e);
        // Zero means the key is no command, and returning false leaves it to the cell editor.
        if (grid_.commandForKey(*key) == 0)
            return false;
        // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary KeyPress instead
        // of firing a shortcut. The command runs on that KeyPress only, so it is not carried out
        // twice.
        e->accept();
        if (e->type() == QEvent::KeyPress)
            grid_.runCommand(grid_.commandForKey(*key));
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

// Qt emits actionTriggered after moving the slider position but before adopting it as the bar's
// value. Setting the position here therefore replaces Qt's own step with the grid's result, for
// example when the grid did not scroll at all.
void GridCanvas::sliderAction(Qt::Orientation o, int action)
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
        verticalScrollBar()->setSliderPosition(grid_.state().topRecordIndex);
    } else {
        grid_.horizontalScroll(code, 0);
        horizontalScrollBar()->setSliderPosition(grid_.state().firstVisibleColumn);
    }
}

// Builds the mask of Windows mouse message flags that the grid's mouse methods take. In a release
// event Qt's buttons no longer include the released one, so MK_LBUTTON is absent from buttonUp.
unsigned GridCanvas::mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    unsigned f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

}  // namespace tavir
