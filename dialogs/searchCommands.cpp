/*
 * Connects the menu commands of a database window to their work. Search, replace and go-to run on
 * the view's own ViewSearch, while sort is attached to the document's host and acts on the shared
 * document.
 */
#include "dialogs/searchCommands.h"

#include "dialogs/CSortDialog.h"
#include "dialogs/ViewSearch.h"
#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "resources/commandIds.h"
#include "resources/strings/stringTable.h"
#include "views/CTavirView.h"

namespace tavir {
namespace {

void SortCommand(CDocHost &host)
{
    CTavirDoc &doc = host.Document();
    // Every view must store its pending edit first, or the sort would miss values still being
    // typed.
    doc.UpdateAllViews(nullptr, 0, HINT_COMMIT_EDIT);
    // The dialog edits doc.sortKeys directly, so Sort() needs no arguments.
    CSortDialog dlg(doc.sortKeys, doc.Database(), AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return;
    // The document shows the wait cursor and reports a sort without memory.
    doc.Sort();
}

}  // namespace

void AttachSearchCommands(CTavirView &view)
{
    // A child object of view, so the handlers' reference stays valid while the view exists.
    ViewSearch &search = ViewSearch::Of(view);
    CDocHost &host = *view.GetDocHost();
    auto twoRecords = [&host](CCmdUI &ui) { ui.Enable(host.Document().Database().GetRecordCount() >= 2); };
    view.AttachCommand(
        cmd::Search, [&search] { search.SearchCommand(); }, twoRecords);
    view.AttachCommand(
        cmd::Replace, [&search] { search.ReplaceCommand(); }, twoRecords);
    view.AttachCommand(
        cmd::GoTo, [&search] { search.GotoCommand(); }, twoRecords);
    // The document's command: the same on every window of the document.
    host.AttachCommand(
        cmd::Sort, [&host] { SortCommand(host); }, twoRecords);
}

}  // namespace tavir
