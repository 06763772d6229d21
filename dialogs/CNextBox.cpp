#include "dialogs/CNextBox.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "dialogs/dialogFonts.h"
#include "resources/commandIds.h"
#include "resources/controlIds/searchDialogs.h"

namespace tavir {

CNextBox::CNextBox(unsigned templateId, const QString &caption, QWidget *mainWindow)
    : CDialog(templateId, mainWindow), mainWindow_(mainWindow)
{
    setWindowTitle(caption);
    setModal(false);
    // A small tool box: a caption with its close button, nothing to minimise or enlarge.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    new QHBoxLayout(this);
}

QPushButton *CNextBox::addStepButton(const QString &text, int id, Step step)
{
    auto *b = new QPushButton(text, this);
    SetControlId(b, id);
    b->setAutoDefault(true);
    connect(b, &QPushButton::clicked, this, [this, step = std::move(step)] { runStep(step); });
    layout()->addWidget(b);
    buttons_ << b;
    if (!findNext_) {
        findNext_ = b;
        b->setDefault(true);
    }
    return b;
}

void CNextBox::Open()
{
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    SetControlId(cancel, ctl::Cancel);
    cancel->setAutoDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    auto *help = new QPushButton(QStringLiteral("&Hilfe"), this);
    SetControlId(help, ctl::Help);
    help->setAutoDefault(true);
    ConnectHelpButton(help);
    layout()->addWidget(cancel);
    layout()->addWidget(help);
    buttons_ << cancel << help;
    ApplyDialogFonts(this, buttons_);
    OnInitDialog();
    show();
    if (mainWindow_)
        move(x(), mainWindow_->frameGeometry().top());
    findNext_->setFocus(Qt::OtherFocusReason);
    activateWindow();
    // The dialog that opened the box has just gone, and the window below it is
    // given the keyboard back from the event loop: the box takes it after that.
    QTimer::singleShot(0, this, [this] { takeFocus(); });
}

void CNextBox::takeFocus()
{
    activateWindow();
    raise();
    findNext_->setFocus(Qt::OtherFocusReason);
}

void CNextBox::runStep(const Step &step)
{
    QPointer<CNextBox> self(this);
    const bool more = step();
    if (!self)
        return;
    if (!more) {
        OnCancel();
        return;
    }
    takeFocus();
}

// Return in the box presses the button that has the focus (the default button
// "Weitersuchen" otherwise); it never closes the box as OK would.
void CNextBox::OnOK()
{
    findNext_->click();
}

void CNextBox::OnCancel()
{
    hide();
    deleteLater();
}

CFindNextBox::CFindNextBox(Step findNextInView, QWidget *mainWindow)
    : CNextBox(res::FindNextBoxDialog, QStringLiteral("Suchen"), mainWindow)
{
    addStepButton(QStringLiteral("Weitersuchen"), ctl::FindButton, std::move(findNextInView));
}

CReplaceNextBox::CReplaceNextBox(Step findNextReplaceHit, Step replaceAndFindNext, QWidget *mainWindow)
    : CNextBox(res::ReplaceNextBoxDialog, QStringLiteral("Ersetzen"), mainWindow)
{
    addStepButton(QStringLiteral("Weitersuchen"), ctl::FindButton, std::move(findNextReplaceHit));
    addStepButton(QStringLiteral("&Ersetzen"), ctl::ReplaceButton, std::move(replaceAndFindNext));
}

}  // namespace tavir
