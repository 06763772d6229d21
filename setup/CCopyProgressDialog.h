#pragma once
// The copy progress window (511): the current source and destination paths,
// the progress bar and "Abbrechen", which stops the copying before the next
// file. It is the installer's InstallUi while the files are copied.
#include "installFiles.h"

#include <QDialog>

class QLabel;

namespace setup {

class CProgressBar;

class CCopyProgressDialog : public QDialog, public InstallUi {
    Q_OBJECT
public:
    explicit CCopyProgressDialog(QWidget *owner);

    CProgressBar *bar() const { return bar_; }

    bool PumpEvents() override;
    bool CancelRequested() const override { return cancelRequested_ != 0; }
    void ShowProgress(int percent) override;
    void ShowFiles(const std::string &source, const std::string &destination) override;
    bool AskOverwrite(const std::string &installedFile, const std::string &newFile) override;
    void Message(int id, const std::string &sourceName) override;

    void reject() override;  // Abbrechen, Esc and closing the window

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    quint16 cancelRequested_ = 0;
    bool quitRequested_ = false;
    QLabel *source_ = nullptr;
    QLabel *destination_ = nullptr;
    CProgressBar *bar_ = nullptr;
};

}  // namespace setup
