#pragma once
// The settings dialog (120, "Einstellungen"): the default view of new database
// windows, the SDF delimiters, the fonts of the list and the form, the options
// that act at the next start, and the modem options. It starts from the settings
// it is given (the caller has just read them from the file) and changes nothing
// itself: after OK, Result() holds the edited settings for the caller to store;
// after Cancel nothing has changed. The font buttons edit the dialog's own copies.
#include <functional>

#include "formats/settings.h"
#include "framework/CDialog.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavir {

class CSettingsDialog : public CDialog {
    Q_OBJECT
public:
    // openCdPlayer: what button 1075 does (the main window's CD player command).
    CSettingsDialog(const Settings &current, unsigned windowsVersion, std::function<void()> openCdPlayer,
                    QWidget *parent = nullptr);

    // The settings given at construction with the dialog's values put in.
    Settings Result() const;

    // Copies of the settings the dialog edits.
    int threeD = setting::ThreeD.def;
    int showTitle = setting::ShowTitle.def;
    int startWindow = setting::StartWindow.def;
    int standardView = setting::StandardView.def;
    int sdfDataDelimiter = setting::SdfDataDelimiter.def;
    int sdfFieldDelimiter = setting::SdfFieldDelimiter.def;
    int comPort = setting::ComPort.def;
    int toneDial = setting::ToneDial.def;
    QString dialPrefix;
    LOGFONT formFont;
    LOGFONT gridFont;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange &dx) override;

private:
    void chooseFont(LOGFONT &font);

    Settings base_;
    unsigned windowsVersion_;
    std::function<void()> openCdPlayer_;
    QRadioButton *formView_;
    QRadioButton *listView_;
    QLineEdit *fieldDelimiter_;
    QLineEdit *dataDelimiter_;
    QLineEdit *comPort_;
    QLineEdit *dialPrefix_;
    QCheckBox *threeD_;
    QCheckBox *showTitle_;
    QCheckBox *startWindow_;
    QCheckBox *toneDial_;
    QPushButton *gridFontButton_;
    QPushButton *formFontButton_;
    QPushButton *ok_;
    QPushButton *cancel_;
    QPushButton *help_;
};

}  // namespace tavir
