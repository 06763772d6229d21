/*
 * Runs the main window: it sends command numbers along a route of targets and keeps menus,
 * toolbar, accelerators and captions in step with them. Menu, toolbar and accelerator choices meet
 * in OnUserCommand, which in help mode asks for help instead, otherwise drops disabled commands
 * and passes the rest to SendCommand. QueryCommand and SendCommand walk the same list from
 * CommandRoute, so state and action are looked up in the same order. A timer repeats OnIdleUpdate
 * to refresh what is shown. In help mode an event filter on the application also turns mouse
 * presses into help requests.
 */
#include "framework/CMDIFrameWnd.h"

#include <new>

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "framework/CCommandToolBar.h"
#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMenuBuilder.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"
#include "framework/afterFirstPaint.h"
#include "framework/commandAction.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "framework/AfxMessageBox.h"
#include "resources/strings/stringTable.h"

namespace tavir {

// menus_ is given mdiArea_, so mdiArea_ has to be initialised first. Members are initialised in
// the order the class declares them, not in the order written here.
CMDIFrameWnd::CMDIFrameWnd()
    : mdiArea_(new QMdiArea(this)),
      menus_(new CMenuBuilder(
          this, mdiArea_, [this](unsigned id) { return QueryCommand(id); }, this))
{
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    // The caption as the idle pass keeps it, so that the first pass finds it set:
    // each setting of a caption goes to the display server.
    ownTitle_ = LoadQString(ids::AppName);
    setWindowTitle(ownTitle_);
    setAcceptDrops(true);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &CMDIFrameWnd::onSubWindowActivated);
    connect(menus_, &CMenuBuilder::commandChosen, this, &CMDIFrameWnd::OnUserCommand);
    connect(menus_, &CMenuBuilder::commandHighlighted, this, &CMDIFrameWnd::showPrompt);
    connect(menus_, &CMenuBuilder::menuClosed, this, [this] { panes_.ClearPrompt(); });

    OnCommand(cmd::WindowCascade, [this] { mdiArea_->cascadeSubWindows(); });
    OnCommand(cmd::WindowTile, [this] { mdiArea_->tileSubWindows(); });
    OnCommand(cmd::WindowArrange, [this] { arrangeIcons(); });
    OnCommand(cmd::WindowNew, [this] {
        if (CMDIChildWnd *c = MDIGetActive())
            c->GetDocHost()->Template().CreateNewFrame(*c->GetDocHost());
    });
    OnUpdateCommand(cmd::WindowNew, [this](CCmdUI &ui) { ui.Enable(MDIGetActive() != nullptr); });
    OnCommand(cmd::ViewToolbar, [this] {
        if (toolBar_)
            toolBar_->setVisible(!toolBar_->isVisible());
    });
    OnUpdateCommand(cmd::ViewToolbar, [this](CCmdUI &ui) {
        ui.Enable(toolBar_ != nullptr);
        ui.SetCheck(toolBar_ && toolBar_->isVisible());
    });
    OnCommand(cmd::ViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    OnUpdateCommand(cmd::ViewStatusBar, [this](CCmdUI &ui) {
        ui.Enable(true);
        ui.SetCheck(statusBar()->isVisible());
    });
    OnCommand(cmd::ContextHelp, [this] { enterHelpMode(); });
    addWindowKeys();

    // The lock state comes from the display server, a round trip each time: it
    // is asked once the window has painted, so that the first paint does not
    // wait for it.
    RunAfterFirstPaint(this, [this] {
        // Until this flag is set the idle pass leaves the key locks alone, so a timer tick before
        // the first paint cannot cause the round trip either.
        keyLocksDue_ = true;
        panes_.ShowKeyLocks(CurrentKeyLocks());
    });
    // This timer drives the whole idle pass, not just the lock state. A button's enable state can
    // therefore lag by about a second, which is why OnUserCommand asks for the state again.
    auto *locks = new QTimer(this);
    connect(locks, &QTimer::timeout, this, [this] { OnIdleUpdate(); });
    locks->start(1000);
}

CMDIFrameWnd::~CMDIFrameWnd()
{
    // The override cursor belongs to the application and would outlast the frame if it were not
    // taken back here.
    if (helpMode_)
        leaveHelpMode();
}

CMDIChildWnd *CMDIFrameWnd::MDIGetActive() const
{
    // currentSubWindow stays set while a dialog has the focus.
    return qobject_cast<CMDIChildWnd *>(mdiArea_->currentSubWindow());
}

CView *CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd *c = MDIGetActive();
    return c ? c->GetActiveView() : nullptr;
}

// --- command route ----------------------------------------------------------

