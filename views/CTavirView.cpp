#include "views/CTavirView.h"

#include <new>
#include <utility>
#include <vector>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "framework/CWinApp.h"
#include "framework/CDocHost.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/ViewEnvironment.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/menus.h"
#include "resources/strings/stringTable.h"
#include "views/CRecordForm.h"
#include "views/CRecordGrid.h"
#include "views/clipboardText.h"
#include "views/viewEnvironment.h"

namespace tavir {

namespace {

// The navigation commands that the presentation carries out.
constexpr unsigned NavigationCommands[] = {cmd::FirstRecord, cmd::PreviousRecord, cmd::NextRecord, cmd::LastRecord,
                                           cmd::LineUp,      cmd::LineDown,       cmd::PageUp,     cmd::PageDown,
                                           cmd::EnterKey,    cmd::PlusKey};

// The database windows that exist.
int openViews = 0;

struct Accelerator {
    QKeyCombination keys;
    unsigned id;
};

const std::vector<Accelerator> &accelerators()
{
    static const std::vector<Accelerator> table = [] {
        std::vector<Accelerator> t;
        for (const AcceleratorDef &d : res::Accelerators2) {
            const QKeySequence seq = QKeySequence::fromString(QString::fromLatin1(d.keys), QKeySequence::PortableText);
            if (!seq.isEmpty())
                t.push_back({seq[0], d.id});
        }
        return t;
    }();
    return table;
}

}  // namespace

CTavirView::CTavirView(CDocHost &host, QWidget *parent) : CView(host, parent)
{
    ++openViews;
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(false);
    isListMode_ = Environment().settings().standardView == 1 && canShowList();
    createPresentation();
    registerCommands();
    registerEnableRules();
    connect(qApp, &QApplication::focusChanged, this, &CTavirView::onFocusChanged);
}

CTavirView::~CTavirView()
{
    // The focus still moves while the window's widgets go away: this object must
    // not hear of it once its members are gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    presentation_.reset();
    // The last database window leaves the status pane to the idle text instead of
    // a record that is no longer shown. Done from the event loop, when the frame
    // is still there and no new window has been opened in between.
    if (--openViews == 0) {
        if (CMDIFrameWnd *frame = GetMainFrame())
            QTimer::singleShot(0, frame, [] {
                if (openViews == 0)
                    SetStatusText(LoadQString(ids::IdleMessage));
            });
    }
    delete findNextBox_;
    delete replaceNextBox_;
}

PersonList &CTavirView::store() const
{
    return GetDocument()->Database();
}

CRecordForm *CTavirView::form() const
{
    return isListMode_ ? nullptr : static_cast<CRecordForm *>(presentation_.get());
}

// Whether the list presentation exists (F9 is enabled and StandardView 1 opens lists).
bool CTavirView::canShowList() const
{
    return true;
}

void CTavirView::createPresentation()
{
    if (isListMode_)
        presentation_ = std::make_unique<CRecordGrid>(*this, this);
    else
        presentation_ = std::make_unique<CRecordForm>(*this, this);
    QWidget *w = presentation_->widget();
    w->setGeometry(rect());
    w->installEventFilter(this);
    // The list paints on its scroll area's viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        area->viewport()->installEventFilter(this);
    w->show();
    updateGeometry();  // the new presentation's minimum size
}

// --- commands ---------------------------------------------------------------

void CTavirView::registerCommands()
{
    for (unsigned id : NavigationCommands)
        OnCommand(id, [this, id] { presentation_->navigate(static_cast<int>(id)); });
    OnCommand(cmd::SwitchView, [this] { switchPresentation(); });
    OnCommand(cmd::InsertRecord, [this] { insertRecord(); });
    OnCommand(cmd::DeleteRecord, [this] { deleteRecord(); });
    OnCommand(cmd::DeleteMarked, [this] { deleteMarked(); });
    OnCommand(cmd::EditCut, [this] { cut(); });
    OnCommand(cmd::EditCopy, [this] { copy(); });
    OnCommand(cmd::EditPaste, [this] { paste(); });
    OnCommand(cmd::MarkAll, [this] { markAll(); });
    // Ctrl+M sends cmd::EditSelectAll; the menu shows it beside "Alle markieren".
    OnCommand(cmd::EditSelectAll, [this] { markAll(); });
    OnCommand(cmd::UnmarkAll, [this] { unmarkAll(); });
    OnCommand(cmd::InsertFromFile, [this] { insertFromFile(); });
    // Feature folders add their commands (search, replace, go to, printing,
    // dialling) through AttachCommand.
}

void CTavirView::registerEnableRules()
{
    auto hasRecord = [this](CCmdUI &ui) { ui.Enable(static_cast<bool>(cursor_.currentPosition)); };
    OnUpdateCommand(cmd::SwitchView, [this](CCmdUI &ui) {
        ui.Enable(canShowList());
        ui.SetText(LoadQString(isListMode_ ? ids::SwitchToForm : ids::SwitchToList));
    });
    OnUpdateCommand(cmd::InsertRecord, [this](CCmdUI &ui) { ui.Enable(store().GetFieldCount() > 0); });
    OnUpdateCommand(cmd::DeleteRecord, hasRecord);
    OnUpdateCommand(cmd::EditCut, hasRecord);
    OnUpdateCommand(cmd::EditCopy, hasRecord);
    OnUpdateCommand(cmd::DeleteMarked, [this](CCmdUI &ui) { ui.Enable(store().GetMarkedCount() != 0); });
    OnUpdateCommand(cmd::EditPaste,
                    [this](CCmdUI &ui) { ui.Enable(store().GetFieldCount() > 0 && ClipboardHasText()); });
    auto canMarkAll = [this](CCmdUI &ui) {
        const int count = store().GetRecordCount();
        ui.Enable(count >= 1 && count != store().GetMarkedCount());
    };
    OnUpdateCommand(cmd::MarkAll, canMarkAll);
    OnUpdateCommand(cmd::EditSelectAll, canMarkAll);
    // Marks that mark all could set can always be taken away again, also where
    // records without fields leave the window without a current record.
    OnUpdateCommand(cmd::UnmarkAll, [this](CCmdUI &ui) { ui.Enable(store().GetMarkedCount() != 0); });
}

void CTavirView::runCommand(int commandId)
{
    const auto id = static_cast<unsigned>(commandId);
    CMDIFrameWnd *frame = GetMainFrame();
    if (frame && frame->GetActiveView() == this) {
        if (frame->QueryCommand(id).IsEnabled())
            frame->SendCommand(id);
        return;
    }
    // Not the active window (or no main frame): this view, then its document.
    CCmdUI ui(id);
    if (OnUpdateCmdUI(ui) && !ui.IsEnabled())
        return;
    if (!OnCmdMsg(id))
        GetDocHost()->OnCmdMsg(id);
}

int CTavirView::acceleratorCommand(const QKeyEvent &key) const
{
    Qt::KeyboardModifiers mods = key.modifiers();
    int code = key.key();
    if (code == Qt::Key_Enter)
        code = Qt::Key_Return;
    for (int pass = 0; pass < 2; ++pass) {
        const QKeyCombination wanted(mods, Qt::Key(code));
        for (const Accelerator &a : accelerators())
            if (a.keys == wanted)
                return static_cast<int>(a.id);
        // Keys of the keypad match the plain keys unless the table names the keypad.
        if (!(mods & Qt::KeypadModifier))
            break;
        mods &= ~Qt::KeypadModifier;
    }
    return 0;
}

void CTavirView::switchPresentation()
{
    if (!canShowList() && !isListMode_)
        return;
    const int focused = presentation_->focusedField();
    if (focused > 0)
        cursor_.currentField = focused;
    else if (!isListMode_ && store().GetFieldCount() > 0)
        cursor_.currentField = 1;
    isListMode_ = !isListMode_;
    savedFocus_ = nullptr;
    savedField_ = 0;
    restorePending_ = false;
    presentation_.reset();
    createPresentation();
    presentation_->initialise();
}

void CTavirView::removeCellMarker()
{
    if (isListMode_)
        static_cast<CRecordGrid *>(presentation_.get())->hideCursor();
}

void CTavirView::moveToRecord(RecordPosition pos, int number, int field, long hint)
{
    cursor_ = {number, field, pos};
    OnUpdate(this, 0, hint);
}

void CTavirView::setFindNextBox(QWidget *box)
{
    CloseFindNextBox();
    findNextBox_ = box;
}

void CTavirView::setReplaceNextBox(QWidget *box)
{
    CloseReplaceNextBox();
    replaceNextBox_ = box;
}

void CTavirView::CloseFindNextBox()
{
    delete findNextBox_.data();
}

void CTavirView::CloseReplaceNextBox()
{
    delete replaceNextBox_.data();
}

// --- updates ----------------------------------------------------------------

void CTavirView::OnInitialUpdate()
{
    Environment().registerViewWindow(this);
    PersonList &db = store();
    if (db.GetRecordCount() > 0 && db.GetFieldCount() > 0)
        cursor_ = {1, 1, db.GetHeadPosition()};
    else
        cursor_ = {};
    presentation_->initialise();
    initialised_ = true;
    // The form put the focus into the current field's box; the window keeps it
    // there when it becomes active.
    if (form() && cursor_.currentField > 0)
        savedField_ = cursor_.currentField;
}

// Another window added or removed records: the current record may be gone, or
// its number may have moved. Finds it again, or keeps the number within the records.
void CTavirView::followStore()
{
    PersonList &db = store();
    int index = 0;
    for (RecordPosition p = db.GetHeadPosition(); p; ++index) {
        if (p == cursor_.currentPosition) {
            cursor_.currentRecord = index + 1;
            return;
        }
        db.GetNext(p);
    }
    if (db.GetRecordCount() == 0 || db.GetFieldCount() == 0) {
        cursor_.currentPosition = {};
        cursor_.currentRecord = 0;
        return;
    }
    cursor_.currentRecord = std::clamp(cursor_.currentRecord, 1, db.GetRecordCount());
    cursor_.currentPosition = db.FindIndex(cursor_.currentRecord - 1);
    if (cursor_.currentField < 1)
        cursor_.currentField = 1;
}

void CTavirView::OnUpdate(DocumentObserver *sender, long lHint, long hint)
{
    PersonList &db = store();
    if (db.GetRecordCount() < 2) {
        CloseFindNextBox();
        CloseReplaceNextBox();
    }
    switch (hint) {
    case HINT_FIELDS_CHANGED:
        cursor_.currentField = 1;
        followStore();
        break;
    case HINT_RECORDS_REPLACED:
        cursor_.currentField = 1;
        cursor_.currentPosition = db.GetHeadPosition();
        cursor_.currentRecord = cursor_.currentPosition ? 1 : 0;
        break;
    case HINT_REINITIALIZE: OnInitialUpdate(); break;
    case HINT_RECORDS_ADDED_REMOVED:
        if (lHint != 0) {
            // A record came back: it becomes the current one.
            const int record = RecordFieldHint::Unpack(lHint).record;
            if (RecordPosition p = db.FindIndex(record - 1)) {
                cursor_.currentPosition = p;
                cursor_.currentRecord = record;
                break;
            }
        }
        if (sender != this)
            followStore();
        break;
    default: break;
    }
    if (!isListMode_ && hint == HINT_SIZES_CHANGED)
        return;
    presentation_->update(sender, lHint, hint);
}

// --- status bar, settings -------------------------------------------------------

// Only the active window writes the shared status pane, so that it always names
// the record of the window the user works in.
void CTavirView::setStatusText(const QString &text)
{
    CMDIFrameWnd *frame = GetMainFrame();
    if (!frame)
        return;
    if (CView *active = frame->GetActiveView(); active && active != this)
        return;
    SetStatusText(text);
}

QFont CTavirView::formFont() const
{
    return Environment().formFont();
}

QFont CTavirView::gridFont() const
{
    return Environment().gridFont();
}

bool CTavirView::threeD() const
{
    return Environment().settings().threeD != 0;
}

void CTavirView::OnSettingsChanged()
{
    presentation_->relayout();
    update();
}

bool CTavirView::inContextHelpMode() const
{
    CMDIFrameWnd *frame = GetMainFrame();
    return frame && frame->InHelpMode();
}

bool CTavirView::isCurrentWindow() const
{
    // A window being created is activated right after its initial update.
    if (!initialised_)
        return true;
    CMDIFrameWnd *frame = GetMainFrame();
    CView *active = frame ? frame->GetActiveView() : nullptr;
    return !active || active == this;
}

void CTavirView::focusOnActivation(int field)
{
    savedFocus_ = nullptr;
    savedField_ = field;
}

// --- window events --------------------------------------------------------------

QSize CTavirView::minimumSizeHint() const
{
    if (!presentation_)
        return CView::minimumSizeHint();
    // The window's frame may give its content a pixel less than it reports.
    const QSize hint = presentation_->widget()->minimumSizeHint();
    return hint.width() > 0 ? hint + QSize(2, 0) : hint;
}

void CTavirView::resizeEvent(QResizeEvent *event)
{
    CView::resizeEvent(event);
    // The presentation lays itself out on its own resize; one that already has
    // the view's size measures anew.
    QWidget *w = presentation_->widget();
    if (w->geometry() == rect())
        presentation_->relayout();
    else
        w->setGeometry(rect());
    if (restorePending_ && restoreFocus())
        restorePending_ = false;
}

// The focus left the window (to another window, a dialog or a menu): remember
// where it was, as the control and, for an edit box, as its field.
void CTavirView::onFocusChanged(QWidget *old, QWidget *now)
{
    // Typing into another box or window ends the visit to a field: the next value
    // typed is a step of its own in the undo history.
    if (CTavirDoc *doc = GetDocument())
        doc->EndTyping();
    if (now && isAncestorOf(now)) {
        innerFocus_ = now;
        return;
    }
    if (now != this)
        innerFocus_ = nullptr;
    if (!old || !isAncestorOf(old) || (now && isAncestorOf(now)))
        return;
    savedFocus_ = old;
    savedField_ = form() ? form()->fieldOf(old) : 0;
}

bool CTavirView::restoreFocus()
{
    if (savedField_ > 0 && form()) {
        if (form()->focusedField() == savedField_)
            return true;
        return form()->focusField(savedField_, false);
    }
    if (savedFocus_ && savedFocus_->isEnabled() && savedFocus_->isVisible()) {
        savedFocus_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    savedFocus_ = nullptr;
    return false;
}

void CTavirView::OnActivateFrame(bool active)
{
    QWidget *focus = QApplication::focusWidget();
    if (!active && focus && isAncestorOf(focus))
        onFocusChanged(focus, nullptr);
}

void CTavirView::OnActivateView(bool activate, CView *activateView, CView *deactiveView)
{
    if (!isListMode_)
        presentation_->activate(activate);
    else if (paintedOnce_)
        presentation_->activate(activate);
    restorePending_ = false;
    if (!activate)
        return;
    if (restoreFocus())
        return;
    restorePending_ = savedField_ > 0;
    QWidget *focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus))
        return;
    CView::OnActivateView(activate, activateView, deactiveView);
}

void CTavirView::focusInEvent(QFocusEvent *event)
{
    // A click on the window's background keeps the focus in the control that
    // had it, so that typing goes on there.
    if (event->reason() == Qt::MouseFocusReason && innerFocus_ && innerFocus_->isVisible() &&
        innerFocus_->isEnabled()) {
        innerFocus_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (restoreFocus())
        return;
    CView::focusInEvent(event);
}

void CTavirView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        if (CMDIFrameWnd *frame = GetMainFrame()) {
            QMenu *menu = frame->CreatePopup(res::ContextMenu135, this);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->setObjectName(QStringLiteral("contextMenu135"));
            menu->popup(event->globalPosition().toPoint());
        }
        event->accept();
        return;
    }
    CView::mousePressEvent(event);
}

bool CTavirView::eventFilter(QObject *watched, QEvent *event)
{
    if (presentation_ && event->type() == QEvent::Paint &&
        (watched == presentation_->widget() || watched->parent() == presentation_->widget()))
        paintedOnce_ = true;
    return CView::eventFilter(watched, event);
}

}  // namespace tavir
