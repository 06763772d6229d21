#pragma once
// dBASE table files: dBASE III (version byte 3) and dBASE II (version byte 2)
// are read, dBASE III with character fields only is written. Text in the file is
// in an OEM code page and is converted at this boundary.
#include <cstdint>
#include <string>

#include "formats/byteio.h"
#include "platform/codepage.h"
#include "store/PersonList.h"

namespace tavir {

namespace dbase {
// dBASE III: a 32-byte header (version, date YY MM DD, u32 record count,
// u16 header length, u16 record length, 20 zero bytes), 32-byte field
// descriptors (name 11 bytes zero-padded, type, 4 zero, width, decimals,
// 14 zero), 0x0D, the records (deletion flag, then the values padded to their
// widths), 0x1A.
inline constexpr uint8_t Version3 = 3;
inline constexpr uint8_t Version2 = 2;
inline constexpr size_t HeaderSize = 32;
inline constexpr size_t DescriptorSize = 32;
inline constexpr size_t NameBytes = 11;  // the name field of a descriptor
inline constexpr size_t TypeOffset = 11;
inline constexpr size_t WidthOffset = 16;
inline constexpr uint8_t DescriptorEnd = 0x0D;
inline constexpr uint8_t FileEnd = 0x1A;
inline constexpr int MaxNameLength = 10;   // the longest name written
inline constexpr int MaxWidth = 255;       // a width is one byte
inline constexpr int WidthSlack = 2;       // written width: longest value + 2
inline constexpr int OtherTypeWidth = 18;  // column width of non-character fields
// dBASE II: version, u16 record count, 5 ignored bytes, 16-byte descriptors from
// offset 8 (name 11 bytes, type at 11, width at 12), ended by 0x0D, which stands
// at offset 520 at the latest; the records start at offset 521.
inline constexpr size_t V2DescriptorStart = 8;
inline constexpr size_t V2DescriptorSize = 16;
inline constexpr size_t V2WidthOffset = 12;
inline constexpr size_t V2LastEndOffset = 520;
inline constexpr size_t V2RecordStart = 521;
}  // namespace dbase

// Reads a dBASE file from the reader's offset 0 into db. False for a version
// byte other than 2 or 3, more than MaxRecords records, a descriptor list
// without its end byte inside the header, a file cut short, a file error (errno
// in *fileError) or a memory failure. Fields beyond MaxFields are skipped.
// REQUIRES: db is empty. After a failure db may hold part of the file: the
// caller discards it.
bool ReadDbase(ByteReader &in, PersonList &db, OemCodePage cp, int *fileError = nullptr);

// Writes db as a dBASE III file and gives every field its dBASE name (in the
// Windows code page). Each width is the longest value + 2, at most 255 (a
// 255-byte value still fits whole). False on a file error (out.error()) or a
// memory failure; fields renamed before the failure keep their new names.
bool WriteDbase(ByteWriter &out, PersonList &db, OemCodePage cp);

// The dBASE name of field i in OEM bytes: upper case, only A-Z, the four OEM
// umlaut bytes, '_' and digits, at most 10 characters, starting with a letter or
// 'X', and unlike the current name of every other field (else F and the field
// number in two digits, else the lowest such F number that is free).
std::string DbaseFieldName(const PersonList &db, int i, OemCodePage cp);

}  // namespace tavir
