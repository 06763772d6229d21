#pragma once
// One print or preview run as the view's print hooks see it: the page range, the
// page being printed, whether it is a preview, whether the user chose to print the
// selection, and the printer. The hooks run in this order: OnPreparePrinting (shows
// the print dialog through CView::DoPreparePrinting), OnBeginPrinting, then per page
// OnPrepareDC and OnPrint, and OnEndPrinting.
#include <QRect>

class QPainter;
class QPrinter;

namespace tavir {

struct CPrintInfo {
    bool preview = false;
    // A hook clears it in OnPrepareDC to end the run before the page.
    bool continuePrinting = true;
    unsigned minPage = 1;
    unsigned maxPage = 0xFFFF;
    unsigned curPage = 1;
    // The print dialog offers "print the selection" (set before DoPreparePrinting).
    bool selectionOffered = false;
    // The user chose it in the print dialog.
    bool printSelection = false;
    // The printer of the run (the preview's too); owned by the program.
    QPrinter *printer = nullptr;
    // The drawing rectangle of the page: the printable area in device units.
    QRect rectDraw;
};

// The print hooks of a view, supplied by the code that knows what a page holds.
class CPrintHooks {
public:
    virtual ~CPrintHooks() = default;
    // Sets the page range and what the dialog offers, then returns
    // DoPreparePrinting(). False ends the run before anything is printed.
    virtual bool OnPreparePrinting(CPrintInfo &info) = 0;
    // The printer is open: measure and lay out.
    virtual void OnBeginPrinting(QPainter &dc, CPrintInfo &info) = 0;
    // Before each page; may clear info.continuePrinting.
    virtual void OnPrepareDC(QPainter &dc, CPrintInfo &info) = 0;
    // Draws page info.curPage.
    virtual void OnPrint(QPainter &dc, CPrintInfo &info) = 0;
    virtual void OnEndPrinting(QPainter &dc, CPrintInfo &info) = 0;
};

}  // namespace tavir
