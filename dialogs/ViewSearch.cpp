/*
 * Runs search, replace and go-to for one view, keeping the criteria and the first hit of each
 * round between calls. A command first clears the old round, then shows its dialog; the dialog's
 * result decides whether to move to a hit and open the small box that repeats the step through
 * callbacks. A round ends when nothing more is found or the first hit comes up again. Pending
 * edits are committed before each step, so that matching sees what was typed.
 */
#include "dialogs/ViewSearch.h"

#include <new>

#include "dialogs/CGotoDialog.h"
#include "dialogs/CNextBox.h"
#include "dialogs/CReplaceDialog.h"
#include "dialogs/CSearchDialog.h"
#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "framework/AfxMessageBox.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/ViewEnvironment.h"
#include "resources/strings/stringTable.h"
#include "views/CTavirView.h"

namespace tavir {

ViewSearch::ViewSearch(CTavirView &view) : QObject(&view), view_(view)
{
    // Of() finds the object by this name; without it, each call would create another one with
    // empty state.
    setObjectName(QStringLiteral("viewSearch"));
}

ViewSearch &ViewSearch::Of(CTavirView &view)
{
    if (auto *s = view.findChild<ViewSearch *>(QStringLiteral("viewSearch"), Qt::FindDirectChildrenOnly))
        return *s;
    return *new ViewSearch(view);
}

PersonList &ViewSearch::store() const
{
    return view_.GetDocument()->Database();
}

void ViewSearch::SearchCommand()
{
    view_.commitEdit();
    try {
        view_.CloseFindNextBox();
        firstSearchHit = {};
        // The dialog works on a copy of the combination, which is taken over on any result but
        // Cancel, even when no search follows.
        int16_t combination = searchCombination;
        CSearchDialog dlg(*view_.GetDocument(), searchSpec, combination, view_.Environment().settingsFile(),
                          AfxGetMainWnd());
        const int result = dlg.DoModal();
        if (result != IDCANCEL)
            searchCombination = combination;
        // The box opens only if a further hit lies beyond the one just shown; a single hit is
        // displayed without it.
        if (result == CSearchDialog::SearchResult && FindNextInView())
            openFindNextBox();
    } catch (const std::bad_alloc &) {
        AfxMessageBox(ids::NoMemoryForFunction, MB_OK);
    }
}

void ViewSearch::ReplaceCommand()
{
    view_.commitEdit();
    try {
        view_.CloseReplaceNextBox();
        firstReplaceHit = {};
        CReplaceDialog dlg(*view_.GetDocument(), replaceCriterion, view_.Environment().settingsFile(), AfxGetMainWnd());
        const int result = dlg.DoModal();
        if ((result == CReplaceDialog::SearchResult && FindNextReplaceHit()) ||
            (result == CReplaceDialog::ReplaceResult && ReplaceAndFindNext()))
            openReplaceNextBox();
    } catch (const std::bad_alloc &) {
        AfxMessageBox(ids::NoMemoryForFunction, MB_OK);
    }
}

void ViewSearch::openFindNextBox()
{
    auto *box = new CFindNextBox([this] { return FindNextInView(); }, AfxGetMainWnd());
    view_.setFindNextBox(box);
    box->Open();
}

void ViewSearch::openReplaceNextBox()
{
    auto *box = new CReplaceNextBox([this] { return FindNextReplaceHit(); }, [this] { return ReplaceAndFindNext(); },
                                    AfxGetMainWnd());
    view_.setReplaceNextBox(box);
    box->Open();
}

bool ViewSearch::FindNextInView()
{
    view_.commitEdit();
    // FindCombined starts from this number and replaces it with the hit's number. The field it
    // delivers counts from 0, while moveToRecord is given field + 1.
    int number = view_.currentRecord();
    int field = 0;
    const RecordPosition hit =
        FindCombined(searchSpec, searchCombination, view_.currentPosition(), number, field, store());
    if (!hit || hit == firstSearchHit) {
        AfxMessageBox(ids::NoFurtherEntry, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    view_.removeCellMarker();
    if (!firstSearchHit)
        firstSearchHit = hit;
    view_.moveToRecord(hit, number, field + 1, HINT_SHOW_CURRENT);
    // Looks one hit ahead on separate variables, so the window stays where it is. With one
    // matching entry, the search finds nothing or firstSearchHit again, and the result is false.
    int nextNumber = number;
    int nextField = 0;
    const RecordPosition next = FindCombined(searchSpec, searchCombination, hit, nextNumber, nextField, store());
    return next && next != firstSearchHit;
}

bool ViewSearch::FindNextReplaceHit()
{
    view_.commitEdit();
    int number = view_.currentRecord();
    const RecordPosition hit = FindNextMatch(store(), number, view_.currentPosition(), replaceCriterion);
    if (!hit || hit == firstReplaceHit) {
        AfxMessageBox(ids::NoFurtherEntry, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    view_.removeCellMarker();
    if (!firstReplaceHit)
        firstReplaceHit = hit;
    view_.moveToRecord(hit, number, replaceCriterion.fieldIndex + 1, HINT_SHOW_CURRENT);
    // Unlike FindNextInView, this does not look ahead: true means that a hit was shown, not that
    // another one follows.
    return true;
}

bool ViewSearch::ReplaceAndFindNext()
{
    view_.commitEdit();
    const RecordPosition current = view_.currentPosition();
    const int field = replaceCriterion.fieldIndex;
    // The range check must come before Value(field). MatchValue gives a negative number for no
    // match, so 0 counts as a match.
    if (current && field >= 0 && field < store().GetFieldCount() &&
        MatchValue(replaceCriterion.text, store().GetAt(current).Value(field), replaceCriterion.options, 0) >= 0) {
        view_.GetDocument()->ReplaceInRecord(current, replaceCriterion);
        // A replaced record can be the start of the round too, so the search stops when it comes
        // back to it.
        if (!firstReplaceHit)
            firstReplaceHit = current;
    }
    // The result tells whether a next hit was shown, not whether anything was replaced.
    return FindNextReplaceHit();
}

void ViewSearch::GotoCommand()
{
    view_.commitEdit();
    auto number = static_cast<uint16_t>(view_.currentRecord());
    CGotoDialog dlg(number, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return;
    // Record numbers start at 1 but FindIndex counts from 0: number 1 becomes index 0. Rejecting 0
    // first keeps the index from becoming -1.
    if (number == 0 || number > store().GetRecordCount()) {
        AfxMessageBox(ids::RecordNumberOutOfRange, MB_OK | MB_ICONSTOP);
        return;
    }
    view_.moveToRecord(store().FindIndex(number - 1), number, view_.currentField(), HINT_REFRESH);
}

}  // namespace tavir
