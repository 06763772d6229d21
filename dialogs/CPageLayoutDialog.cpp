/*
 * Lets the user edit a database's print settings and fits the margins to what the printer can
 * reach. The constructor copies the document's settings and builds the controls; DoDataExchange
 * moves values between the controls and that copy, with the margins held apart as plain ints. The
 * handlers for fields and font save the controls first, open a dialog of their own and then load
 * the controls again. OnOK writes the copy to the document before it checks the margins, so a
 * refused OK has stored its values too.
 */
#include "dialogs/CPageLayoutDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "controls/CAppFontDialog.h"
#include "controls/CDigitEdit.h"
#include "dialogs/CPrintFieldsDialog.h"
#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/logFont.h"
#include "framework/strings.h"
#include "framework/winVersion.h"
#include "platform/profile.h"
#include "resources/commandIds.h"
#include "resources/controlIds/pageSetup.h"

namespace tavir {

namespace {

namespace id = ctl::pageLayout;

constexpr unsigned NoneChosen = 343;     // "- Keine ausgewählt -"
constexpr unsigned Points = 344;         // "Punkte"
constexpr unsigned MarginsAdjusted = 8;  // "Die eingestellten Ränder waren ungültig ..."

// Font dialog flags: screen fonts, printer fonts, help button, start from the LOGFONT.
constexpr unsigned FontDialogFlags = 0x1 | 0x2 | 0x4 | 0x40;

// The position in this list is the value stored in settings.lineStyle, so entries must keep their
// order and new ones belong at the end.
const char *const LineStyles[] = {"Keine Linien", "Durchgezogen ",     "Gestrichelt  ",
                                  "Gepunktet",    "1 Strich, 1 Punkt", "1 Strich, 2 Punkte"};

// Computes a * b / c rounded to the nearest integer, halves away from zero for a positive c: 7 *
// 10 / 4 adds 2 to 70 and gives 18, and -7 gives -18. A zero divisor yields -1 instead of a crash.
int MulDivRounded(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits because device units times millimetres may not fit an int.
    const long long p = static_cast<long long>(a) * b;
    return int((p >= 0 ? p + c / 2 : p - c / 2) / c);
}

// Vertical dots per inch of the primary screen, 96 when there is none. It is at least 1, since the
// callers divide by it.
int ScreenDpiY()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return std::max(1, qRound(screen->logicalDotsPerInchY()));
    return 96;
}

// The low byte of the version is the major number and the next byte the minor one: 3 and 95 make
// 395, 4 and 0 make 400, and both pass, while 3 and 10 make 310 and do not.
bool StockFontOnAllControls()
{
    const unsigned v = GetVersion();
    return (v & 0xFF) * 100 + (v >> 8 & 0xFF) >= 395;
}

}  // namespace

// Converts the unprintable strip at each paper edge from device units to millimetres and uses it
// as that edge's minimum. With an offset of 100 dots and 6600 dots over 280 mm, the top minimum is
// 100 * 280 / 6600, rounded to 4. The divisors vertRes and horzRes must not be 0, which
// FitMarginsToPrinter checks beforehand.
bool FitMargins(PageMargins &m, const DeviceMetrics &d)
{
    const int minTop = MulDivRounded(d.offY, d.vertSize, d.vertRes);
    const int minLeft = MulDivRounded(d.offX, d.horzSize, d.horzRes);
    // What is left of the paper height after the printable area and the top offset is the strip at
    // the bottom; the right edge works the same way.
    const int minBottom = MulDivRounded(d.physY - d.vertRes - d.offY, d.vertSize, d.vertRes);
    const int minRight = MulDivRounded(d.physX - d.horzRes - d.offX, d.horzSize, d.horzRes);
    bool valid = true;
    for (auto [value, minimum] :
         {std::pair{&m.top, minTop}, {&m.left, minLeft}, {&m.bottom, minBottom}, {&m.right, minRight}})
        if (*value < minimum) {
            *value = minimum;
            valid = false;
        }
    // This test uses the margins already raised above. On paper 297 mm high, 200 at the top and
    // 100 at the bottom make 300, so both fall back to their minimums; neither is favoured by
    // trimming just one.
    if (m.top + m.bottom > MulDivRounded(d.physY, d.vertSize, d.vertRes)) {
        m.top = minTop;
        m.bottom = minBottom;
        valid = false;
    }
    if (m.left + m.right > MulDivRounded(d.physX, d.horzSize, d.horzRes)) {
        m.left = minLeft;
        m.right = minRight;
        valid = false;
    }
    return valid;
}

