#pragma once
// Byte layout of the native database file, both versions. All integers are
// little-endian; strings are Windows-1252 bytes without terminator.
#include <cstdint>

namespace tavir::native {

// Current format: signature, 16-bit header length, header, names, records.
inline constexpr char Signature[8] = {'T', 'A', 'V', 'I', 'R', '0', 0x1A, 0x00};
inline constexpr int SignatureSize = 8;
inline constexpr uint16_t HeaderLength = 1374;                   // word at file offset 8; 0 while writing
inline constexpr int HeaderOffset = 10;                          // the header starts after signature and word
inline constexpr int NamesOffset = HeaderOffset + HeaderLength;  // 1384

// Offsets within the header (add HeaderOffset for file offsets).
inline constexpr int HdrRecordCount = 0;        // 4, signed; the reader uses its low 16 bits
inline constexpr int HdrFieldCount = 4;         // 2, 0..32
inline constexpr int HdrColumnWidths = 6;       // 2 x 32; zero from the field count on
inline constexpr int HdrReserved = 70;          // 2 x 32, zero
inline constexpr int HdrFieldData = 134;        // 8 x 32, the reserved per-field data
inline constexpr int HdrFieldMask = 390;        // 4
inline constexpr int HdrPrintFont = 394;        // 50, a LOGFONT
inline constexpr int HdrLineStyle = 444;        // then printFieldNames, numberRecords,
inline constexpr int HdrPrintFieldNames = 446;  // fitColumnWidths, marginRight,
inline constexpr int HdrNumberRecords = 448;    // marginLeft, marginTop, marginBottom,
inline constexpr int HdrFitColumnWidths = 450;  // alignment: 2 bytes each
inline constexpr int HdrMarginRight = 452;
inline constexpr int HdrMarginLeft = 454;
inline constexpr int HdrMarginTop = 456;
inline constexpr int HdrMarginBottom = 458;
inline constexpr int HdrAlignment = 460;
inline constexpr int HdrHeaderText = 462;  // 255, zero-padded; 255 bytes leave no terminator
inline constexpr int HdrFooterText = 717;  // 255, likewise
inline constexpr int TextFieldSize = 255;
inline constexpr int HdrBlockLength = 972;    // 2, the value 500
inline constexpr int HdrPositionTable = 974;  // 4 x 100 file offsets
inline constexpr int PositionTableEntries = 100;
// A new table entry starts when the records since the last entry exceed this.
inline constexpr uint16_t RecordBlockLength = 500;
inline constexpr int HeaderSlots = 32;  // field slots in the header

// Version 1: the class library's archive encoding.
inline constexpr int Version1BannerSize = 50;  // string 318, zero bytes up to 50
inline constexpr uint16_t NewClassTag = 0xFFFF;
inline constexpr uint16_t PersonClassRef = 0x8003;  // 0x8000 + the Person class's number 3
inline constexpr int ListReservedBytes = 6;
inline constexpr int MaxClassNameLength = 63;                // a class name must be shorter than 64
inline constexpr uint8_t LongStringMark = 0xFF;              // a 16-bit length follows
inline constexpr uint32_t Version1TimeOffset = 2209075200u;  // 1899-12-31 to 1970-01-01

}  // namespace tavir::native
