#include "store/search.h"

#include <array>

#include "platform/codepage.h"
#include "store/limits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavir {
namespace {

// Byte tables built once from the Windows-1252 rules of platform/codepage.
struct ByteTables {
    std::array<unsigned char, 256> same{};   // identity: matching with case as typed
    std::array<unsigned char, 256> upper{};  // AnsiUpper
    std::array<bool, 256> alnum{};           // IsCharAlphaNumeric
    // The bytes that upper-case to c: lowerOf[c] and c itself (or c twice).
    std::array<unsigned char, 256> lowerOf{};
};

ByteTables makeTables()
{
    ByteTables t;
    for (int b = 0; b < 256; ++b) {
        auto c = static_cast<unsigned char>(b);
        t.same[b] = c;
        t.upper[b] = AnsiUpperChar(c);
        t.alnum[b] = IsCharAlphaNumeric(c);
        t.lowerOf[b] = c;
    }
    for (int b = 0; b < 256; ++b)
        if (t.upper[b] != b)
            t.lowerOf[t.upper[b]] = static_cast<unsigned char>(b);
    return t;
}

const ByteTables kTables = makeTables();

// One search text under one set of options, prepared once for many values.
// Without SEARCH_MATCHCASE both the text and each value are compared through the
// upper-casing table, which is the same as comparing upper-cased copies: the
// mapping keeps lengths and offsets.
class Matcher {
public:
    Matcher(std::string_view text, unsigned options)
        : options_(options), fold_(options & SEARCH_MATCHCASE ? kTables.same.data() : kTables.upper.data())
    {
        needle_.reserve(text.size());
        for (unsigned char c : text)
            needle_ += static_cast<char>(fold_[c]);
        if (!needle_.empty()) {
            auto first = static_cast<unsigned char>(needle_.front());
            auto last = static_cast<unsigned char>(needle_.back());
            bool folds = !(options & SEARCH_MATCHCASE);
            firstA_ = first;
            firstB_ = folds ? kTables.lowerOf[first] : first;
            lastA_ = last;
            lastB_ = folds ? kTables.lowerOf[last] : last;
        }
    }

    int match(std::string_view value, int startOffset) const
    {
        const bool negative = (options_ & SEARCH_NEGATIVE) != 0;
        if (negative && value.empty())
            return 0;
        size_t scan = startOffset > 0 ? static_cast<size_t>(startOffset) : 0;
        if (scan >= value.size())
            return -1;
        long hit = search(value, scan);
        if (negative)
            return hit < 0 ? 0 : -1;
        return static_cast<int>(hit);
    }

    size_t length() const { return needle_.size(); }

private:
    // The hit at or after scan under the word rules, or -1.
    long search(std::string_view value, size_t scan) const
    {
        const bool begins = (options_ & SEARCH_BEGINSWITH) != 0;
        const size_t m = needle_.size();
        for (;;) {
            long cand = begins ? (startsAt(value, scan) ? static_cast<long>(scan) : -1) : find(value, scan);
            if (!(options_ & SEARCH_WHOLEWORD) || cand < 0)
                return cand;
            if (isWholeWord(value, static_cast<size_t>(cand)))
                return cand;
            if (begins)
                return -1;
            // The scan moves on by the text's length from its own previous place,
            // not from the candidate. While it stays at or before the candidate,
            // the next search finds that same candidate again, so go straight to
            // the first such step past it.
            scan += m * ((static_cast<size_t>(cand) - scan) / m + 1);
            if (scan >= value.size())
                return -1;
        }
    }

    bool equalAt(const unsigned char *v, size_t at) const
    {
        for (size_t k = 0; k < needle_.size(); ++k)
            if (fold_[v[at + k]] != static_cast<unsigned char>(needle_[k]))
                return false;
        return true;
    }

    bool startsAt(std::string_view value, size_t scan) const
    {
        const size_t m = needle_.size();
        return m != 0 && scan <= value.size() && value.size() - scan >= m &&
               equalAt(reinterpret_cast<const unsigned char *>(value.data()), scan);
    }

    bool isWholeWord(std::string_view value, size_t at) const
    {
        const auto *v = reinterpret_cast<const unsigned char *>(value.data());
        const size_t end = at + needle_.size();
        return (at == 0 || !kTables.alnum[v[at - 1]]) && (end == value.size() || !kTables.alnum[v[end]]);
    }

