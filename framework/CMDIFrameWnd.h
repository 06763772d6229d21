#pragma once
// The MDI main window: a QMdiArea for the database windows, the menus
// (CMenuBuilder), the accelerator table, the toolbar (CCommandToolBar) and the
// status bar (CStatusPanes). It offers every command along the route (active view
// -> its document -> its child frame -> this frame -> application) and runs the
// enable-state update handlers before a menu opens and on idle for the toolbar and
// the accelerators. It carries the window commands (new window, cascade, tile,
// arrange icons, window keys), the toolbar and status bar switches, help mode and
// files dropped on it.
#include <span>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "framework/CCmdTarget.h"
#include "framework/CStatusPanes.h"
#include "resources/menuDef.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

namespace tavir {

class CCommandToolBar;
class CMDIChildWnd;
class CMenuBuilder;
class CView;

class CMDIFrameWnd : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    QMdiArea *MdiArea() const { return mdiArea_; }
    CMDIChildWnd *MDIGetActive() const;
    CView *GetActiveView() const;

    // The menus: menuNoDoc while no database window is open, menuDoc while one is.
    void LoadMenus(std::span<const MenuItemDef> menuNoDoc, std::span<const MenuItemDef> menuDoc);
    // Builds a popup (the context menu of a view) whose items route like menu items.
    QMenu *CreatePopup(std::span<const MenuItemDef> items, QWidget *parent);
    void LoadAccelerators(std::span<const AcceleratorDef> table);
    // A toolbar from an image strip of equally wide buttons; id 0 is a gap. False
    // when the strip holds fewer images than buttons.
    bool CreateToolBar(const QPixmap &strip, QSize buttonSize, std::span<const unsigned> buttons);
    // A status bar: pane 0 stretches (at least minWidth pixels); each indicator id
    // is a string number whose text shows while its key lock is on.
    bool CreateStatusBar(int minWidth, std::span<const unsigned> indicators);

    // The targets a command is offered to, in order: the active view, its
    // document, its child frame, this frame, the application (those that exist).
    std::vector<CCmdTarget *> CommandRoute() const;
    // Runs command id along the route. False when no target handles it.
    bool SendCommand(unsigned id);
    // The same, later (after the current event).
    void PostCommand(unsigned id);
    // The enable state of id along the route (disabled when no target knows it).
    CCmdUI QueryCommand(unsigned id);

    // Pane 0 of the status bar. A menu or toolbar prompt covers it while shown.
    void SetMessageText(const QString &text);
    QString GetMessageText() const;
    // The text pane 0 shows at this moment.
    QString PaneText(int pane) const;
    QToolBar *ToolBar() const;
    QAction *ToolBarAction(unsigned id) const;
    QMenuBar *MenuBarWidget() const;

    // Updates toolbar buttons, window titles and, once the window has painted,
    // the key-lock indicators (the idle pass).
    void OnIdleUpdate();
    // Menu 3 or menu 2, by whether a database window is open.
    void UpdateMenuForChildren();
    bool InHelpMode() const { return helpMode_; }

signals:
    void activeViewChanged(CView *view);

protected:
    // The close request: the default asks the application to save every modified
    // document and closes all windows. Return false to keep the window open.
    virtual bool OnClose();
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Runs when a command comes from a menu item, toolbar button or accelerator:
    // dropped when disabled.
    void OnUserCommand(unsigned id);

private:
    void addWindowKeys();
    void showPrompt(unsigned id);
    void updateTitles();
    void onSubWindowActivated(QMdiSubWindow *w);
    void arrangeIcons();
    void enterHelpMode();
    void leaveHelpMode();

    QMdiArea *mdiArea_;
    CMenuBuilder *menus_;
    CCommandToolBar *toolBar_ = nullptr;
    CStatusPanes panes_;
    QString ownTitle_;
    QPointer<QMdiSubWindow> lastActive_;
    bool helpMode_ = false;
    // Set once the window has painted for the first time; the key-lock
    // indicators wait for it.
    bool keyLocksDue_ = false;
};

}  // namespace tavir
