#pragma once
// The field choice of the page setup (605, "Datenfeld-Auswahl"): the fields not
// printed on the left, the printed ones on the right, both always in field order;
// entries move between them with the buttons or a double click. OK gives the mask of
// the printed fields and their list text.
#include <cstdint>
#include <vector>

#include "framework/CDialog.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tavir {

class PersonList;

// The labels of the fields whose bit is set in mask, in field order, joined with
// ", "; "- Keine ausgewählt -" when there is none.
QString FieldListText(const PersonList &db, uint32_t mask);

class CPrintFieldsDialog : public CDialog {
    Q_OBJECT
public:
    CPrintFieldsDialog(const PersonList &db, uint32_t mask, QWidget *parent = nullptr);

    uint32_t Mask() const { return mask_; }
    QString Text() const { return text_; }

    QListWidget *Available() const { return available_; }
    QListWidget *Printed() const { return printed_; }
    QPushButton *AddButton() const { return add_; }
    QPushButton *RemoveButton() const { return remove_; }
    QPushButton *AddAllButton() const { return addAll_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void onAdd();
    void onRemove();
    void onAddAll();
    void onDoubleClick(QListWidget *from, QListWidgetItem *item);
    void updateButtons();
    // Moves item into to, before the first entry with a higher field index.
    void moveItem(QListWidget *from, QListWidget *to, QListWidgetItem *item);
    void fill(QListWidget *list, bool printed);

    const PersonList &db_;
    uint32_t mask_;
    QString text_;
    QListWidget *available_;
    QListWidget *printed_;
    QPushButton *add_;
    QPushButton *remove_;
    QPushButton *addAll_;
    QPushButton *ok_;
};

}  // namespace tavir
