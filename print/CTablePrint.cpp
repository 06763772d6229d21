/*
 * Connects a document's database to the print framework's steps: prepare, begin, one round per
 * page, end. Preparing resets the layout's position, beginning measures the font and lays out the
 * pages, and each page is then drawn from that shared layout. The font, widths, line pen and
 * placeholder values are set once at the beginning and reused by every page.
 */
#include "print/CTablePrint.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPrinter>

#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "framework/AfxMessageBox.h"
#include "framework/CView.h"
#include "framework/CWaitCursor.h"
#include "framework/strings.h"
#include "platform/clock.h"

namespace tavir {

namespace {

constexpr unsigned AskNumberConsecutively = 9;

PlaceholderValues ValuesOf(const CTavirDoc &doc)
{
    PlaceholderValues v;
    v.now = CurrentTime();
    const std::string &path = doc.GetPathName();
    // A document without a path keeps the default path and file time and has just the current time
    // filled in.
    if (path.empty())
        return v;
    v.path = ToAnsi(FromPath(path));
    const QFileInfo file(FromPath(path));
    if (file.exists())
        v.fileTime = int32_t(file.lastModified().toSecsSinceEpoch());
    return v;
}

}  // namespace

bool CTablePrint::OnPreparePrinting(CPrintInfo &info)
{
    CTavirDoc &doc = *view_.GetDocument();
    // The value being typed belongs to the record before it prints.
    doc.UpdateAllViews(nullptr, 0, HINT_COMMIT_EDIT);
    info.minPage = 1;
    // A provisional upper limit, as the pages are not laid out yet; OnBeginPrinting replaces it
    // with the real count.
    info.maxPage = PrintLayout::MaxSelectionPages;
    info.selectionOffered = doc.Database().GetMarkedCount() != 0;
    layout_.nextRecord = doc.Database().GetHeadPosition();
    layout_.counter = 0;
    layout_.columnPage = 0;
    return view_.DoPreparePrinting(info);
}

void CTablePrint::OnBeginPrinting(QPainter &, CPrintInfo &info)
{
    CTavirDoc &doc = *view_.GetDocument();
    const PrintSettings &settings = doc.printSettings;
    font_ = MakePrintFont(settings.printFont, *info.printer);
    // The order matters: the widths are measured with the font just made, and the layout below
    // takes its metrics from them.
    widths_ = CharWidths(font_, *info.printer);
    pen_ = LinePen(settings.lineStyle);
    // The preview shows all records even when the marked ones were chosen.
    const bool selection = info.printSelection && !info.preview;
    layout_.Begin(doc.Database(), settings, PrinterMetrics(*info.printer), widths_.Metrics(), widths_, selection);
    if (selection && settings.numberRecords) {
        // The question waits for the user: not under the wait cursor of the layout.
        CWaitCursor::EndWaitCursor();
        layout_.numberConsecutively = AfxMessageBox(AskNumberConsecutively, MB_YESNO | MB_ICONQUESTION) == IDYES;
        CWaitCursor::BeginWaitCursor();
    }
    info.minPage = 1;
    info.maxPage = unsigned(layout_.PageCount());
    // Taken once for the run, so that the time does not change from page to page.
    values_ = ValuesOf(doc);
}

void CTablePrint::OnPrepareDC(QPainter &, CPrintInfo &info)
{
    // A printed selection ends when no marked records are left, which can be before the last page
    // number is reached.
    if (layout_.selectionOnly && !info.preview && !layout_.HasMoreSelection())
        info.continuePrinting = false;
}

void CTablePrint::OnPrint(QPainter &dc, CPrintInfo &info)
{
    // The canvas gathers much of the page and draws it in its destructor, so it must go out of
    // scope here, while the painter is still on this page.
    PainterCanvas canvas(dc, font_, widths_, pen_);
    layout_.PrintPage(canvas, info.curPage, values_, info.preview);
}

void CTablePrint::OnEndPrinting(QPainter &, CPrintInfo &)
{
    font_ = QFont();
    pen_ = QPen();
}

}  // namespace tavir