// Tells three cases apart: no printer means there is nothing to check against, a printer that is
// invalid or reports no printable area fails with the margins untouched, and otherwise FitMargins
// decides.
bool FitMarginsToPrinter(PageMargins &margins, QPrinter *printer)
{
    if (!printer)
        return true;
    if (!printer->isValid())
        return false;
    const DeviceMetrics metrics = PrinterMetrics(*printer);
    if (metrics.horzRes <= 0 || metrics.vertRes <= 0)
        return false;
    return FitMargins(margins, metrics);
}

// Builds the controls and connects the two selection buttons; the stored values are not put into
// the controls here. The texts "(Fields)" and "(Font)" are placeholders that OnInitDialog
// replaces.
CPageLayoutDialog::CPageLayoutDialog(CTavirDoc &doc, QPrinter *printer, QWidget *parent)
    : CDialog(res::PageLayoutDialog, parent), settings(doc.printSettings), doc_(doc), printer_(printer)
{
    setWindowTitle(QStringLiteral("Seiteneinrichtung"));
    auto group = [this](const QString &title, int cid) {
        auto *g = new QGroupBox(title, this);
        SetControlId(g, cid);
        return g;
    };
    auto button = [](const QString &text, int cid, QWidget *parent) {
        auto *b = new QPushButton(text, parent);
        SetControlId(b, cid);
        return b;
    };

    QGroupBox *fields = group(QStringLiteral(" Zu druckende Datenfelder: "), id::FieldsGroup);
    fieldsLabel_ = new QLabel(QStringLiteral("(Fields)"), fields);
    SetControlId(fieldsLabel_, id::FieldsLabel);
    fieldsLabel_->setWordWrap(true);
    fieldsButton_ = button(QStringLiteral("&Auswahl..."), id::FieldsButton, fields);
    auto *fieldsLayout = new QHBoxLayout(fields);
    fieldsLayout->addWidget(fieldsLabel_, 1);
    fieldsLayout->addWidget(fieldsButton_, 0, Qt::AlignTop);

    QGroupBox *font = group(QStringLiteral(" Druckschriftart: "), id::FontGroup);
    fontLabel_ = new QLabel(QStringLiteral("(Font)"), font);
    SetControlId(fontLabel_, id::FontLabel);
    QPushButton *fontButton = button(QStringLiteral("Aus&wahl..."), id::FontButton, font);
    auto *fontLayout = new QHBoxLayout(font);
    fontLayout->addWidget(fontLabel_, 1);
    fontLayout->addWidget(fontButton);

    QGroupBox *lines = group(QStringLiteral(" &Trennlinien "), id::LinesGroup);
    lineStyle_ = new QComboBox(lines);
    SetControlId(lineStyle_, id::LineStyle);
    for (const char *style : LineStyles)
        lineStyle_->addItem(QString::fromUtf8(style));
    (new QVBoxLayout(lines))->addWidget(lineStyle_);

    QGroupBox *marginBox = group(QStringLiteral(" Ränder (mm) "), id::MarginsGroup);
    auto *marginGrid = new QGridLayout(marginBox);
    // Makes one labelled margin box. The label goes into the given column and the edit into the
    // next, so the second pair of margins starts at column 2. The buddy link lets the label's
    // mnemonic move the focus to the edit.
    auto margin = [&](const QString &text, int labelId, int editId, int row, int column) {
        auto *label = new QLabel(text, marginBox);
        SetControlId(label, labelId);
        auto *edit = new CDigitEdit(marginBox);
        SetControlId(edit, editId);
        label->setBuddy(edit);
        marginGrid->addWidget(label, row, column);
        marginGrid->addWidget(edit, row, column + 1);
        return edit;
    };
    top_ = margin(QStringLiteral("&Oben:"), id::TopLabel, id::Top, 0, 0);
    bottom_ = margin(QStringLiteral("&Unten:"), id::BottomLabel, id::Bottom, 1, 0);
    left_ = margin(QStringLiteral("&Links:"), id::LeftLabel, id::Left, 0, 2);
    right_ = margin(QStringLiteral("&Rechts:"), id::RightLabel, id::Right, 1, 2);

    QGroupBox *options = group(QStringLiteral(" Optionen "), id::OptionsGroup);
    auto *optionsGrid = new QGridLayout(options);
    auto check = [&](const QString &text, int cid) {
        auto *c = new QCheckBox(text, options);
        SetControlId(c, cid);
        return c;
    };
    names_ = check(QStringLiteral("&Feldnamen drucken"), id::PrintFieldNames);
    numbers_ = check(QStringLiteral("&Datensätze numerieren"), id::NumberRecords);
    fit_ = check(QStringLiteral("Feld&breiten ermitteln"), id::FitColumnWidths);
    optionsGrid->addWidget(names_, 0, 0, 1, 2);
    optionsGrid->addWidget(numbers_, 1, 0, 1, 2);
    optionsGrid->addWidget(fit_, 2, 0, 1, 2);
    auto text = [&](const QString &label, int labelId, int editId, int row) {
        auto *l = new QLabel(label, options);
        SetControlId(l, labelId);
        auto *e = new QLineEdit(options);
        SetControlId(e, editId);
        l->setBuddy(e);
        optionsGrid->addWidget(l, row, 0);
        optionsGrid->addWidget(e, row, 1);
        return e;
    };
    header_ = text(QStringLiteral("&Kopfzeile:"), id::HeaderLabel, id::Header, 3);
    footer_ = text(QStringLiteral("Fußz&eile:"), id::FooterLabel, id::Footer, 4);

    QGroupBox *align = group(QStringLiteral(" Ausrichtung "), id::AlignmentGroup);
    alignment_ = new QButtonGroup(this);
    auto *alignLayout = new QVBoxLayout(align);
    const std::pair<const char *, int> radios[] = {
        {"L&inksbündig", id::AlignLeft}, {"&Zentriert", id::AlignCenter}, {"Re&chtsbündig", id::AlignRight}};
    // The button ids 0, 1 and 2 are the values stored in settings.alignment, and DoDataExchange
    // relies on that in both directions.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(radios[i].first), align);
        SetControlId(r, radios[i].second);
        alignment_->addButton(r, i);
        alignLayout->addWidget(r);
    }

    const auto [ok, cancel, help] = CreateStandardButtons();

    auto *grid = new QGridLayout(this);
    grid->addWidget(fields, 0, 0, 1, 2);
    grid->addWidget(font, 1, 0, 1, 2);
    grid->addWidget(lines, 2, 0);
    grid->addWidget(marginBox, 2, 1);
    grid->addWidget(options, 3, 0);
    grid->addWidget(align, 3, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch(1);
    grid->addLayout(buttons, 0, 2, 4, 1);

    const QFont stock = FontFromLogFont(StockVarFont());
    for (QWidget *w : std::initializer_list<QWidget *>{lineStyle_, fieldsLabel_, fontLabel_, header_, footer_, top_,
                                                       bottom_, left_, right_})
        w->setFont(stock);
    // findChildren also finds the controls nested in the group boxes, but just those that exist by
    // now, so this has to stay behind the creation of all controls.
    if (StockFontOnAllControls())
        for (QWidget *w : findChildren<QWidget *>())
            w->setFont(stock);

    connect(fieldsButton_, &QPushButton::clicked, this, &CPageLayoutDialog::onFields);
    connect(fontButton, &QPushButton::clicked, this, &CPageLayoutDialog::onFont);
}

