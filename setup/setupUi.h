#pragma once
// Small pieces shared by the installer's windows: message boxes with the
// installer's name as caption, control numbers, and help on F1.
#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

namespace setup {

inline constexpr const char *InstallerName = "Setup";

// A message box with an OK button (Return closes it).
void SetupMessageBox(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::Warning);

// Every "%s" of text replaced by value (the value itself is not searched).
QString Fill(const QString &text, const QString &value);

// Gives a control its number.
template <class W> W *WithId(W *widget, int id)
{
    widget->setProperty("controlId", id);
    return widget;
}

// F1 in the dialog opens the installer's help at the topic (an anchor of the
// help page); the topic is also kept as the dialog's property "helpTopic".
void AttachHelp(QDialog *dialog, const QString &topic);

// Opens the help window at the topic; the window is reused while it is open.
void ShowSetupHelp(QWidget *from, const QString &topic);

}  // namespace setup
