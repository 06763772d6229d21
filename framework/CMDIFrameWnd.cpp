#include "framework/CMDIFrameWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/strings/stringTable.h"

namespace tavir {
namespace {

constexpr unsigned RecentFilesCount = 4;

const char *const IdProperty = "commandId";

unsigned IdOf(const QAction *a)
{
    return a->property(IdProperty).toUInt();
}

// A name shown as a menu item: its ampersands are doubled so they stay visible.
QString MenuText(QString name)
{
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

CMDIFrameWnd::CMDIFrameWnd() : mdiArea_(new QMdiArea(this))
{
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    setAcceptDrops(true);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &CMDIFrameWnd::onSubWindowActivated);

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

    auto *locks = new QTimer(this);
    connect(locks, &QTimer::timeout, this, [this] { OnIdleUpdate(); });
    locks->start(1000);
}

CMDIFrameWnd::~CMDIFrameWnd()
{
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

bool CMDIFrameWnd::SendCommand(unsigned id)
{
    if (CMDIChildWnd *child = MDIGetActive()) {
        CView *view = child->GetActiveView();
        if (view && view->OnCmdMsg(id))
            return true;
        if (child->GetDocHost()->OnCmdMsg(id))
            return true;
        if (child->OnCmdMsg(id))
            return true;
    }
    if (OnCmdMsg(id))
        return true;
    CWinApp *app = AfxGetApp();
    return app && app->OnCmdMsg(id);
}

void CMDIFrameWnd::PostCommand(unsigned id)
{
    QTimer::singleShot(0, this, [this, id] { SendCommand(id); });
}

CCmdUI CMDIFrameWnd::QueryCommand(unsigned id)
{
    CCmdUI ui(id);
    if (CMDIChildWnd *child = MDIGetActive()) {
        CView *view = child->GetActiveView();
        if (view && view->OnUpdateCmdUI(ui))
            return ui;
        if (child->GetDocHost()->OnUpdateCmdUI(ui))
            return ui;
        if (child->OnUpdateCmdUI(ui))
            return ui;
    }
    if (OnUpdateCmdUI(ui))
        return ui;
    if (CWinApp *app = AfxGetApp())
        app->OnUpdateCmdUI(ui);
    return ui;
}

void CMDIFrameWnd::OnUserCommand(unsigned id)
{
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

// --- menus -----------------------------------------------------------------

void CMDIFrameWnd::LoadMenus(std::span<const MenuItemDef> menuNoDoc, std::span<const MenuItemDef> menuDoc)
{
    menuNoDoc_ = menuNoDoc;
    menuDoc_ = menuDoc;
    menusLoaded_ = true;
    docMenuShown_ = !mdiArea_->subWindowList().isEmpty();
    buildMenu(docMenuShown_ ? menuDoc_ : menuNoDoc_);
}

void CMDIFrameWnd::UpdateMenuForChildren()
{
    const bool hasChildren = !mdiArea_->subWindowList().isEmpty();
    if (!menusLoaded_ || hasChildren == docMenuShown_)
        return;
    docMenuShown_ = hasChildren;
    buildMenu(hasChildren ? menuDoc_ : menuNoDoc_);
}

QMenuBar *CMDIFrameWnd::MenuBarWidget() const
{
    return menuBar();
}

void CMDIFrameWnd::buildMenu(std::span<const MenuItemDef> items)
{
    QMenuBar *bar = menuBar();
    bar->clear();
    for (size_t pos = 0; pos < items.size(); ++pos) {
        if (items[pos].kind != MenuItemDef::Popup)
            continue;
        QMenu *popup = bar->addMenu(QString::fromUtf8(items[pos].text));
        ++pos;
        fillPopup(popup, items, pos);
    }
}

void CMDIFrameWnd::fillPopup(QMenu *menu, std::span<const MenuItemDef> items, size_t &pos)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { updatePopup(menu); });
    connect(menu, &QMenu::aboutToHide, this, [this] { clearPrompt(); });
    for (; pos < items.size() && items[pos].kind != MenuItemDef::End; ++pos) {
        const MenuItemDef &d = items[pos];
        if (d.kind == MenuItemDef::Separator) {
            menu->addSeparator();
        } else if (d.kind == MenuItemDef::Popup) {
            QMenu *sub = menu->addMenu(QString::fromUtf8(d.text));
            ++pos;
            fillPopup(sub, items, pos);
        } else {
            QAction *a = menu->addAction(QString::fromUtf8(d.text));
            a->setProperty(IdProperty, d.id);
            const unsigned id = d.id;
            connect(a, &QAction::triggered, this, [this, id] { OnUserCommand(id); });
            connect(a, &QAction::hovered, this, [this, id] { showPrompt(id); });
        }
    }
}

QMenu *CMDIFrameWnd::CreatePopup(std::span<const MenuItemDef> items, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    size_t pos = 0;
    if (!items.empty() && items[0].kind == MenuItemDef::Popup)
        pos = 1;  // the popup's own entry
    fillPopup(menu, items, pos);
    return menu;
}

void CMDIFrameWnd::updatePopup(QMenu *menu)
{
    QAction *recent = nullptr;
    bool windowMenu = false;
    for (QAction *a : menu->actions()) {
        const unsigned id = IdOf(a);
        if (id == 0 || a->property("generated").toBool())
            continue;
        if (id == cmd::FileMru1)
            recent = a;
        if (id == cmd::WindowCascade)
            windowMenu = true;
        CCmdUI ui = QueryCommand(id);
        a->setEnabled(ui.IsEnabled());
        if (ui.Checked() >= 0) {
            a->setCheckable(true);
            a->setChecked(ui.Checked() != 0);
        }
        if (!ui.Text().isEmpty())
            a->setText(ui.Text());
    }
    if (recent)
        fillRecentFiles(menu, recent);
    if (windowMenu)
        fillWindowList(menu);
}

void CMDIFrameWnd::fillRecentFiles(QMenu *menu, QAction *placeholder)
{
    for (QAction *a : menu->actions())
        if (a->property("generated").toBool() && IdOf(a) != 0)
            delete a;
    CWinApp *app = AfxGetApp();
    const QStringList files = app ? app->RecentFiles() : QStringList();
    placeholder->setVisible(files.isEmpty());
    placeholder->setEnabled(false);
    for (int i = 0; i < files.size() && i < int(RecentFilesCount); ++i) {
        // A long path is shortened in its middle; an ampersand in it is shown, not a mnemonic.
        const QString shown =
            menu->fontMetrics().elidedText(files[i], Qt::ElideMiddle, menu->fontMetrics().averageCharWidth() * 60);
        auto *a = new QAction(QStringLiteral("&%1 ").arg(i + 1) + MenuText(shown), menu);
        a->setToolTip(files[i]);
        const unsigned id = cmd::FileMru1 + unsigned(i);
        a->setProperty(IdProperty, id);
        a->setProperty("generated", true);
        connect(a, &QAction::triggered, this, [this, id] { OnUserCommand(id); });
        connect(a, &QAction::hovered, this, [this, id] { showPrompt(id); });
        menu->insertAction(placeholder, a);
    }
}

void CMDIFrameWnd::fillWindowList(QMenu *menu)
{
    for (QAction *a : menu->actions())
        if (a->property("windowList").toBool())
            delete a;
    const QList<QMdiSubWindow *> windows = mdiArea_->subWindowList();
    if (windows.isEmpty())
        return;
    QAction *sep = menu->addSeparator();
    sep->setProperty("windowList", true);
    int n = 1;
    for (QMdiSubWindow *w : windows) {
        if (n > int(cmd::WindowLastChild - cmd::WindowFirstChild + 1))
            break;
        QString title = w->windowTitle();
        title.replace(QLatin1String("[*]"), w->isWindowModified() ? QStringLiteral("*") : QString());
        QAction *a = menu->addAction(QStringLiteral("&%1 ").arg(n++) + MenuText(title));
        a->setProperty("windowList", true);
        a->setCheckable(true);
        a->setChecked(w == mdiArea_->currentSubWindow());
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            mdiArea_->setActiveSubWindow(target);
        });
    }
}

