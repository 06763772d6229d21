#pragma once
// The logical-font record's conversion to and from QFont, and the program's default font.
#include <QFont>

#include "platform/logFont.h"
#include "formats/PrintSettings.h"

namespace tavir {

// The stock variable-pitch system font: the application's default font.
LOGFONT StockVarFont();
QFont FontFromLogFont(const LOGFONT &lf);
LOGFONT LogFontFromFont(const QFont &font);
// The 50 bytes of a font kept in a database file, and back.
LOGFONT FromStoredFont(const LogFont &stored);
LogFont ToStoredFont(const LOGFONT &lf);

}  // namespace tavir
