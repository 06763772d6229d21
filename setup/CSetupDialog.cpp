/*
 * Leads the whole installation from one window. Create must run after the constructor: it reads
 * the script and fills in the texts and the suggested directory. OnOK then checks the typed
 * directory, copies the files behind a progress window, creates the menu group and shows the
 * closing message. Success, cancelling and errors all finish through End, which emits finished
 * with 0, or with 1 after a fatal error.
 */
#include "CSetupDialog.h"

#include "CCopyProgressDialog.h"
#include "CGroupDialog.h"
#include "CReadyDialog.h"
#include "CSetupAboutDialog.h"
#include "installFiles.h"
#include "programGroup.h"
#include "setupIds.h"
#include "setupStrings.h"
#include "setupUi.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>

namespace setup {
namespace {

// Script texts are UTF-8; a script that is not is read as Latin-1.
QString FromScript(const std::string &text)
{
    const QString utf8 = QString::fromUtf8(text);
    // Bytes that aren't valid UTF-8 decode to the replacement character: a lone 0xFC does so and
    // is then read as "ü". A valid text that itself contains that character is also read as
    // Latin-1.
    return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(text) : utf8;
}

std::string ToPath(const QString &path)
{
    // Encodes the name the way Qt's own file functions do, so that both sides open the same file.
    return QFile::encodeName(path).toStdString();
}

}  // namespace

CSetupDialog::CSetupDialog(const QString &sourceDir, QWidget *parent) : QDialog(parent), sourceDir_(sourceDir)
{
    setObjectName(QStringLiteral("setupDialog"));
    setWindowTitle(QStringLiteral("Setup"));
    auto *layout = new QVBoxLayout(this);
    welcome_ = WithId(new QLabel, ids::Text1);
    intro_ = WithId(new QLabel, ids::Text2);
    for (QLabel *l : {welcome_, intro_}) {
        l->setAlignment(Qt::AlignCenter);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    dirLabel_ = WithId(new QLabel, ids::DirectoryLabel);
    dirLabel_->setTextFormat(Qt::PlainText);
    edit_ = WithId(new QLineEdit, ids::DirectoryEdit);
    dirLabel_->setBuddy(edit_);
    layout->addWidget(dirLabel_);
    layout->addWidget(edit_);
    space_ = WithId(new QLabel, ids::DiskSpaceText);
    space_->setTextFormat(Qt::PlainText);
    layout->addWidget(space_);
    auto *buttons = new QHBoxLayout;
    ok_ = WithId(new QPushButton, ids::Ok);
    auto *cancel = WithId(new QPushButton(QStringLiteral("Installation Abbrechen")), ids::Cancel);
    auto *about = WithId(new QPushButton(QStringLiteral("Info über...")), ids::AboutButton);
    ok_->setDefault(true);
    for (QPushButton *b : {ok_, cancel, about})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &CSetupDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CSetupDialog::reject);
    connect(about, &QPushButton::clicked, this, [this] { CSetupAboutDialog(this).exec(); });
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    AttachHelp(this, QStringLiteral("main"));
}

// Returns false after Fatal has already shown the error and emitted finished(1), so the caller has
// nothing more to report.
bool CSetupDialog::Create()
{
    std::ifstream in(ToPath(sourceDir_ + QStringLiteral("/SETUP.INF")));
    if (sourceDir_.isEmpty() || !in) {
        Fatal();
        return false;
    }
    script_ = ReadSetupScript(in);
    targetDir_ = FromScript(script_.defaultDirectory);
    Fill();
    edit_->setText(targetDir_);
    edit_->selectAll();
    edit_->setFocus();
    return true;
}

void CSetupDialog::Fill()
{
    const QString name = FromScript(script_.programName);
    // The setup:: prefix is needed because the member Fill hides the free function of that name.
    welcome_->setText(setup::Fill(QStringLiteral("Willkommen zur Installation von %s!"), name));
    intro_->setText(
        setup::Fill(QStringLiteral("Dieses Programm wird %s auf Ihrer Festplatte einrichten. Geben Sie nun "
                                   "bitte das gewünschte Verzeichnis ein, in dem %s installiert werden soll."),
                    name));
    dirLabel_->setText(setup::Fill(QStringLiteral("%s-Verzeichnis:"), name));
    space_->setText(setup::Fill(QStringLiteral("Auf dem angegebenen Laufwerk müssen ca. %s frei sein."),
                                FromScript(script_.diskSpace)));
    ok_->setText(setup::Fill(QStringLiteral("OK, %s installieren"), name));
}

// Turns the typed text into an absolute, cleaned path. "~" and "~/x" are expanded to the home
// directory, but "~name" counts as a relative name. The result is empty only when a relative path
// is given and the current directory can't be determined.
std::optional<QString> CSetupDialog::FullPath(const QString &typed)
{
    QString path = typed;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (QDir::isRelativePath(path)) {
        const QString current = QDir::currentPath();
        if (current.isEmpty())
            return std::nullopt;
        path = current + QLatin1Char('/') + path;
    }
    return QDir::cleanPath(path);
}

void CSetupDialog::OnOK()
{
    targetDir_ = edit_->text();
    if (targetDir_.isEmpty())
        return;
    const auto full = FullPath(targetDir_);
    if (!full) {
        Fatal();
        return;
    }
    // The root directory is refused without a message and the window stays open, as with an empty
    // entry.
    if (QDir(*full).isRoot())
        return;
    // A path that was changed is shown first and needs a second OK: "/opt//app" becomes "/opt/app"
    // in the box, and the next click finds both equal and goes on.
    if (*full != targetDir_) {
        edit_->setText(*full);
        edit_->selectAll();
        edit_->setFocus();
        return;
    }
    // mkdir creates just the last level, so for "/opt/a/b" the directory "/opt/a" must exist, or
    // the installation ends here.
    if (!QFileInfo(*full).isDir() && !QDir().mkdir(*full)) {
        Fatal();
        return;
    }
    hide();
    progressDialog_ = new CCopyProgressDialog(this);
    progressDialog_->show();
    // Runs to its end inside this click handler; the progress window keeps the program responsive
    // through PumpEvents.
    const bool installed = InstallFiles(script_.files, ToPath(sourceDir_), ToPath(*full), *progressDialog_);
    delete progressDialog_;
    progressDialog_ = nullptr;
    if (!installed) {
        Fatal();
        return;
    }
    const auto paths = MenuPaths::FromEnvironment();
    // Kept in this scope because CreateProgramGroup gets a pointer to it; without menu paths it
    // stays empty and the pointer is null.
    std::optional<ProgmanService> service;
    if (paths)
        service.emplace(*paths);
    CGroupChooser chooser(this);
    CreateProgramGroup(script_, ToPath(*full), service ? &*service : nullptr, chooser);
    CReadyDialog(FromScript(script_.readyMessage), this).exec();
    End(0);
}

void CSetupDialog::Fatal()
{
    // A hidden window can't serve as the box's parent, which is the case before the first show and
    // once copying has begun.
    SetupMessageBox(isVisible() ? this : nullptr, QString::fromUtf8(FatalText), QMessageBox::Critical);
    End(1);
}

void CSetupDialog::End(int code)
{
    // Emits finished only once, even if a close or cancel follows an end already reported.
    if (ended_)
        return;
    ended_ = true;
    hide();
    emit finished(code);
}

void CSetupDialog::reject()
{
    // Bypasses QDialog::reject, which would emit finished by itself; cancelling reports 0, the
    // same code as success.
    End(0);
}

void CSetupDialog::closeEvent(QCloseEvent *event)
{
    event->accept();
    End(0);
}

}  // namespace setup
