/*
 * Collects one or two search criteria and their combination into the caller's SearchSpec, then
 * searches, marks or copies. makeCriterion builds the same set of controls twice, and OnInitDialog
 * fills both sets from spec_, the histories and the field labels. Each action button goes through
 * readDialog, which writes to spec_ and combination_ only after all its checks have passed. A
 * plain search just closes with a result code for the caller, while marking and copying run on the
 * document before the dialog closes. FormatCount, which builds the messages with a number, also
 * serves the replace dialog.
 */
#include "dialogs/CSearchDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/dialogFonts.h"
#include "dialogs/typingLimit.h"
#include "formats/CTavirDoc.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CWaitCursor.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/controlIds/searchDialogs.h"
#include "resources/strings/stringTable.h"

namespace tavir {

namespace cs = ctl::search;

// Replaces only the first "%u", which is two characters long: with n = 12, "%u" becomes "12". A
// message without it comes back without the number, and the result is cut to 255 characters.
QString FormatCount(unsigned id, unsigned n)
{
    QString text = LoadQString(id);
    const int at = int(text.indexOf(QLatin1String("%u")));
    if (at >= 0)
        text.replace(at, 2, QString::number(n));
    return text.left(255);
}

namespace {

QCheckBox *checkBox(const char *text, int id, QWidget *parent)
{
    auto *b = new QCheckBox(QString::fromUtf8(text), parent);
    CDialog::SetControlId(b, id);
    return b;
}

QPushButton *button(const char *text, int id, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    CDialog::SetControlId(b, id);
    b->setAutoDefault(true);
    return b;
}

// Builds the option bits from the four boxes, the reverse of what initCriterion does with them; a
// new option needs a line in both.
uint16_t optionsOf(const QCheckBox *wholeWord, const QCheckBox *beginsWith, const QCheckBox *matchCase,
                   const QCheckBox *negative)
{
    uint16_t o = 0;
    if (wholeWord->isChecked())
        o |= SEARCH_WHOLEWORD;
    if (beginsWith->isChecked())
        o |= SEARCH_BEGINSWITH;
    if (matchCase->isChecked())
        o |= SEARCH_MATCHCASE;
    if (negative->isChecked())
        o |= SEARCH_NEGATIVE;
    return o;
}

}  // namespace

// Builds one group of controls; 1 gives the first and any other number the second. The two sets
// differ in their ids and in their mnemonics, because both are in the same window and a shared Alt
// key would be ambiguous: Alt+D leads to the first field box, Alt+F to the second. The returned
// struct holds plain pointers; the widgets belong to their Qt parents.
CSearchDialog::Criterion CSearchDialog::makeCriterion(int number)
{
    const bool one = number == 1;
    Criterion c{};
    c.group = new QGroupBox(QString::fromUtf8(one ? " 1. Suchkriterium " : " 2. Suchkriterium "), this);
    SetControlId(c.group, one ? cs::Group1 : cs::Group2);
    c.fieldLabel = new QLabel(QString::fromUtf8(one ? "&Datenfeld:" : "Daten&feld:"), c.group);
    SetControlId(c.fieldLabel, one ? cs::FieldLabel1 : cs::FieldLabel2);
    c.field = new QComboBox(c.group);
    SetControlId(c.field, one ? cs::Field1 : cs::Field2);
    c.textLabel = new QLabel(QString::fromUtf8(one ? "&Suchtext:" : "S&uchtext:"), c.group);
    SetControlId(c.textLabel, one ? cs::TextLabel1 : cs::TextLabel2);
    c.text = new QComboBox(c.group);
    c.text->setEditable(true);
    // Enter must not add the typed text to the list, which is filled from the history.
    c.text->setInsertPolicy(QComboBox::NoInsert);
    SetControlId(c.text, one ? cs::Text1 : cs::Text2);
    LimitTyping(c.text->lineEdit(), MaxTextLength);
    c.fieldLabel->setBuddy(c.field);
    c.textLabel->setBuddy(c.text);
    c.wholeWord = checkBox(one ? "Als &Wort" : "A&ls Wort", one ? cs::WholeWord1 : cs::WholeWord2, c.group);
    c.beginsWith =
        checkBox(one ? "Beginnend &mit" : "Beginnend m&it", one ? cs::BeginsWith1 : cs::BeginsWith2, c.group);
    c.matchCase = checkBox(one ? "&Groß-/Kleinschreibung" : "Gro&ß-/Kleinschreibung",
                           one ? cs::MatchCase1 : cs::MatchCase2, c.group);
    c.negative = checkBox(one ? "Nega&tiv-Suche" : "N&egativ-Suche", one ? cs::Negative1 : cs::Negative2, c.group);

    auto *grid = new QGridLayout(c.group);
    grid->addWidget(c.fieldLabel, 0, 0);
    grid->addWidget(c.field, 0, 1);
    grid->addWidget(c.textLabel, 1, 0);
    grid->addWidget(c.text, 1, 1);
    grid->addWidget(c.wholeWord, 2, 0);
    grid->addWidget(c.beginsWith, 2, 1);
    grid->addWidget(c.matchCase, 3, 0);
    grid->addWidget(c.negative, 3, 1);
    grid->setColumnStretch(1, 1);
    return c;
}

CSearchDialog::CSearchDialog(CTavirDoc &doc, SearchSpec &spec, int16_t &combination, SettingsFile &settings,
                             QWidget *parent)
    : CDialog(res::SearchDialog, parent),
      doc_(doc),
      spec_(spec),
      combination_(combination),
      history1_(settings, setting::FindText1),
      history2_(settings, setting::FindText2)
{
    setWindowTitle(QStringLiteral("Datensatz suchen"));
    // The first group, the radio buttons and the second group are created in reading order, as Qt
    // walks Tab in the order of creation unless told otherwise.
    first_ = makeCriterion(1);
    auto *combine = new QGroupBox(QStringLiteral(" Verknüpfung "), this);
    SetControlId(combine, cs::CombineGroup);
    const char *names[3] = {"&Keine", "U&nd", "&Oder"};
    // The position in both arrays is the combination value that combinationChosen returns, so
    // names and ids must keep the same order.
    const int ids[3] = {cs::CombineNone, cs::CombineAnd, cs::CombineOr};
    auto *radios = new QHBoxLayout(combine);
    for (int i = 0; i < 3; ++i) {
        combine_[i] = new QRadioButton(QString::fromUtf8(names[i]), combine);
        SetControlId(combine_[i], ids[i]);
        radios->addWidget(combine_[i]);
        // clicked is emitted for the user's choice but not for setChecked, which is why
        // OnInitDialog has to call enableSecond itself.
        connect(combine_[i], &QRadioButton::clicked, this, [this] { enableSecond(); });
    }
    second_ = makeCriterion(2);

    auto *search = button("Suchen", ctl::FindButton, this);
    search->setDefault(true);
    auto *markAll = button("&Alle markieren", ctl::AllButton, this);
    auto *newDatabase = button("Neue Daten&bank", cs::NewDatabase, this);
    auto *cancel = button("Abbrechen", ctl::Cancel, this);
    auto *help = button("&Hilfe", ctl::Help, this);
    connect(search, &QPushButton::clicked, this, &CSearchDialog::onSearch);
    connect(markAll, &QPushButton::clicked, this, &CSearchDialog::onMarkAll);
    connect(newDatabase, &QPushButton::clicked, this, &CSearchDialog::onNewDatabase);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    ConnectHelpButton(help);

    auto *left = new QVBoxLayout;
    left->addWidget(first_.group);
    left->addWidget(combine);
    left->addWidget(second_.group);
    auto *right = new QVBoxLayout;
    for (QPushButton *b : {search, markAll, newDatabase, cancel, help})
        right->addWidget(b);
    right->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    ApplyDialogFonts(this, {first_.field, first_.text, second_.field, second_.text});
}

// Fills one set of controls but leaves the choice of the field to the caller, which first has to
// check the index against the number of entries added here. The entries are appended, so a second
// call would double them.
void CSearchDialog::initCriterion(Criterion &c, const SearchCriterion &from, TextHistory &history)
{
    c.wholeWord->setChecked(from.options & SEARCH_WHOLEWORD);
    c.beginsWith->setChecked(from.options & SEARCH_BEGINSWITH);
    c.matchCase->setChecked(from.options & SEARCH_MATCHCASE);
    c.negative->setChecked(from.options & SEARCH_NEGATIVE);
    history.Load(*c.text);
    for (int i = 0; i < doc_.Database().GetFieldCount(); ++i)
        c.field->addItem(FromAnsi(doc_.Database().GetFieldLabel(i)));
}

bool CSearchDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    initCriterion(first_, spec_.first, history1_);
    // An index beyond the last field falls back to the first: with 4 fields the last index is 3,
    // so 6 becomes 0. The correction goes into the caller's spec_ as well. An index of -1 is kept
    // and leaves the box without a choice.
    if (spec_.first.fieldIndex > first_.field->count() - 1)
        spec_.first.fieldIndex = 0;
    first_.field->setCurrentIndex(spec_.first.fieldIndex);
    initCriterion(second_, spec_.second, history2_);
    if (spec_.second.fieldIndex > second_.field->count() - 1)
        spec_.second.fieldIndex = 0;
    second_.field->setCurrentIndex(spec_.second.fieldIndex);
    // The value is used as an array index in the next step, so anything outside 0 to 2 has to
    // become 0 first.
    const int combination = combination_ >= 0 && combination_ <= 2 ? combination_ : 0;
    combine_[combination]->setChecked(true);
    enableSecond();
    first_.text->setFocus(Qt::OtherFocusReason);
    first_.text->lineEdit()->selectAll();
    return true;
}

