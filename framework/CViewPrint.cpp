// The framework's print flow of a view: print (dialog, pages, progress) and preview.
#include <algorithm>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CPreviewView.h"
#include "framework/CPrintProgress.h"
#include "framework/CView.h"
#include "framework/CWaitCursor.h"
#include "framework/CWinApp.h"
#include "framework/printQueue.h"
#include "framework/printerMetrics.h"
#include "framework/strings.h"

namespace tavir {

namespace {

constexpr unsigned FailedToStartPrint = 61760;  // "Der Druckvorgang konnte nicht gestartet werden."

// The pages chosen in the print dialog, within the run's range.
void ChosenRange(const QPrinter &printer, const CPrintInfo &info, unsigned &from, unsigned &to)
{
    // Starts from the whole run and narrows it to the pages asked for. With a run of 1 to 10, a
    // choice of 3 to 20 gives 3 to 10. A choice of 8 to 9 in a run of 1 to 5 gives from 8 and to
    // 5, and the page loop then prints nothing.
    from = info.minPage;
    to = info.maxPage;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, unsigned(printer.fromPage()));
        // A last page below the first counts as the first, so 4 to 0 means page 4 alone.
        to = std::min(to, unsigned(std::max(printer.fromPage(), printer.toPage())));
    }
}

}  // namespace

void CView::SetPrintHooks(std::unique_ptr<CPrintHooks> hooks)
{
    printHooks_ = std::move(hooks);
}

bool CView::OnPreparePrinting(CPrintInfo &info)
{
    // Attached hooks take over the whole preparation: the print dialog then appears only if they
    // call DoPreparePrinting themselves.
    return printHooks_ ? printHooks_->OnPreparePrinting(info) : DoPreparePrinting(info);
}

void CView::OnBeginPrinting(QPainter &dc, CPrintInfo &info)
{
    if (printHooks_)
        printHooks_->OnBeginPrinting(dc, info);
}

void CView::OnPrepareDC(QPainter &dc, CPrintInfo &info)
{
    if (printHooks_)
        printHooks_->OnPrepareDC(dc, info);
}

void CView::OnPrint(QPainter &dc, CPrintInfo &info)
{
    if (printHooks_)
        printHooks_->OnPrint(dc, info);
}

void CView::OnEndPrinting(QPainter &dc, CPrintInfo &info)
{
    if (printHooks_)
        printHooks_->OnEndPrinting(dc, info);
}

bool CView::DoPreparePrinting(CPrintInfo &info)
{
    if (info.preview)
        return true;
    CWinApp *app = AfxGetApp();
    if (!app || !info.printer)
        return false;
    return app->DoPrintDialog(info) == IDOK;
}

void CView::OnFilePrint()
{
    CWinApp *app = AfxGetApp();
    if (!app)
        return;
    CPrintInfo info;
    info.printer = app->Printer();
    // Nothing has begun yet, so leaving here needs no OnEndPrinting.
    if (!OnPreparePrinting(info))
        return;
    QPrinter &printer = *info.printer;
    // Comes before width() and height() are read, so rectDraw is measured on the printer as set up
    // here.
    UsePrintableArea(printer);
    const QString title = GetDocHost()->Title();
    printer.setDocName(title);

    SpoolFile spool(printer);
    QPainter dc;
    if (!spool.Ok() || !dc.begin(&printer)) {
        AfxMessageBox(FailedToStartPrint, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    info.rectDraw = QRect(0, 0, printer.width(), printer.height());
    {
        CWaitCursor wait;
        OnBeginPrinting(dc, info);
    }
    // The range is read after OnBeginPrinting because the hooks get info by reference and may
    // still set the page limits there.
    unsigned from = 0, to = 0;
    ChosenRange(printer, info, from, to);

    const QString where =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
    CPrintProgress progress(title, where, GetMainFrame());
    progress.show();
    bool printed = false;
    for (unsigned page = from; page <= to && !progress.Cancelled(); ++page) {
        info.curPage = page;
        // Runs before every page and may clear continuePrinting, which ends a run whose length was
        // not known beforehand. The test stands before newPage, so stopping leaves no blank sheet.
        OnPrepareDC(dc, info);
        if (!info.continuePrinting)
            break;
        progress.SetPage(page, to);
        // The painter's begin has already opened the first page, so three pages take two newPage
        // calls.
        if (printed)
            printer.newPage();
        OnPrint(dc, info);
        printed = true;
        // The pages go out one at a time; between them the program paints and
        // the progress window takes its cancel.
        QCoreApplication::processEvents();
    }
    // Also runs after a cancel, so each OnBeginPrinting gets its counterpart, and while dc is
    // still active. Ending dc then completes the output, which must happen before the file is
    // removed or submitted.
    OnEndPrinting(dc, info);
    dc.end();
    progress.hide();
    if (progress.Cancelled()) {
        // A file that a cancelled run wrote to is incomplete: nothing of it stays.
        if (!spool.Spooling() && printer.outputFormat() == QPrinter::PdfFormat)
            QFile::remove(printer.outputFileName());
        return;
    }
    QString error;
    if (!spool.Submit(title, &error))
        AfxMessageBox(LoadQString(FailedToStartPrint) + QStringLiteral("\n") + error, MB_OK | MB_ICONEXCLAMATION,
                      HelpPromptBase + FailedToStartPrint);
}

void CView::OnFilePrintPreview()
{
    CWinApp *app = AfxGetApp();
    if (!app)
        return;
    CPrintInfo info;
    info.preview = true;
    info.printer = app->Printer();
    if (!OnPreparePrinting(info))
        return;
    UsePrintableArea(*info.printer);
    // The preview draws on the screen; the hooks measure on info.printer.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    // Gives the hooks an active painter to work with; the one-pixel image itself is not displayed.
    QPainter dc(&scratch);
    info.rectDraw = QRect(0, 0, info.printer->width(), info.printer->height());
    {
        CWaitCursor wait;
        OnBeginPrinting(dc, info);
    }
    bool print = false;
    {
        // The inner scope destroys the preview window before OnEndPrinting, so it cannot ask for
        // another page after the hooks have cleaned up.
        CPreviewView preview(*this, info, app->PreviewPages(), GetMainFrame());
        preview.DoModal();
        // Zero means that there is no page count to remember, and the stored one stays.
        if (preview.ChosenPages() != 0)
            app->SetPreviewPages(preview.ChosenPages());
        print = preview.PrintRequested();
    }
    OnEndPrinting(dc, info);
    dc.end();
    // Printing waits until the preview run has ended, so the hooks see two complete runs and not
    // one inside the other. OnFilePrint starts with a fresh CPrintInfo.
    if (print)
        OnFilePrint();
}

}  // namespace tavir
