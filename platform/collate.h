#pragma once
// Language-aware text comparison, the program's stand-in for lstrcmp: a
// case-sensitive German collation (ICU, locale "de") of Windows-1252 text.
// Umlauts and accented letters sort beside their base letters, lower case before
// upper case, digits as characters ("10" < "100" < "9"), and the empty text before
// every other text. The caller's locale (LANG, LC_ALL) plays no part.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavir {

// < 0 when a sorts before b, 0 when the collation holds them equal, > 0 otherwise.
// Most pairs are decided from their bytes; the collator sees only those whose
// base letters agree.
int lstrcmp(std::string_view a, std::string_view b);

// Opens the collator and makes the comparison's tables now, so that the first
// sort of a process does not wait for them (a program calls it once it is idle
// or beside other work). Safe from any thread; later calls do nothing.
void PrepareCollation();

// Appends the Windows-1252 text as the collator's UTF-16 (one unit per byte).
void AppendCollationText(std::string_view ansi, std::u16string &out);
// The same into out, which has room for ansi.size() units.
void ConvertForCollation(std::string_view ansi, char16_t *out);

// The comparison of lstrcmp on texts converted by AppendCollationText.
int CollateUtf16(std::u16string_view a, std::u16string_view b);

// A number made from the first base letters of a converted text, for sorts:
// CompareLeadKeys of two texts' keys is < 0 or > 0 when that decides
// CollateUtf16 of the texts (with the same sign), 0 when only CollateUtf16 can
// tell. Most texts differ early, so most comparisons of a sort end here.
// Only the first CollationLeadLength units of the text count, so a text's first
// units alone give the same key.
inline constexpr size_t CollationLeadLength = 9;
uint64_t CollationLeadKey(std::u16string_view text);
// The same from Windows-1252 text, without converting it.
uint64_t CollationLeadKey(std::string_view ansi);
int CompareLeadKeys(uint64_t a, uint64_t b);

}  // namespace tavir
