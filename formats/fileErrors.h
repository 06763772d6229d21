#pragma once
// The messages of failed file operations: an errno mapped to the program's string.
#include <string>

namespace tavir {

enum class FileOp { Open, Save };

// The string number for errno err during op; 0 (no particular error) gives the
// operation's default (61697 or 61698).
unsigned FileErrorStringId(int err, FileOp op);

// That string with %1 = path (UTF-8).
std::string FileErrorMessage(int err, FileOp op, const std::string &path);

}  // namespace tavir
