#pragma once
// Copies a distribution file to its destination, expanding it on the way when
// it is compressed in one of the classic formats (SZDD, as written by the
// "compress" programs of old, or KWAJ); any other file is copied as it is.
#include <string>

namespace setup {

enum class ExpandResult { Ok, CannotReadSource, CannotWriteTarget };

// Writes the expanded or copied contents of source to target (created or
// truncated). On failure a partly written target is removed.
ExpandResult ExpandFile(const std::string &source, const std::string &target);

// True when the file starts with the signature of a compressed file.
bool IsCompressedFile(const std::string &path);

}  // namespace setup
