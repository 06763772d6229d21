#pragma once
// The logical-font record's conversion to and from QFont, and the program's default font.
#include <QFont>

#include "platform/logFont.h"

namespace tavir {

// The stock variable-pitch system font: the application's default font.
LOGFONT StockVarFont();
QFont FontFromLogFont(const LOGFONT &lf);
LOGFONT LogFontFromFont(const QFont &font);

}  // namespace tavir
