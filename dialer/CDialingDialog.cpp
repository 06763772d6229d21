/*
 * Shows the text being dialled in a small window that stays up while its creator carries on
 * working. The constructor lays out the controls with a placeholder for the number, and Create
 * fills them and brings the window to the front. From then on the window only reports back through
 * a flag, which its owner has to look at.
 */
#include "dialer/CDialingDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/logFont.h"
#include "resources/commandIds.h"
#include "resources/controlIds/DialingDialog.h"

namespace tavir {

namespace {
constexpr unsigned StockFontOnAllControlsFrom = 395;
}

CDialingDialog::CDialingDialog(const QString &number, unsigned windowsVersion, QWidget *parent)
    : CDialog(res::DialingDialog, parent), shownNumber(number), windowsVersion_(windowsVersion)
{
    setWindowTitle(QStringLiteral("Wählen"));
    label_ = new QLabel(QStringLiteral("Es wird die folgende Nummer gewählt:"), this);
    SetControlId(label_, ctl::dialing::Label);
    number_ = new QLabel(QStringLiteral("[Number]"), this);
    SetControlId(number_, ctl::dialing::Number);
    // The number is free text, so a label left to detect the format could take something like <b>
    // as markup instead of showing it.
    number_->setTextFormat(Qt::PlainText);
    number_->setAlignment(Qt::AlignCenter);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    SetControlId(cancel_, ctl::dialing::Cancel);
    cancel_->setDefault(true);
    help_ = new QPushButton(QStringLiteral("&Hilfe"), this);
    SetControlId(help_, ctl::dialing::Help);
    help_->setAutoDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(number_);
    layout->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
    ConnectHelpButton(help_);
}

bool CDialingDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    number_->setText(shownNumber);
    if (windowsVersion_ >= StockFontOnAllControlsFrom) {
        const QFont stock = FontFromLogFont(StockVarFont());
        cancel_->setFont(stock);
        label_->setFont(stock);
    }
    adjustSize();
    cancel_->setFocus(Qt::OtherFocusReason);
    return true;
}

void CDialingDialog::Create()
{
    // Called by hand, before show, so the placeholder is never seen and the size already fits the
    // number.
    OnInitDialog();
    show();
    // The dial dialog has just gone: keys (Escape, Return) belong to this window now.
    raise();
    activateWindow();
}

// The window has no OK button: Return presses the focused button.
void CDialingDialog::OnOK() {}

void CDialingDialog::OnCancel()
{
    // The window is only hidden, not deleted, because the owner still has to read the flag.
    cancelRequested = 1;
    hide();
}

}  // namespace tavir
