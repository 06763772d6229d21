#pragma once
// The program's main window: the MDI frame with toolbar, status bar and menus. It
// keeps its placement (WindowPos) and the file dialogs' filter choices
// (FileFilters) across runs, opens files dropped on it, runs the start dialog
// (command 110) and refreshes the registered views after the settings changed.
// The feature folders' commands (settings, CD panel) are attached to it by
// AttachFrameFeatures (app/frameFeatures.h).
#include <string>
#include <vector>

#include <QPointer>

#include "framework/CMDIFrameWnd.h"
#include "framework/CView.h"

namespace tavir {

class CView;

// The window placement record as the settings file keeps it.
struct WindowPlacement {
    unsigned flags = 0;    // 2: restore to maximised
    unsigned showCmd = 1;  // 1 normal, 2 minimised, 3 maximised
    int minX = -1, minY = -1, maxX = -1, maxY = -1;
    int left = 0, top = 0, right = 0, bottom = 0;  // the normal rectangle
    bool operator==(const WindowPlacement &) const = default;
};

// "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d"; ParseWindowPos is true only when all ten parse.
std::string FormatWindowPos(const WindowPlacement &p);
bool ParseWindowPos(const std::string &text, WindowPlacement &p);
// "%u,%u,%u"; missing, short or any index below 1 gives 1,1,1.
void ParseFileFilters(const std::string &text, unsigned &open, unsigned &insert, unsigned &saveAs);

class CMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    static constexpr int MaxViewWindows = 51;

    CMainFrame();
    // Creates toolbar, status bar and menus and reads FileFilters. False on failure.
    bool LoadFrame();
    // Applies WindowPos (a start-up show command other than 1 wins over the saved
    // one) and shows the window.
    void ShowAtStart(int showCommand);
    // The placement now, as it would be saved.
    WindowPlacement CurrentPlacement() const;

    // A view asks to be refreshed after settings changes (at most 51 per run).
    void AddView(CView *view);
    // Tells every registered view that still exists that the settings changed
    // (CView::OnSettingsChanged).
    void RefreshViews();

    unsigned openFilterIndex = 1;
    unsigned saveAsFilterIndex = 1;
    unsigned insertFilterIndex = 1;
    std::vector<QPointer<CView>> viewWindows;
    int viewWindowCount = 0;

protected:
    bool OnClose() override;

private:
    void onStartDialog();
    void saveChoices();
};

}  // namespace tavir
