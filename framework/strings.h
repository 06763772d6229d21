#pragma once
// The string table and the store's Windows-1252 texts as QString.
#include <initializer_list>
#include <string>

#include <QString>

namespace tavir {

// String id of the string table.
QString LoadQString(unsigned id);
// Replaces each "%u" of text in turn with the next of values; a "%u" without a
// value stays, a value without a "%u" is dropped.
QString FillUnsigned(QString text, std::initializer_list<long long> values);
// String id with its "%u" filled in (FillUnsigned).
QString FormatQString(unsigned id, std::initializer_list<long long> values);
// A file-dialog filter of the string table ("desc|pattern|...||") with the type
// of UTF-8 delimited text added at its end, after every type it names, so that
// the indices of those stay as they are.
QString FileFilterWithUtf8Text(unsigned filterId);
// Windows-1252 bytes (as the store keeps them) to QString and back; a character
// that Windows-1252 cannot hold becomes '?'.
QString FromAnsi(const std::string &ansi);
std::string ToAnsi(const QString &text);
// File paths go through the local 8-bit encoding of the system (UTF-8).
QString FromPath(const std::string &path);
std::string ToPath(const QString &path);

}  // namespace tavir
