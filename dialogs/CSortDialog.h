#pragma once
// "Sortieren" (610): up to three sort fields, each ascending or descending. A key
// is switched off by choosing a field that an earlier key already uses; on OK the
// keys in use close up to the front.
#include "framework/CDialog.h"
#include "store/SortKey.h"

class QListWidget;
class QRadioButton;

namespace tavir {

class PersonList;

class CSortDialog : public CDialog {
    Q_OBJECT
public:
    // Edits keys (which must outlive the dialog) for the fields of list.
    CSortDialog(SortKeys &keys, const PersonList &list, QWidget *parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    SortKeys &keys_;
    const PersonList &list_;
    QListWidget *lists_[SortKeyCount];
    QRadioButton *ascending_[SortKeyCount];
    QRadioButton *descending_[SortKeyCount];
};

// Closes gaps among keys: a used key moves up into an unused one before it, its
// own place becoming unused, until the used keys lead.
void CloseSortKeyGaps(SortKeys &keys);

}  // namespace tavir