std::vector<CCmdTarget *> CMDIFrameWnd::CommandRoute() const
{
    // The list is built anew for each call, so it follows the window that is current at that
    // moment. Without a document window it holds just the frame and, if there is one, the
    // application. A null view or application is left out, so callers can use each entry
    // unchecked.
    std::vector<CCmdTarget *> route;
    if (CMDIChildWnd *child = MDIGetActive()) {
        if (CView *view = child->GetActiveView())
            route.push_back(view);
        route.push_back(child->GetDocHost());
        route.push_back(child);
    }
    // This method is const, but a target's handlers may change it, so the list holds non-const
    // pointers.
    route.push_back(const_cast<CMDIFrameWnd *>(this));
    if (CWinApp *app = AfxGetApp())
        route.push_back(app);
    return route;
}

// Runs the command without looking at its enable state; OnUserCommand does that for the user's
// input. The result is true also after a memory failure, because a target had taken the command,
// and false when no target handles it.
bool CMDIFrameWnd::SendCommand(unsigned id)
{
    // The first target that handles id runs it; its handler may close windows,
    // so the route is not looked at again afterwards. A command that cannot get
    // the memory it needs stops there: the user is told, the program goes on.
    try {
        for (CCmdTarget *target : CommandRoute())
            if (target->OnCmdMsg(id))
                return true;
    } catch (const std::bad_alloc &) {
        AfxMessageBox(ids::NoMemoryForFunction, MB_OK);
        return true;
    }
    return false;
}

void CMDIFrameWnd::PostCommand(unsigned id)
{
    // The caller returns first and the command then runs from the event loop, along the route as
    // it is by that time. With the frame as context, the call is dropped if the frame is destroyed
    // before.
    QTimer::singleShot(0, this, [this, id] { SendCommand(id); });
}

CCmdUI CMDIFrameWnd::QueryCommand(unsigned id)
{
    // The state starts as disabled and the first target that knows the command settles it. If the
    // view answers with disabled, an enabled handler further along the route is not asked; if
    // nobody answers, the command stays disabled.
    CCmdUI ui(id);
    for (CCmdTarget *target : CommandRoute())
        if (target->OnUpdateCmdUI(ui))
            break;
    return ui;
}

void CMDIFrameWnd::OnUserCommand(unsigned id)
{
    // Help mode comes before the enable check, so that the topic of a disabled command can be
    // shown too. The mode ends before the help opens, which takes the cursor and the event filter
    // away first.
    if (helpMode_) {
        leaveHelpMode();
        if (CWinApp *app = AfxGetApp())
            app->WinHelp(HELP_CONTEXT, HelpCommandBase + id);
        return;
    }
    if (!QueryCommand(id).IsEnabled())
        return;
    SendCommand(id);
}

// --- menus, keys, toolbar, status bar -----------------------------------------

void CMDIFrameWnd::LoadMenus(std::span<const MenuItemDef> menuNoDoc, std::span<const MenuItemDef> menuDoc)
{
    menus_->Load(menuNoDoc, menuDoc, !mdiArea_->subWindowList().isEmpty());
}

void CMDIFrameWnd::UpdateMenuForChildren()
{
    menus_->ShowFor(!mdiArea_->subWindowList().isEmpty());
}

QMenu *CMDIFrameWnd::CreatePopup(std::span<const MenuItemDef> items, QWidget *parent)
{
    return menus_->CreatePopup(items, parent);
}

QMenuBar *CMDIFrameWnd::MenuBarWidget() const
{
    return menuBar();
}

// The keys every MDI program has for its windows: Ctrl+F4 closes the active one
// (asking to save as the close box does), Ctrl+F6 and Ctrl+Tab go to the next,
// with Shift to the previous. Alt+F4 closes the frame itself, as the menu's Exit
// item shows: a window manager usually takes that key first, but where none runs
// (or it leaves the key to the program) the frame must still answer it.
void CMDIFrameWnd::addWindowKeys()
{
    // These keys act directly instead of going through OnUserCommand. Their actions lack the
    // "accelerator" property, so the idle pass does not disable them.
    const auto add = [this](std::initializer_list<const char *> keys, auto handler) {
        auto *a = new QAction(this);
        QList<QKeySequence> sequences;
        for (const char *k : keys)
            sequences << QKeySequence::fromString(QString::fromLatin1(k), QKeySequence::PortableText);
        a->setShortcuts(sequences);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, handler);
        addAction(a);
    };
    add({"Ctrl+F4"}, [this] {
        if (QMdiSubWindow *w = mdiArea_->activeSubWindow())
            w->close();
    });
    add({"Alt+F4"}, [this] { close(); });
    add({"Ctrl+F6", "Ctrl+Tab"}, [this] { mdiArea_->activateNextSubWindow(); });
    add({"Ctrl+Shift+F6", "Ctrl+Shift+Tab"}, [this] { mdiArea_->activatePreviousSubWindow(); });
}

