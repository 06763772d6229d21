/*
 * Shows pages by running the view's print hooks on a scaled widget painter instead of the printer.
 * Buttons and keys change the page, page count or zoom through GoToPage, SetPagesShown and
 * SetZoom, which limit the value and end in updateControls; that sets the buttons and requests a
 * repaint, and the canvas then calls DrawPages. The dialog shares the caller's view and CPrintInfo
 * by reference, so both must outlive it, and drawing changes info.curPage and
 * info.continuePrinting.
 */
#include "framework/CPreviewView.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "framework/AfxMessageBox.h"
#include "framework/CView.h"

namespace tavir {

namespace {

constexpr int Gap = 12;     // pixels around and between the pages
constexpr int MaxZoom = 4;  // zoomed in twice from the whole page

// Qt does not erase the background of an opaque widget, so the gray fill must cover all of it. The
// pages are laid out in the full rect(), not just the exposed part, so their position does not
// depend on what needs repainting.
class PageCanvasWidget : public QWidget {
public:
    explicit PageCanvasWidget(CPreviewView &preview, QWidget *parent) : QWidget(parent), preview_(preview)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        preview_.DrawPages(p, rect());
    }

private:
    CPreviewView &preview_;
};

}  // namespace

// info.printer must not be null, as its metrics are read at once. Any pagesSideBySide other than 2
// counts as 1, and so does 2 when maxPage is 1.
CPreviewView::CPreviewView(CView &view, CPrintInfo &info, int pagesSideBySide, QWidget *parent)
    : CDialog(DialogId, parent), view_(view), info_(info)
{
    metrics_ = PrinterMetrics(*info.printer);
    pages_ = wantedPages_ = pagesSideBySide == 2 && info.maxPage > 1 ? 2 : 1;
    setWindowTitle(QStringLiteral("Seitenansicht"));
    auto make = [this](const QString &text, int id) {
        auto *b = new QPushButton(text, this);
        SetControlId(b, id);
        // Keeps Enter from pressing one of these buttons as the dialog's default.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *print = make(QStringLiteral("&Drucken..."), IdPrint);
    next_ = make(QStringLiteral("&Nächste"), IdNext);
    previous_ = make(QStringLiteral("&Vorherige"), IdPrevious);
    twoPages_ = make(QString(), IdPages);
    zoomIn_ = make(QStringLiteral("Ver&größern"), IdZoomIn);
    zoomOut_ = make(QStringLiteral("Ver&kleinern"), IdZoomOut);
    QPushButton *close = make(QStringLiteral("&Schließen"), IdClose);
    QPushButton *help = make(QStringLiteral("&Hilfe"), 57669);
    pageText_ = new QLabel(this);
    SetControlId(pageText_, IdPageText);

    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {print, next_, previous_, twoPages_, zoomIn_, zoomOut_, close, help})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(pageText_);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);
    area_ = new PageCanvasWidget(*this, scroll_);
    scroll_->setWidget(area_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(print, &QPushButton::clicked, this, [this] {
        printRequested_ = true;
        EndDialog(IDOK);
    });
    connect(next_, &QPushButton::clicked, this, [this] { GoToPage(page_ + unsigned(pages_)); });
    // The test comes before the subtraction because page numbers are unsigned: from page 2 with
    // two pages shown, 2 - 2 would give 0, so it goes to page 1 instead.
    connect(previous_, &QPushButton::clicked, this,
            [this] { GoToPage(page_ > unsigned(pages_) ? page_ - unsigned(pages_) : 1); });
    connect(twoPages_, &QPushButton::clicked, this, [this] {
        SetPagesShown(pages_ == 2 ? 1 : 2);
        // Stores the count SetPagesShown settled on, which is 1 even after asking for 2 if the run
        // has a single page.
        chosenPages_ = pages_;
    });
    connect(zoomIn_, &QPushButton::clicked, this, [this] { SetZoom(zoom_ * 2); });
    connect(zoomOut_, &QPushButton::clicked, this, [this] { SetZoom(zoom_ / 2); });
    connect(close, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
    ConnectHelpButton(help);

    if (parent)
        resize(parent->window()->size());
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 3 / 4);
    updateControls();
}

QWidget *CPreviewView::PageArea() const
{
    return area_;
}

// std::clamp needs ordered bounds, hence the inner max: if maxPage lies below minPage, the page
// becomes minPage.
void CPreviewView::GoToPage(unsigned page)
{
    page_ = std::clamp(page, info_.minPage, std::max(info_.minPage, info_.maxPage));
    updateControls();
}

void CPreviewView::SetPagesShown(int pages)
{
    pages_ = wantedPages_ = pages == 2 && info_.maxPage > 1 ? 2 : 1;
    updateControls();
}

// Doubling and halving may overshoot: 4 * 2 is cut back to 4, and 1 / 2 gives 0, which is raised
// to 1.
void CPreviewView::SetZoom(int zoom)
{
    zoom_ = std::clamp(zoom, 1, MaxZoom);
    // Zoomed in, one page is shown; zoomed out again, as many as before.
    pages_ = zoom_ > 1 ? 1 : wantedPages_;
    updateControls();
}

