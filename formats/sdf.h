#pragma once
// Delimited text files: one record per line, values separated by the field
// delimiter and optionally enclosed in the data delimiter (a data delimiter
// inside a quoted value is doubled). No header line: the reader names the
// fields "1.", "2.", ... Text in the file is in an OEM code page.
#include <string>

#include "formats/byteio.h"
#include "platform/codepage.h"
#include "store/PersonList.h"

namespace tavir {

namespace sdf {
inline constexpr int MaxValueBytes = 254;  // bytes kept of one value
inline constexpr int TabSpaces = 8;        // spaces put before a TAB
inline constexpr int TabRoom = 245;        // the spaces are added only up to this length
}  // namespace sdf

// How field delimiters outside quotes are read. Sdf: a run of them separates two
// values, so an empty unquoted value vanishes, and a delimiter at a line's end
// carries the record on into the next line. Csv: each one separates two values
// (empty ones included, also before the first and after the last delimiter of
// a line), as comma-separated files of other programs are written.
enum class SdfDialect { Sdf, Csv };

// Reads the file open on fd (from its current offset) into db with the
// delimiters db holds (SetDelimiters). Every byte sequence gives a database: at
// most MaxRecords records of at most MaxFields values, each record holding as
// many values as the first record that has any. False only for a read error
// (errno in *fileError) or a memory failure. REQUIRES: db has no fields and no
// records. After a failure the caller discards db.
bool ReadSdf(int fd, PersonList &db, OemCodePage cp, int *fileError = nullptr, SdfDialect dialect = SdfDialect::Sdf);

// Writes every record as one line of quoted values separated by db's field
// delimiter, ended by CR LF. A line break inside a value (CR LF, LF or CR) is
// written as one space, so that reading gives one record per record written.
// False on a file error (out.error()) or memory failure.
bool WriteSdf(ByteWriter &out, const PersonList &db, OemCodePage cp);

}  // namespace tavir
