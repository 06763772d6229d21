#pragma once
// The print preview: the pages of a run as they will print, one or two side by side
// (PreviewPages), drawn when shown, each from the view's print hooks with the preview
// flag set. Buttons: print (ends the preview and prints), next and previous page, one
// or two pages, zoom in and out, close, help. Page Down / Page Up, Home and End move
// through the pages; Escape closes.
#include "framework/CDialog.h"
#include "framework/CPrintInfo.h"
#include "framework/printerMetrics.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace tavir {

class CView;

class CPreviewView : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned DialogId = 30722;
    enum : int {
        IdPrint = 30723,
        IdNext = 30724,
        IdPrevious = 30725,
        IdPages = 30726,
        IdZoomIn = 30727,
        IdZoomOut = 30728,
        IdClose = 30729,
        IdPageText = 30730,
    };

    // info: a run whose OnBeginPrinting is done (info.maxPage is its last page).
    CPreviewView(CView &view, CPrintInfo &info, int pagesSideBySide, QWidget *parent = nullptr);

    unsigned CurrentPage() const { return page_; }
    int PagesShown() const { return pages_; }
    int Zoom() const { return zoom_; }
    // The pages side by side the user switched to (1 or 2); 0 when not switched.
    int ChosenPages() const { return chosenPages_; }
    bool PrintRequested() const { return printRequested_; }
    // The area the pages are drawn on.
    QWidget *PageArea() const;

    void GoToPage(unsigned page);
    void SetPagesShown(int pages);
    void SetZoom(int zoom);
    // Draws the pages shown into painter, fitted into area (used by the page area).
    void DrawPages(QPainter &painter, const QRect &area);

protected:
    void OnOK() override {}
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateControls();
    QSize pageAreaSize() const;

    CView &view_;
    CPrintInfo &info_;
    DeviceMetrics metrics_;
    unsigned page_ = 1;
    int pages_ = 1;
    int wantedPages_ = 1;  // pages side by side when not zoomed in
    int zoom_ = 1;
    int chosenPages_ = 0;
    bool printRequested_ = false;
    QScrollArea *scroll_;
    QWidget *area_;
    QLabel *pageText_;
    QPushButton *next_, *previous_, *twoPages_, *zoomIn_, *zoomOut_;
};

}  // namespace tavir
