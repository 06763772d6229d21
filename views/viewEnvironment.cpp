#include "views/viewEnvironment.h"

#include <QApplication>

#include "controls/CAppFileDialog.h"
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

ViewFrameServices *mainFrame()
{
    return dynamic_cast<ViewFrameServices *>(AfxGetMainWnd());
}

std::optional<QString> realInsertDialog(int &filterIndex)
{
    CAppFileDialog dlg(-2, LoadQString(ids::NativeExtension), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       FileFilterWithUtf8Text(ids::OpenFilter), AfxGetMainWnd());
    dlg.setWindowTitle(LoadQString(ids::InsertFromTitle));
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
    if (auto *app = dynamic_cast<const ViewSettingsProvider *>(AfxGetApp()))
        return app->CurrentViewSettings();
    ViewSettings s;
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
    if (ViewFrameServices *frame = mainFrame())
        return frame->ViewInsertFilterIndex();
    return insertFilterIndex;
}

void SetInsertFilterIndex(int index)
{
    if (ViewFrameServices *frame = mainFrame())
        frame->SetViewInsertFilterIndex(index);
    insertFilterIndex = index;
}

void RegisterViewWindow(QWidget *view)
{
    if (ViewFrameServices *frame = mainFrame())
        frame->RegisterViewWindow(view);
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
