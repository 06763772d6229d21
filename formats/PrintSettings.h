#pragma once
// The page-setup values that each database carries in its file.
#include <array>
#include <cstdint>
#include <string>

namespace tavir {

// A Windows 3.1 LOGFONT kept as its 50 stored bytes; the file keeps them unchanged.
struct LogFont {
    static constexpr int Size = 50;
    static constexpr int FaceNameOffset = 18;
    static constexpr int FaceNameSize = 32;
    std::array<uint8_t, Size> bytes{};

    int16_t height() const { return static_cast<int16_t>(bytes[0] | bytes[1] << 8); }
    int16_t weight() const { return static_cast<int16_t>(bytes[8] | bytes[9] << 8); }
    uint8_t italic() const { return bytes[10]; }
    // The face name up to its zero byte, at most 32 bytes (Windows-1252).
    std::string faceName() const;
    bool operator==(const LogFont &) const = default;
};

struct PrintSettings {
    LogFont printFont;                 // all zero: no font chosen
    uint32_t fieldMask = 0xFFFFFFFFu;  // bit i set: field i is printed
    uint16_t lineStyle = 1;
    uint16_t printFieldNames = 0;
    uint16_t numberRecords = 0;
    uint16_t fitColumnWidths = 1;
    int16_t marginRight = 0;  // millimetres
    int16_t marginLeft = 0;
    int16_t marginTop = 0;
    int16_t marginBottom = 0;
    uint16_t alignment = 0;  // 0 left, 1 centred, 2 right
    std::string headerText;  // at most 255 bytes
    std::string footerText;
    bool operator==(const PrintSettings &) const = default;
};

}  // namespace tavir
