#pragma once
// Reading and writing native database files in the current format and in
// version 1. The readers fill a fresh, empty database; after a failure the caller
// discards that database (it may hold part of the file).
#include "formats/PrintSettings.h"
#include "formats/byteio.h"
#include "store/PersonList.h"

namespace tavir {

enum class NativeRead {
    ReadOk,      // read in the current format
    NotNative,   // the signature differs; the reader is back at offset 0
    ReadFailed,  // damaged or unreadable; *fileError holds errno for a file error, else 0
};

// Reads the current format. REQUIRES: db is empty, reader at offset 0.
// With threads above 1, a large file's blocks of records are read on up to that
// many threads at once (each through a reader of its own on the same descriptor).
NativeRead ReadNative(ByteReader &in, PersonList &db, PrintSettings &print, int *fileError = nullptr, int threads = 1);
// The threads a reader on the main path (opening a file) uses.
int NativeReadThreads();

// Writes the current format from the writer's offset 0. Returns false on any error
// (the writer's error() tells which).
bool WriteNative(ByteWriter &out, const PersonList &db, const PrintSettings &print);

struct Version1Result {
    enum Kind { Ok, ArchiveError, FileError } kind = Ok;
    int error = 0;  // errno with FileError
};

// Reads version 1 (only the print font of print is set). Calls RecomputeTotals.
// ArchiveError: an end of file, bad class tag, schema, class name, a count or
// length above the database's limits, or a record whose value count differs from
// the field count. REQUIRES: db is empty.
Version1Result ReadVersion1(ByteReader &in, PersonList &db, PrintSettings &print);

bool WriteVersion1(ByteWriter &out, const PersonList &db, const PrintSettings &print);

}  // namespace tavir
