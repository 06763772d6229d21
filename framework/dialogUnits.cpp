/*
 * Measures the application's font unless a test has fixed the size.
 */
#include "framework/dialogUnits.h"

#include <QApplication>
#include <QFontMetrics>

namespace tavir {
namespace {

QSize &Fixed()
{
    static QSize fixed;
    return fixed;
}

}  // namespace

QSize GetDialogBaseUnits()
{
    if (Fixed().isValid())
        return Fixed();
    const QFontMetrics fm(QApplication::font());
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Adding 1 before halving rounds up: a total of 390 gives 15 for each pair of letters, and (15
    // + 1) / 2 is 8.
    return QSize((letters / 26 + 1) / 2, fm.height());
}

void SetDialogBaseUnitsForTest(QSize units)
{
    Fixed() = units;
}

}  // namespace tavir
