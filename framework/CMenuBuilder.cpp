/*
 * Turns flat menu tables into QMenu trees and keeps them current. One set of popups per table is
 * built on first display and cached, and the bar is refilled from the matching set when the
 * database state changes. Items only emit signals carrying their command id, and the query
 * callback supplies their state each time a popup opens. Recent files and open windows are
 * regenerated at that same moment, with dynamic properties marking the entries to discard next
 * time.
 */
#include "framework/CMenuBuilder.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "framework/CWinApp.h"
#include "framework/commandAction.h"
#include "resources/commandIds.h"

namespace tavir {
namespace {

// Caps the entries shown even if the application's list is longer; with 4, the ids used run from
// FileMru1 to FileMru1 + 3.
constexpr unsigned RecentFilesCount = 4;

// Entries the builder adds to a popup each time it opens (recent files, windows).
const char *const GeneratedProperty = "generated";
const char *const WindowListProperty = "windowList";

// A name shown as a menu item: its ampersands are doubled so they stay visible.
QString MenuText(QString name)
{
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

CMenuBuilder::CMenuBuilder(QMainWindow *window, QMdiArea *windows, Query query, QObject *parent)
    : QObject(parent), window_(window), windows_(windows), query_(std::move(query))
{}

void CMenuBuilder::Load(std::span<const MenuItemDef> noDatabase, std::span<const MenuItemDef> database,
                        bool databaseOpen)
{
    // The cached popups belong to the previous tables, so they must go before show(), which builds
    // a set only when its vector is empty.
    for (auto &popups : popups_) {
        for (QMenu *popup : popups)
            delete popup;
        popups.clear();
    }
    // Spans do not copy: the tables must outlive the builder, since one of them may first be read
    // long after this call.
    noDatabase_ = noDatabase;
    database_ = database;
    loaded_ = true;
    databaseShown_ = databaseOpen;
    show(databaseOpen);
}

void CMenuBuilder::ShowFor(bool databaseOpen)
{
    if (!loaded_ || databaseOpen == databaseShown_)
        return;
    databaseShown_ = databaseOpen;
    show(databaseOpen);
}

void CMenuBuilder::show(bool database)
{
    // Each table's popups are made the first time it shows and kept: the bar
    // swaps between the two sets as windows open and close.
    QMenuBar *bar = window_->menuBar();
    std::vector<QPointer<QMenu>> &popups = popups_[database ? 1 : 0];
    if (popups.empty()) {
        const std::span<const MenuItemDef> items = database ? database_ : noDatabase_;
        for (size_t pos = 0; pos < items.size(); ++pos) {
            if (items[pos].kind != MenuItemDef::Popup)
                continue;
            auto *popup = new QMenu(QString::fromUtf8(items[pos].text), bar);
            // Steps past the popup's own entry. fillPopup then leaves pos on the matching End,
            // which the loop's ++pos skips.
            ++pos;
            fillPopup(popup, items, pos);
            popups.emplace_back(popup);
        }
    }
    // Clearing only takes the menus off the bar; they remain its children, so the set not shown
    // survives for the next swap.
    bar->clear();
    for (QMenu *popup : popups)
        if (popup)
            bar->addMenu(popup);
}

// Consumes entries from pos up to the End of this level and leaves pos there. For Popup, A, Popup,
// B, End, End, a call at 1 adds A, recurses at 3 for B, returns at 4, and stops at 5.
void CMenuBuilder::fillPopup(QMenu *menu, std::span<const MenuItemDef> items, size_t &pos)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { updatePopup(menu); });
    connect(menu, &QMenu::aboutToHide, this, &CMenuBuilder::menuClosed);
    for (; pos < items.size() && items[pos].kind != MenuItemDef::End; ++pos) {
        const MenuItemDef &d = items[pos];
        if (d.kind == MenuItemDef::Separator) {
            menu->addSeparator();
        } else if (d.kind == MenuItemDef::Popup) {
            QMenu *sub = menu->addMenu(QString::fromUtf8(d.text));
            ++pos;
            fillPopup(sub, items, pos);
        } else {
            addCommand(menu, QString::fromUtf8(d.text), d.id);
        }
    }
}

QAction *CMenuBuilder::addCommand(QMenu *menu, const QString &text, unsigned id, QAction *before)
{
    auto *a = new QAction(text, menu);
    SetCommandId(a, id);
    connect(a, &QAction::triggered, this, [this, id] { emit commandChosen(id); });
    connect(a, &QAction::hovered, this, [this, id] { emit commandHighlighted(id); });
    // A null before appends the action at the end of the menu.
    menu->insertAction(before, a);
    return a;
}

QMenu *CMenuBuilder::CreatePopup(std::span<const MenuItemDef> items, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    size_t pos = 0;
    if (!items.empty() && items[0].kind == MenuItemDef::Popup)
        pos = 1;  // the popup's own entry
    fillPopup(menu, items, pos);
    return menu;
}

void CMenuBuilder::updatePopup(QMenu *menu)
{
    QAction *recent = nullptr;
    bool windowMenu = false;
    for (QAction *a : menu->actions()) {
        const unsigned id = CommandIdOf(a);
        // Generated recent files have command ids too, and the first shares FileMru1 with the
        // placeholder; without this test it could be taken for the placeholder.
        if (id == 0 || a->property(GeneratedProperty).toBool())
            continue;
        if (id == cmd::FileMru1)
            recent = a;
        if (id == cmd::WindowCascade)
            windowMenu = true;
        const CCmdUI ui = query_(id);
        a->setEnabled(ui.IsEnabled());
        // A negative value means the command has no check state, so the item is left as it is.
        if (ui.Checked() >= 0) {
            a->setCheckable(true);
            a->setChecked(ui.Checked() != 0);
        }
        if (!ui.Text().isEmpty())
            a->setText(ui.Text());
    }
    // Filling waits until the loop is done, because it disables the placeholder that the loop has
    // just given its queried state.
    if (recent)
        fillRecentFiles(menu, recent);
    if (windowMenu)
        fillWindowList(menu);
}

void CMenuBuilder::fillRecentFiles(QMenu *menu, QAction *placeholder)
{
    // actions() returns a copy of the list, so deleting while iterating is fine. The placeholder
    // lacks the property and survives to mark the insertion point.
    for (QAction *a : menu->actions())
        if (a->property(GeneratedProperty).toBool() && CommandIdOf(a) != 0)
            delete a;
    CWinApp *app = AfxGetApp();
    const QStringList files = app ? app->RecentFiles() : QStringList();
    placeholder->setVisible(files.isEmpty());
    placeholder->setEnabled(false);
    for (int i = 0; i < files.size() && i < int(RecentFilesCount); ++i) {
        // A long path is shortened in its middle; an ampersand in it is shown, not a mnemonic.
        const QString shown =
            menu->fontMetrics().elidedText(files[i], Qt::ElideMiddle, menu->fontMetrics().averageCharWidth() * 60);
        // Inserting before the placeholder keeps list order. Ampersands are doubled after
        // shortening, so a pair is never split: a first file "R&D.x" becomes "&1 R&&D.x", with 1
        // as the mnemonic.
        QAction *a = addCommand(menu, QStringLiteral("&%1 ").arg(i + 1) + MenuText(shown), cmd::FileMru1 + unsigned(i),
                                placeholder);
        a->setToolTip(files[i]);
        a->setProperty(GeneratedProperty, true);
    }
}

void CMenuBuilder::fillWindowList(QMenu *menu)
{
    for (QAction *a : menu->actions())
        if (a->property(WindowListProperty).toBool())
            delete a;
    const QList<QMdiSubWindow *> windows = windows_->subWindowList();
    if (windows.isEmpty())
        return;
    QAction *sep = menu->addSeparator();
    sep->setProperty(WindowListProperty, true);
    int n = 1;
    for (QMdiSubWindow *w : windows) {
        // n is the number the next entry would get, so the list stops once the id range's size is
        // reached; a range of 9 ids gives entries 1 to 9.
        if (n > int(cmd::WindowLastChild - cmd::WindowFirstChild + 1))
            break;
        QString title = w->windowTitle();
        // Qt's "[*]" marks where a window title shows its modified star; a menu does not interpret
        // it, so it is resolved here.
        title.replace(QLatin1String("[*]"), w->isWindowModified() ? QStringLiteral("*") : QString());
        QAction *a = menu->addAction(QStringLiteral("&%1 ").arg(n++) + MenuText(title));
        a->setProperty(WindowListProperty, true);
        a->setCheckable(true);
        a->setChecked(w == windows_->currentSubWindow());
        // The entry stays in the menu until the next opening, and its window may be destroyed
        // before then; the QPointer turns null in that case.
        QPointer<QMdiSubWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            windows_->setActiveSubWindow(target);
        });
    }
}

}  // namespace tavir
