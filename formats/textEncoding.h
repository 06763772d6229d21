#pragma once
// The encoding of delimited text files. Files of the classic kind hold an OEM
// code page; files written by today's programs hold UTF-8. A file is read as
// UTF-8 when it starts with the UTF-8 byte-order mark, or when it is valid UTF-8
// and holds at least one byte above 0x7F (plain ASCII reads the same either way).
#include <cstddef>
#include <string>
#include <string_view>

namespace tavir {

enum class TextEncoding { Oem, Utf8 };

inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// Whether bytes is to be read as UTF-8 (the rule above).
bool IsUtf8Text(std::string_view bytes);

// The same rule for everything readable from fd's current offset, read in
// pieces (no copy of the whole file); the offset is left where the reading
// stopped. False with errno in *err on a read error.
bool IsUtf8File(int fd, bool *utf8, int *err);

// UTF-8 to Windows-1252 without the byte-order mark. A character Windows-1252
// cannot hold, and every byte of an invalid sequence, becomes '?'; *replaced
// (when given) gets how many characters were replaced so.
std::string Utf8TextToAnsi(std::string_view utf8, size_t *replaced = nullptr);

// Reads everything from fd's current offset. False with errno in *err on a read
// error, or when more than limit bytes come (err = EFBIG).
bool ReadAllFrom(int fd, std::string &out, size_t limit, int *err);

// A descriptor of an anonymous in-memory file holding bytes, at offset 0; -1
// with errno set when none can be made. The caller closes it.
int MemoryFileOf(std::string_view bytes);

}  // namespace tavir
