#pragma once
// The printer as the program measures it: the sheet, the printable area and where
// it lies on the sheet, in device units and millimetres, taken from the printer's
// page layout (its paper and the minimum margins the printer cannot print on).
#include <memory>

class QPrinter;

namespace tavir {

// Device units per inch of every print and preview run.
inline constexpr int PrintResolution = 300;

struct DeviceMetrics {
    int physX = 0, physY = 0;        // the whole sheet
    int offX = 0, offY = 0;          // where the printable area starts on it
    int horzRes = 0, vertRes = 0;    // the printable area
    int horzSize = 0, vertSize = 0;  // the printable area in millimetres
    bool operator==(const DeviceMetrics &) const = default;
};

// A printer on the system's default printer (PDF output when there is none), at
// PrintResolution.
std::unique_ptr<QPrinter> MakePrinter();
// Whether printer prints on a printer of the system rather than into a file.
bool IsSystemPrinter(const QPrinter &printer);
// Sets printer's margins to the printer's minimum ones, so that the area it draws in
// is its whole printable area.
void UsePrintableArea(QPrinter &printer);
// The metrics of printer with its margins at the minimum ones.
DeviceMetrics PrinterMetrics(const QPrinter &printer);

}  // namespace tavir
