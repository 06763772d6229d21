#pragma once
// The page setup of a database (128, "Seiteneinrichtung"): the fields to print, the
// print font, the separator lines, the margins, field names, record numbers,
// measured column widths, header, footer and alignment. It works on a copy of the
// document's print settings, stored by OK; the font chosen with "Aus&wahl..." goes
// into the document at once. On OK the margins are checked against the printer
// (unless CheckMargins in section Settings of WIN.INI is 0): margins it cannot print
// are adjusted, message 8 tells so and the dialog stays open.
#include "formats/PrintSettings.h"
#include "framework/CDialog.h"
#include "framework/printerMetrics.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace tavir {

class CDocHost;
class CTavirDoc;

struct PageMargins {
    int top = 0, left = 0, bottom = 0, right = 0;  // millimetres
    bool operator==(const PageMargins &) const = default;
};

// Raises margins below what a printer with metrics can print to its minimum, and
// sets both margins of a direction to their minimums when together they exceed the
// paper. True when nothing had to change.
bool FitMargins(PageMargins &margins, const DeviceMetrics &metrics);
// FitMargins on printer; true without a printer, false (nothing changed) when the
// printer cannot be used.
bool FitMarginsToPrinter(PageMargins &margins, QPrinter *printer);

class CPageLayoutDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int MaxMargin = 2000;
    static constexpr int MaxTextLength = 255;

    // printer: the program's default printer, or null when there is none.
    CPageLayoutDialog(CTavirDoc &doc, QPrinter *printer, QWidget *parent = nullptr);

    // The dialog's copy (the font is the document's own).
    PrintSettings settings;
    PageMargins margins;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange &dx) override;
    void OnOK() override;

private:
    void onFields();
    void onFont();
    QString fontText() const;

    CTavirDoc &doc_;
    QPrinter *printer_;
    QLabel *fieldsLabel_;
    QLabel *fontLabel_;
    QPushButton *fieldsButton_;
    QComboBox *lineStyle_;
    QLineEdit *top_, *bottom_, *left_, *right_;
    QCheckBox *names_, *numbers_, *fit_;
    QLineEdit *header_, *footer_;
    QButtonGroup *alignment_;
};

// Adds the page-setup command (32806, F7) to the document of host.
void AttachPageSetupCommand(CDocHost &host);

}  // namespace tavir
