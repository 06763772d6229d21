/*
 * Lets the user choose a field, a search text with options and a replacement, and hands them on
 * through the caller's SearchCriterion. The constructor only builds and connects the controls;
 * OnInitDialog fills them from criterion_, the two histories and the field labels of the document.
 * Each action button first runs readDialog, which checks the texts through DoDataExchange and
 * writes everything back into criterion_. Search and replace then just close with a result code,
 * so the caller does the work. Replacing all runs here on the document, while the dialog is still
 * open, and closes it only after a change or a lack of memory.
 */
#include "dialogs/CReplaceDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/CSearchDialog.h"
#include "dialogs/dialogFonts.h"
#include "dialogs/typingLimit.h"
#include "formats/CTavirDoc.h"
#include "framework/AfxMessageBox.h"
#include "framework/CWaitCursor.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/controlIds/searchDialogs.h"
#include "resources/strings/stringTable.h"

namespace tavir {

namespace cr = ctl::replace;

namespace {

// Returns the widget with its own type, so that creating it and giving it its id fit into one
// expression.
template <class W> W *control(W *w, int id)
{
    CDialog::SetControlId(w, id);
    return w;
}

QComboBox *textBox(QWidget *parent, int id)
{
    auto *box = control(new QComboBox(parent), id);
    box->setEditable(true);
    // Enter must not add the typed text to the drop-down list; its entries come from the history
    // alone.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Limits the typing itself; DoDataExchange checks the same length again when the text is read.
    LimitTyping(box->lineEdit(), CReplaceDialog::MaxTextLength);
    return box;
}

QPushButton *button(const char *text, int id, QWidget *parent)
{
    auto *b = control(new QPushButton(QString::fromUtf8(text), parent), id);
    b->setAutoDefault(true);
    return b;
}

}  // namespace

CReplaceDialog::CReplaceDialog(CTavirDoc &doc, SearchCriterion &criterion, SettingsFile &settings, QWidget *parent)
    : CDialog(res::ReplaceDialog, parent),
      doc_(doc),
      criterion_(criterion),
      textHistory_(settings, setting::ReplaceFindText),
      replacementHistory_(settings, setting::ReplaceText)
{
    setWindowTitle(QStringLiteral("Ersetzen"));
    auto *fieldLabel = control(new QLabel(QStringLiteral("&Suchen in:"), this), cr::FieldLabel);
    // The list stays empty here, since the field labels are added in OnInitDialog.
    fields_ = control(new QListWidget(this), cr::FieldList);
    fields_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *textLabel = control(new QLabel(QStringLiteral("Suchen &nach:"), this), cr::TextLabel);
    text_ = textBox(this, cr::Text);
    auto *replacementLabel = control(new QLabel(QStringLiteral("Ersetzen &durch:"), this), cr::ReplacementLabel);
    replacement_ = textBox(this, cr::Replacement);
    fieldLabel->setBuddy(fields_);
    textLabel->setBuddy(text_);
    replacementLabel->setBuddy(replacement_);
    wholeWord_ = control(new QCheckBox(QStringLiteral("Als &Wort"), this), cr::WholeWord);
    beginsWith_ = control(new QCheckBox(QStringLiteral("&Beginnend mit"), this), cr::BeginsWith);
    matchCase_ = control(new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung"), this), cr::MatchCase);
    negative_ = control(new QCheckBox(QStringLiteral("Nega&tivsuche"), this), cr::Negative);

    auto *search = button("Suchen", ctl::FindButton, this);
    search->setDefault(true);
    auto *replace = button("&Ersetzen", ctl::ReplaceButton, this);
    auto *replaceAll = button("&Alle ersetzen", ctl::AllButton, this);
    auto *cancel = button("Abbrechen", ctl::Cancel, this);
    auto *help = button("&Hilfe", ctl::Help, this);
    connect(search, &QPushButton::clicked, this, &CReplaceDialog::onSearch);
    connect(replace, &QPushButton::clicked, this, &CReplaceDialog::onReplace);
    connect(replaceAll, &QPushButton::clicked, this, &CReplaceDialog::onReplaceAll);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    ConnectHelpButton(help);

    auto *grid = new QGridLayout;
    grid->addWidget(fieldLabel, 0, 0);
    grid->addWidget(fields_, 1, 0, 6, 1);
    grid->addWidget(textLabel, 0, 1);
    grid->addWidget(text_, 1, 1);
    grid->addWidget(replacementLabel, 2, 1);
    grid->addWidget(replacement_, 3, 1);
    grid->addWidget(wholeWord_, 4, 1);
    grid->addWidget(beginsWith_, 5, 1);
    grid->addWidget(matchCase_, 6, 1);
    grid->addWidget(negative_, 7, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {search, replace, replaceAll, cancel, help})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    ApplyDialogFonts(this, {text_, replacement_, fields_});
}

// Fills the controls from criterion_. The labels are appended without clearing the list, so this
// may run only once for each dialog object.
bool CReplaceDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    wholeWord_->setChecked(criterion_.options & SEARCH_WHOLEWORD);
    beginsWith_->setChecked(criterion_.options & SEARCH_BEGINSWITH);
    matchCase_->setChecked(criterion_.options & SEARCH_MATCHCASE);
    negative_->setChecked(criterion_.options & SEARCH_NEGATIVE);
    textHistory_.Load(*text_);
    replacementHistory_.Load(*replacement_);
    const PersonList &db = doc_.Database();
    for (int i = 0; i < db.GetFieldCount(); ++i)
        fields_->addItem(FromAnsi(db.GetFieldLabel(i)));
    // The index may come from a database with more fields. With 5 fields the highest valid index
    // is 4, so 5 becomes 0, while -1 passes and leaves no row current.
    if (criterion_.fieldIndex > db.GetFieldCount() - 1)
        criterion_.fieldIndex = 0;
    fields_->setCurrentRow(criterion_.fieldIndex);
    text_->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, typing replaces the last search text at once.
    text_->lineEdit()->selectAll();
    return true;
}

void CReplaceDialog::DoDataExchange(CDataExchange &dx)
{
    // The texts are filled from the histories; only reading checks them.
    if (!dx.SaveAndValidate())
        return;
    DDX_Text(dx, text_->lineEdit(), textValue_);
    DDV_MaxChars(dx, text_->lineEdit(), textValue_, MaxTextLength);
    DDX_Text(dx, replacement_->lineEdit(), replacementValue_);
    DDV_MaxChars(dx, replacement_->lineEdit(), replacementValue_, MaxTextLength);
}

// Copies the controls into criterion_. If UpdateData fails, criterion_ keeps its old content;
// after success it is changed even when the calling button then decides to do nothing.
bool CReplaceDialog::readDialog()
{
    if (!UpdateData(true))
        return false;
    uint16_t options = 0;
    if (wholeWord_->isChecked())
        options |= SEARCH_WHOLEWORD;
    if (beginsWith_->isChecked())
        options |= SEARCH_BEGINSWITH;
    if (matchCase_->isChecked())
        options |= SEARCH_MATCHCASE;
    if (negative_->isChecked())
        options |= SEARCH_NEGATIVE;
    criterion_.options = options;
    const QList<QListWidgetItem *> chosen = fields_->selectedItems();
    // The row equals the field index because the labels were added in field order. Without a
    // selection it is -1, which the button handlers test for.
    criterion_.fieldIndex = static_cast<int16_t>(chosen.isEmpty() ? -1 : fields_->row(chosen.front()));
    // The criterion holds ANSI texts, while the histories are saved from the QString values.
    criterion_.text = ToAnsi(textValue_);
    criterion_.replacement = ToAnsi(replacementValue_);
    return true;
}

void CReplaceDialog::saveHistories()
{
    textHistory_.Save(textValue_);
    replacementHistory_.Save(replacementValue_);
}

void CReplaceDialog::onSearch()
{
    if (!readDialog())
        return;
    saveHistories();
    // Without a chosen field there is nothing to search, so the dialog ends as if cancelled; the
    // texts are already in the histories by then.
    EndDialog(criterion_.fieldIndex == -1 ? IDCANCEL : SearchResult);
}

void CReplaceDialog::onReplace()
{
    // Replacing a text by itself would change nothing, so the dialog just stays open. The
    // comparison is exact: "abc" and "ABC" count as different.
    if (!readDialog() || criterion_.text == criterion_.replacement)
        return;
    saveHistories();
    EndDialog(criterion_.fieldIndex == -1 ? IDCANCEL : ReplaceResult);
}

// Does the replacing itself instead of leaving it to the caller. Without a field it returns with
// the dialog still open, where onReplace would close it.
void CReplaceDialog::onReplaceAll()
{
    if (!readDialog() || criterion_.text == criterion_.replacement || criterion_.fieldIndex == -1)
        return;
    // The result is declared outside the block so that it outlives the wait cursor, which must be
    // gone before a message box appears.
    EditResult replaced;
    {
        CWaitCursor wait;
        replaced = doc_.ReplaceAll(criterion_);
    }
    // Without memory the document has reported it already.
    if (replaced.outOfMemory) {
        EndDialog(IDCANCEL);
        return;
    }
    const unsigned n = replaced.changed;
    // With no hit the dialog stays open for another try, and the texts do not enter the histories.
    if (n == 0) {
        AfxMessageBox(ids::NoFurtherEntry, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // One replacement has a message of its own; from 2 on the number is put into the text of the
    // other.
    AfxMessageBox(n == 1 ? LoadQString(ids::ReplacedOne) : FormatCount(ids::ReplacedCount, n),
                  MB_OK | MB_ICONINFORMATION);
    saveHistories();
    EndDialog(ReplaceAllResult);
}

}  // namespace tavir