    // The first place at or after scan where the text occurs, or -1.
    long find(std::string_view value, size_t scan) const
    {
        const size_t m = needle_.size(), n = value.size();
        if (m == 0 || n < m || scan > n - m)
            return -1;
        const auto *v = reinterpret_cast<const unsigned char *>(value.data());
        const size_t last = n - m;  // the last place where the text fits
        size_t i = scan;
#if defined(__SSE2__)
        // Sixteen places at a time: a place is a candidate when its byte can be the
        // text's first byte and the byte m - 1 further on its last one. Both loads
        // stay inside the value.
        if (i + 15 <= last) {
            const __m128i fa = _mm_set1_epi8(static_cast<char>(firstA_));
            const __m128i fb = _mm_set1_epi8(static_cast<char>(firstB_));
            const __m128i la = _mm_set1_epi8(static_cast<char>(lastA_));
            const __m128i lb = _mm_set1_epi8(static_cast<char>(lastB_));
            auto candidates = [&](size_t at) {
                __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i *>(v + at));
                __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i *>(v + at + m - 1));
                __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(f, fa), _mm_cmpeq_epi8(f, fb)),
                                            _mm_or_si128(_mm_cmpeq_epi8(l, la), _mm_cmpeq_epi8(l, lb)));
                return static_cast<unsigned>(_mm_movemask_epi8(hit));
            };
            auto verify = [&](size_t at, unsigned mask) -> long {
                for (; mask; mask &= mask - 1) {
                    size_t p = at + static_cast<size_t>(__builtin_ctz(mask));
                    if (equalAt(v, p))
                        return static_cast<long>(p);
                }
                return -1;
            };
            for (; i + 15 <= last; i += 16)
                if (long p = verify(i, candidates(i)); p >= 0)
                    return p;
            if (i > last)
                return -1;
            // The rest: one block ending at the last place, without the places
            // before i that were tried already.
            size_t at = last - 15;
            long p = verify(at, candidates(at) & (0xFFFFu << (i - at)));
            return p;
        }
#endif
        for (; i <= last; ++i)
            if ((v[i] == firstA_ || v[i] == firstB_) && equalAt(v, i))
                return static_cast<long>(i);
        return -1;
    }

    std::string needle_;  // the text, upper-cased unless SEARCH_MATCHCASE
    unsigned options_;
    const unsigned char *fold_;
    unsigned char firstA_ = 0, firstB_ = 0, lastA_ = 0, lastB_ = 0;
};

// The values of successive records lie far apart in memory, so a walk over one
// field waits for memory at every record. Asking for the values a few records
// ahead of the walk lets those waits overlap. Record numbers tell how far ahead
// the prefetch is; when they jump (a wrap, a new start) it starts again at the walk.
class ValuePrefetcher {
public:
    ValuePrefetcher(const PersonList &list, int field) : list_(list), field_(field) {}

    // The walk has come to the record at pos with the given number.
    void at(RecordPosition pos, int number)
    {
        if (!started_ || aheadNumber_ < number || aheadNumber_ > number + kDistance) {
            ahead_ = pos;
            aheadNumber_ = number;
            started_ = true;
        }
        for (; ahead_ && aheadNumber_ < number + kDistance; ++aheadNumber_) {
            // The first line only: the hardware fetches the lines after it, and
            // asking for all of them here makes long values slower.
            __builtin_prefetch(list_.GetAt(ahead_).Value(field_).data());
            list_.GetNext(ahead_);
        }
    }

private:
    static constexpr int kDistance = 8;
    const PersonList &list_;
    int field_;
    bool started_ = false;
    RecordPosition ahead_;
    int aheadNumber_ = 0;
};

// A criterion checked against the list once: usable only when it names a field
// of the list and has a text.
struct Prepared {
    Prepared(const SearchCriterion &c, const PersonList &list)
        : field(c.fieldIndex),
          usable(c.fieldIndex >= 0 && c.fieldIndex < list.GetFieldCount() && !c.text.empty()),
          matcher(c.text, c.options),
          prefetch(list, usable ? c.fieldIndex : 0)
    {}
    bool matches(const PersonList &list, RecordPosition pos) const
    {
        return usable && matcher.match(list.GetAt(pos).Value(field), 0) >= 0;
    }

    int field;
    bool usable;
    Matcher matcher;
    mutable ValuePrefetcher prefetch;  // used by one walk at a time
};

RecordPosition findNext(const PersonList &list, int &recordNumber, RecordPosition start, const Prepared &c)
{
    if (!c.usable)
        return {};
    RecordPosition pos = start ? start : list.GetHeadPosition();
    int number = start ? recordNumber : 1;
    bool wrapped = false;
    while (pos) {
        c.prefetch.at(pos, number);
        if (pos != start && c.matcher.match(list.GetAt(pos).Value(c.field), 0) >= 0) {
            recordNumber = number;
            return pos;
        }
        list.GetNext(pos);
        ++number;
        if (!pos) {
            if (!start || wrapped)
                break;
            pos = list.GetHeadPosition();
            number = 1;
            wrapped = true;
        }
        if (pos == start)
            break;
    }
    recordNumber = number;
    return {};
}

