#pragma once
// "Ersetzen" (608): a field, a search text with its options and a replacement.
// "Suchen" closes with 520 for the window to find the next hit, "&Ersetzen" with
// 521 for it to replace in the current record and move on; "&Alle ersetzen"
// replaces in every matching record at once (522). The texts come from and go to
// the histories of section "Replace" in TAVIR.INI.
#include "dialogs/searchHistory.h"
#include "framework/CDialog.h"
#include "store/search.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace tavir {

class CTavirDoc;

class CReplaceDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int MaxTextLength = 32;
    static constexpr int SearchResult = 520;
    static constexpr int ReplaceResult = 521;
    static constexpr int ReplaceAllResult = 522;

    // Works on criterion, which must outlive the dialog; doc is the window's
    // document, settings the file that keeps the histories.
    CReplaceDialog(CTavirDoc &doc, SearchCriterion &criterion, SettingsFile &settings, QWidget *parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange &dx) override;

private:
    bool readDialog();
    void saveHistories();
    void onSearch();
    void onReplace();
    void onReplaceAll();

    CTavirDoc &doc_;
    SearchCriterion &criterion_;
    QListWidget *fields_;
    QComboBox *text_;
    QComboBox *replacement_;
    QCheckBox *wholeWord_;
    QCheckBox *beginsWith_;
    QCheckBox *matchCase_;
    QCheckBox *negative_;
    QString textValue_;
    QString replacementValue_;
    TextHistory textHistory_;
    TextHistory replacementHistory_;
};

}  // namespace tavir
