#pragma once
// The print hooks of a database window: the document's database printed as a table
// by its page setup, every record or (chosen in the print dialog when records are
// marked) the marked ones, on the printer and in the preview.
#include <QFont>

#include "framework/CPrintInfo.h"
#include "print/PainterCanvas.h"
#include "print/PrintLayout.h"

namespace tavir {

class CView;

class CTablePrint : public CPrintHooks {
public:
    explicit CTablePrint(CView &view) : view_(view) {}

    bool OnPreparePrinting(CPrintInfo &info) override;
    void OnBeginPrinting(QPainter &dc, CPrintInfo &info) override;
    void OnPrepareDC(QPainter &dc, CPrintInfo &info) override;
    void OnPrint(QPainter &dc, CPrintInfo &info) override;
    void OnEndPrinting(QPainter &dc, CPrintInfo &info) override;

    // The layout of the run in progress.
    const PrintLayout &Layout() const { return layout_; }

private:
    CView &view_;
    PrintLayout layout_;
    QFont font_;
    CharWidths widths_;
    QPen pen_;
    PlaceholderValues values_;
};

}  // namespace tavir
