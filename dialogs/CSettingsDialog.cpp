/*
 * Edits a copy of the program settings and returns it through Result. The constructor copies the
 * values into members and builds the controls, OnInitDialog sets the fonts and fills the controls,
 * and DoDataExchange moves the values between both in either direction. The two fonts go another
 * way: chooseFont writes them straight into their members. Result puts the members over the
 * settings given at the start, so the caller's object is not touched and whatever the dialog does
 * not offer is kept.
 */
#include "dialogs/CSettingsDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/CAppFontDialog.h"
#include "framework/AfxMessageBox.h"
#include "framework/logFont.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/controlIds/CSettingsDialog.h"

namespace tavir {
namespace {

namespace id = ctl::settings;

// Button 1075: owner-drawn, it draws nothing and leaves the icon beneath it visible.
class InvisibleButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Only the painting is dropped; the button keeps its place and its mouse handling, so a click
    // on the icon still reaches it.
    void paintEvent(QPaintEvent *) override {}
};

QGroupBox *group(const QString &title, int controlId, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    CDialog::SetControlId(box, controlId);
    return box;
}

// Passes the widget through with its own type, so that it can be created, given its id and
// assigned in one expression.
template <class T> T *control(T *widget, int controlId)
{
    CDialog::SetControlId(widget, controlId);
    return widget;
}

}  // namespace

