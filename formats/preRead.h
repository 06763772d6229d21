#pragma once
// A native database file read ahead on a thread of its own while the program
// starts (the file named on its command line), so that the reading overlaps
// the making of the windows: the document that then opens the same file takes
// the records instead of reading them again. Only a read that succeeded, of a
// file unchanged since, is taken; anything else is read as usual.
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "formats/PrintSettings.h"
#include "store/PersonList.h"

namespace tavir {

struct PreReadFile {
    std::unique_ptr<PersonList> database;
    PrintSettings print;
};

// Starts reading path ahead when it names a native file (by its extension);
// does nothing otherwise or when no thread can be made. A read-ahead started
// before and not taken is dropped.
void StartNativePreRead(const std::string &path);

// The records read ahead, when the read-ahead was of the file that file
// describes (the same device, inode, size, modification and change times, both
// before and after the reading) and succeeded; waits for the reading to end.
// A read-ahead is taken or dropped by the first call.
std::optional<PreReadFile> TakeNativePreRead(const struct stat &file);

// True when a read-ahead has ended with the records of its file, so that taking
// them waits for nothing (unless the file has changed since, its open finds
// them). Does not wait.
bool NativePreReadReady();

// Drops a read-ahead that nothing took (waits for it to end).
void DropNativePreRead();

}  // namespace tavir
