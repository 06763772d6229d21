/*
 * Lets the user pick a menu group from a list and hands the choice back as a string. CGroupChooser
 * runs the dialog modally and returns chosenGroup, which accept() fills in on OK or a double
 * click.
 */
#include "CGroupDialog.h"

#include "setupIds.h"
#include "setupUi.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace setup {

CGroupDialog::CGroupDialog(const QString &programName, const std::string &groupList, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("groupDialog"));
    setWindowTitle(QStringLiteral("Installation"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral(
        "Geben Sie bitte die Programm-Manager- Gruppe an, in der das Programm installiert werden soll."));
    text->setWordWrap(true);
    layout->addWidget(text);
    list_ = WithId(new QListWidget, ids::GroupList);
    for (const std::string &choice : GroupChoices(programName.toStdString(), groupList))
        list_->addItem(QString::fromStdString(choice));
    // Preselects the program name, so a plain Return takes it.
    list_->setCurrentRow(0);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CGroupDialog::accept);
    layout->addWidget(list_);
    auto *ok = WithId(new QPushButton(QStringLiteral("OK")), ids::Ok);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CGroupDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    list_->setFocus();
    AttachHelp(this, QStringLiteral("group"));
}

void CGroupDialog::accept()
{
    // currentRow() is -1 when nothing is current; that counts as the first entry.
    const int index = std::max(list_->currentRow(), 0);
    // "-Keine-" is recognised by its position, not its text: row 1 gives an empty string, rows 0
    // and 2 their own text. GroupChoices must keep this order.
    chosenGroup = index == 1 ? QString() : list_->item(index)->text();
    QDialog::accept();
}

std::string CGroupChooser::ChooseGroup(const std::string &programName, const std::string &groupList)
{
    CGroupDialog dialog(QString::fromStdString(programName), groupList, owner_);
    // The result code isn't needed, as a rejected dialog leaves chosenGroup empty.
    dialog.exec();
    return dialog.chosenGroup.toStdString();
}

}  // namespace setup
