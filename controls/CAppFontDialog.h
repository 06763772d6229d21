#pragma once
// The program's font dialog: starts from a LOGFONT and gives the chosen font as
// one; its help button (1038) shows the font dialog's help topic.
#include <QFontDialog>

#include "framework/logFont.h"

class QPrinter;

namespace tavir {

class CAppFontDialog : public QFontDialog {
    Q_OBJECT
public:
    // flags and printer are kept for callers that pass them; Qt lists the same fonts for both.
    CAppFontDialog(const LOGFONT &initial, unsigned flags = 0, QPrinter *printer = nullptr, QWidget *parent = nullptr);
    int DoModal();  // IDOK or IDCANCEL
    LOGFONT GetLogFont() const;
};

}  // namespace tavir
