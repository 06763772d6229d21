#pragma once
// The logical-font record in which the program keeps its fonts (settings file,
// native database files, font dialogs).
#include <cstdint>

namespace tavir {

struct LOGFONT {
    int16_t lfHeight = 0;  // < 0: character height in pixels; > 0: cell height
    int16_t lfWidth = 0;
    int16_t lfEscapement = 0;
    int16_t lfOrientation = 0;
    int16_t lfWeight = 0;  // 0 default, 400 normal, 700 bold
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};  // Windows-1252, always zero-terminated

    bool operator==(const LOGFONT &) const = default;
};

// Copies name into lfFaceName, at most 31 bytes, and terminates it.
void SetFaceName(LOGFONT &lf, const char *name);

}  // namespace tavir
