#pragma once
// The benchmark databases: the full one (6000 records x 32 fields, values of 60
// bytes on average, about 12 MB as a native file) and the worst case (every value
// 255 bytes, about 49 MB). Both are deterministic.
#include <string>

#include "store/PersonList.h"

namespace tavir::bench {

void MakeFullDatabase(PersonList &db);
void MakeWorstCaseDatabase(PersonList &db);

// Writes the database as a native file at path (aborts on failure).
void WriteNativeFile(const PersonList &db, const std::string &path);

// Peak resident memory of this process so far, in KiB (VmHWM).
long PeakRssKiB();

}  // namespace tavir::bench
