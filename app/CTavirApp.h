#pragma once
// The application object: the settings of TAVIR.INI, start-up in its fixed order,
// the title picture and the start dialog, a file named on the command line, the
// settings written at the end, and the commands New, Open, Printer setup, About.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QString>

#include "framework/CWinApp.h"
#include "framework/logFont.h"
#include "views/viewEnvironment.h"

class QPrinter;

namespace tavir {

class CDocHost;
class CMainFrame;
class CTitleWindow;
class CView;
class CHelpWindow;
class Mci;

class CTavirApp : public CWinApp, public ViewSettingsProvider {
    Q_OBJECT
public:
    // commandLine: the program's arguments joined by blanks (one file name, or empty).
    explicit CTavirApp(QString commandLine = QString());
    ~CTavirApp() override;

    bool InitInstance() override;
    bool OnIdle(long count) override;
    int ExitInstance() override;

    void readSettings();
    void writeSettings();
    void readFontSetting(const char *section, LOGFONT &lf);
    void writeFontSetting(const char *section, const LOGFONT &lf);

    std::optional<QString> DoPromptSaveName(const QString &proposal, int &filterIndex) override;
    void WinHelp(unsigned command, unsigned long data) override;
    ViewSettings CurrentViewSettings() const override;

    // The program's printer (chosen in printer setup); made when first asked for.
    QPrinter *Printer();
    CMainFrame *MainFrame() const;
    CTitleWindow *TitleWindow() const;
    CHelpWindow *HelpWindow() const;

    // The view class of database windows; the default shows field names and count.
    static void SetViewFactory(std::function<CView *(CDocHost &)> factory);
    // The multimedia command routine of the title sound and the CD panel. Set
    // before InitInstance to replace the program's own (real devices).
    void SetMultimediaRoutine(std::unique_ptr<Mci> mci);
    Mci *MultimediaRoutine() const { return mci_.get(); }

    // Members of the program (in this order).
    unsigned windowsVersion = 0;
    bool ctl3dRegistered = false;
    int threeD = 1;
    int showTitle = 1;
    int startWindow = 1;
    int standardView = 0;
    int sdfFieldDelimiter = 44;
    int sdfDataDelimiter = 34;
    int toneDial = 0;
    int comPort = 1;
    QString dialPrefix;
    LOGFONT gridFont;
    LOGFONT formFont;
    CDocTemplate *docTemplate = nullptr;
    uint32_t titleShownAt = 0;
    QPointer<CTitleWindow> titleWindow;

    // The show command the window starts with (1 normal, 2 minimised, 3 maximised).
    int startupShowCommand = 1;

private:
    void onFileNew();
    void onFileOpen();
    void onFilePrintSetup();
    void registerFileType();

    QString commandLine_;
    std::unique_ptr<Mci> mci_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<CHelpWindow> helpWindow_;
};

CTavirApp *TavirApp();

}  // namespace tavir