// Nothing in this method runs the exchange itself, so the margins have to be ready before the base
// class is called. Values the printer cannot reach are adjusted silently here, as the result of
// the fit is ignored. The fields button is disabled when the database has no fields to choose
// from.
bool CPageLayoutDialog::OnInitDialog()
{
    margins = {settings.marginTop, settings.marginLeft, settings.marginBottom, settings.marginRight};
    FitMarginsToPrinter(margins, printer_);
    CDialog::OnInitDialog();
    fieldsLabel_->setText(FieldListText(doc_.Database(), settings.fieldMask));
    fieldsButton_->setEnabled(doc_.Database().GetFieldCount() > 0);
    fontLabel_->setText(fontText());
    return true;
}

// The face name and the point size the font has on the screen.
QString CPageLayoutDialog::fontText() const
{
    // The font is read from the document and not from the copy, because onFont stores a new one
    // there directly.
    const LogFont &stored = doc_.printSettings.printFont;
    if (stored.faceName().empty())
        return LoadQString(NoneChosen);
    const QFont font = FontFromLogFont(FromStoredFont(stored));
    const QFontMetrics fm(font);
    const int height = fm.ascent() + fm.descent();
    // Height minus internal leading comes back to the font's pixel size, which is then converted
    // to points without rounding: at 96 dpi, 16 pixels give 12 points, and 17 give 12.75, shown as
    // 12.
    const int internalLeading = height - QFontInfo(font).pixelSize();
    const auto points = int16_t(int16_t(height - internalLeading) * 72 / ScreenDpiY());
    return FromAnsi(stored.faceName()) + QStringLiteral(", ") + QString::number(points) + QLatin1Char(' ') +
           LoadQString(Points);
}