void CMDIFrameWnd::LoadAccelerators(std::span<const AcceleratorDef> table)
{
    for (const AcceleratorDef &d : table) {
        auto *a = new QAction(this);
        a->setShortcut(QKeySequence::fromString(QString::fromLatin1(d.keys), QKeySequence::PortableText));
        a->setShortcutContext(Qt::WindowShortcut);
        SetCommandId(a, d.id);
        // The mark by which OnIdleUpdate picks these actions out of all the frame's actions, to
        // enable or disable them with their commands.
        a->setProperty("accelerator", true);
        const unsigned id = d.id;
        connect(a, &QAction::triggered, this, [this, id] { OnUserCommand(id); });
        addAction(a);
    }
}

bool CMDIFrameWnd::CreateToolBar(const QPixmap &strip, QSize buttonSize, std::span<const unsigned> buttons)
{
    // When the strip is too small toolBar_ becomes null. The other methods test for that, and the
    // command that toggles the toolbar is then disabled.
    toolBar_ = CCommandToolBar::Create(strip, buttonSize, buttons, this);
    if (!toolBar_)
        return false;
    connect(toolBar_, &CCommandToolBar::commandChosen, this, &CMDIFrameWnd::OnUserCommand);
    connect(toolBar_, &CCommandToolBar::commandHighlighted, this, &CMDIFrameWnd::showPrompt);
    connect(toolBar_, &CCommandToolBar::pointerLeft, this, [this] { panes_.ClearPrompt(); });
    addToolBar(Qt::TopToolBarArea, toolBar_);
    return true;
}

QToolBar *CMDIFrameWnd::ToolBar() const
{
    return toolBar_;
}

QAction *CMDIFrameWnd::ToolBarAction(unsigned id) const
{
    return toolBar_ ? toolBar_->Action(id) : nullptr;
}

bool CMDIFrameWnd::CreateStatusBar(int minWidth, std::span<const unsigned> indicators)
{
    panes_.Create(statusBar(), minWidth, indicators);
    return true;
}

void CMDIFrameWnd::SetMessageText(const QString &text)
{
    panes_.SetMessageText(text);
}

QString CMDIFrameWnd::GetMessageText() const
{
    return panes_.MessageText();
}

QString CMDIFrameWnd::PaneText(int pane) const
{
    return panes_.PaneText(pane);
}

void CMDIFrameWnd::showPrompt(unsigned id)
{
    if (!panes_.Created() || helpMode_)
        return;
    const CCmdUI ui = QueryCommand(id);
    // A prompt set by an update handler wins over the command's own string, so the text can depend
    // on the current state.
    panes_.ShowPrompt(ui.Prompt().isEmpty() ? LoadQString(id) : ui.Prompt());
}

// --- idle pass -------------------------------------------------------------

void CMDIFrameWnd::OnIdleUpdate()
{
    UpdateMenuForChildren();
    const auto query = [this](unsigned id) { return QueryCommand(id); };
    if (toolBar_)
        toolBar_->UpdateStates(query);
    for (QAction *a : actions())
        if (a->property("accelerator").toBool())
            a->setEnabled(QueryCommand(CommandIdOf(a)).IsEnabled());
    updateTitles();
    if (keyLocksDue_)
        panes_.ShowKeyLocks(CurrentKeyLocks());
}

void CMDIFrameWnd::updateTitles()
{
    for (QMdiSubWindow *w : mdiArea_->subWindowList())
        if (auto *c = qobject_cast<CMDIChildWnd *>(w))
            if (const bool modified = c->GetDocHost()->Document().IsModified(); c->isWindowModified() != modified)
                c->setWindowModified(modified);  // it repaints the caption even when nothing changed
    // A maximised child adds " - [its title]" to the frame's caption itself, so the
    // frame then carries only the program's name. The caption is set only when that
    // own part changes: the child's addition must not be taken away again.
    QString title = LoadQString(ids::AppName);
    // With a program name of "Prog" and a document titled "a.dat", the own part is "Prog - a.dat"
    // while the child is in normal size and "Prog" while it is maximised.
    if (CMDIChildWnd *c = MDIGetActive(); c && !c->isMaximized())
        title += QStringLiteral(" - ") + c->GetDocHost()->Title();
    // Compared with ownTitle_ and not with windowTitle(), which may contain the child's addition
    // and would then differ on every pass.
    if (ownTitle_ != title) {
        ownTitle_ = title;
        setWindowTitle(title);
    }
}

// --- activation, closing, dropping ------------------------------------------

