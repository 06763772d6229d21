/*
 * Runs the program from start to exit and holds what its windows share: printer, recent files,
 * settings and document template. Run calls InitInstance, the event loop and ExitInstance in that
 * order. During the loop eventFilter marks that something relevant happened, and onAboutToBlock
 * turns the mark into one OnIdle step once the queue is empty; moreIdle_ carries on while OnIdle
 * asks for more. Opening, saving and closing documents is passed on to the template, and without
 * one these calls return null or have nothing to do.
 */
#include "framework/CWinApp.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include "framework/CDocHost.h"
#include "framework/altTyping.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/AfxMessageBox.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CPrintInfo.h"
#include "framework/printerMetrics.h"
#include "framework/strings.h"
#include "platform/profile.h"
#include "resources/commandIds.h"

namespace tavir {
namespace {

// Set by the constructor and cleared by the destructor; outside that span AfxGetApp and
// AfxGetMainWnd return null.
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

CWinApp::CWinApp() : winIni_(WinIniPath())
{
    theApp = this;
    moreIdle_.setSingleShot(true);
    moreIdle_.setInterval(20);
    // idleCount_ carries on from the step in onAboutToBlock, which got 0, so the timer's steps get
    // 1, 2 and so on. The timer is single-shot and stops by itself as soon as OnIdle returns
    // false.
    connect(&moreIdle_, &QTimer::timeout, this, [this] {
        if (!inIdle_ && OnIdle(idleCount_++))
            moreIdle_.start();
    });
    // The dispatcher and qApp exist once a QApplication has been made, so that must come before
    // this object; otherwise neither the idle steps nor the event filter are connected.
    if (auto *d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &CWinApp::onAboutToBlock);

    if (qApp)
        qApp->installEventFilter(this);
    InstallAltTypingGuard();

    OnCommand(cmd::AppExit, [this] {
        if (mainWnd_)
            mainWnd_->close();
    });
    OnCommandRange(cmd::FileMru1, cmd::FileMru4, [this](unsigned id) {
        const int index = int(id - cmd::FileMru1);
        // A copy, because opening a file may reorder the list. For the same reason a file that
        // fails to open is looked up again by its path before it is removed, not by the menu
        // index.
        const QStringList files = RecentFiles();
        if (index >= files.size())
            return;
        if (!OpenDocumentFile(files[index]) && recent_)
            recent_->Remove(recent_->Entries().indexOf(files[index]));
    });
    // With two recent files the first two commands are enabled and the other two are grey.
    OnUpdateCommandRange(cmd::FileMru1, cmd::FileMru4,
                         [this](CCmdUI &ui) { ui.Enable(int(ui.Id() - cmd::FileMru1) < RecentFiles().size()); });
    OnCommand(cmd::HelpIndex, [this] { WinHelp(HELP_CONTENTS, 0); });
    OnCommand(cmd::HelpUsing, [this] { WinHelp(HELP_HELPONHELP, 0); });
    OnCommand(cmd::Help, [this] { WinHelp(HELP_CONTEXT, CurrentHelpContext()); });
}

CWinApp::~CWinApp()
{
    // Destroying an older object leaves a newer one registered.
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
    // The list and PreviewPages must be in the settings object before SaveProfiles writes it out.
    SaveStdProfileSettings();
    SaveProfiles();
    return 0;
}

int CWinApp::Run()
{
    // A failed start still goes through ExitInstance, so settings are saved, but the exit code is
    // 1 whatever that returns.
    if (!InitInstance()) {
        ExitInstance();
        return 1;
    }
    inMainLoop_ = true;
    QApplication::exec();
    inMainLoop_ = false;
    return ExitInstance();
}

namespace {

bool WakesIdle(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::Drop:
    case QEvent::Clipboard:
    case QEvent::MetaCall:  // queued calls and posted commands
    case QEvent::Timer: return true;
    default: return false;
    }
}

}  // namespace

bool CWinApp::eventFilter(QObject *watched, QEvent *event)
{
    // When a modal dialog goes, the window below it gets the keyboard back. A window
    // manager normally sees to that; where none does, keys and accelerators would
    // otherwise reach no window until the user clicks into one.
    if (!inIdle_ && WakesIdle(event->type()))
        idlePending_ = true;
    // Other widgets are hidden all the time; only a modal top-level window concerns the keyboard.
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow() && w->isModal()) {
            // A dialog without a parent gives the keyboard back to the main window. QPointer turns
            // null if the window is deleted before the timer fires.
            QPointer<QWidget> below =
                w->parentWidget() ? w->parentWidget()->window() : static_cast<QWidget *>(mainWnd_);
            // Deferred to the next turn of the event loop, when the hide is complete and another
            // window may already have become active; in that case nothing is done.
            QTimer::singleShot(0, this, [below] {
                if (below && below->isVisible() && !QApplication::activeWindow() && !QApplication::activeModalWidget())
                    below->activateWindow();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void CWinApp::onAboutToBlock()
{
    // Called whenever the event queue has run dry: one idle step, and more on a
    // short timer while the step asks for them.
    // Only events that may change what the commands' states depend on call for an
    // idle step: painting, the window system's replies and the idle step's own
    // consequences do not, or the steps would keep waking each other.
    if (inIdle_ || !idlePending_)
        return;
    // Cleared before the step. While inIdle_ is set eventFilter leaves the mark alone, so events
    // the step sends directly do not call for another one.
    idlePending_ = false;
    inIdle_ = true;
    idleCount_ = 0;
    const bool more = OnIdle(idleCount_++);
    inIdle_ = false;
    if (more && !moreIdle_.isActive())
        moreIdle_.start();
}

bool CWinApp::SaveProfiles()
{
    // Saved into a variable first, so that a failure of one file does not keep the other from
    // being written.
    const bool settings = settingsFile_.Save();
    return winIni_.Save() && settings;
}

void CWinApp::LoadStdProfileSettings(int maxFiles)
{
    // Until this runs there is no list: AddToRecentFileList does nothing and RecentFiles is empty.
    // The settings file must have been loaded before.
    recent_ = std::make_unique<CRecentFileList>(maxFiles);
    recent_->ReadList(settingsFile_);
    previewPages_ = settingsFile_.Get(setting::PreviewPages);
}

void CWinApp::SaveStdProfileSettings()
{
    if (recent_)
        recent_->WriteList(settingsFile_);
    // A zero is written only over an existing entry: going from 2 back to 0 is stored, while a
    // value never set adds no entry to the file.
    if (previewPages_ != 0 || settingsFile_.Has(setting::PreviewPages))
        settingsFile_.Set(setting::PreviewPages, previewPages_);
}

QPrinter *CWinApp::Printer()
{
    // Made once and kept, so choices made in one print dialog are still there for the next run.
    // The caller does not own the pointer.
    if (!printer_)
        printer_ = MakePrinter();
    return printer_.get();
}

QPrinter *CWinApp::DefaultPrinter()
{
    QPrinter *p = Printer();
    return IsSystemPrinter(*p) ? p : nullptr;
}

int CWinApp::DoPrintDialog(CPrintInfo &info)
{
    QPrintDialog dlg(info.printer, MainWnd());
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                       QAbstractPrintDialog::PrintPageRange |
                                                       QAbstractPrintDialog::PrintShowPageSize;
    if (info.selectionOffered)
        options |= QAbstractPrintDialog::PrintSelection;
    dlg.setOptions(options);
    dlg.setMinMax(int(info.minPage), int(info.maxPage));
    // On acceptance the dialog leaves the chosen page range on info.printer, where the page loop's
    // range is taken from. On cancel info.printSelection stays as it was.
    if (dlg.exec() != QDialog::Accepted)
        return IDCANCEL;
    info.printSelection = dlg.printRange() == QAbstractPrintDialog::Selection;
    return IDOK;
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
    // There is one template at a time: a second call destroys the first.
    template_ = std::move(tmpl);
}

CDocHost *CWinApp::OpenDocumentFile(const QString &path)
{
    return template_ ? template_->OpenDocumentFile(path) : nullptr;
}

CDocHost *CWinApp::OnFileNew()
{
    // No path asks the template for a new document instead of an existing file.
    return template_ ? template_->OpenDocumentFile(std::nullopt) : nullptr;
}

bool CWinApp::SaveAllModified()
{
    // Without a template there is nothing to save, which counts as success, so a caller may go on.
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
    // Only the last suffix is dropped: a program named tavir or tavir.bin gives TAVIR.HLP in its
    // own directory.
    return program.absolutePath() + QLatin1Char('/') + program.completeBaseName().toUpper() + QStringLiteral(".HLP");
}

unsigned long CWinApp::CurrentHelpContext() const
{
    // A modal dialog comes first, but one without a helpContext property falls through to the
    // active child window. There a template with resource number 5 gives 0x20005.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal->property("helpContext").isValid())
            return modal->property("helpContext").toULongLong();
    }
    if (mainWnd_)
        if (CMDIChildWnd *c = mainWnd_->MDIGetActive())
            return HelpResourceBase + c->GetDocHost()->Template().ResourceId();
    // With no child window open the result is 0x20002.
    return HelpResourceBase + 2;
}

}  // namespace tavir
