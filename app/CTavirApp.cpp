#include "app/CTavirApp.h"

#include "app/desktopIntegration.h"

#include <exception>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMdiArea>
#include <QPrinter>
#include <QStandardPaths>

#include "controls/CAppFileDialog.h"
#include "controls/CAppPrintDialog.h"
#include "app/CHelpWindow.h"
#include "app/CMainFrame.h"
#include "app/CMinimalView.h"
#include "app/CTitleWindow.h"
#include "app/frameFeatures.h"
#include "dialogs/CFieldsDialog.h"
#include "dialogs/CSettingsDialog.h"
#include "dialogs/CPageLayoutDialog.h"
#include "formats/preRead.h"
#include "formats/updateHints.h"
#include "framework/windowPlacement.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/ViewEnvironment.h"
#include "framework/afterFirstPaint.h"
#include "framework/CPrintInfo.h"
#include "framework/ctl3d.h"
#include "framework/strings.h"
#include "framework/tickCount.h"
#include "framework/winVersion.h"
#include "media/QtMciOutputs.h"
#include "platform/collate.h"
#include "platform/mci.h"
#include "platform/profile.h"
#include "platform/systemFacts.h"
#include "platform/threadPlacement.h"
#include "resources/commandIds.h"
#include "resources/strings/stringTable.h"