// How far hit number num lies ahead of the start with number base, in records.
int distanceAhead(int num, int base, int recordCount)
{
    return num >= base ? num - base : recordCount - base + num;
}

struct Hit {
    RecordPosition pos;
    int number = 0;
};

// The OR rule: the second criterion's hit wins only when strictly nearer.
bool secondWins(const Hit &h1, const Hit &h2, int base, int recordCount)
{
    if (!h2.pos)
        return false;
    if (!h1.pos)
        return true;
    return distanceAhead(h2.number, base, recordCount) < distanceAhead(h1.number, base, recordCount);
}

RecordPosition findCombined(const Prepared &c1, const Prepared &c2, int combination, RecordPosition start,
                            int &recordNumber, int &hitField, const PersonList &list)
{
    Hit h1{{}, recordNumber};
    h1.pos = findNext(list, h1.number, start, c1);
    if (combination == COMBINE_AND) {
        // The second criterion is tested on the records the first one finds, in
        // the first one's order, until they come round to the first candidate.
        if (!h1.pos || !c2.usable)
            return {};
        const RecordPosition firstCandidate = h1.pos;
        for (RecordPosition cand = h1.pos;;) {
            if (c2.matches(list, cand)) {
                hitField = c1.field;
                recordNumber = h1.number;
                return cand;
            }
            cand = findNext(list, h1.number, cand, c1);
            if (!cand || cand == firstCandidate)
                return {};
        }
    }
    if (combination == COMBINE_OR) {
        Hit h2{{}, recordNumber};
        h2.pos = findNext(list, h2.number, start, c2);
        if (secondWins(h1, h2, recordNumber, list.GetRecordCount())) {
            hitField = c2.field;
            recordNumber = h2.number;
            return h2.pos;
        }
    }
    if (!h1.pos)
        return {};
    hitField = c1.field;
    recordNumber = h1.number;
    return h1.pos;
}

// A walk over the records in order that reads the values of one or two fields
// a few records ahead of the record being tested. The values of successive
// records lie far apart in memory, so a plain walk waits for memory at every
// record; asking for them ahead lets those waits overlap with the tests. The
// list is followed once: the records ahead sit in a small ring with their
// values. visit(pos, number, value1, value2) is called for every record.
// REQUIRES: visit changes no value of a record after the current one.
template <typename Visit> void walkAhead(const PersonList &list, int field1, int field2, Visit &&visit)
{
    constexpr int kAhead = 8;  // a power of two
    struct Slot {
        RecordPosition pos;
        std::string_view v1, v2;
    };
    Slot ring[kAhead];
    RecordPosition lead = list.GetHeadPosition();
    auto load = [&](Slot &s) {
        s.pos = lead;
        const Person &p = list.GetNext(lead);
        s.v1 = p.Value(field1);
        // The first line only: the hardware fetches the lines after it.
        __builtin_prefetch(s.v1.data());
        if (field2 >= 0) {
            s.v2 = p.Value(field2);
            __builtin_prefetch(s.v2.data());
        }
    };
    int loaded = 0;
    for (; loaded < kAhead && lead; ++loaded)
        load(ring[loaded]);
    for (int number = 1; number <= loaded; ++number) {
        Slot &s = ring[(number - 1) & (kAhead - 1)];
        const Slot here = s;
        if (lead) {
            load(s);
            ++loaded;
        }
        visit(here.pos, number, here.v1, here.v2);
    }
}

// The walk of marking, in one pass. Marking goes from the first hit to the next
// one after it, each time the nearest record ahead that satisfies the criteria
// (for OR the nearer of the two criteria's next hits, the first criterion's on the
// same record; for AND the next record of the first criterion that the second one
// accepts), until the hits come round to the first hit again. The first hit is
// the first such record of the list, so this visits exactly the records that
// satisfy the criteria, in record order, once each: here each record is tested
// once instead of searching again from every hit. The hit field is the first
// criterion's unless only the second one matches (OR).
void walkInOrder(const Prepared &c1, const Prepared &c2, int combination, const PersonList &list,
                 const std::function<void(RecordPosition, int, int)> &visit)
{
    if (combination == COMBINE_AND) {
        if (!c1.usable || !c2.usable)
            return;
        walkAhead(list, c1.field, c2.field,
                  [&](RecordPosition pos, int number, std::string_view v1, std::string_view v2) {
                      if (c1.matcher.match(v1, 0) >= 0 && c2.matcher.match(v2, 0) >= 0)
                          visit(pos, number, c1.field);
                  });
    } else if (combination == COMBINE_OR && c2.usable) {
        if (!c1.usable) {
            walkAhead(list, c2.field, -1, [&](RecordPosition pos, int number, std::string_view v2, std::string_view) {
                if (c2.matcher.match(v2, 0) >= 0)
                    visit(pos, number, c2.field);
            });
            return;
        }
        walkAhead(list, c1.field, c2.field,
                  [&](RecordPosition pos, int number, std::string_view v1, std::string_view v2) {
                      if (c1.matcher.match(v1, 0) >= 0)
                          visit(pos, number, c1.field);
                      else if (c2.matcher.match(v2, 0) >= 0)
                          visit(pos, number, c2.field);
                  });
    } else if (c1.usable) {
        walkAhead(list, c1.field, -1, [&](RecordPosition pos, int number, std::string_view v1, std::string_view) {
            if (c1.matcher.match(v1, 0) >= 0)
                visit(pos, number, c1.field);
        });
    }
}

