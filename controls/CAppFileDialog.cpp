/*
 * Adapts Qt's own file dialog to filter strings of the form "desc|pattern||", 1-based filter
 * numbers and the program's help and German formats. The constructor turns the filter string into
 * descriptions_, whose positions match the pairs FilterPairs returns; the other methods rely on
 * that match to get from the selected description to its pattern. Qt's inner widgets are found by
 * object name and each lookup is tested, so a missing widget costs only its own feature. typed_
 * remembers what the user typed until a file is picked from the list, and accept completes the
 * name before Qt sees it.
 */
#include "controls/CAppFileDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "framework/AfxMessageBox.h"
#include "framework/CWinApp.h"
#include "resources/controlIds/CommonDialogs.h"
#include "framework/logFont.h"

namespace tavir {
namespace {

constexpr unsigned long InsertHelpContext = 120;

// Description and pattern pairs of "desc|pattern|desc|pattern||".
QList<QPair<QString, QString>> FilterPairs(const QString &filter)
{
    QList<QPair<QString, QString>> pairs;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // "Text|*.txt|Alle|*.*||" splits into six parts, the last two empty: two pairs are taken, then
    // the empty description ends the loop. A last description without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        pairs.append({parts[i], parts[i + 1]});
    }
    return pairs;
}

// The file list's sizes and dates in the program's German locale: the file
// system model formats them in the system's locale, which may be any.
class GermanFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the displayed text of these two columns is replaced; other roles and columns, and
        // the size of a folder, fall through to the base class.
        if (role == Qt::DisplayRole && (index.column() == SizeColumn || index.column() == DateColumn)) {
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
                const QModelIndex source = mapToSource(index);
                const QLocale german;  // the default locale: German
                if (index.column() == DateColumn)
                    return german.toString(files->lastModified(source), QLocale::ShortFormat);
                if (!files->isDir(source))
                    return german.formattedDataSize(files->size(source));
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
    // Column numbers of QFileSystemModel: name, size, type, date modified, counted from 0.
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;
};

}  // namespace

QString ExtensionOfFilter(const QString &filter, int index)
{
    const auto pairs = FilterPairs(filter);
    if (index < 1 || index > pairs.size())
        return QString();
    // The index counts from 1, and mid(2) cuts off the leading "*.": "*.txt" gives "txt", and
    // "*.*" gives "*".
    return pairs[index - 1].second.mid(2);
}

CAppFileDialog::CAppFileDialog(int mode, const QString &defaultExtension, const QString &fileName, unsigned flags,
                               const QString &filter, QWidget *parent)
    : QFileDialog(parent), mode_(mode), filter_(filter)
{
    // The lookups of inner widgets below need Qt's own dialog; a native one would not have them.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(mode != 0 ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (mode != 0)
        setFileMode((flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    else
        setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(QString());  // the extension rule below does this job
    Q_UNUSED(defaultExtension);
    // Qt reads the patterns from the parentheses, so "Text" with "*.txt" becomes "Text (*.txt)". A
    // description that already has a parenthesis is taken as it is.
    for (const auto &[desc, pattern] : FilterPairs(filter))
        descriptions_ << (desc.contains(QLatin1Char('(')) ? desc
                                                          : desc + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    setNameFilters(descriptions_);
    connect(this, &QFileDialog::filterSelected, this, &CAppFileDialog::widenAllFiles);
    // filterSelected reports only later choices by the user, so the filter selected at the start
    // is handled by hand.
    widenAllFiles(selectedNameFilter());
    if (!fileName.isEmpty())
        selectFile(fileName);

    const QFont stock = FontFromLogFont(StockVarFont());
    if (auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        edit->setProperty("controlId", ctl::common::FileName);
        edit->setFont(stock);
        // textEdited is sent for the user's typing but not for setText, so names the program puts
        // in the box never reach typed_.
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) { typed_ = text; });
    }
    // Choosing a filter in the save dialog puts its extension on the name in the
    // box; a name the user typed with an extension of its own keeps it. Picking a
    // file from the list ends the typed name.
    connect(this, &QFileDialog::currentChanged, this, [this] { typed_.clear(); });
    connect(this, &QFileDialog::filterSelected, this, &CAppFileDialog::keepTypedName);
    if (auto *types = findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
        types->setProperty("controlId", ctl::common::FileTypes);
        types->setFont(stock);
    }
    if (auto *look = findChild<QComboBox *>(QStringLiteral("lookInCombo"))) {
        look->setProperty("controlId", ctl::common::LookIn);
        look->setFont(stock);
    }
    // Set before the header is arranged, because the loop below counts the columns of the model
    // then in the view. The dialog is the proxy's parent and deletes it.
    setProxyModel(new GermanFileColumns(this));
    // The details take the width their content needs; the name takes the rest.
    if (auto *tree = findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        tree->setFont(stock);
    }
    if (auto *list = findChild<QWidget *>(QStringLiteral("listView"))) {
        list->setProperty("controlId", ctl::common::FileList);
        list->setFont(stock);
    }
    if (auto *box = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))) {
        QPushButton *help = box->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
        help->setProperty("controlId", ctl::common::Help);
        connect(help, &QPushButton::clicked, this, [this] { onHelp(); });
        // F1 opens the same topic, as in every dialog of the program.
        connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, help, &QPushButton::click);
    }
    // Mode -2 has a fixed topic, mode 0 gets the save topic and other modes the open topic. onHelp
    // reads the property at the click, so a value set later takes effect.
    setProperty("helpContext", qulonglong(mode == -2 ? InsertHelpContext
                                                     : HelpResourceBase + (mode != 0 ? ctl::common::OpenDialog
                                                                                     : ctl::common::SaveDialog)));
}

int CAppFileDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

QString CAppFileDialog::GetPathName() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

unsigned CAppFileDialog::FilterIndex() const
{
    const int i = int(descriptions_.indexOf(selectedNameFilter()));
    // Counts from 1 as ExtensionOfFilter does: the second description, at position 1, gives 2. An
    // unknown description gives 1.
    return i < 0 ? 1 : unsigned(i + 1);
}

void CAppFileDialog::SetFilterIndex(unsigned index)
{
    if (index >= 1 && int(index) <= descriptions_.size()) {
        selectNameFilter(descriptions_[int(index) - 1]);
        // Selecting a filter from code does not send filterSelected, so the widening is called
        // directly. An index out of range changes nothing.
        widenAllFiles(descriptions_[int(index) - 1]);
    }
}

void CAppFileDialog::widenAllFiles(const QString &description)
{
    const int i = int(descriptions_.indexOf(description));
    const auto pairs = FilterPairs(filter_);
    // Qt's "*.*" matches only names with a dot and would hide a file such as README, so that one
    // pattern is replaced by "*" in the model. Other filters stay as Qt set them.
    if (i < 0 || i >= pairs.size() || pairs[i].second != QStringLiteral("*.*"))
        return;
    if (auto *model = findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model")))
        model->setNameFilters({QStringLiteral("*")});
}

void CAppFileDialog::keepTypedName()
{
    auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // With "list.csv" typed, choosing "*.txt" must not leave "list.txt" in the box, so the typed
    // name is put back. "a.b/list" has its dot in the folder only and does not count as having an
    // extension.
    if (!edit || typed_.isEmpty() || !typed_.mid(typed_.lastIndexOf(QLatin1Char('/')) + 1).contains(QLatin1Char('.')))
        return;
    if (edit->text() != typed_)
        edit->setText(typed_);
}

void CAppFileDialog::accept()
{
    auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const int selected = int(descriptions_.indexOf(selectedNameFilter()));
    if (edit && selected >= 0) {
        QString name = edit->text();
        if (name.isEmpty())
            return;
        // Only the file's own name counts: folders such as ~/.local or a.b/ have dots too.
        if (!name.mid(name.lastIndexOf(QLatin1Char('/')) + 1).contains(QLatin1Char('.'))) {
            // "list" under "*.txt" becomes "list.txt". Under "*.*" it becomes "list.*", which the
            // wildcard test below then treats as a pattern, so this has to come before that test.
            name += QLatin1Char('.') + ExtensionOfFilter(filter_, selected + 1);
            // QFileDialog::accept takes the name from the box, so the completed name has to be
            // written back.
            edit->setText(name);
        }
        if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
            // A name with wildcards lists the matching files instead of choosing one.
            if (auto *model = findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model")))
                model->setNameFilters({name});
            // Returning without the base call keeps the dialog open, as for an empty name above.
            return;
        }
    }
    QFileDialog::accept();
}

void CAppFileDialog::onHelp()
{
    if (CWinApp *app = AfxGetApp())
        app->WinHelp(HELP_CONTEXT, property("helpContext").toULongLong());
}

}  // namespace tavir