void CMDIFrameWnd::onSubWindowActivated(QMdiSubWindow *)
{
    // The signal's argument is not used: Qt also sends null when the area merely loses the
    // activation, while the current window stays the same. The comparison below then ends the
    // call, and the views are not told of a change.
    QMdiSubWindow *now = mdiArea_->currentSubWindow();
    if (now == lastActive_)
        return;
    auto *oldFrame = qobject_cast<CMDIChildWnd *>(lastActive_.data());
    auto *newFrame = qobject_cast<CMDIChildWnd *>(now);
    CView *oldView = oldFrame ? oldFrame->GetActiveView() : nullptr;
    CView *newView = newFrame ? newFrame->GetActiveView() : nullptr;
    // Stored before the views are called, so that a further activation signal raised by one of
    // them finds the new window already recorded and returns.
    lastActive_ = now;
    // The view being left is told first, then the one being entered. Both calls of OnActivateView
    // name the new and the old view, either of which may be null.
    if (oldView) {
        oldView->OnActivateFrame(false);
        oldView->OnActivateView(false, newView, oldView);
    }
    if (newView) {
        newView->OnActivateFrame(true);
        newView->OnActivateView(true, newView, oldView);
    }
    UpdateMenuForChildren();
    emit activeViewChanged(newView);
}

bool CMDIFrameWnd::OnClose()
{
    CWinApp *app = AfxGetApp();
    // Asking comes before any closing. A refusal returns here with the documents still open; after
    // that CloseAllDocuments can go ahead.
    if (app && !app->SaveAllModified())
        return false;
    if (app)
        app->CloseAllDocuments();
    return true;
}

void CMDIFrameWnd::closeEvent(QCloseEvent *event)
{
    if (!OnClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMDIFrameWnd::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMDIFrameWnd::dropEvent(QDropEvent *event)
{
    CWinApp *app = AfxGetApp();
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    activateWindow();
    // dragEnterEvent accepts anything that carries URLs, so those that name no local file are
    // passed over here.
    for (const QUrl &url : urls)
        if (url.isLocalFile() && app)
            app->OpenDocumentFile(url.toLocalFile());
}

void CMDIFrameWnd::arrangeIcons()
{
    int x = 0;
    const int bottom = mdiArea_->viewport()->height();
    for (QMdiSubWindow *w : mdiArea_->subWindowList()) {
        if (!w->isMinimized())
            continue;
        // Places the minimised windows side by side in one row along the lower edge. In an area
        // 600 high, two windows of 160 by 30 go to (0, 570) and (160, 570).
        const QSize s = w->size();
        w->move(x, bottom - s.height());
        x += s.width();
    }
}

// --- help mode ----------------------------------------------------------------

void CMDIFrameWnd::enterHelpMode()
{
    // Override cursors are stacked, so entering twice would need two restores. This test, with its
    // counterpart in leaveHelpMode, keeps the two calls in pairs.
    if (helpMode_)
        return;
    helpMode_ = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    // Installed on the application, the filter sees the events of every widget, dialogs included,
    // before the widget does.
    qApp->installEventFilter(this);
    panes_.SetHelpMode(true);
}

void CMDIFrameWnd::leaveHelpMode()
{
    if (!helpMode_)
        return;
    helpMode_ = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    panes_.SetHelpMode(false);
}

bool CMDIFrameWnd::eventFilter(QObject *watched, QEvent *event)
{
    if (!helpMode_)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        leaveHelpMode();
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress)
        return QMainWindow::eventFilter(watched, event);
    // Qt delivers a press to the native window object first, and that is no QWidget. Letting it
    // pass brings the press back with the widget itself as receiver.
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || qobject_cast<QMenuBar *>(w) || qobject_cast<QMenu *>(w))
        return false;                              // menus open; their item then asks for its help
    unsigned long context = HelpResourceBase + 2;  // the main window
    // A toolbar button asks for the help of its command. The press is swallowed at the end, so the
    // button does not trigger its action.
    if (auto *button = qobject_cast<QToolButton *>(w); button && button->defaultAction())
        context = HelpCommandBase + CommandIdOf(button->defaultAction());
    else
        for (QWidget *p = w; p; p = p->parentWidget()) {
            // Climbs from the pressed widget outward and stops at the nearest one that has a
            // topic. The property is tested before the view, so a view with its own "helpContext"
            // does not fall back to its template's topic. If nothing matches up to the top, the
            // main window's topic set above stays.
            if (p->property("helpContext").isValid()) {
                context = p->property("helpContext").toULongLong();
                break;
            }
            if (auto *v = qobject_cast<CView *>(p)) {
                context = HelpResourceBase + v->GetDocHost()->Template().ResourceId();
                break;
            }
        }
    leaveHelpMode();
    if (CWinApp *app = AfxGetApp())
        app->WinHelp(HELP_CONTEXT, context);
    return true;
}

}  // namespace tavir