// Replaces every occurrence in work, left to right, never searching inserted text.
void replaceIn(std::string &work, const Matcher &m, unsigned options, const std::string &replacement)
{
    size_t scan = 0;
    for (;;) {
        int r = m.match(work, static_cast<int>(scan));
        if (r < 0)
            return;
        if (options & SEARCH_NEGATIVE) {
            work = replacement;
            return;
        }
        work.replace(static_cast<size_t>(r), m.length(), replacement);
        scan = static_cast<size_t>(r) + replacement.size();
        // Everything before scan is final, and the stored value keeps only its
        // first MaxValueLength bytes.
        if (scan >= static_cast<size_t>(MaxValueLength))
            return;
    }
}

bool replaceInRecord(PersonList &list, RecordPosition pos, const SearchCriterion &c, const Prepared &p)
{
    if (!p.usable || !pos)
        return false;
    Person &record = list.GetAt(pos);
    std::string work(record.Value(p.field));
    replaceIn(work, p.matcher, c.options, c.replacement);
    std::string_view stored = Person::CutValue(work);
    if (stored == record.Value(p.field))
        return false;
    record.SetValue(p.field, stored);
    return true;
}

}  // namespace

int MatchValue(std::string_view text, std::string_view value, unsigned options, int startOffset)
{
    return Matcher(text, options).match(value, startOffset);
}

RecordPosition FindNextMatch(const PersonList &list, int &recordNumber, RecordPosition start,
                             const SearchCriterion &criterion)
{
    return findNext(list, recordNumber, start, Prepared(criterion, list));
}

RecordPosition FindCombined(const SearchSpec &spec, int combination, RecordPosition start, int &recordNumber,
                            int &hitField, const PersonList &list)
{
    return findCombined(Prepared(spec.first, list), Prepared(spec.second, list), combination, start, recordNumber,
                        hitField, list);
}

void ForEachMatch(const SearchSpec &spec, int combination, const PersonList &list,
                  const std::function<void(RecordPosition, int, int)> &visit)
{
    walkInOrder(Prepared(spec.first, list), Prepared(spec.second, list), combination, list, visit);
}

unsigned MarkMatches(const SearchSpec &spec, int combination, PersonList &list)
{
    unsigned count = 0;
    ForEachMatch(spec, combination, list, [&](RecordPosition pos, int, int) {
        if (!list.GetAt(pos).IsMarked()) {
            list.ToggleMark(pos);
            ++count;
        }
    });
    return count;
}

unsigned CopyMatches(const SearchSpec &spec, int combination, PersonList &target, const PersonList &list)
{
    unsigned count = 0;
    ForEachMatch(spec, combination, list, [&](RecordPosition pos, int, int) {
        if (count == 0)
            for (int i = 0; i < list.GetFieldCount(); ++i)
                target.SetFieldName(i, list.FieldName(i));
        auto copy = target.NewRecord(list.GetFieldCount());
        copy->CopyFrom(list.GetAt(pos));
        target.AppendRecord(std::move(copy));
        ++count;
    });
    return count;
}

bool ReplaceInRecord(PersonList &list, RecordPosition pos, const SearchCriterion &criterion)
{
    return replaceInRecord(list, pos, criterion, Prepared(criterion, list));
}

unsigned ReplaceAll(PersonList &list, const SearchCriterion &criterion)
{
    // Replacing goes from each hit to the next one after it and stops when the
    // search wraps to the first records: every matching record once, in record
    // order. A replaced record is not tested again, as the search from it never
    // reports it.
    const Prepared p(criterion, list);
    unsigned count = 0;
    if (!p.usable)
        return 0;
    walkAhead(list, p.field, -1, [&](RecordPosition pos, int, std::string_view value, std::string_view) {
        if (p.matcher.match(value, 0) >= 0) {
            replaceInRecord(list, pos, criterion, p);
            ++count;
        }
    });
    return count;
}

}  // namespace tavir
