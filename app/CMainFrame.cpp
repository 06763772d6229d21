/*
 * Carries the window placement and the file dialogs' filter choices from one run to the next as
 * comma-separated numbers in the settings. LoadFrame builds the bars and menus and reads the
 * filter choices, and must succeed before ShowAtStart applies the saved placement. On closing,
 * saveChoices puts both back into the settings in memory. Views registered through AddView are
 * held by weak pointers, so RefreshViews can pass over those already destroyed.
 */
#include "app/CMainFrame.h"

#include <cstdio>

#include <QApplication>
#include <QMdiArea>
#include <QPixmap>
#include <QScreen>

#include "app/CStartDialog.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "formats/settings.h"
#include "resources/commandIds.h"
#include "resources/strings/stringTable.h"
#include "resources/menus.h"

namespace tavir {
namespace {

constexpr unsigned Indicators[] = {ids::CapsIndicator, ids::NumIndicator};
constexpr int Pane0Width = 200;

// A saved rectangle that no screen shows any more (a monitor was removed) moves to
// the top left of the primary screen, cut to its size.
QRect OnSomeScreen(QRect r)
{
    // Any overlap, however small, keeps the rectangle as it is, even if most of it lies off the
    // screen.
    for (QScreen *s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(r))
            return r;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return r;
    const QRect avail = primary->availableGeometry();
    r.setSize(r.size().boundedTo(avail.size()));
    r.moveTopLeft(avail.topLeft());
    return r;
}

}  // namespace

std::string FormatWindowPos(const WindowPlacement &p)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.minX, p.minY, p.maxX, p.maxY,
                  p.left, p.top, p.right, p.bottom);
    return buf;
}

bool ParseWindowPos(const std::string &text, WindowPlacement &p)
{
    // Parsed into a local record, so a text with fewer than ten numbers leaves the caller's
    // placement untouched.
    WindowPlacement r;
    if (std::sscanf(text.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &r.flags, &r.showCmd, &r.minX, &r.minY, &r.maxX,
                    &r.maxY, &r.left, &r.top, &r.right, &r.bottom) != 10)
        return false;
    p = r;
    return true;
}

void ParseFileFilters(const std::string &text, unsigned &open, unsigned &insert, unsigned &saveAs)
{
    unsigned a = 0, b = 0, c = 0;
    // One bad index resets all three: "2,0,3" gives 1,1,1, not 2,1,3.
    if (text.empty() || std::sscanf(text.c_str(), "%u,%u,%u", &a, &b, &c) != 3 || a < 1 || b < 1 || c < 1)
        a = b = c = 1;
    open = a;
    insert = b;
    saveAs = c;
}

CMainFrame::CMainFrame()
{
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(QIcon(QStringLiteral(":/images/TAVIR.png")));
    OnCommand(cmd::StartDialog, [this] { onStartDialog(); });
    OnCommand(cmd::HelpSearch, [] {
        if (CWinApp *app = AfxGetApp())
            app->WinHelp(HELP_PARTIALKEY, 0);
    });
}

bool CMainFrame::LoadFrame()
{
    if (!CreateToolBar(QPixmap(QStringLiteral(":/images/TOOLBAR.png")), QSize(16, 15), res::ToolBar2))
        return false;
    if (!CreateStatusBar(Pane0Width, Indicators))
        return false;
    LoadMenus(res::Menu2, res::Menu3);
    LoadAccelerators(res::Accelerators2);
    if (CWinApp *app = AfxGetApp())
        ParseFileFilters(app->SettingsFile().Get(setting::FileFilters), openFilterIndex, insertFilterIndex,
                         saveAsFilterIndex);
    return true;
}

void CMainFrame::ShowAtStart(int showCommand)
{
    WindowPlacement p;
    CWinApp *app = AfxGetApp();
    if (!app || !ParseWindowPos(app->SettingsFile().Get(setting::WindowPos), p)) {
        if (showCommand == 2 || showCommand == 6 || showCommand == 7)
            showMinimized();
        else if (showCommand == 3)
            showMaximized();
        else
            show();
        return;
    }
    if (showCommand != 1)
        p.showCmd = unsigned(showCommand);
    // An empty rectangle, such as the record's default of all zeros, is not applied, and the
    // window keeps the geometry it has.
    if (p.right > p.left && p.bottom > p.top)
        setGeometry(OnSomeScreen(QRect(p.left, p.top, p.right - p.left, p.bottom - p.top)));
    switch (p.showCmd) {
    case 2:
    case 6:
    case 7:
        // Both states together make a minimised window return to maximised when it is restored.
        setWindowState((p.flags & 2) ? (Qt::WindowMinimized | Qt::WindowMaximized) : Qt::WindowMinimized);
        show();
        break;
    case 3: showMaximized(); break;
    default: show(); break;
    }
}

WindowPlacement CMainFrame::CurrentPlacement() const
{
    WindowPlacement p;
    p.flags = isMaximized() ? 2 : 0;
    // Minimised is tested first because a window can be both: it then saves showCmd 2 with flags
    // 2, which ShowAtStart turns back into the same pair of states.
    p.showCmd = isMinimized() ? 2 : isMaximized() ? 3 : 1;
    QRect normal = normalGeometry();
    if (!normal.isValid())
        normal = geometry();
    p.left = normal.left();
    p.top = normal.top();
    // The right and bottom edges are exclusive, unlike QRect::right(), which is one less. Left 100
    // and width 800 save 900, and ShowAtStart gets 800 back from 900 - 100.
    p.right = normal.left() + normal.width();
    p.bottom = normal.top() + normal.height();
    return p;
}

void CMainFrame::AddView(CView *view)
{
    // The count does not go down when a view is destroyed, so closed views still use up places;
    // once 51 are registered, further views are silently left out.
    if (viewWindowCount <= MaxViewWindows - 1) {
        viewWindows.emplace_back(view);
        ++viewWindowCount;
    }
}

void CMainFrame::RefreshViews()
{
    for (const QPointer<CView> &view : viewWindows)
        if (view)
            view->OnSettingsChanged();
}

void CMainFrame::saveChoices()
{
    char buf[64];
    // The order open, insert, save-as must match ParseFileFilters.
    std::snprintf(buf, sizeof buf, "%u,%u,%u", openFilterIndex, insertFilterIndex, saveAsFilterIndex);
    // Kept in memory; the program's exit writes them with the other settings.
    if (CWinApp *app = AfxGetApp()) {
        app->SettingsFile().Set(setting::FileFilters, buf);
        app->SettingsFile().Set(setting::WindowPos, FormatWindowPos(CurrentPlacement()));
    }
}

bool CMainFrame::OnClose()
{
    // Done before the base class may refuse the close; after a refusal the values merely stay in
    // memory and the next attempt overwrites them.
    saveChoices();
    if (!CMDIFrameWnd::OnClose())
        return false;
    // The help window is a window of its own: it goes with the program.
    if (CWinApp *app = AfxGetApp())
        app->WinHelp(HELP_QUIT, 0);
    return true;
}

void CMainFrame::onStartDialog()
{
    CStartDialog dlg(this);
    const int result = dlg.DoModal();
    if (result == CStartDialog::ResultOpen)
        SendCommand(cmd::FileOpen);
    else if (result == CStartDialog::ResultNew)
        SendCommand(cmd::FileNew);
    // Runs after a cancelled dialog too, so any child window that is active gets maximised.
    if (CMDIChildWnd *child = MDIGetActive())
        child->showMaximized();
    update();
}

}  // namespace tavir
