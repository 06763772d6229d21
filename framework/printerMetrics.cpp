/*
 * Creates printers whose drawing area is the whole printable area and measures that area.
 * MakePrinter() and PrinterMetrics() both use the layout's minimum margins, so the metrics match
 * what such a printer draws on.
 */
#include "framework/printerMetrics.h"

#include <cmath>

#include <QPageLayout>
#include <QPrinter>

namespace tavir {

std::unique_ptr<QPrinter> MakePrinter()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setResolution(PrintResolution);
    UsePrintableArea(*printer);
    return printer;
}

bool IsSystemPrinter(const QPrinter &printer)
{
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
}

void UsePrintableArea(QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    printer.setPageLayout(layout);
}

DeviceMetrics PrinterMetrics(const QPrinter &printer)
{
    // A copy: the minimum margins are applied to it alone, and printer keeps its own.
    QPageLayout layout = printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    const int res = printer.resolution();
    const QRect sheet = layout.fullRectPixels(res);
    const QRect area = layout.paintRectPixels(res);
    const QRectF areaMm = layout.paintRect(QPageLayout::Millimeter);
    DeviceMetrics m;
    m.physX = sheet.width();
    m.physY = sheet.height();
    // With the sheet starting at 0 and the area at 50, offX is 50.
    m.offX = area.left() - sheet.left();
    m.offY = area.top() - sheet.top();
    m.horzRes = area.width();
    m.vertRes = area.height();
    // Rounded to whole millimetres, so 199.6 becomes 200.
    m.horzSize = int(std::lround(areaMm.width()));
    m.vertSize = int(std::lround(areaMm.height()));
    return m;
}

}  // namespace tavir
