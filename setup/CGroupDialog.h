#pragma once
// The choice of the menu group (103): the program name (selected), "-Keine-"
// and the existing groups. OK (or Return, or a double click) sets chosenGroup
// to the entry, empty for "-Keine-"; Esc leaves it empty.
#include "programGroup.h"

#include <QDialog>

class QListWidget;

namespace setup {

class CGroupDialog : public QDialog {
    Q_OBJECT
public:
    CGroupDialog(const QString &programName, const std::string &groupList, QWidget *owner);

    QString chosenGroup;

    void accept() override;

private:
    QListWidget *list_ = nullptr;
};

// Runs the dialog for CreateProgramGroup.
class CGroupChooser : public GroupChooser {
public:
    explicit CGroupChooser(QWidget *owner) : owner_(owner) {}
    std::string ChooseGroup(const std::string &programName, const std::string &groupList) override;

private:
    QWidget *owner_;
};

}  // namespace setup
