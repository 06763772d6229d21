#pragma once
// The installer's main window (510): reads SETUP.INF from the installer's own
// folder, asks for the target directory and runs the installation: files,
// menu group, closing message. It emits finished() when the installer is to
// end: 0 after the closing message or when the user stops, 1 after the fatal
// message.
#include "SetupScript.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace setup {

class CCopyProgressDialog;
struct MenuPaths;

class CSetupDialog : public QDialog {
    Q_OBJECT
public:
    // sourceDir: the folder holding the installer and SETUP.INF.
    explicit CSetupDialog(const QString &sourceDir, QWidget *parent = nullptr);

    // Reads the script and fills the window; false (after the fatal message)
    // when the script cannot be read.
    bool Create();

    const SetupScript &script() const { return script_; }
    CCopyProgressDialog *progressDialog() const { return progressDialog_; }

    // The full path for a typed directory: "~" at its start is the home
    // folder, a relative path is taken from the current directory, "." and
    // ".." are resolved and a trailing '/' dropped; nothing when the current
    // directory is not known.
    static std::optional<QString> FullPath(const QString &typed);

    void reject() override;  // "Installation Abbrechen", Esc

signals:
    void finished(int code);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void OnOK();
    void Fatal();
    void End(int code);
    void Fill();

    QString sourceDir_;
    SetupScript script_;
    QString targetDir_;
    CCopyProgressDialog *progressDialog_ = nullptr;
    bool ended_ = false;
    QLabel *welcome_ = nullptr;
    QLabel *intro_ = nullptr;
    QLabel *dirLabel_ = nullptr;
    QLabel *space_ = nullptr;
    QLineEdit *edit_ = nullptr;
    QPushButton *ok_ = nullptr;
};

}  // namespace setup
