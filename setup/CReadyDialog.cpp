/*
 * Shows one message beside an information icon until it is closed. The caller passes the finished
 * text and runs the dialog modally; nothing is reported back beyond the dialog's own result.
 */
#include "CReadyDialog.h"

#include "setupIds.h"
#include "setupUi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace setup {

CReadyDialog::CReadyDialog(const QString &message, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("readyDialog"));
    setWindowTitle(QStringLiteral("Installation "));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *icon = WithId(new QLabel, ids::ReadyIcon);
    // Size and picture both come from the current style, so the icon matches the system's message
    // boxes.
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    auto *text = WithId(new QLabel(message), ids::Text1);
    // The message comes from the setup script, so markup in it is shown literally.
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text, 1);
    layout->addLayout(row);
    auto *ok = WithId(new QPushButton(QStringLiteral("OK")), ids::Ok);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    AttachHelp(this, QStringLiteral("ready"));
}

}  // namespace setup
