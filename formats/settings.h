#pragma once
// The settings that the file readers and writers take from TAVIR.INI.
#include "platform/codepage.h"

namespace tavir {

// The OEM code page of dBASE and SDF files: key OemCodePage of section Settings,
// 437 when it says 437, else 850 (also when the key or the file is missing).
OemCodePage OemCodePageSetting();

struct SdfDelimiters {
    char field = ',';
    char data = '"';
};

// Keys "Field Delimiter" and "Data Delimiter" of section "SDF-Options" (character
// codes; only the low byte counts). A missing key is written with its default,
// "44" or "34", and that value is used.
SdfDelimiters SdfDelimiterSettings();

}  // namespace tavir
