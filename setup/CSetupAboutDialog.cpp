/*
 * Shows fixed information about the installer in a small grid with one OK button. All texts are
 * literals, so changing what it says means editing them here; the main setup window creates it on
 * demand and runs it modally.
 */
#include "CSetupAboutDialog.h"

#include "setupIds.h"
#include "setupUi.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace setup {

CSetupAboutDialog::CSetupAboutDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("setupAboutDialog"));
    setWindowTitle(QStringLiteral("Info über Setup"));
    auto *grid = new QGridLayout(this);
    auto *icon = new QLabel;
    const int size = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    // This dialog sets no icon of its own, so windowIcon() falls back to the application's.
    icon->setPixmap(windowIcon().pixmap(size, size));
    // The icon spans two rows to stand beside both short lines.
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(new QLabel(QStringLiteral("Setup V2.0")), 0, 1);
    grid->addWidget(WithId(new QLabel(QStringLiteral("Sun Jul 30 23:15:40 1995")), ids::DirectoryLabel), 1, 1);
    // The longer texts start below the icon and span both columns.
    grid->addWidget(
        WithId(new QLabel(QStringLiteral("Dieses Setup-Programm können Sie auch  für Ihre eigenen Programme nutzen!")),
               ids::Text1),
        2, 0, 1, 2);
    grid->addWidget(
        WithId(new QLabel(QStringLiteral(
                   "Näheres entnehmen Sie bitte der Programmbeschreibung bzw. der  Hilfe (\"Anmerkungen\").")),
               ids::Text2),
        3, 0, 1, 2);
    auto *ok = WithId(new QPushButton(QStringLiteral("OK")), ids::Ok);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(ok, 4, 0, 1, 2, Qt::AlignHCenter);
    AttachHelp(this, QStringLiteral("about"));
}

}  // namespace setup
