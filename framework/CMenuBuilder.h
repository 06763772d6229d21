#pragma once
// The menu bar and context menus of the main window, built from tables
// (resources/menuDef.h). There are two tables: one while no database window is
// open, one while one is. Before a popup opens, each item takes the enable state,
// check mark and text its command has at that moment; the item of the first
// recent file becomes the list of recent files, and the popup that holds Cascade
// ends with the list of open windows.
#include <array>
#include <functional>
#include <span>
#include <vector>

#include <QObject>
#include <QPointer>

#include "framework/CCmdTarget.h"
#include "resources/menuDef.h"

class QAction;
class QMdiArea;
class QMenu;
class QMainWindow;

namespace tavir {

class CMenuBuilder : public QObject {
    Q_OBJECT
public:
    using Query = std::function<CCmdUI(unsigned id)>;

    // The menus go into window's menu bar (made when the first menu is built);
    // window and windows outlive the builder; query gives the state of a command.
    CMenuBuilder(QMainWindow *window, QMdiArea *windows, Query query, QObject *parent = nullptr);

    // Keeps both tables and shows the one for databaseOpen.
    void Load(std::span<const MenuItemDef> noDatabase, std::span<const MenuItemDef> database, bool databaseOpen);
    // Shows the table for databaseOpen; nothing before Load or when it shows already.
    void ShowFor(bool databaseOpen);
    // A popup (a view's context menu) whose items work like menu items; owned by parent.
    QMenu *CreatePopup(std::span<const MenuItemDef> items, QWidget *parent);

signals:
    void commandChosen(unsigned id);
    void commandHighlighted(unsigned id);
    void menuClosed();

private:
    void show(bool database);
    void fillPopup(QMenu *menu, std::span<const MenuItemDef> items, size_t &pos);
    QAction *addCommand(QMenu *menu, const QString &text, unsigned id, QAction *before = nullptr);
    void updatePopup(QMenu *menu);
    void fillRecentFiles(QMenu *menu, QAction *placeholder);
    void fillWindowList(QMenu *menu);

    QMainWindow *window_;
    QMdiArea *windows_;
    Query query_;
    std::span<const MenuItemDef> noDatabase_;
    std::span<const MenuItemDef> database_;
    // The popups of the menu bar, made once per table: [0] without a database
    // window, [1] with one.
    std::array<std::vector<QPointer<QMenu>>, 2> popups_;
    bool loaded_ = false;
    bool databaseShown_ = false;
};

}  // namespace tavir
