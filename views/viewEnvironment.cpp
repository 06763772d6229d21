#include "views/viewEnvironment.h"

#include <QApplication>
#include <QPointer>
#include <vector>

#include "app/CAppFileDialog.h"
#include "app/CMainFrame.h"
#include "app/CTavirApp.h"
#include "framework/AfxMessageBox.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/logFont.h"
#include "framework/strings.h"
#include "resources/strings/stringTable.h"

namespace tavir {

namespace {

std::function<ViewSettings()> &settingsSource()
{
    static std::function<ViewSettings()> source;
    return source;
}

InsertFileDialog &insertDialog()
{
    static InsertFileDialog dialog;
    return dialog;
}

int insertFilterIndex = 1;
std::vector<QPointer<QWidget>> viewWindows;

CMainFrame *mainFrame()
{
    return qobject_cast<CMainFrame *>(AfxGetMainWnd());
}

std::optional<QString> realInsertDialog(int &filterIndex)
{
    CAppFileDialog dlg(-2, LoadQString(ids::NativeExtension), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       LoadQString(ids::OpenFilter), AfxGetMainWnd());
    dlg.setWindowTitle(LoadQString(327));
    dlg.SetFilterIndex(static_cast<unsigned>(filterIndex));
    if (dlg.DoModal() != IDOK)
        return std::nullopt;
    filterIndex = static_cast<int>(dlg.FilterIndex());
    return dlg.GetPathName();
}

}  // namespace

ViewSettings CurrentViewSettings()
{
    if (settingsSource())
        return settingsSource()();
    ViewSettings s;
    if (auto *app = qobject_cast<CTavirApp *>(AfxGetApp())) {
        s.standardView = app->standardView;
        s.threeD = app->threeD != 0;
        s.formFont = FontFromLogFont(app->formFont);
        s.gridFont = FontFromLogFont(app->gridFont);
        return s;
    }
    s.formFont = QApplication::font();
    s.gridFont = QApplication::font();
    return s;
}

void SetViewSettingsSource(std::function<ViewSettings()> source)
{
    settingsSource() = std::move(source);
}

int InsertFilterIndex()
{
    if (CMainFrame *frame = mainFrame())
        return static_cast<int>(frame->insertFilterIndex);
    return insertFilterIndex;
}

void SetInsertFilterIndex(int index)
{
    if (CMainFrame *frame = mainFrame())
        frame->insertFilterIndex = static_cast<unsigned>(index);
    insertFilterIndex = index;
}

bool RegisterViewWindow(QWidget *view)
{
    if (CMainFrame *frame = mainFrame()) {
        const int before = frame->viewWindowCount;
        frame->AddView(view);
        return frame->viewWindowCount > before;
    }
    if (static_cast<int>(viewWindows.size()) >= MaxViewWindows)
        return false;
    viewWindows.emplace_back(view);
    return true;
}

int RegisteredViewWindowCount()
{
    if (CMainFrame *frame = mainFrame())
        return frame->viewWindowCount;
    return static_cast<int>(viewWindows.size());
}

std::optional<QString> AskInsertFile(int &filterIndex)
{
    if (insertDialog())
        return insertDialog()(filterIndex);
    return realInsertDialog(filterIndex);
}

void SetInsertFileDialog(InsertFileDialog dialog)
{
    insertDialog() = std::move(dialog);
}

}  // namespace tavir
