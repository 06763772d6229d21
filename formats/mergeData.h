#pragma once
// Merge data for a word processor's mail merge: a header line of field names
// and one line per record, values separated by ';', lines ended by CR LF, in the
// Windows code page as stored (no quoting). Written only.
#include <string>

#include "formats/byteio.h"
#include "store/PersonList.h"

namespace tavir {

inline constexpr char MergeSeparator = ';';

// The label of field i with Ä Ö Ü ä ö ü ß spelled AE OE UE ae oe ue ss, cut at
// MaxValueLength bytes.
std::string MergeFieldName(const PersonList &db, int i);

// Writes the header and the records, and renames every field to its merge name
// (with one more '&' in each run of them, so that the field's label is the
// name written). False on a file error (out.error()) or memory failure; fields
// renamed before the failure keep their new names.
bool WriteMergeData(ByteWriter &out, PersonList &db);

}  // namespace tavir
