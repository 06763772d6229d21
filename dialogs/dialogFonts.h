#pragma once
// The fonts of the program's dialogs: edit fields, list boxes and combo boxes always
// use the stock variable-pitch font; the other controls do so too from platform
// version 3.95 on.
#include <QList>

class QWidget;

namespace tavir {

// The platform version as major x 100 + minor (3.10 gives 310).
unsigned WindowsVersion();

// The stock font on every widget of always (and so on its children), and on the
// dialog's other controls when the version is 395 or more.
void ApplyDialogFonts(QWidget *dialog, const QList<QWidget *> &always);

}  // namespace tavir