void CSearchDialog::DoDataExchange(CDataExchange &dx)
{
    // The texts are filled from the histories; only reading checks them.
    if (!dx.SaveAndValidate())
        return;
    // The second text is read and checked too, even while its controls are disabled.
    for (Criterion *c : {&first_, &second_}) {
        DDX_Text(dx, c->text->lineEdit(), c->textValue);
        DDV_MaxChars(dx, c->text->lineEdit(), c->textValue, MaxTextLength);
    }
}

int CSearchDialog::combinationChosen() const
{
    for (int i = 0; i < 3; ++i)
        if (combine_[i]->isChecked())
            return i;
    // Reached only if no button is checked; this counts as the first choice.
    return 0;
}

// Disabling keeps the contents, so the second criterion is back unchanged when the user picks a
// combination again.
void CSearchDialog::enableSecond()
{
    const bool on = combinationChosen() != COMBINE_NONE;
    for (QWidget *w : std::initializer_list<QWidget *>{second_.field, second_.text, second_.wholeWord,
                                                       second_.beginsWith, second_.matchCase, second_.negative,
                                                       second_.fieldLabel, second_.textLabel, second_.group})
        w->setEnabled(on);
}

// Takes the text from textValue and not from the box, so DoDataExchange must have read it before.
void CSearchDialog::store(const Criterion &c, SearchCriterion &to) const
{
    to.fieldIndex = static_cast<int16_t>(c.field->currentIndex());
    to.text = ToAnsi(c.textValue);
    to.options = optionsOf(c.wholeWord, c.beginsWith, c.matchCase, c.negative);
}