// Runs in both directions: with SaveAndValidate it reads the controls into settings and margins,
// otherwise it fills the controls from them. The margins stay in their own struct until OnOK
// narrows them to the 16-bit fields of settings.
void CPageLayoutDialog::DoDataExchange(CDataExchange &dx)
{
    if (dx.SaveAndValidate()) {
        // A style the list does not know (from a damaged file) stays until one is chosen.
        if (lineStyle_->currentIndex() >= 0)
            settings.lineStyle = uint16_t(lineStyle_->currentIndex());
    } else {
        // A stored value of 6 or more selects no entry. The index then stays -1, and the saving
        // branch above leaves the value alone.
        lineStyle_->setCurrentIndex(settings.lineStyle < std::size(LineStyles) ? int(settings.lineStyle) : -1);
    }
    const std::pair<QLineEdit *, int *> edits[] = {
        {top_, &margins.top}, {bottom_, &margins.bottom}, {left_, &margins.left}, {right_, &margins.right}};
    for (auto [edit, value] : edits) {
        DDX_Text(dx, edit, *value);
        DDV_MinMaxInt(dx, edit, *value, 0, MaxMargin);
    }
    const std::pair<QCheckBox *, uint16_t *> checks[] = {
        {names_, &settings.printFieldNames}, {numbers_, &settings.numberRecords}, {fit_, &settings.fitColumnWidths}};
    for (auto [box, value] : checks) {
        if (dx.SaveAndValidate())
            *value = box->isChecked() ? 1 : 0;
        else
            box->setChecked(*value != 0);
    }
    // The edits work on QString while settings keeps the ANSI form, hence the two local copies.
    // They are converted back only after a pass without a failure, so a refused text does not
    // replace the stored one.
    QString header = FromAnsi(settings.headerText);
    QString footer = FromAnsi(settings.footerText);
    DDX_Text(dx, header_, header);
    DDV_MaxChars(dx, header_, header, MaxTextLength);
    DDX_Text(dx, footer_, footer);
    DDV_MaxChars(dx, footer_, footer, MaxTextLength);
    if (dx.SaveAndValidate() && !dx.Failed()) {
        settings.headerText = ToAnsi(header);
        settings.footerText = ToAnsi(footer);
    }
    // With no radio button checked, checkedId is -1 and the stored alignment is kept. In the other
    // direction button() returns null for an unknown value, and no radio button is set.
    if (dx.SaveAndValidate()) {
        if (alignment_->checkedId() >= 0)
            settings.alignment = uint16_t(alignment_->checkedId());
    } else if (QAbstractButton *b = alignment_->button(settings.alignment)) {
        b->setChecked(true);
    }
}

