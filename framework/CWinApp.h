#pragma once
// The application object: start (InitInstance), idle steps while the event queue
// is empty (OnIdle), end (ExitInstance); the document template, the recent-file
// list, the settings file and help. Commands it handles: exit, the recent files,
// help contents, help on help, help for the current situation, context help.
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "framework/CCmdTarget.h"
#include "formats/settings.h"
#include "framework/CRecentFileList.h"
#include "platform/profile.h"

class QPrinter;

namespace tavir {

struct CPrintInfo;
class CDocHost;
class CDocTemplate;
class CMDIFrameWnd;

// Help commands, as the help window takes them.
enum : unsigned {
    HELP_CONTEXT = 0x0001,
    HELP_QUIT = 0x0002,
    HELP_CONTENTS = 0x0003,
    HELP_HELPONHELP = 0x0004,
    HELP_PARTIALKEY = 0x0105,
};
// Help context numbers: a command's is HelpCommandBase + id, a dialog's or a
// window's HelpResourceBase + its resource number, a message's HelpPromptBase +
// the number of its string.
inline constexpr unsigned long HelpCommandBase = 0x10000;
inline constexpr unsigned long HelpResourceBase = 0x20000;
inline constexpr unsigned long HelpPromptBase = 0x30000;

class CWinApp : public QObject, public CCmdTarget {
    Q_OBJECT
public:
    CWinApp();
    ~CWinApp() override;

    // Start: true runs the program, false ends it.
    virtual bool InitInstance() { return true; }
    // One idle step (count: idle calls since the last burst of events). Returns
    // whether more idle time is wanted; the default updates the main frame.
    virtual bool OnIdle(long count);
    // End: returns the exit code. The default puts the recent-file list and
    // PreviewPages into the settings file and saves the profiles.
    virtual int ExitInstance();
    // InitInstance, the event loop, ExitInstance.
    int Run();
    // Whether Run's event loop is running (not InitInstance's waits before it).
    bool InMainLoop() const { return inMainLoop_; }

    CMDIFrameWnd *MainWnd() const { return mainWnd_; }
    void SetMainWnd(CMDIFrameWnd *frame) { mainWnd_ = frame; }

    // The program's settings file TAVIR.INI and the Windows-profile stand-in
    // WIN.INI, each held in memory: the program reads each once at start
    // (SettingsFile().Load(), WinIni().Load()); changes collect in memory until a
    // batch is saved, and ExitInstance saves what is left.
    // Rewrites each file that has changes, once. False when one cannot be written.
    bool SaveProfiles();
    tavir::SettingsFile &SettingsFile() { return settingsFile_; }
    ProfileFile &WinIni() { return winIni_; }

    // The recent-file list (maxFiles entries) and PreviewPages from the settings
    // file in memory, and back into it.
    void LoadStdProfileSettings(int maxFiles = 4);
    void SaveStdProfileSettings();
    void AddToRecentFileList(const QString &path);
    QStringList RecentFiles() const;
    int PreviewPages() const { return previewPages_; }
    void SetPreviewPages(int pages) { previewPages_ = pages; }

    // The program's printer: the system's default printer until printer setup
    // chooses another, or PDF output when the system has no printer. Made when first
    // asked for, at 300 device units per inch.
    QPrinter *Printer();
    // Printer() when it prints on a printer of the system; null when the program
    // has no printer (it then prints to PDF files only).
    QPrinter *DefaultPrinter();
    // The print dialog of a print run on info.printer, offering the selection when
    // info.selectionOffered. Returns IDOK or IDCANCEL; on IDOK info.printSelection
    // holds the user's choice. The default shows a plain print dialog.
    virtual int DoPrintDialog(CPrintInfo &info);

    void AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl);
    CDocTemplate *DocTemplate() const { return template_.get(); }
    // Opens path through the template (null on failure; the document reported why).
    CDocHost *OpenDocumentFile(const QString &path);
    // A new, untitled document in a new window.
    CDocHost *OnFileNew();
    bool SaveAllModified();
    void CloseAllDocuments();

    // The Save As dialog: the chosen path, with filterIndex set; nothing on cancel.
    virtual std::optional<QString> DoPromptSaveName(const QString &proposal, int &filterIndex);
    // Help: the default does nothing; the program shows its help file.
    virtual void WinHelp(unsigned command, unsigned long data);
    // The help file beside the program: its name in capitals with ".HLP" (TAVIR.HLP).
    QString HelpFilePath() const;
    // The help context of the current situation (active dialog or window).
    unsigned long CurrentHelpContext() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onAboutToBlock();

    CMDIFrameWnd *mainWnd_ = nullptr;
    std::unique_ptr<CDocTemplate> template_;
    tavir::SettingsFile settingsFile_;
    ProfileFile winIni_;
    std::unique_ptr<CRecentFileList> recent_;
    int previewPages_ = 0;
    std::unique_ptr<QPrinter> printer_;
    long idleCount_ = 0;
    bool inIdle_ = false;
    bool inMainLoop_ = false;
    bool idlePending_ = true;  // something happened since the last idle step
    QTimer moreIdle_;
};

CWinApp *AfxGetApp();
CMDIFrameWnd *AfxGetMainWnd();

}  // namespace tavir
