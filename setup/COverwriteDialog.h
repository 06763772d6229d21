#pragma once
// The question (104) before an installed file is replaced by one whose version
// does not match: both files' versions and dates; "Überschreiben" (accepted)
// replaces, "Beibehalten" and Esc (rejected) keep the installed file.
#include <QDialog>

namespace setup {

class COverwriteDialog : public QDialog {
    Q_OBJECT
public:
    COverwriteDialog(const QString &installedFile, const QString &newFile, QWidget *owner);
};

}  // namespace setup
