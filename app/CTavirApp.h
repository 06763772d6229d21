#pragma once
// The application object: the settings of TAVIR.INI, start-up in its fixed order,
// the title picture and the start dialog, a file named on the command line, the
// settings written at the end, and the commands New, Open, Printer setup, About.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <QPointer>
#include <QString>

#include "formats/settings.h"
#include "framework/CWinApp.h"
#include "framework/logFont.h"

namespace tavir {

class CDocHost;
class CMainFrame;
class CTitleWindow;
class CView;
class CHelpWindow;
class Mci;
class ViewEnvironment;

class CTavirApp : public CWinApp {
    Q_OBJECT
public:
    // commandLine: the program's arguments joined by blanks (one file name, or empty).
    explicit CTavirApp(QString commandLine = QString());
    ~CTavirApp() override;

    bool InitInstance() override;
    bool OnIdle(long count) override;
    int ExitInstance() override;

    // Reads TAVIR.INI (again) into settings; a font without a chosen face is the
    // stock variable-pitch font.
    void readSettings();
    // Writes settings into TAVIR.INI with one rewrite of the file.
    void writeSettings();
    void readFontSetting(const char *section, LOGFONT &lf);
    void writeFontSetting(const char *section, const LOGFONT &lf);

    std::optional<QString> DoPromptSaveName(const QString &proposal, int &filterIndex) override;
    void WinHelp(unsigned command, unsigned long data) override;

    // The print dialog of a print run: the program's print dialog.
    int DoPrintDialog(CPrintInfo &info) override;
    CMainFrame *MainFrame() const;
    CTitleWindow *TitleWindow() const;
    CHelpWindow *HelpWindow() const;

    // The view class of database windows; the default shows field names and count.
    static void SetViewFactory(std::function<CView *(CDocHost &)> factory);
    // The multimedia command routine of the title sound and the CD panel. Set
    // before InitInstance to replace the program's own (real devices).
    void SetMultimediaRoutine(std::unique_ptr<Mci> mci);
    Mci *MultimediaRoutine() const { return mci_.get(); }

    // What views, their documents and the feature folders take from the program.
    ViewEnvironment &Environment();

    // Members of the program (in this order).
    unsigned windowsVersion = 0;
    bool ctl3dRegistered = false;
    tavir::Settings settings;
    CDocTemplate *docTemplate = nullptr;
    uint32_t titleShownAt = 0;
    QPointer<CTitleWindow> titleWindow;

    // The show command the window starts with (1 normal, 2 minimised, 3 maximised).
    int startupShowCommand = 1;

private:
    void onFileNew();
    void onFileOpen();
    void onFilePrintSetup();
    // The settings dialog on the settings just read from the file; after OK the
    // settings are stored and written. True when it closed with OK.
    bool runSettingsDialog(CMainFrame &frame, QWidget *parent);
    void registerFileType();
    // Opens the database named on the command line in a maximised window.
    void openCommandLineDocument(CMainFrame &frame);

    class AppEnvironment;
    std::unique_ptr<AppEnvironment> environment_;
    QString commandLine_;
    std::unique_ptr<Mci> mci_;
    QPointer<CHelpWindow> helpWindow_;
    // The desktop's registration and the collator's preparation, begun after
    // the first paint; joined at the end.
    std::jthread afterFirstPaint_;
};

CTavirApp *TavirApp();

}  // namespace tavir