namespace tavir {
namespace {

constexpr uint32_t TitleMilliseconds = 2500;

std::function<CView *(CDocHost &)> &ViewFactory()
{
    static std::function<CView *(CDocHost &)> factory = [](CDocHost &h) -> CView * { return new CMinimalView(h); };
    return factory;
}

// The document's own commands that this program adds to each document.
void SetUpDocument(CDocHost &host)
{
    host.OnCommand(cmd::DefineFields, [&host] {
        CTavirDoc &doc = host.Document();
        doc.UpdateAllViews(nullptr, 0, HINT_COMMIT_EDIT);
        doc.BeginFieldsChange();
        CFieldsDialog dlg(doc.Database(), AfxGetMainWnd());
        dlg.DoModal();
        doc.FieldsChanged();
    });
    AttachPageSetupCommand(host);
}

}  // namespace

// The program's environment for views: its settings and settings file, and the
// main frame's list of view windows and insert filter index.
class CTavirApp::AppEnvironment : public ViewEnvironment {
public:
    explicit AppEnvironment(CTavirApp &app) : app_(app) {}
    const Settings &settings() const override { return app_.settings; }
    tavir::SettingsFile &settingsFile() override { return app_.SettingsFile(); }
    void registerViewWindow(CView *view) override
    {
        if (CMainFrame *frame = app_.MainFrame())
            frame->AddView(view);
    }
    int insertFilterIndex() const override
    {
        CMainFrame *frame = app_.MainFrame();
        return frame ? int(frame->insertFilterIndex) : ViewEnvironment::insertFilterIndex();
    }
    void setInsertFilterIndex(int index) override
    {
        if (CMainFrame *frame = app_.MainFrame())
            frame->insertFilterIndex = unsigned(index);
        ViewEnvironment::setInsertFilterIndex(index);
    }

private:
    CTavirApp &app_;
};

ViewEnvironment &CTavirApp::Environment()
{
    if (!environment_)
        environment_ = std::make_unique<AppEnvironment>(*this);
    return *environment_;
}

CTavirApp *TavirApp()
{
    return static_cast<CTavirApp *>(AfxGetApp());
}

void CTavirApp::SetViewFactory(std::function<CView *(CDocHost &)> factory)
{
    ViewFactory() = std::move(factory);
}

CTavirApp::CTavirApp(QString commandLine) : commandLine_(std::move(commandLine))
{
    OnCommand(cmd::FileNew, [this] { onFileNew(); });
    OnCommand(cmd::FileOpen, [this] { onFileOpen(); });
    OnCommand(cmd::FilePrintSetup, [this] { onFilePrintSetup(); });
}

CTavirApp::~CTavirApp()
{
    delete helpWindow_.data();
    delete titleWindow.data();
}

void CTavirApp::SetMultimediaRoutine(std::unique_ptr<Mci> mci)
{
    mci_ = std::move(mci);
}

CTitleWindow *CTavirApp::TitleWindow() const
{
    return titleWindow.data();
}

CHelpWindow *CTavirApp::HelpWindow() const
{
    return helpWindow_.data();
}

CMainFrame *CTavirApp::MainFrame() const
{
    return static_cast<CMainFrame *>(MainWnd());
}

bool CTavirApp::InitInstance()
{
    const unsigned v = GetVersion();
    windowsVersion = (v & 0xFF) * 100 + ((v >> 8) & 0xFF);
    readSettings();
    WinIni().Load();
    if (settings.threeD != 0) {
        Ctl3dRegister();
        Ctl3dAutoSubclass();
        ctl3dRegistered = true;
    } else {
        UseFlatLook();
    }
    SetDialogBkColor(QColor(192, 192, 192), Qt::black);
    LoadStdProfileSettings(4);

    auto tmpl = std::make_unique<CDocTemplate>(res::DatabaseMenu, ViewFactory(), SetUpDocument);
    tmpl->SetIcon(QIcon(QStringLiteral(":/images/DOC.png")));
    tmpl->SetEnvironment(&Environment());
    docTemplate = tmpl.get();
    AddDocTemplate(std::move(tmpl));

    auto *frame = new CMainFrame;
    if (!frame->LoadFrame()) {
        delete frame;
        return false;
    }
    SetMainWnd(frame);
    AttachSettingsCommand(*frame, [this, frame](QWidget *parent) { return runSettingsDialog(*frame, parent); });
    if (!mci_)
        mci_ = CreateProgramMci();
    AttachFrameFeatures(*frame, *this);
    // A database read ahead while the windows were made opens before the frame
    // shows, so that the frame's first paint shows it too. Any other (another
    // format, a read still going on or failed) opens once the frame is on the
    // screen, so that a message about it has the frame behind it.
    const bool openEarly = !commandLine_.isEmpty() && NativePreReadReady();
    if (openEarly)
        openCommandLineDocument(*frame);
    frame->ShowAtStart(startupShowCommand);
    // The frame with its menu and toolbar is painted, where the window manager
    // put it, before the title picture or a message box opens over it.
    WaitUntilOnScreen(frame);

    registerFileType();

    if (settings.showTitle != 0 && !frame->isMinimized() && commandLine_.isEmpty()) {
        titleWindow = new CTitleWindow(frame, *mci_);
        if (titleWindow->Create()) {
            titleWindow->show();
            titleWindow->update();
        } else {
            delete titleWindow.data();
        }
    }
    titleShownAt = GetCurrentTime();
    // Opening the audio device, writing the desktop's registration and opening
    // the collator for the first sort wait for the main window's first paint.
    // The registration (files written, helper programs started) and the
    // collator take a second thread, so that the window answers meanwhile.
    RunAfterFirstPaint(frame, [this, program = QCoreApplication::applicationFilePath()] {
        if (titleWindow)
            titleWindow->StartSound();
        auto work = [program, folders = UserDesktopFolders()] {
            try {
                StartDetached(WriteDesktopIntegration(program, folders));
                PrepareCollation();
            } catch (const std::exception &) {
                // Without memory: no registration this time; a sort opens the collator itself.
            }
        };
        afterFirstPaint_ = StartBeside(work);
        if (!afterFirstPaint_.joinable())
            work();  // no thread to be had
    });

    if (!commandLine_.isEmpty() && !openEarly)
        openCommandLineDocument(*frame);
    UpdateWindow(frame);
    return true;
}

void CTavirApp::openCommandLineDocument(CMainFrame &frame)
{
    OpenDocumentFile(commandLine_);
    DropNativePreRead();  // what the open did not take
    if (CMDIChildWnd *child = frame.MDIGetActive())
        child->showMaximized();
}

bool CTavirApp::OnIdle(long count)
{
    const bool more = CWinApp::OnIdle(count);
    if (!titleWindow)
        return more;
    const uint32_t elapsed = GetCurrentTime() - titleShownAt;
    if (elapsed <= TitleMilliseconds)
        return true;
    if (titleWindow->DestroyWindow()) {
        delete titleWindow.data();
        if (CMainFrame *frame = MainFrame()) {
            UpdateWindow(frame);
            if (commandLine_.isEmpty() && settings.startWindow != 0)
                frame->SendCommand(cmd::StartDialog);
        }
    }
    return more;
}

int CTavirApp::ExitInstance()
{
    if (afterFirstPaint_.joinable())
        afterFirstPaint_.join();
    if (ctl3dRegistered)
        Ctl3dUnregister();
    // Written with the frame's placement, the recent files and PreviewPages in
    // one rewrite of the file by the framework's exit.
    SettingsFile().Write(settings);
    return CWinApp::ExitInstance();
}

// --- settings -------------------------------------------------------------

void CTavirApp::readSettings()
{
    SettingsFile().Load();
    settings = SettingsFile().Read(StockVarFont());
}

void CTavirApp::writeSettings()
{
    SettingsFile().Write(settings);
    SettingsFile().Save();
}

void CTavirApp::readFontSetting(const char *section, LOGFONT &lf)
{
    SettingsFile().Load();
    lf = SettingsFile().GetFont(FontSetting{section});
}

void CTavirApp::writeFontSetting(const char *section, const LOGFONT &lf)
{
    SettingsFile().SetFont(FontSetting{section}, lf);
    SettingsFile().Save();
}

bool CTavirApp::runSettingsDialog(CMainFrame &frame, QWidget *parent)
{
    // The dialog starts from what the file holds now, also when another program changed it.
    readSettings();
    CSettingsDialog dlg(
        settings, windowsVersion, [&frame] { frame.SendCommand(cmd::CdPlayer); }, parent);
    if (dlg.DoModal() != IDOK)
        return false;
    settings = dlg.Result();
    writeSettings();
    return true;
}

// --- file type ------------------------------------------------------------

void CTavirApp::registerFileType()
{
    const QString program = QCoreApplication::applicationFilePath();
    if (WinIni().GetString("Extensions", "tvx", "").empty()) {
        WinIni().Set("Extensions", "tvx", ToPath(program) + " ^.tvx");
        WinIni().Save();
    }
    // The desktop's own association (written only where none exists yet)
    // follows the first paint.
}

// --- commands -------------------------------------------------------------

void CTavirApp::onFileNew()
{
    if (!OnFileNew())
        return;
    if (CMainFrame *frame = MainFrame())
        frame->PostCommand(cmd::DefineFields);
}

void CTavirApp::onFileOpen()
{
    CMainFrame *frame = MainFrame();
    CAppFileDialog dlg(1, LoadQString(ids::NativeExtension), QString(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       FileFilterWithUtf8Text(ids::OpenFilter), frame);
    dlg.setWindowTitle(LoadQString(ids::OpenTitle));
    if (frame)
        dlg.SetFilterIndex(frame->openFilterIndex);
    if (dlg.DoModal() != IDOK)
        return;
    if (frame)
        frame->openFilterIndex = dlg.FilterIndex();
    OpenDocumentFile(dlg.GetPathName());
}

std::optional<QString> CTavirApp::DoPromptSaveName(const QString &proposal, int &filterIndex)
{
    CMainFrame *frame = MainFrame();
    CAppFileDialog dlg(0, LoadQString(ids::NativeExtension), proposal, OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                       FileFilterWithUtf8Text(ids::SaveAsFilter), frame);
    dlg.setWindowTitle(LoadQString(ids::SaveAsTitle));
    if (frame)
        dlg.SetFilterIndex(frame->saveAsFilterIndex);
    if (dlg.DoModal() != IDOK)
        return std::nullopt;
    filterIndex = int(dlg.FilterIndex());
    if (frame)
        frame->saveAsFilterIndex = dlg.FilterIndex();
    return dlg.GetPathName();
}

int CTavirApp::DoPrintDialog(CPrintInfo &info)
{
    CAppPrintDialog dlg(false, info.selectionOffered ? 0u : unsigned(PD_NOSELECTION), info.printer, MainFrame());
    dlg.setMinMax(int(info.minPage), int(info.maxPage));
    if (dlg.DoModal() != IDOK)
        return IDCANCEL;
    info.printSelection = dlg.printRange() == QAbstractPrintDialog::Selection;
    return IDOK;
}

void CTavirApp::onFilePrintSetup()
{
    CAppPrintDialog dlg(true, PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE, Printer(), MainFrame());
    dlg.DoModal();
}

void CTavirApp::WinHelp(unsigned command, unsigned long data)
{
    if (command == HELP_QUIT) {
        if (helpWindow_)
            helpWindow_->close();
        return;
    }
    if (!helpWindow_)
        helpWindow_ = new CHelpWindow(HelpFilePath());
    if (!helpWindow_->IsLoaded()) {
        AfxMessageBox(QStringLiteral("Die Hilfedatei %1 kann nicht geöffnet werden.").arg(HelpFilePath()),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    switch (command) {
    case HELP_CONTEXT: helpWindow_->ShowContext(data); break;
    case HELP_HELPONHELP: helpWindow_->ShowHelpOnHelp(); break;
    case HELP_PARTIALKEY: helpWindow_->ShowSearch(QString()); break;
    default: helpWindow_->ShowContents(); break;
    }
}

}  // namespace tavir
