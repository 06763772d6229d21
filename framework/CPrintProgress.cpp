/*
 * Builds an application-modal window of three centred labels and a cancel button, and gathers the
 * user's wishes to stop into one flag. The print loop calls SetPage before each page and reads
 * Cancelled between pages; setting the flag interrupts nothing by itself.
 */
#include "framework/CPrintProgress.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavir {

CPrintProgress::CPrintProgress(const QString &document, const QString &printer, QWidget *parent)
    : CDialog(DialogId, parent)
{
    setWindowTitle(QStringLiteral("Drucken"));
    setWindowModality(Qt::ApplicationModal);
    auto *doc = new QLabel(document, this);
    SetControlId(doc, IdDocument);
    auto *on = new QLabel(QStringLiteral("auf %1").arg(printer), this);
    SetControlId(on, IdPrinter);
    page_ = new QLabel(this);
    SetControlId(page_, IdPage);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    SetControlId(cancel_, 2);
    cancel_->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(doc, 0, Qt::AlignHCenter);
    layout->addWidget(on, 0, Qt::AlignHCenter);
    layout->addWidget(page_, 0, Qt::AlignHCenter);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Wide enough for its caption and a long document name.
    setMinimumWidth(fontMetrics().averageCharWidth() * 40);
}

void CPrintProgress::SetPage(unsigned page, unsigned count)
{
    page_->setText(QStringLiteral("Seite %1 von %2").arg(page).arg(count));
}

// cancelled_ does not go back to false, so one window serves one run. The disabled button shows
// that the cancel was taken while the page in hand finishes.
void CPrintProgress::OnCancel()
{
    cancelled_ = true;
    cancel_->setEnabled(false);
}

void CPrintProgress::closeEvent(QCloseEvent *event)
{
    OnCancel();
    // Ignoring the event keeps the window open: the print loop hides it when the run has ended.
    event->ignore();
}

}  // namespace tavir
