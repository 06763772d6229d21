#pragma once
// The closing message (106) with the script's text and an information icon.
#include <QDialog>

namespace setup {

class CReadyDialog : public QDialog {
    Q_OBJECT
public:
    CReadyDialog(const QString &message, QWidget *owner);
};

}  // namespace setup