// Copies the editable values out of current and builds the controls, which stay unfilled until
// OnInitDialog. A new setting needs its line here, in DoDataExchange and in Result, otherwise it
// is not loaded, not read or not returned.
CSettingsDialog::CSettingsDialog(const Settings &current, unsigned windowsVersion, std::function<void()> openCdPlayer,
                                 QWidget *parent)
    : CDialog(res::SettingsDialog, parent),
      base_(current),
      windowsVersion_(windowsVersion),
      openCdPlayer_(std::move(openCdPlayer))
{
    setWindowTitle(QStringLiteral("Einstellungen"));
    threeD = current.threeD;
    showTitle = current.showTitle;
    startWindow = current.startWindow;
    standardView = current.standardView;
    sdfDataDelimiter = current.sdfDataDelimiter;
    sdfFieldDelimiter = current.sdfFieldDelimiter;
    comPort = current.comPort;
    toneDial = current.toneDial;
    // The settings hold this text in ANSI, the dialog as a QString; Result converts it back.
    dialPrefix = FromAnsi(current.dialPrefix);
    formFont = current.formFont;
    gridFont = current.gridFont;

    QGroupBox *view = group(QStringLiteral(" Standard-Ansicht "), id::ViewGroup, this);
    formView_ = control(new QRadioButton(QStringLiteral("&Formularansicht"), view), id::FormView);
    listView_ = control(new QRadioButton(QStringLiteral("&Listenansicht"), view), id::ListView);
    auto *viewLayout = new QVBoxLayout(view);
    viewLayout->addWidget(formView_);
    viewLayout->addWidget(listView_);

    QGroupBox *sdf = group(QStringLiteral(" SDF-Dateifilter "), id::SdfGroup, this);
    auto *fieldLabel = control(new QLabel(QStringLiteral("Feld&begrenzer:"), sdf), id::FieldDelimiterLabel);
    fieldDelimiter_ = control(new QLineEdit(sdf), id::FieldDelimiter);
    fieldLabel->setBuddy(fieldDelimiter_);
    auto *dataLabel = control(new QLabel(QStringLiteral("&Datenbegrenzer:"), sdf), id::DataDelimiterLabel);
    dataDelimiter_ = control(new QLineEdit(sdf), id::DataDelimiter);
    dataLabel->setBuddy(dataDelimiter_);
    auto *sdfLayout = new QGridLayout(sdf);
    sdfLayout->addWidget(fieldLabel, 0, 0);
    sdfLayout->addWidget(fieldDelimiter_, 0, 1);
    sdfLayout->addWidget(dataLabel, 1, 0);
    sdfLayout->addWidget(dataDelimiter_, 1, 1);

    QGroupBox *fonts = group(QStringLiteral(" Schriftart "), id::FontGroup, this);
    gridFontButton_ = control(new QPushButton(QStringLiteral("L&istenansicht..."), fonts), id::GridFontButton);
    formFontButton_ = control(new QPushButton(QStringLiteral("F&ormularansicht..."), fonts), id::FormFontButton);
    auto *fontLayout = new QVBoxLayout(fonts);
    fontLayout->addWidget(gridFontButton_);
    fontLayout->addWidget(formFontButton_);

    QGroupBox *start = group(QStringLiteral(" Allgemeine Einstellungen (bei Neustart) "), id::StartGroup, this);
    threeD_ = control(new QCheckBox(QStringLiteral("&3D-Dialoge"), start), id::ThreeD);
    showTitle_ = control(new QCheckBox(QStringLiteral("&Titelbild"), start), id::ShowTitle);
    startWindow_ = control(new QCheckBox(QStringLiteral("&Startdialog"), start), id::StartWindow);
    auto *startLayout = new QHBoxLayout(start);
    startLayout->addWidget(threeD_);
    startLayout->addWidget(showTitle_);
    startLayout->addWidget(startWindow_);

    QGroupBox *modem = group(QStringLiteral(" Modem-Einstellungen "), id::ModemGroup, this);
    auto *comLabel = control(new QLabel(QStringLiteral("&COM-Port:"), modem), id::ComPortLabel);
    comPort_ = control(new QLineEdit(modem), id::ComPort);
    comLabel->setBuddy(comPort_);
    auto *prefixLabel = control(new QLabel(QStringLiteral("&Amt-Prefix:"), modem), id::DialPrefixLabel);
    dialPrefix_ = control(new QLineEdit(modem), id::DialPrefix);
    // The length is limited while typing, because DoDataExchange has no length check for this
    // text.
    dialPrefix_->setMaxLength(int(MaxSettingText));
    prefixLabel->setBuddy(dialPrefix_);
    toneDial_ = control(new QCheckBox(QStringLiteral("Ton&wahl"), modem), id::ToneDial);
    auto *modemLayout = new QGridLayout(modem);
    modemLayout->addWidget(comLabel, 0, 0);
    modemLayout->addWidget(comPort_, 0, 1);
    modemLayout->addWidget(toneDial_, 0, 2);
    modemLayout->addWidget(prefixLabel, 1, 0);
    modemLayout->addWidget(dialPrefix_, 1, 1, 1, 2);

    const StandardButtons standard = CreateStandardButtons();
    // The buttons are kept as members because OnInitDialog still has to set their fonts.
    ok_ = standard.ok, cancel_ = standard.cancel, help_ = standard.help;
    for (QPushButton *b : {gridFontButton_, formFontButton_})
        b->setAutoDefault(true);

    // The program icon with the hidden CD button over it.
    auto *icon = control(new QLabel(this), id::ProgramIcon);
    icon->setPixmap(QPixmap(QStringLiteral(":/images/TAVIR.png")));
    icon->setAlignment(Qt::AlignCenter);
    // Created after the icon, so it lies above it and gets the clicks. Its caption is not drawn.
    auto *cd = control(new InvisibleButton(QStringLiteral("CD"), this), id::CdButton);
    // Keeps the hidden button out of the Tab order; a click on it does not take the focus from the
    // field being edited either.
    cd->setFocusPolicy(Qt::NoFocus);
    cd->setFlat(true);
    // Push buttons in a dialog are auto-default in Qt, and Enter must not be able to trigger a
    // button the user cannot see.
    cd->setAutoDefault(false);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);
    buttons->addStretch(1);
    auto *iconCell = new QGridLayout;
    iconCell->addWidget(icon, 0, 0);
    // Shares the cell with the icon, so the layout puts both in the same place.
    iconCell->addWidget(cd, 0, 0);
    buttons->addLayout(iconCell);

    auto *grid = new QGridLayout;
    grid->addWidget(view, 0, 0);
    grid->addWidget(sdf, 0, 1);
    grid->addWidget(fonts, 1, 0);
    grid->addWidget(modem, 1, 1);
    grid->addWidget(start, 2, 0, 1, 2);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    // The order Tab walks: as the groups are read.
    setTabOrder(formView_, listView_);
    // Each call puts its second widget right after its first, so the calls form a chain and must
    // stay in this order. A new control has to be linked in between its two neighbours.
    setTabOrder(listView_, fieldDelimiter_);
    setTabOrder(fieldDelimiter_, dataDelimiter_);
    setTabOrder(dataDelimiter_, gridFontButton_);
    setTabOrder(gridFontButton_, formFontButton_);
    setTabOrder(formFontButton_, comPort_);
    setTabOrder(comPort_, toneDial_);
    setTabOrder(toneDial_, dialPrefix_);
    setTabOrder(dialPrefix_, threeD_);
    setTabOrder(threeD_, showTitle_);
    setTabOrder(showTitle_, startWindow_);
    setTabOrder(startWindow_, ok_);
    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, help_);

    // The lambda passes the member itself, so a chosen font is in gridFont at once, without
    // waiting for the controls to be read.
    connect(gridFontButton_, &QPushButton::clicked, this, [this] { chooseFont(gridFont); });
    connect(formFontButton_, &QPushButton::clicked, this, [this] { chooseFont(formFont); });
    connect(cd, &QPushButton::clicked, this, [this] {
        // The callback may be empty, and calling an empty std::function throws.
        if (openCdPlayer_)
            openCdPlayer_();
    });
}

