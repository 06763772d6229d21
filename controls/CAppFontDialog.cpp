/*
 * Adapts Qt's font dialog to LOGFONT at both ends. The constructor converts the initial font and
 * adds a help button to the child widgets it finds. The caller then runs DoModal and, after IDOK,
 * reads GetLogFont.
 */
#include "controls/CAppFontDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QShortcut>

#include "framework/AfxMessageBox.h"
#include "framework/CWinApp.h"
#include "resources/controlIds/CommonDialogs.h"

namespace tavir {
namespace {}

CAppFontDialog::CAppFontDialog(const LOGFONT &initial, unsigned, QPrinter *, QWidget *parent) : QFontDialog(parent)
{
    // The widgets looked up below belong to Qt's own dialog; a platform dialog would show neither
    // the stock font nor the help button.
    setOption(QFontDialog::DontUseNativeDialog);
    setCurrentFont(FontFromLogFont(initial));
    const QFont stock = FontFromLogFont(StockVarFont());
    for (QWidget *w : findChildren<QWidget *>())
        if (w->inherits("QLineEdit") || w->inherits("QListView"))
            w->setFont(stock);
    setProperty("helpContext", qulonglong(HelpResourceBase + ctl::common::FontDialog));
    if (auto *box = findChild<QDialogButtonBox *>()) {
        QPushButton *help = box->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
        help->setProperty("controlId", ctl::common::Help);
        connect(help, &QPushButton::clicked, this, [this] {
            if (CWinApp *app = AfxGetApp())
                app->WinHelp(HELP_CONTEXT, property("helpContext").toULongLong());
        });
        // F1 opens the same topic, as in every dialog of the program.
        connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, help, &QPushButton::click);
    }
}

int CAppFontDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

LOGFONT CAppFontDialog::GetLogFont() const
{
    // selectedFont is set on acceptance, while currentFont follows the user's browsing, so after
    // IDCANCEL this is not a chosen font.
    return LogFontFromFont(selectedFont());
}

}  // namespace tavir
