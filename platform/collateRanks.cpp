#include "platform/collateRanks.h"

#include <algorithm>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>
#include <vector>

namespace tavir {
namespace {

bool singleWeight(UCollator *c, UChar ch)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollationElements *it = ucol_openElements(c, &ch, 1, &status);
    if (U_FAILURE(status))
        return false;
    // One weight with a base letter, maybe followed by accent or case weights
    // (an umlaut is its base letter plus the diaeresis).
    int primaries = 0;
    bool firstIsPrimary = false;
    for (int32_t ce; (ce = ucol_next(it, &status)) != UCOL_NULLORDER && U_SUCCESS(status);) {
        if (ucol_primaryOrder(ce) != 0) {
            firstIsPrimary = firstIsPrimary || primaries == 0;
            ++primaries;
        } else if (primaries == 0) {
            firstIsPrimary = false;
            primaries = 2;  // an accent weight before the letter: leave it to the collator
        }
    }
    ucol_closeElements(it);
    return U_SUCCESS(status) && primaries == 1 && firstIsPrimary;
}

}  // namespace

UCollator *OpenGermanCollator(UCollationStrength strength)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *c = ucol_open("de", &status);
    if (U_FAILURE(status))
        return nullptr;
    ucol_setStrength(c, strength);
    status = U_ZERO_ERROR;
    ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    return c;
}

PrimaryRanks BuildPrimaryRanks(UCollator *full)
{
    PrimaryRanks r;
    if (!full)
        return r;
    UCollator *primary = OpenGermanCollator(UCOL_PRIMARY);
    if (!primary)
        return r;
    // Printable ASCII and Latin-1 (the C1 controls stay out).
    std::array<bool, 256> usable{};
    for (UChar ch = 0x20; ch < 0x100; ++ch)
        usable[ch] = (ch < 0x7F || ch >= 0xA0) && singleWeight(full, ch);
    // No contraction or context rule may touch a character of the shortcut.
    UErrorCode status = U_ZERO_ERROR;
    USet *contractions = uset_openEmpty();
    ucol_getContractionsAndExpansions(full, contractions, nullptr, true, &status);
    if (U_FAILURE(status)) {
        uset_close(contractions);
        ucol_close(primary);
        return r;
    }
    UChar buffer[64];
    for (int32_t i = 0, n = uset_getItemCount(contractions); i < n; ++i) {
        UChar32 start, end;
        UErrorCode itemStatus = U_ZERO_ERROR;
        int32_t len = uset_getItem(contractions, i, &start, &end, buffer, 64, &itemStatus);
        if (len > 64 || U_FAILURE(itemStatus)) {  // a string too long to check: give up the shortcut
            uset_close(contractions);
            ucol_close(primary);
            return r;
        }
        for (UChar32 cp = start; len == 0 && cp <= end && cp < 0x100; ++cp)
            usable[cp] = false;
        if (len >= 2 && buffer[0] < 0x100)
            r.beforeContraction[buffer[0]] = true;
        for (int32_t k = 1; k < len; ++k)
            if (buffer[k] < 0x100)
                r.continuesContraction[buffer[k]] = true;
    }
    uset_close(contractions);
    // Rank the usable characters by the primary collator: insertion into the
    // sorted list, equal weights sharing a rank.
    std::vector<UChar> sorted;
    for (UChar ch = 0x20; ch < 0x100; ++ch)
        if (usable[ch])
            sorted.push_back(ch);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](UChar a, UChar b) { return ucol_strcoll(primary, &a, 1, &b, 1) == UCOL_LESS; });
    unsigned rank = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i == 0 || ucol_strcoll(primary, &sorted[i - 1], 1, &sorted[i], 1) != UCOL_EQUAL)
            ++rank;
        r.rank[sorted[i]] = static_cast<uint8_t>(rank);
    }
    ucol_close(primary);
    if (rank > MaxPrimaryRank)  // more weights than the lead keys can hold
        return PrimaryRanks{};
    return r;
}

}  // namespace tavir
