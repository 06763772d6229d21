/*
 * Asks for the file to insert, through an installed replacement function if there is one and
 * through the program's own file dialog otherwise.
 */
#include "views/viewEnvironment.h"

#include "controls/CAppFileDialog.h"
#include "framework/AfxMessageBox.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/strings/stringTable.h"

namespace tavir {

namespace {

InsertFileDialog &insertDialog()
{
    // Built at first use, so it is ready however early a replacement is installed.
    static InsertFileDialog dialog;
    return dialog;
}

std::optional<QString> realInsertDialog(int &filterIndex)
{
    CAppFileDialog dlg(-2, LoadQString(ids::NativeExtension), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       FileFilterWithUtf8Text(ids::OpenFilter), AfxGetMainWnd());
    dlg.setWindowTitle(LoadQString(ids::InsertFromTitle));
    dlg.SetFilterIndex(static_cast<unsigned>(filterIndex));
    // On cancel filterIndex keeps the caller's value; it is written only after OK.
    if (dlg.DoModal() != IDOK)
        return std::nullopt;
    filterIndex = static_cast<int>(dlg.FilterIndex());
    return dlg.GetPathName();
}

}  // namespace

std::optional<QString> AskInsertFile(int &filterIndex)
{
    // An empty std::function tests false, which selects the real dialog.
    if (insertDialog())
        return insertDialog()(filterIndex);
    return realInsertDialog(filterIndex);
}

void SetInsertFileDialog(InsertFileDialog dialog)
{
    insertDialog() = std::move(dialog);
}

}  // namespace tavir