// Must run after each change of page_, pages_ or zoom_. With two pages side by side and 3 in the
// run, page 3 gives lastShown 3, not 4, so the text names one page and Next is disabled.
void CPreviewView::updateControls()
{
    const unsigned last = std::max(info_.minPage, info_.maxPage);
    const unsigned lastShown = std::min(last, page_ + unsigned(pages_) - 1);
    next_->setEnabled(lastShown < last);
    previous_->setEnabled(page_ > info_.minPage);
    twoPages_->setText(pages_ == 2 ? QStringLiteral("&Eine Seite") : QStringLiteral("&Zwei Seiten"));
    twoPages_->setEnabled(zoom_ == 1 && last > info_.minPage);
    zoomIn_->setEnabled(zoom_ < MaxZoom);
    zoomOut_->setEnabled(zoom_ > 1);
    pageText_->setText(lastShown > page_ ? QStringLiteral("Seiten %1-%2 von %3").arg(page_).arg(lastShown).arg(last)
                                         : QStringLiteral("Seite %1 von %2").arg(page_).arg(last));
    // At zoom 1 the scroll area fits the canvas to its viewport. This must be off before the
    // resize below, or the scroll area would keep control of the size.
    scroll_->setWidgetResizable(zoom_ == 1);
    if (zoom_ > 1)
        area_->resize(pageAreaSize());
    area_->update();
}

// The page area zoomed: zoom times the height the viewport gives a whole page.
QSize CPreviewView::pageAreaSize() const
{
    const QSize view = scroll_->viewport()->size();
    const int height = std::max(1, view.height() - 2 * Gap) * zoom_;
    // For a viewport 624 high at zoom 2, height is (624 - 24) * 2 = 1200; a 2100 by 2970 page then
    // gets width 848. The 64-bit product avoids overflow, and a page without height gives a
    // square.
    const int width = metrics_.physY > 0 ? int(qint64(height) * metrics_.physX / metrics_.physY) : height;
    return {width + 2 * Gap, height + 2 * Gap};
}

void CPreviewView::DrawPages(QPainter &painter, const QRect &area)
{
    if (metrics_.physX <= 0 || metrics_.physY <= 0)
        return;
    const unsigned last = std::max(info_.minPage, info_.maxPage);
    // On the last page only one sheet may remain, but the layout below still counts pages_ slots,
    // so that sheet stays on the left.
    const int shown = int(std::min<unsigned>(unsigned(pages_), last - page_ + 1));
    // The largest scale at which the pages fit side by side.
    const double sx = double(area.width() - Gap * (pages_ + 1)) / (double(metrics_.physX) * pages_);
    const double sy = double(area.height() - 2 * Gap) / metrics_.physY;
    // For a 1060 by 536 area and two 2048 by 4096 pages, sx is 0.25 and sy 0.125, so each sheet is
    // 256 by 512, starting at x 268 and y 12. The lower limit keeps the scale positive in a tiny
    // area.
    const double scale = std::max(0.01, std::min(sx, sy));
    const int w = int(metrics_.physX * scale);
    const int h = int(metrics_.physY * scale);
    const int total = pages_ * w + (pages_ - 1) * Gap;
    int x = area.left() + (area.width() - total) / 2;
    const int y = area.top() + (area.height() - h) / 2;
    for (int i = 0; i < shown; ++i, x += w + Gap) {
        painter.save();
        painter.fillRect(QRect(x + 3, y + 3, w, h), Qt::black);
        painter.fillRect(QRect(x, y, w, h), Qt::white);
        // The clip is set in widget pixels, before the scaling, and keeps a hook's drawing off the
        // gap and the neighboring page.
        painter.setClipRect(QRect(x, y, w, h));
        painter.translate(x, y);
        painter.scale(scale, scale);
        // Applied after the scaling, so the offset counts in printer units and shrinks with the
        // page.
        painter.translate(metrics_.offX, metrics_.offY);
        info_.curPage = page_ + unsigned(i);
        // Reset for each page, since a hook may have cleared it for the one before. If OnPrepareDC
        // clears it here, the sheet stays blank and the loop goes on.
        info_.continuePrinting = true;
        view_.OnPrepareDC(painter, info_);
        if (info_.continuePrinting)
            view_.OnPrint(painter, info_);
        painter.restore();
    }
}

// The keys also work while the matching button is disabled; GoToPage then limits the page.
void CPreviewView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: GoToPage(page_ + unsigned(pages_)); return;
    case Qt::Key_PageUp: GoToPage(page_ > unsigned(pages_) ? page_ - unsigned(pages_) : 1); return;
    case Qt::Key_Home: GoToPage(info_.minPage); return;
    case Qt::Key_End: GoToPage(info_.maxPage); return;
    default: CDialog::keyPressEvent(event);
    }
}

}  // namespace tavir