// The keys every MDI program has for its windows: Ctrl+F4 closes the active one
// (asking to save as the close box does), Ctrl+F6 and Ctrl+Tab go to the next,
// with Shift to the previous. Alt+F4 closes the frame itself, as the menu's Exit
// item shows: a window manager usually takes that key first, but where none runs
// (or it leaves the key to the program) the frame must still answer it.
void CMDIFrameWnd::addWindowKeys()
{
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
        a->setProperty(IdProperty, d.id);
        a->setProperty("accelerator", true);
        const unsigned id = d.id;
        connect(a, &QAction::triggered, this, [this, id] { OnUserCommand(id); });
        addAction(a);
    }
}

// --- toolbar and status bar -------------------------------------------------

bool CMDIFrameWnd::CreateToolBar(const QPixmap &strip, QSize buttonSize, std::span<const unsigned> buttons)
{
    int images = 0;
    for (unsigned id : buttons)
        images += id != 0;
    if (strip.isNull() || strip.width() < images * buttonSize.width() || strip.height() < buttonSize.height())
        return false;
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(buttonSize);
    toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
    int image = 0;
    for (unsigned id : buttons) {
        if (id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QPixmap picture = strip.copy(image++ * buttonSize.width(), 0, buttonSize.width(), buttonSize.height());
        QIcon icon(picture);
        icon.addPixmap(QPixmap::fromImage(DisabledToolImage(picture.toImage())), QIcon::Disabled);
        QAction *a = toolBar_->addAction(icon, LoadQString(id));
        a->setProperty(IdProperty, id);
        a->setStatusTip(QString());
        connect(a, &QAction::triggered, this, [this, id] { OnUserCommand(id); });
        connect(a, &QAction::hovered, this, [this, id] { showPrompt(id); });
        toolActions_[id] = a;
    }
    toolBar_->installEventFilter(this);
    addToolBar(Qt::TopToolBarArea, toolBar_);
    return true;
}

QImage CMDIFrameWnd::DisabledToolImage(const QImage &picture)
{
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    constexpr int ButtonFace = 192;
    auto drawn = [&src](int x, int y) {
        const QRgb p = src.pixel(x, y);
        return qAlpha(p) >= 128 && qGray(p) < ButtonFace;
    };
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (drawn(x, y) && x + 1 < out.width() && y + 1 < out.height())
                out.setPixel(x + 1, y + 1, qRgb(255, 255, 255));
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (drawn(x, y))
                out.setPixel(x, y, qRgb(128, 128, 128));
    return out;
}

QAction *CMDIFrameWnd::ToolBarAction(unsigned id) const
{
    auto it = toolActions_.find(id);
    return it == toolActions_.end() ? nullptr : it->second;
}

bool CMDIFrameWnd::CreateStatusBar(int minWidth, std::span<const unsigned> indicators)
{
    QStatusBar *bar = statusBar();
    pane0_ = new QLabel(bar);
    pane0_->setObjectName(QStringLiteral("pane0"));
    pane0_->setMinimumWidth(minWidth);
    pane0_->setTextFormat(Qt::PlainText);
    bar->addWidget(pane0_, 1);
    for (unsigned id : indicators) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("indicator%1").arg(id));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(LoadQString(id)) + 8);
        bar->addPermanentWidget(label);
        indicators_.emplace_back(id, label);
    }
    messageText_ = LoadQString(ids::IdleMessage);
    pane0_->setText(messageText_);
    return true;
}

