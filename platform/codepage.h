#pragma once
// Code pages. Every text in memory is Windows-1252 bytes in std::string; the OEM
// code pages (850, 437) are used only inside dBASE and SDF files, UTF-8 only at
// the boundary to Qt and the console.
#include <string>
#include <string_view>

namespace tavir {

// Ansi: no OEM code page at all, the file holds Windows-1252 itself (delimited
// text that came as UTF-8 and was converted before it is read).
enum class OemCodePage { Cp850 = 850, Cp437 = 437, Ansi = 1252 };

// Unicode code point of one Windows-1252 byte. Bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the code point of the same number.
char32_t AnsiToUnicode(unsigned char c);
// Windows-1252 byte for a code point; a character it cannot hold gives '?'.
unsigned char UnicodeToAnsi(char32_t cp);

std::string AnsiToUtf8(std::string_view ansi);
// Invalid UTF-8 sequences become '?', as do characters outside Windows-1252.
std::string Utf8ToAnsi(std::string_view utf8);

// In-place conversions between Windows-1252 and an OEM code page. A character the
// target cannot hold becomes its nearest plain form where there is one, else '?'.
void AnsiToOem(std::string &text, OemCodePage cp);
void OemToAnsi(std::string &text, OemCodePage cp);
unsigned char AnsiToOemChar(unsigned char c, OemCodePage cp);
unsigned char OemToAnsiChar(unsigned char c, OemCodePage cp);

// Windows-1252 upper-casing: a-z, the accented small letters, š œ ž ÿ; ß and µ stay.
unsigned char AnsiUpperChar(unsigned char c);
void AnsiUpper(std::string &text);
std::string AnsiUpperCopy(std::string_view text);

// Letters and digits of Windows-1252 (the letters include ª º µ and the
// accented letters of 0xC0..0xFF, but not × and ÷).
bool IsCharAlphaNumeric(unsigned char c);

}  // namespace tavir
