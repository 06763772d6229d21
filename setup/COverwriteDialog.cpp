/*
 * Builds the question whether an installed file may be replaced, with the version and date of both
 * files read from disk while the window is constructed. Two local helpers lay out the same block
 * for the old and the new file, and the two buttons map straight to accept and reject, so the
 * caller needs only the result of exec().
 */
#include "COverwriteDialog.h"

#include "setupIds.h"
#include "setupUi.h"
#include "versionInfo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace setup {
namespace {

// Makes a label for a value that varies: plain text, so that nothing in a path or version is taken
// for markup, and selectable with the mouse for copying.
QLabel *Value(const std::string &text, int id)
{
    auto *label = WithId(new QLabel(QString::fromStdString(text)), id);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Fills three grid rows starting at row: the title across all columns, then version and date. The
// next block must therefore start three rows further down, as the calls with 0 and 3 do.
void AddFile(QGridLayout *grid, int row, const QString &title, const QString &file, int versionId, int dateId)
{
    grid->addWidget(new QLabel(title), row, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Version:")), row + 1, 1);
    grid->addWidget(Value(VersionText(file.toStdString()), versionId), row + 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Datum:")), row + 2, 1);
    grid->addWidget(Value(DateText(file.toStdString()), dateId), row + 2, 2);
}

}  // namespace

COverwriteDialog::COverwriteDialog(const QString &installedFile, const QString &newFile, QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("overwriteDialog"));
    setWindowTitle(QStringLiteral("Installation"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Folgende Datei ist bereits installiert:")));
    layout->addWidget(Value(installedFile.toStdString(), ids::InstalledName));
    auto *grid = new QGridLayout;
    // Column 0 holds nothing of its own in the version and date rows, so its width indents them
    // under the title.
    grid->setColumnMinimumWidth(0, fontMetrics().averageCharWidth() * 2);
    grid->setColumnStretch(2, 1);
    AddFile(grid, 0, QStringLiteral("Alte Datei:"), installedFile, ids::OldVersion, ids::OldDate);
    AddFile(grid, 3, QStringLiteral("Zu installierende Datei:"), newFile, ids::NewVersion, ids::NewDate);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    auto *overwrite = WithId(new QPushButton(QStringLiteral("Überschreiben")), ids::Ok);
    auto *keep = WithId(new QPushButton(QStringLiteral("Beibehalten")), ids::Cancel);
    // Return therefore means replacing the installed file.
    overwrite->setDefault(true);
    connect(overwrite, &QPushButton::clicked, this, &QDialog::accept);
    connect(keep, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(overwrite);
    buttons->addWidget(keep);
    buttons->addStretch();
    layout->addLayout(buttons);
    AttachHelp(this, QStringLiteral("overwrite"));
}

}  // namespace setup
