#pragma once
// The table behind the collation lead keys: for the printable characters below
// U+0100, their rank in the German collator's primary order (1 and up; equal for
// 'a', 'A' and 'ä'), or 0 for a character left to the collator, and which of
// them may begin or continue a contraction. A character gets a rank only when
// the collator maps it alone to exactly one base-letter weight (accent and case
// weights may follow), so that a text's base letters are its characters' in turn.
// A contraction (a sequence weighed as one, like "L" with a middle dot) would
// break that, so a character that may begin one ends the shortcut where the next
// character may continue one.
//
// Building the table asks the collator for all its contractions, which takes
// milliseconds; the build makes it once (collate_table_gen) for the ICU it is
// built with, and the program uses that table while ICU is the one it was made
// with (without opening the collator to ask) or, under another ICU, while the
// collator's version is the one it was made from.
#include <array>
#include <cstdint>
#include <unicode/ucol.h>

namespace tavir {

struct PrimaryRanks {
    std::array<uint8_t, 256> rank{};               // by UTF-16 unit below 0x100
    std::array<bool, 256> beforeContraction{};     // may begin a contraction
    std::array<bool, 256> continuesContraction{};  // may follow inside one
    bool operator==(const PrimaryRanks &) const = default;
};

// Ranks below this fit the lead keys' seven-bit symbols (127 marks "unknown").
inline constexpr unsigned MaxPrimaryRank = 126;

// The German collator ("de") at the given strength, numeric collation off; null
// when ICU cannot provide one.
UCollator *OpenGermanCollator(UCollationStrength strength);

// The table computed from the collator full (tertiary strength); all zero
// (every character left to the collator) when ICU fails or the ranks do not fit.
PrimaryRanks BuildPrimaryRanks(UCollator *full);

// The table for the collator full: made when full's version is madeFrom (the
// table of the build), else built now from full. builtNow tells which.
PrimaryRanks PrimaryRanksFor(UCollator *full, const PrimaryRanks &made, const UVersionInfo madeFrom,
                             bool *builtNow = nullptr);

// The table made at build time and the version of the collator it was made from.
const PrimaryRanks &GeneratedPrimaryRanks(UVersionInfo version);

}  // namespace tavir
