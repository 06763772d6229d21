#pragma once
// The benchmark databases: the full one (6000 records x 32 fields, values of 60
// bytes on average, about 12 MB as a native file) and the worst case (every value
// 255 bytes, about 49 MB). Both are deterministic.
#include <string>
#include <vector>

#include "store/PersonList.h"

namespace tavir::bench {

void MakeFullDatabase(PersonList &db);
void MakeWorstCaseDatabase(PersonList &db);

// Writes the database as a native file at path (aborts on failure).
void WriteNativeFile(const PersonList &db, const std::string &path);

// The floors the readers and writers are measured against: read() of the whole
// file into buf (kept between calls, so the page cache is all that is measured),
// and a copy by cp(1). CopyWithCp is false when cp cannot be started.
void ReadWholeFile(const std::string &path, std::vector<char> &buf);
bool CopyWithCp(const std::string &from, const std::string &to);

// Peak resident memory of this process so far, in KiB (VmHWM).
long PeakRssKiB();

}  // namespace tavir::bench