void CMDIFrameWnd::SetMessageText(const QString &text)
{
    messageText_ = text;
    if (pane0_ && !promptShown_ && !helpMode_)
        pane0_->setText(text);
}

QString CMDIFrameWnd::GetMessageText() const
{
    return messageText_;
}

QString CMDIFrameWnd::PaneText(int pane) const
{
    if (pane == 0)
        return pane0_ ? pane0_->text() : QString();
    if (pane - 1 < int(indicators_.size()))
        return indicators_[size_t(pane - 1)].second->text();
    return QString();
}

void CMDIFrameWnd::showPrompt(unsigned id)
{
    if (!pane0_ || helpMode_)
        return;
    promptShown_ = true;
    const CCmdUI ui = QueryCommand(id);
    pane0_->setText(ui.Prompt().isEmpty() ? LoadQString(id) : ui.Prompt());
}

void CMDIFrameWnd::clearPrompt()
{
    if (!pane0_ || !promptShown_)
        return;
    promptShown_ = false;
    pane0_->setText(helpMode_ ? LoadQString(ids::HelpModeMessage) : messageText_);
}

// --- idle pass -------------------------------------------------------------

void CMDIFrameWnd::OnIdleUpdate()
{
    UpdateMenuForChildren();
    for (auto &[id, a] : toolActions_)
        a->setEnabled(QueryCommand(id).IsEnabled());
    for (QAction *a : actions())
        if (a->property("accelerator").toBool())
            a->setEnabled(QueryCommand(IdOf(a)).IsEnabled());
    for (QMdiSubWindow *w : mdiArea_->subWindowList())
        if (auto *c = qobject_cast<CMDIChildWnd *>(w))
            if (const bool modified = c->GetDocHost()->Document().IsModified(); c->isWindowModified() != modified)
                c->setWindowModified(modified);  // it repaints the caption even when nothing changed
    // A maximised child adds " - [its title]" to the frame's caption itself, so the
    // frame then carries only the program's name. The caption is set only when that
    // own part changes: the child's addition must not be taken away again.
    QString title = LoadQString(ids::AppName);
    if (CMDIChildWnd *c = MDIGetActive(); c && !c->isMaximized())
        title += QStringLiteral(" - ") + c->GetDocHost()->Title();
    if (ownTitle_ != title) {
        ownTitle_ = title;
        setWindowTitle(title);
    }
    const KeyLocks locks = CurrentKeyLocks();
    for (auto &[id, label] : indicators_) {
        const bool on = id == ids::CapsIndicator ? locks.capsLock : id == ids::NumIndicator ? locks.numLock : false;
        const QString text = on ? LoadQString(id) : QString();
        if (label->text() != text)
            label->setText(text);
    }
}

