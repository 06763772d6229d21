#pragma once
// The search and replace engine: whether a value matches a search text, the next
// matching record from a given place, two criteria combined with AND or OR,
// marking and copying every hit, and replacing text in matching values.
//
// The engine keeps no state between calls: where a search started, its first hit
// and the current record belong to the calling window. It shows no message and
// reports no error; finding nothing is its only negative result. Marking the
// document modified and refreshing views is the caller's task.
//
// Record numbers are 1-based places in the record order; 0 is the place before
// the first record. Values and texts are Windows-1252 bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "store/PersonList.h"

namespace tavir {

// Option bits of SearchCriterion::options (0x04 is never used).
inline constexpr uint16_t SEARCH_MATCHCASE = 0x01;   // compare case as typed, else both upper-cased
inline constexpr uint16_t SEARCH_NEGATIVE = 0x02;    // a value matches when the text is not in it
inline constexpr uint16_t SEARCH_WHOLEWORD = 0x08;   // a hit counts only as a whole word
inline constexpr uint16_t SEARCH_BEGINSWITH = 0x10;  // the text is tried only at the scan position

struct SearchCriterion {
    int16_t fieldIndex = 0;  // 0-based field searched; -1 = none chosen
    uint16_t options = 0;
    std::string text;         // the search text
    std::string replacement;  // used by the replace operations only
};

// The search dialog's two criteria (their replacement is not used).
struct SearchSpec {
    SearchCriterion first;
    SearchCriterion second;
};

// How the two criteria of a SearchSpec combine.
inline constexpr int16_t COMBINE_NONE = 0;  // the first criterion alone
inline constexpr int16_t COMBINE_AND = 1;
inline constexpr int16_t COMBINE_OR = 2;

// -1 when value does not match text under options; else the offset in value
// (from its first byte) where the hit begins, 0 for a negative match. The scan
// begins at startOffset. An empty value matches every negative search and no
// positive one; an empty text yields no hit.
int MatchValue(std::string_view text, std::string_view value, unsigned options, int startOffset);

// The next record after start (none: from the first record, no wrap; else from
// start, wrapping once) whose value of the criterion's field matches. start itself
// is never reported. recordNumber: on entry the number of start (ignored when
// start is none), on return the number of the record reached. None when the
// field is not a field of the list, the text is empty, or nothing else matches.
RecordPosition FindNextMatch(const PersonList &list, int &recordNumber, RecordPosition start,
                             const SearchCriterion &criterion);

// The next record after start that satisfies spec under combination (one of the
// COMBINE_ values; any other value counts as COMBINE_NONE). recordNumber in/out as
// for FindNextMatch; hitField receives the field index of the criterion that hit.
// With COMBINE_AND the second criterion is tested on the records the first one
// finds and must name a field of the list and a text to find anything. With
// COMBINE_OR the nearer hit ahead of start wins, the first criterion on a tie.
RecordPosition FindCombined(const SearchSpec &spec, int combination, RecordPosition start, int &recordNumber,
                            int &hitField, const PersonList &list);

// Walks the hits that marking visits: the first hit from no position, then each
// next hit from the previous one until none is left or the first comes again.
// visit receives each hit's position, record number and hit field. The list must
// not change during the walk.
void ForEachMatch(const SearchSpec &spec, int combination, const PersonList &list,
                  const std::function<void(RecordPosition, int recordNumber, int hitField)> &visit);

// Marks every record the walk reaches and keeps the marked count; returns how
// many records were newly marked (records marked already are not counted).
unsigned MarkMatches(const SearchSpec &spec, int combination, PersonList &list);

// Gives target the raw field names of list and appends an unmarked, one-line
// copy (values and change time) of every record the walk reaches; returns the
// number copied. Without a hit target is left untouched.
// REQUIRES: target is an empty list other than list.
unsigned CopyMatches(const SearchSpec &spec, int combination, PersonList &target, const PersonList &list);

// Replaces the criterion's text by its replacement in the record's value of the
// criterion's field, every non-overlapping occurrence from left to right; the
// inserted text is never searched again. With SEARCH_NEGATIVE a value without the
// text is replaced as a whole. A changed value is stored with SetValue (cut, new
// change time). Returns true when the stored value changed; false and nothing
// changed when the field is not a field of the list or the text is empty.
bool ReplaceInRecord(PersonList &list, RecordPosition pos, const SearchCriterion &criterion);

// Runs ReplaceInRecord once on every matching record in record order; returns the
// number of matching records visited, changed or not.
unsigned ReplaceAll(PersonList &list, const SearchCriterion &criterion);

}  // namespace tavir
