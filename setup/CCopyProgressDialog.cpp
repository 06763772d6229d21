/*
 * Shows how far the copying has come and answers the installer's calls while it runs. The window
 * has no exec() loop; PumpEvents lets clicks through between the installer's steps. Cancelling
 * only sets a flag, which the installer reads through CancelRequested, while a quit request caught
 * by the application-wide event filter makes PumpEvents return false.
 */
#include "CCopyProgressDialog.h"

#include "COverwriteDialog.h"
#include "CProgressBar.h"
#include "setupIds.h"
#include "setupStrings.h"
#include "setupUi.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace setup {

CCopyProgressDialog::CCopyProgressDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("copyProgressDialog"));
    setWindowTitle(QStringLiteral("Installation"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Kleinen Moment bitte, die Dateien werden kopiert und entpackt..."));
    intro->setAlignment(Qt::AlignCenter);
    layout->addWidget(intro);
    auto *paths = new QGridLayout;
    source_ = WithId(new QLabel, ids::Text1);
    destination_ = WithId(new QLabel, ids::Text2);
    // Plain text keeps a path with characters such as "<" from being read as markup.
    source_->setTextFormat(Qt::PlainText);
    destination_->setTextFormat(Qt::PlainText);
    paths->addWidget(new QLabel(QStringLiteral("Datei: ")), 0, 0);
    paths->addWidget(source_, 0, 1);
    paths->addWidget(new QLabel(QStringLiteral("wird zu")), 1, 1);
    paths->addWidget(new QLabel(QStringLiteral("Datei: ")), 2, 0);
    paths->addWidget(destination_, 2, 1);
    paths->setColumnStretch(1, 1);
    layout->addLayout(paths);
    bar_ = new CProgressBar;
    layout->addWidget(bar_);
    auto *cancel = WithId(new QPushButton(QStringLiteral("Abbrechen")), ids::Cancel);
    // Otherwise Return could press this button and cancel the copying.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CCopyProgressDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(fontMetrics().averageCharWidth() * 70);
    AttachHelp(this, QStringLiteral("copy"));
    qApp->installEventFilter(this);
}

bool CCopyProgressDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The request is only noted here and the event goes on to its normal handling; the installer
    // learns of it from the next PumpEvents.
    if (watched == qApp && event->type() == QEvent::Quit)
        quitRequested_ = true;
    return QDialog::eventFilter(watched, event);
}

bool CCopyProgressDialog::PumpEvents()
{
    // After a cancel no more events are processed here, but a quit request noted earlier is still
    // reported.
    if (!cancelRequested_)
        QCoreApplication::processEvents();
    return !quitRequested_;
}

void CCopyProgressDialog::ShowProgress(int percent)
{
    bar_->setPercent(percent);
    // Paints at once; a mere update would wait until events are processed again.
    bar_->repaint();
}

void CCopyProgressDialog::ShowFiles(const std::string &source, const std::string &destination)
{
    source_->setText(QString::fromStdString(source));
    destination_->setText(QString::fromStdString(destination));
    source_->repaint();
    destination_->repaint();
}

bool CCopyProgressDialog::AskOverwrite(const std::string &installedFile, const std::string &newFile)
{
    COverwriteDialog dialog(QString::fromStdString(installedFile), QString::fromStdString(newFile), this);
    // Runs a modal loop, so the copying waits for the answer.
    return dialog.exec() == QDialog::Accepted;
}

void CCopyProgressDialog::Message(int id, const std::string &sourceName)
{
    SetupMessageBox(this, Fill(QString::fromUtf8(MessageText(id)), QString::fromStdString(sourceName)));
}

void CCopyProgressDialog::reject()
{
    // Raises the flag and hides, nothing more: the installer still holds a reference to this
    // object, so it must outlive the cancel.
    cancelRequested_ = 1;
    hide();
}

}  // namespace setup