// --- activation, closing, dropping ------------------------------------------

void CMDIFrameWnd::onSubWindowActivated(QMdiSubWindow *)
{
    QMdiSubWindow *now = mdiArea_->currentSubWindow();
    if (now == lastActive_)
        return;
    auto *oldFrame = qobject_cast<CMDIChildWnd *>(lastActive_.data());
    auto *newFrame = qobject_cast<CMDIChildWnd *>(now);
    CView *oldView = oldFrame ? oldFrame->GetActiveView() : nullptr;
    CView *newView = newFrame ? newFrame->GetActiveView() : nullptr;
    lastActive_ = now;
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
        const QSize s = w->size();
        w->move(x, bottom - s.height());
        x += s.width();
    }
}

// --- help mode ----------------------------------------------------------------

void CMDIFrameWnd::enterHelpMode()
{
    if (helpMode_)
        return;
    helpMode_ = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    qApp->installEventFilter(this);
    if (pane0_)
        pane0_->setText(LoadQString(ids::HelpModeMessage));
}

void CMDIFrameWnd::leaveHelpMode()
{
    if (!helpMode_)
        return;
    helpMode_ = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    if (pane0_)
        pane0_->setText(messageText_);
}

bool CMDIFrameWnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == toolBar_ && event->type() == QEvent::Leave)
        clearPrompt();
    if (!helpMode_)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        leaveHelpMode();
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress)
        return QMainWindow::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || qobject_cast<QMenuBar *>(w) || qobject_cast<QMenu *>(w))
        return false;                              // menus open; their item then asks for its help
    unsigned long context = HelpResourceBase + 2;  // the main window
    if (auto *button = qobject_cast<QToolButton *>(w); button && button->defaultAction())
        context = HelpCommandBase + IdOf(button->defaultAction());
    else
        for (QWidget *p = w; p; p = p->parentWidget()) {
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
