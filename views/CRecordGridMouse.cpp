// The list's mouse: pressing a cell makes it current, pressing the mark band
// toggles a record's mark, a double click opens the cell editor, and dragging a
// row's or a column's border sets its height in lines or its width.
#include "views/CRecordGrid.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QPixmap>
#include <algorithm>
#include <string_view>

#include "formats/CTavirDoc.h"
#include "views/GridCanvas.h"
#include "views/gridGeometry.h"

namespace tavir {

namespace {

QCursor sizingCursor(const char *name)
{
    // Loaded by name each time, as the window sets it at every mouse move.
    const QPixmap pm(QStringLiteral(":/cursors/%1.png").arg(QLatin1String(name)));
    if (pm.isNull())
        return QCursor(std::string_view(name) == "SIZE_BAR_VERT" ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    return QCursor(pm, pm.width() / 2, pm.height() / 2);
}

}  // namespace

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
        vp->unsetCursor();
        host_.document().SetRecordLines(pos, std::clamp(lines, 1, 3));
        return;
    } else {
        sizingColumn_ = false;
        const int x = state_.dragEdge(BorderHit::Column, g, point.x(), point.y(), nullptr);
        if (dragIndex_ < 1 || dragIndex_ > db.GetFieldCount())
            return;
        const int width = std::max(0, state_.columnWidth(dragIndex_) + (x - dragStart_.x()));
        vp->unsetCursor();
        host_.document().SetColumnWidth(dragIndex_ - 1, width / state_.columnUnit());
    }
}

}  // namespace tavir
