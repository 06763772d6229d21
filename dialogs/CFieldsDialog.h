#pragma once
// The field definition dialog (606, "Datenfelder festlegen"): rename the selected
// field, insert a new field after it, delete it. Every change goes into the
// database at once, records included; there is no Cancel.
#include "framework/CDialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavir {

class PersonList;

class CFieldsDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int MaxNameLength = 255;

    CFieldsDialog(PersonList &database, QWidget *parent = nullptr);

    QString fieldNameText;  // the name box

    QLineEdit *NameBox() const { return nameBox_; }
    QListWidget *FieldList() const { return list_; }
    QPushButton *RenameButton() const { return rename_; }
    QPushButton *InsertButton() const { return insert_; }
    QPushButton *DeleteButton() const { return delete_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange &dx) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void onSelect();
    void onRename();
    void onInsert();
    void onDelete();
    void updateButtons();
    void showName(const QString &name);
    // Reads the name box through the length check; false when it refused the text.
    bool readName();

    PersonList &db_;
    QLineEdit *nameBox_;
    QListWidget *list_;
    QPushButton *rename_;
    QPushButton *insert_;
    QPushButton *delete_;
    QPushButton *ok_;
    QPushButton *help_;
};

}  // namespace tavir
