#pragma once
// The program's file dialog: mode 1 open, 0 save, -2 open for inserting a file
// into a database. The filter is "description|pattern|...||". On OK a name without
// a dot gets the chosen filter's extension; an empty name keeps the dialog open. A
// name typed with an extension keeps it when a filter is chosen afterwards.
// Its help button (1038) shows the dialog's help topic (context 120 in mode -2).
#include <QFileDialog>

namespace tavir {

enum : unsigned {
    OFN_HIDEREADONLY = 0x0004,
    OFN_PATHMUSTEXIST = 0x0800,
    OFN_FILEMUSTEXIST = 0x1000,
};

// The extension that a name without a dot receives under filter index (1-based):
// the selected filter's pattern after its leading "*." ("tvx"; "*" for "*.*").
QString ExtensionOfFilter(const QString &filter, int index);

class CAppFileDialog : public QFileDialog {
    Q_OBJECT
public:
    CAppFileDialog(int mode, const QString &defaultExtension, const QString &fileName, unsigned flags,
                   const QString &filter, QWidget *parent = nullptr);

    int Mode() const { return mode_; }
    // IDOK or IDCANCEL.
    int DoModal();
    QString GetPathName() const;
    unsigned FilterIndex() const;         // 1-based
    void SetFilterIndex(unsigned index);  // before DoModal

    void accept() override;

private:
    void onHelp();
    // Under "*.*" every file is listed, also the many without a dot in their name.
    void widenAllFiles(const QString &description);
    // A name typed with an extension stays as typed when the filter changes.
    void keepTypedName();

    int mode_;
    QString filter_;
    QStringList descriptions_;
    QString typed_;  // the name as the user last typed it; empty once a file is picked
};

}  // namespace tavir
