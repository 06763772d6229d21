/*
 * Chooses by platform version which widgets of a dialog get the stock font.
 */
#include "dialogs/dialogFonts.h"

#include <QWidget>

#include "framework/logFont.h"
#include "framework/winVersion.h"

namespace tavir {

unsigned WindowsVersion()
{
    const unsigned v = GetVersion();
    // The low byte is the major version, the next one the minor: 0x5F03 gives 395.
    return (v & 0xFF) * 100 + ((v >> 8) & 0xFF);
}

void ApplyDialogFonts(QWidget *dialog, const QList<QWidget *> &always)
{
    const QFont stock = FontFromLogFont(StockVarFont());
    if (WindowsVersion() >= 395)
        for (QWidget *w : dialog->findChildren<QWidget *>())
            w->setFont(stock);
    for (QWidget *w : always)
        w->setFont(stock);
}

}  // namespace tavir
