// The search, replace and sort edit operations of CTavirDoc.
#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "store/sort.h"

namespace tavir {

unsigned CTavirDoc::MarkMatches(const SearchSpec &spec, int combination)
{
    // The tavir:: prefix is needed: without it the name would find this member function instead of
    // the free one that does the work.
    const unsigned n = tavir::MarkMatches(spec, combination, Database());
    if (n > 0) {
        SetModifiedFlag();
        UpdateAllViews(nullptr, 0, HINT_REFRESH);
    }
    return n;
}

unsigned CTavirDoc::CopyMatches(const SearchSpec &spec, int combination, const PersonList &source)
{
    const unsigned n = tavir::CopyMatches(spec, combination, Database(), source);
    // Unlike MarkMatches, this sets the flag and informs the views even when nothing matched.
    SetModifiedFlag();
    UpdateAllViews(nullptr, 0, HINT_REINITIALIZE);
    return n;
}

unsigned CTavirDoc::ReplaceAll(const SearchCriterion &criterion)
{
    const unsigned n = tavir::ReplaceAll(Database(), criterion);
    if (n > 0) {
        SetModifiedFlag();
        UpdateAllViews(nullptr, 0, HINT_REFRESH);
    }
    return n;
}

bool CTavirDoc::ReplaceInRecord(RecordPosition pos, const SearchCriterion &criterion)
{
    const bool changed = tavir::ReplaceInRecord(Database(), pos, criterion);
    // Runs whether or not the record changed; only the return value tells the two apart.
    SetModifiedFlag();
    UpdateAllViews(nullptr, 0, HINT_REFRESH);
    return changed;
}

bool CTavirDoc::SortRecords()
{
    bool ok = true;
    // An empty list is not sorted and counts as success. The flag and the views are updated in
    // each case, also after a failed sort.
    if (Database().GetRecordCount() > 0)
        ok = tavir::SortRecords(Database(), sortKeys);
    SetModifiedFlag();
    UpdateAllViews(nullptr, 0, HINT_RECORDS_REPLACED);
    return ok;
}

}  // namespace tavir
