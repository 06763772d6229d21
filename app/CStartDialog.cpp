/*
 * Offers the choice between a new database, an existing one, help and cancel, and hands the choice
 * back as the dialog's result. The constructor builds the controls and their connections;
 * OnInitDialog then loads the button pictures, sets the fonts and places the dialog. The caller
 * carries out the chosen command once DoModal has returned.
 */
#include "app/CStartDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/CScaledBitmapButton.h"
#include "framework/logFont.h"
#include "resources/commandIds.h"
#include "resources/controlIds/StartDialog.h"

namespace tavir {
namespace {

struct ButtonDef {
    int id;
    const char *caption;
};
// An entry's index here is also its index in buttons_. The constructor's connections and Button()
// rely on that, so a change of order must be made in all of them.
constexpr ButtonDef Buttons[] = {
    {ctl::start::New, "NEW"}, {ctl::start::Open, "OPEN"}, {ctl::start::Help, "HELP"}, {ctl::start::Cancel, "CANCEL"}};

}  // namespace

CStartDialog::CStartDialog(QWidget *parent) : CDialog(res::StartDialogId, parent)
{
    setWindowTitle(QStringLiteral("Tavir-Start"));
    welcome_ = new QLabel(QStringLiteral("Willkommen zu Tavir!"), this);
    SetControlId(welcome_, ctl::start::Welcome);
    hint_ = new QLabel(QStringLiteral("Wählen Sie unten bitte die gewünschte Option, um fortzufahren."), this);
    SetControlId(hint_, ctl::start::Hint);
    hint_->setWordWrap(true);

    auto *group = new QGroupBox(this);
    auto *row = new QHBoxLayout(group);
    // Shown in the order New, Open, Cancel, Help.
    const int order[] = {0, 1, 3, 2};
    // Created in table order, so that buttons_ matches Buttons; only the layout and the tab chain
    // below follow the display order.
    for (int i = 0; i < 4; ++i)
        buttons_[i] = new CScaledBitmapButton(QString::fromLatin1(Buttons[i].caption), group);
    for (int i : order) {
        SetControlId(buttons_[i], Buttons[i].id);
        buttons_[i]->setAutoDefault(true);  // Return presses the button that has the focus
        row->addWidget(buttons_[i]);
    }
    // Links neighbours in pairs: New to Open, Open to Cancel, Cancel to Help.
    for (int i = 1; i < 4; ++i)
        QWidget::setTabOrder(buttons_[order[i - 1]], buttons_[order[i]]);  // Tab goes left to right
    buttons_[0]->setDefault(true);
    connect(buttons_[0], &QPushButton::clicked, this, [this] { EndDialog(ResultNew); });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { EndDialog(ResultOpen); });
    ConnectHelpButton(buttons_[2]);
    connect(buttons_[3], &QPushButton::clicked, this, [this] { OnCancel(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(welcome_, 0, Qt::AlignHCenter);
    layout->addWidget(hint_);
    layout->addWidget(group);
    // Holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

CScaledBitmapButton *CStartDialog::Button(int id) const
{
    // Searches by control id, not by position; an id that is not in the table gives null.
    for (int i = 0; i < 4; ++i)
        if (Buttons[i].id == id)
            return buttons_[i];
    return nullptr;
}

bool CStartDialog::OnInitDialog()
{
    LOGFONT arial;
    arial.lfHeight = 20;
    arial.lfWeight = 700;
    SetFaceName(arial, "Arial");
    CDialog::OnInitDialog();
    for (CScaledBitmapButton *b : buttons_)
        b->AutoLoad();
    welcome_->setFont(FontFromLogFont(arial));
    hint_->setFont(FontFromLogFont(StockVarFont()));
    // The size must be final before the centring below, and the fonts just set change what the
    // labels need.
    adjustSize();
    if (QWidget *owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        // Puts the centres together: an owner of 1000x800 at 0,0 has its centre at 499,399, a
        // 300x200 dialog at 149,99, so the dialog goes to 350,300.
        move(o.center() - rect().center());
    }
    buttons_[0]->setFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace tavir