bool CSettingsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    const QFont stock = FontFromLogFont(StockVarFont());
    // The four edit fields get the stock font in every case, the other controls only from the
    // version tested below.
    for (QLineEdit *e : {fieldDelimiter_, dataDelimiter_, comPort_, dialPrefix_})
        e->setFont(stock);
    if (windowsVersion_ >= 395) {
        for (QAbstractButton *b :
             std::initializer_list<QAbstractButton *>{gridFontButton_, formFontButton_, ok_, cancel_, help_, threeD_,
                                                      showTitle_, startWindow_, toneDial_, formView_, listView_})
            b->setFont(stock);
        // Reaches the group boxes and labels by their ids, since no member points to them. The
        // loop relies on these ids lying between ViewGroup and DataDelimiterLabel; a number
        // without a control is skipped.
        for (int i = id::ViewGroup; i <= id::DataDelimiterLabel; ++i)
            if (QWidget *w = GetDlgItem(i))
                w->setFont(stock);
    }
    // Runs DoDataExchange towards the controls, which puts the values copied by the constructor on
    // the screen.
    UpdateData(false);
    return true;
}

// Serves both directions, depending on dx. The names differ only in the underscore: threeD_ is the
// control, threeD its value.
void CSettingsDialog::DoDataExchange(CDataExchange &dx)
{
    DDX_Check(dx, threeD_, threeD);
    DDX_Check(dx, showTitle_, showTitle);
    DDX_Check(dx, startWindow_, startWindow);
    DDX_Check(dx, toneDial_, toneDial);
    // The order of the list ties each button to a value of standardView, so swapping the two would
    // swap the views.
    DDX_Radio(dx, {formView_, listView_}, standardView);
    const IntSetting &data = setting::SdfDataDelimiter;
    DDX_Text(dx, dataDelimiter_, sdfDataDelimiter);
    // Has to follow the DDX_Text of the same field, because it checks the value that call has just
    // read. The limits come from the setting itself and are not repeated here. The same pairing
    // holds for the next two numbers.
    DDV_MinMaxInt(dx, dataDelimiter_, sdfDataDelimiter, data.min, data.max);
    const IntSetting &field = setting::SdfFieldDelimiter;
    DDX_Text(dx, fieldDelimiter_, sdfFieldDelimiter);
    DDV_MinMaxInt(dx, fieldDelimiter_, sdfFieldDelimiter, field.min, field.max);
    const IntSetting &port = setting::ComPort;
    DDX_Text(dx, comPort_, comPort);
    DDV_MinMaxInt(dx, comPort_, comPort, port.min, port.max);
    DDX_Text(dx, dialPrefix_, dialPrefix);
}

// font is one of the dialog's own members, gridFont or formFont. It is both the font the chooser
// starts with and the target, and it is overwritten only on OK.
void CSettingsDialog::chooseFont(LOGFONT &font)
{
    CAppFontDialog dlg(font, 0, nullptr, this);
    if (dlg.DoModal() == IDOK)
        font = dlg.GetLogFont();
}

// Reads the members and not the controls, so edits count only once UpdateData(true) has moved them
// over.
Settings CSettingsDialog::Result() const
{
    // Starting from the stored copy keeps the settings that have no control in this dialog.
    Settings s = base_;
    s.threeD = threeD;
    s.startWindow = startWindow;
    s.showTitle = showTitle;
    s.standardView = standardView;
    s.sdfFieldDelimiter = sdfFieldDelimiter;
    s.sdfDataDelimiter = sdfDataDelimiter;
    s.gridFont = gridFont;
    s.formFont = formFont;
    s.toneDial = toneDial;
    s.comPort = comPort;
    s.dialPrefix = ToAnsi(dialPrefix);
    return s;
}

}  // namespace tavir
