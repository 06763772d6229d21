#include "framework/logFont.h"

#include <QApplication>
#include <QFontInfo>

#include "framework/strings.h"

namespace tavir {

LOGFONT StockVarFont()
{
    return LogFontFromFont(QApplication::font());
}

QFont FontFromLogFont(const LOGFONT &lf)
{
    QFont f(FromAnsi(lf.lfFaceName));
    if (lf.lfHeight < 0)
        f.setPixelSize(-lf.lfHeight);
    else if (lf.lfHeight > 0)
        f.setPixelSize(lf.lfHeight);
    if (lf.lfWeight > 0)
        f.setWeight(QFont::Weight(qBound(1, int(lf.lfWeight), 1000)));  // both scales run 1 to 1000
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

LOGFONT LogFontFromFont(const QFont &font)
{
    LOGFONT lf;
    const QFontInfo info(font);
    lf.lfHeight = int16_t(-info.pixelSize());
    lf.lfWeight = int16_t(font.weight());
    lf.lfItalic = font.italic();
    lf.lfUnderline = font.underline();
    lf.lfStrikeOut = font.strikeOut();
    lf.lfPitchAndFamily = font.fixedPitch() ? 1 : 2;
    SetFaceName(lf, ToAnsi(info.family()).c_str());
    return lf;
}

}  // namespace tavir