// Saves the controls before opening the field selection, because the UpdateData(false) at the end
// writes settings back into them and would otherwise discard what was typed. If the save is
// refused, the selection does not open. The chosen mask reaches just the dialog's copy, so it
// needs OK to get into the document.
void CPageLayoutDialog::onFields()
{
    if (!UpdateData(true))
        return;
    CPrintFieldsDialog dlg(doc_.Database(), settings.fieldMask, this);
    if (dlg.DoModal() == IDOK) {
        settings.fieldMask = dlg.Mask();
        fieldsLabel_->setText(dlg.Text());
    }
    UpdateData(false);
}

void CPageLayoutDialog::onFont()
{
    if (!UpdateData(true))
        return;
    CAppFontDialog dlg(FromStoredFont(doc_.printSettings.printFont), FontDialogFlags, nullptr, this);
    if (dlg.DoModal() == IDOK) {
        const QFont chosen = dlg.selectedFont();
        LOGFONT lf = dlg.GetLogFont();
        // Starts from the document's settings and not from the dialog's copy, so that the new font
        // is the only thing that changes in the document; other pending edits still wait for OK.
        PrintSettings withFont = doc_.printSettings;
        withFont.printFont = ToStoredFont(lf);
        doc_.SetPrintSettings(withFont);
        settings.printFont = withFont.printFont;
        const QString face = FromAnsi(lf.lfFaceName);
        // The size in tenths of a point, whole points shown.
        const double points =
            chosen.pointSizeF() > 0 ? chosen.pointSizeF() : QFontInfo(chosen).pixelSize() * 72.0 / ScreenDpiY();
        // A font sized in pixels has no positive point size, hence the conversion above. Here
        // 11.96 points become 120 tenths, and the integer division gives 12; 11.25 becomes 113 and
        // then 11.
        fontLabel_->setText(face.isEmpty()
                                ? LoadQString(NoneChosen)
                                : face + QStringLiteral(", ") + QString::number(int(points * 10 + 0.5) / 10));
    }
    UpdateData(false);
}

// Stores the dialog's values, then checks the margins against the printer unless the setting turns
// that off. A failed check shows the margins as FitMargins left them and keeps the dialog open;
// adjusted values reach the document with the next OK.
void CPageLayoutDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    settings.printFont = doc_.printSettings.printFont;
    // The exchange limits margins to MaxMargin, 2000, so they fit into 16 bits.
    settings.marginTop = int16_t(margins.top);
    settings.marginLeft = int16_t(margins.left);
    settings.marginBottom = int16_t(margins.bottom);
    settings.marginRight = int16_t(margins.right);
    doc_.SetPrintSettings(settings);
    if (GetWinIniInt("Settings", "CheckMargins", 1) != 0 && !FitMarginsToPrinter(margins, printer_)) {
        UpdateData(false);
        AfxMessageBox(MarginsAdjusted, MB_OK);
        return;
    }
    EndDialog(IDOK);
}

// The handler keeps a reference to host, which must therefore outlive the registered command.
// Document and default printer are looked up on each run, so a printer changed in between is
// picked up; without an application object the dialog works without a printer.
void AttachPageSetupCommand(CDocHost &host)
{
    host.OnCommand(cmd::PageSetup, [&host] {
        CTavirDoc &doc = host.Document();
        CWinApp *app = AfxGetApp();
        // A font chosen and the values stored by an OK that was refused stay in the
        // document (and mark it changed) even when the dialog ends with Abbrechen.
        CPageLayoutDialog dlg(doc, app ? app->DefaultPrinter() : nullptr, AfxGetMainWnd());
        if (dlg.DoModal() == IDOK)
            doc.SetModifiedFlag();
    });
}

}  // namespace tavir
