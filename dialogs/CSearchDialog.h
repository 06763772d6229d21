#pragma once
// "Datensatz suchen" (607): one or two search criteria combined with "U&nd" or
// "&Oder". "Suchen" closes with 520 for the window to search; "&Alle markieren"
// marks every hit (522); "Neue Daten&bank" copies every hit into a new, untitled
// database window (1061). The texts come from and go to the history of section
// "Find" in TAVIR.INI.
#include <cstdint>

#include "dialogs/searchHistory.h"
#include "framework/CDialog.h"
#include "store/search.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tavir {

class CTavirDoc;

class CSearchDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int MaxTextLength = 32;
    static constexpr int SearchResult = 520;
    static constexpr int MarkResult = 522;
    static constexpr int NewDatabaseResult = 1061;

    // Works on spec and combination, which must outlive the dialog; doc is the
    // searched window's document, settings the file that keeps the histories.
    CSearchDialog(CTavirDoc &doc, SearchSpec &spec, int16_t &combination, SettingsFile &settings,
                  QWidget *parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange &dx) override;

private:
    struct Criterion {
        QGroupBox *group;
        QLabel *fieldLabel;
        QComboBox *field;
        QLabel *textLabel;
        QComboBox *text;
        QCheckBox *wholeWord;
        QCheckBox *beginsWith;
        QCheckBox *matchCase;
        QCheckBox *negative;
        QString textValue;
    };
    Criterion makeCriterion(int number);
    void initCriterion(Criterion &c, const SearchCriterion &from, TextHistory &history);
    // The dialog's controls into spec_; false when the button must do nothing more.
    bool readDialog();
    void store(const Criterion &c, SearchCriterion &to) const;
    void enableSecond();
    int combinationChosen() const;
    void saveHistories();
    void onSearch();
    void onMarkAll();
    void onNewDatabase();

    CTavirDoc &doc_;
    SearchSpec &spec_;
    int16_t &combination_;
    Criterion first_;
    Criterion second_;
    QRadioButton *combine_[3];
    TextHistory history1_;
    TextHistory history2_;
};

// The text of message id with its "%u" filled with n.
QString FormatCount(unsigned id, unsigned n);

}  // namespace tavir
