#include "framework/CWinApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>

#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/strings.h"
#include "platform/profile.h"
#include "resources/commandIds.h"

namespace tavir {
namespace {

CWinApp *theApp = nullptr;

}  // namespace

CWinApp *AfxGetApp()
{
    return theApp;
}

CMDIFrameWnd *AfxGetMainWnd()
{
    return theApp ? theApp->MainWnd() : nullptr;
}

CWinApp::CWinApp()
{
    theApp = this;
    moreIdle_.setSingleShot(true);
    moreIdle_.setInterval(20);
    connect(&moreIdle_, &QTimer::timeout, this, [this] {
        if (!inIdle_ && OnIdle(idleCount_++))
            moreIdle_.start();
    });
    if (auto *d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &CWinApp::onAboutToBlock);

    OnCommand(cmd::AppExit, [this] {
        if (mainWnd_)
            mainWnd_->close();
    });
    OnCommandRange(cmd::FileMru1, cmd::FileMru4, [this](unsigned id) {
        const int index = int(id - cmd::FileMru1);
        const QStringList files = RecentFiles();
        if (index >= files.size())
            return;
        if (!OpenDocumentFile(files[index]) && recent_)
            recent_->Remove(recent_->Entries().indexOf(files[index]));
    });
    OnUpdateCommandRange(cmd::FileMru1, cmd::FileMru4, [this](CCmdUI &ui) {
        ui.Enable(int(ui.Id() - cmd::FileMru1) < RecentFiles().size());
    });
    OnCommand(cmd::HelpIndex, [this] { WinHelp(HELP_CONTENTS, 0); });
    OnCommand(cmd::HelpUsing, [this] { WinHelp(HELP_HELPONHELP, 0); });
    OnCommand(cmd::Help, [this] { WinHelp(HELP_CONTEXT, CurrentHelpContext()); });
}

CWinApp::~CWinApp()
{
    if (theApp == this)
        theApp = nullptr;
}

bool CWinApp::OnIdle(long)
{
    if (mainWnd_)
        mainWnd_->OnIdleUpdate();
    return false;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return 0;
}

int CWinApp::Run()
{
    if (!InitInstance()) {
        ExitInstance();
        return 1;
    }
    QApplication::exec();
    return ExitInstance();
}

void CWinApp::onAboutToBlock()
{
    // Called whenever the event queue has run dry: one idle step, and more on a
    // short timer while the step asks for them.
    if (inIdle_)
        return;
    inIdle_ = true;
    idleCount_ = 0;
    const bool more = OnIdle(idleCount_++);
    inIdle_ = false;
    if (more && !moreIdle_.isActive())
        moreIdle_.start();
}

std::string CWinApp::ProfilePath() const
{
    return TavirIniPath();
}

int CWinApp::GetProfileInt(const char *section, const char *key, int def) const
{
    return GetPrivateProfileInt(section, key, def, ProfilePath());
}

QString CWinApp::GetProfileString(const char *section, const char *key, const QString &def) const
{
    return FromAnsi(GetPrivateProfileString(section, key, ToAnsi(def), ProfilePath()));
}

bool CWinApp::WriteProfileInt(const char *section, const char *key, int value) const
{
    return WritePrivateProfileString(section, key, std::to_string(value), ProfilePath());
}

bool CWinApp::WriteProfileString(const char *section, const char *key, const QString &value) const
{
    return WritePrivateProfileString(section, key, ToAnsi(value), ProfilePath());
}

void CWinApp::LoadStdProfileSettings(int maxFiles)
{
    recent_ = std::make_unique<CRecentFileList>(QStringLiteral("Recent File List"), QStringLiteral("File%1"), maxFiles);
    recent_->ReadList(ProfilePath());
    previewPages_ = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::SaveStdProfileSettings()
{
    if (recent_)
        recent_->WriteList(ProfilePath());
    if (previewPages_ != 0 || !GetProfileString("Settings", "PreviewPages", QString()).isEmpty())
        WriteProfileInt("Settings", "PreviewPages", previewPages_);
}

void CWinApp::AddToRecentFileList(const QString &path)
{
    if (recent_)
        recent_->Add(path);
}

QStringList CWinApp::RecentFiles() const
{
    return recent_ ? recent_->Entries() : QStringList();
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl)
{
    template_ = std::move(tmpl);
}

CDocHost *CWinApp::OpenDocumentFile(const QString &path)
{
    return template_ ? template_->OpenDocumentFile(path) : nullptr;
}

CDocHost *CWinApp::OnFileNew()
{
    return template_ ? template_->OpenDocumentFile(std::nullopt) : nullptr;
}

bool CWinApp::SaveAllModified()
{
    return !template_ || template_->SaveAllModified();
}

void CWinApp::CloseAllDocuments()
{
    if (template_)
        template_->CloseAllDocuments();
}

std::optional<QString> CWinApp::DoPromptSaveName(const QString &proposal, int &)
{
    const QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), proposal);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void CWinApp::WinHelp(unsigned, unsigned long) {}

QString CWinApp::HelpFilePath() const
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.absolutePath() + QLatin1Char('/') + program.completeBaseName().toUpper() + QStringLiteral(".HLP");
}

unsigned long CWinApp::CurrentHelpContext() const
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal->property("helpContext").isValid())
            return modal->property("helpContext").toULongLong();
    }
    if (mainWnd_)
        if (CMDIChildWnd *c = mainWnd_->MDIGetActive())
            return HelpResourceBase + c->GetDocHost()->Template().ResourceId();
    return HelpResourceBase + 2;
}

}  // namespace tavir