// Copies the dialog into spec_ and combination_. Each failing check returns before the first
// write, so the caller's values stay whole and the dialog stays open.
bool CSearchDialog::readDialog()
{
    if (!UpdateData(true))
        return false;
    const int combination = combinationChosen();
    // The first text is required, the second only with COMBINE_AND. With any other choice an empty
    // second text passes.
    if (first_.textValue.isEmpty() || (combination == COMBINE_AND && second_.textValue.isEmpty()))
        return false;
    combination_ = static_cast<int16_t>(combination);
    store(first_, spec_.first);
    // The second criterion is stored even when it is not combined, so it reappears when the dialog
    // is next opened with the same spec.
    store(second_, spec_.second);
    return true;
}

void CSearchDialog::saveHistories()
{
    history1_.Save(first_.textValue);
    history2_.Save(second_.textValue);
}

void CSearchDialog::onSearch()
{
    if (!readDialog())
        return;
    saveHistories();
    // Without a field for the first criterion there is nothing to search for, and the dialog ends
    // as if cancelled.
    EndDialog(spec_.first.fieldIndex == -1 ? IDCANCEL : SearchResult);
}

void CSearchDialog::onMarkAll()
{
    if (!readDialog() || spec_.first.fieldIndex == -1)
        return;
    // Kept outside the block, which ends the wait cursor before a message box appears.
    EditResult marked;
    {
        CWaitCursor wait;
        marked = doc_.MarkMatches(spec_, combination_);
    }
    // Without memory the document has reported it already.
    if (marked.outOfMemory) {
        EndDialog(IDCANCEL);
        return;
    }
    const unsigned n = marked.changed;
    // No hit closes the dialog as cancelled and leaves the texts out of the histories; the replace
    // dialog stays open in the same case.
    if (n == 0) {
        AfxMessageBox(ids::NoFurtherEntry, MB_OK | MB_ICONINFORMATION);
        EndDialog(IDCANCEL);
        return;
    }
    AfxMessageBox(n == 1 ? LoadQString(ids::MarkedOne) : FormatCount(ids::MarkedCount, n), MB_OK | MB_ICONINFORMATION);
    saveHistories();
    EndDialog(MarkResult);
}

void CSearchDialog::onNewDatabase()
{
    if (!readDialog() || spec_.first.fieldIndex == -1)
        return;
    CWinApp *app = AfxGetApp();
    // std::nullopt stands for no file name, so the template makes a new document. Without an
    // application or a template the target is null, just as when opening fails.
    CDocHost *target = app && app->DocTemplate() ? app->DocTemplate()->OpenDocumentFile(std::nullopt) : nullptr;
    // Without a new document nothing can be copied; the template has said why.
    if (!target)
        return;
    EditResult copied;
    {
        CWaitCursor wait;
        // The matches are read from this dialog's document and written to the one just opened, so
        // the target has to exist before the search starts.
        copied = doc_.CopyMatchesTo(target->Document(), spec_, combination_);
    }
    if (copied.outOfMemory) {
        EndDialog(IDCANCEL);
        return;
    }
    const unsigned n = copied.changed;
    if (n == 0) {
        AfxMessageBox(ids::NoFurtherEntry, MB_OK | MB_ICONINFORMATION);
        EndDialog(IDCANCEL);
        return;
    }
    AfxMessageBox(n == 1 ? LoadQString(ids::CopiedOne) : FormatCount(ids::CopiedCount, n), MB_OK | MB_ICONINFORMATION);
    // The texts are saved only after at least one record was copied.
    saveHistories();
    EndDialog(NewDatabaseResult);
}

}  // namespace tavir
