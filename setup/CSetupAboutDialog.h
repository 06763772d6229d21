#pragma once
// "Info über Setup" (2): the installer's version and a note that it serves
// other programs too.
#include <QDialog>

namespace setup {

class CSetupAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit CSetupAboutDialog(QWidget *owner);
};

}  // namespace setup
