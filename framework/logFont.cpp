/*
 * Converts fonts between three forms: QFont for drawing, LOGFONT as the working record, and the
 * packed LogFont bytes of a database file. LOGFONT is the hub, so a stored font reaches QFont
 * through FromStoredFont() and then FontFromLogFont(), and returns through LogFontFromFont() and
 * ToStoredFont(). The two stored-font functions must keep the same byte offsets, or saved fonts
 * would read back wrongly.
 */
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
    // The sign is dropped, so -16 and 16 both give 16 pixels; 0 keeps QFont's default size.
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
    // QFontInfo describes the font actually matched, so a size given in points still yields
    // pixels.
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

namespace {

int16_t Word(const LogFont &f, int at)
{
    // Low byte first: F0 FF becomes 0xFFF0, which is -16 as int16_t.
    return int16_t(f.bytes[at] | f.bytes[at + 1] << 8);
}

void PutWord(LogFont &f, int at, int16_t v)
{
    // Going through uint16_t makes the shift bring in zeros for a negative v.
    f.bytes[at] = uint8_t(uint16_t(v) & 0xFF);
    f.bytes[at + 1] = uint8_t(uint16_t(v) >> 8);
}

}  // namespace

LOGFONT FromStoredFont(const LogFont &stored)
{
    LOGFONT lf;
    lf.lfHeight = Word(stored, 0);
    lf.lfWidth = Word(stored, 2);
    lf.lfEscapement = Word(stored, 4);
    lf.lfOrientation = Word(stored, 6);
    lf.lfWeight = Word(stored, 8);
    lf.lfItalic = stored.bytes[10];
    lf.lfUnderline = stored.bytes[11];
    lf.lfStrikeOut = stored.bytes[12];
    lf.lfCharSet = stored.bytes[13];
    lf.lfOutPrecision = stored.bytes[14];
    lf.lfClipPrecision = stored.bytes[15];
    lf.lfQuality = stored.bytes[16];
    lf.lfPitchAndFamily = stored.bytes[17];
    SetFaceName(lf, stored.faceName().c_str());
    return lf;
}

LogFont ToStoredFont(const LOGFONT &lf)
{
    LogFont f;
    PutWord(f, 0, lf.lfHeight);
    PutWord(f, 2, lf.lfWidth);
    PutWord(f, 4, lf.lfEscapement);
    PutWord(f, 6, lf.lfOrientation);
    PutWord(f, 8, lf.lfWeight);
    f.bytes[10] = lf.lfItalic;
    f.bytes[11] = lf.lfUnderline;
    f.bytes[12] = lf.lfStrikeOut;
    f.bytes[13] = lf.lfCharSet;
    f.bytes[14] = lf.lfOutPrecision;
    f.bytes[15] = lf.lfClipPrecision;
    f.bytes[16] = lf.lfQuality;
    f.bytes[17] = lf.lfPitchAndFamily;
    // Stops at the terminating zero or after FaceNameSize - 1 characters, leaving the field's last
    // byte unwritten.
    for (int i = 0; i < LogFont::FaceNameSize - 1 && lf.lfFaceName[i] != 0; ++i)
        f.bytes[LogFont::FaceNameOffset + i] = uint8_t(lf.lfFaceName[i]);
    return f;
}

}  // namespace tavir
