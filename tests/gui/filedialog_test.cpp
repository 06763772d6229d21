// The program's file dialog: the extension a name without a dot receives (from the
// filter text, and through the dialog's OK with real typing), the filter index in
// and out, and the help topic of each mode.
#include "guiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QHeaderView>
#include <QTreeView>

#include "controls/CAppFileDialog.h"
#include "framework/CWinApp.h"
#include "framework/translations.h"
#include "resources/strings/stringTable.h"

using namespace tavir;
using namespace tavir::test;

namespace {

// Read once at program start and shared by the data rows and the dialogs, so the filter numbers in
// the rows refer to the same texts the dialogs get.
const QString OpenFilter = LoadQString(303);
const QString SaveFilter = LoadQString(309);

using HelpRecorder = HelpRecording<CWinApp>;

}  // namespace

class FileDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each data row as well, so a row does not work in the FreshConfig
    // object of the row before it.
    void init() { config_ = std::make_unique<FreshConfig>(); }
    // Runs after a failed row too, so the configuration is released before the next init builds
    // another.
    void cleanup() { config_.reset(); }
    void extensionOfFilter_data();
    void extensionOfFilter();
    void okAppliesExtensionRule_data();
    void okAppliesExtensionRule();
    void emptyNameKeepsDialogOpen();
    void detailsAreGermanAndNotClipped();
    void typedExtensionWinsOverTheFilter_data();
    void typedExtensionWinsOverTheFilter();
    void filterIndexGoesInAndOut();
    void allFilesListsNamesWithoutDot_data();
    void allFilesListsNamesWithoutDot();
    void helpButtonShowsTopicOfMode_data();
    void helpButtonShowsTopicOfMode();

private:
    std::unique_ptr<FreshConfig> config_;
};

void FileDialogTest::extensionOfFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("extension");
    // Filter numbers count from 1, so 1 names the first type. The combo box counts from 0, which
    // is why other tests subtract one.
    QTest::newRow("open, first") << OpenFilter << 1 << "tvx";
    QTest::newRow("open, dBASE") << OpenFilter << 2 << "dbf";
    // The all-files type yields "*" as its extension. It is not treated as having none, and this
    // is what later turns a name without a dot into a pattern.
    QTest::newRow("open, all files") << OpenFilter << 4 << "*";
    QTest::newRow("save, version 1") << SaveFilter << 2 << "tvx";
    QTest::newRow("save, merge data") << SaveFilter << 5 << "txt";
    // The save text has six types, so 7 is the first number past the end and gives an empty
    // extension, not an error.
    QTest::newRow("past the end") << SaveFilter << 7 << "";
    // UTF-8 text comes after every type of the table, whose indices stay.
    QTest::newRow("save with UTF-8, all files") << FileFilterWithUtf8Text(309) << 6 << "*";
    // The added type takes number 7, which is past the end in the plain save text. In the open
    // text, with four types, it takes number 5.
    QTest::newRow("save with UTF-8, its own") << FileFilterWithUtf8Text(309) << 7 << "csv";
    QTest::newRow("open with UTF-8, dBASE") << FileFilterWithUtf8Text(303) << 2 << "dbf";
    QTest::newRow("open with UTF-8, its own") << FileFilterWithUtf8Text(303) << 5 << "csv";
    QTest::newRow("past the end with UTF-8") << FileFilterWithUtf8Text(309) << 8 << "";
}

void FileDialogTest::extensionOfFilter()
{
    QFETCH(QString, filter);
    QFETCH(int, index);
    QFETCH(QString, extension);
    QCOMPARE(ExtensionOfFilter(filter, index), extension);
}

void FileDialogTest::okAppliesExtensionRule_data()
{
    QTest::addColumn<int>("mode");
    // Numbered from 1 as in SetFilterIndex: in the save text 3 is dBASE, in the open text 4 is all
    // files.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");  // empty: the dialog stays open
    QTest::newRow("save, no dot, first filter") << 0 << 1 << "kunden"
                                                << "kunden.tvx";
    QTest::newRow("save, no dot, dBASE") << 0 << 3 << "kunden"
                                         << "kunden.dbf";
    // A name that brings its own extension keeps it, although the chosen filter would give "tvx".
    QTest::newRow("save, dot kept") << 0 << 1 << "kunden.sdf"
                                    << "kunden.sdf";
    // A typed name that starts with '/' is a full path inside the test's folder.
    QTest::newRow("save, dot only in the folder") << 0 << 1 << "/alt.v2/kunden"
                                                  << "alt.v2/kunden.tvx";
    QTest::newRow("open, no dot, first filter") << 1 << 1 << "adressen"
                                                << "adressen.tvx";
    // Adding "*" to "adressen" makes "adressen.*", which is a pattern and not a file, so OK must
    // not close the dialog.
    QTest::newRow("open, all files makes a pattern") << 1 << 4 << "adressen"
                                                     << "";
}

void FileDialogTest::okAppliesExtensionRule()
{
    QFETCH(int, mode);
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    const QString folder = config_->dir.path();
    if (typed.startsWith('/')) {
        // The leading '/' marks a path inside the test folder. For "/alt.v2/kunden", section()
        // drops the last part and leaves the folder ending in "alt.v2", which must exist because
        // save mode asks for an existing path.
        typed = folder + typed;
        QVERIFY(QDir().mkpath(typed.section('/', 0, -2)));
    }
    // Open mode needs the file to exist.
    if (mode != 0 && !chosen.isEmpty())
        WriteDatabase(folder + '/' + chosen, {"Name"}, 0);
    CAppFileDialog d(mode, "tvx", QString(), mode ? OFN_FILEMUSTEXIST | OFN_HIDEREADONLY : OFN_PATHMUSTEXIST,
                     mode ? OpenFilter : SaveFilter);
    d.setDirectory(folder);
    d.SetFilterIndex(unsigned(filter));
    d.show();
    QSignalSpy accepted(&d, &QDialog::accepted);
    // "fileNameEdit" is the object name Qt gives the name box in its own widget dialog. With a
    // native dialog there would be no such child, and the check below would stop the test.
    auto *edit = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->property("controlId").toInt(), 1152);
    edit->setFocus();
    if (typed.startsWith('/'))
        edit->setText(typed);  // typed, a path would open the completer's list, which takes the Return
    else
        QTest::keyClicks(edit, typed);
    // Return in the name box takes the user's route through OK, where the extension is added.
    QTest::keyClick(edit, Qt::Key_Return);
    if (chosen.isEmpty()) {
        QCOMPARE(accepted.count(), 0);
        QVERIFY(d.isVisible());
        // The pattern is left in the name box, here "adressen.*", so the user sees what the list
        // is now narrowed to.
        QCOMPARE(edit->text(), typed + ".*");
    } else {
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(d.GetPathName(), folder + '/' + chosen);
        // The filter chosen before OK must come back unchanged, since the caller may need it to
        // tell types apart that share an extension, such as the first two save types.
        QCOMPARE(int(d.FilterIndex()), filter);
    }
}

void FileDialogTest::typedExtensionWinsOverTheFilter_data()
{
    QTest::addColumn<QString>("steps");  // "t:text" types, "f:n" chooses filter n with the keyboard
    QTest::addColumn<QString>("chosen");
    // Filter 2 would give "tvx", but the extension was typed, so a later choice in the type list
    // does not replace it.
    QTest::newRow("typed, then filter") << "t:ext.sdf f:2"
                                        << "ext.sdf";
    QTest::newRow("filter, then typed") << "f:4 t:ext.sdf"
                                        << "ext.sdf";
    QTest::newRow("typed, filter, filter") << "t:ext.sdf f:3 f:2"
                                           << "ext.sdf";
    // Without a dot nothing has been fixed by typing, so the filter chosen last supplies the
    // extension, here number 3 with "dbf".
    QTest::newRow("typed without dot, then filter") << "t:ext f:3"
                                                    << "ext.dbf";
    // The proposed name "Unbenannt.tvx" was not typed, so its extension is exchanged when the
    // filter changes.
    QTest::newRow("proposal follows the filter") << "f:4"
                                                 << "Unbenannt.sdf";
    // The second typing step adds to the text: "ext.sdf" and "x" make "ext.sdfx". That still
    // counts as a typed extension, so filter 3 leaves it alone.
    QTest::newRow("retyped after a filter") << "t:ext.sdf f:1 t:x f:3"
                                            << "ext.sdfx";
}

// With real keys: typing into the name box, choosing a filter in the type list,
// Return. A typed extension wins whatever the order.
void FileDialogTest::typedExtensionWinsOverTheFilter()
{
    QFETCH(QString, steps);
    QFETCH(QString, chosen);
    const QString folder = config_->dir.path();
    CAppFileDialog d(0, "tvx", QStringLiteral("Unbenannt.tvx"), OFN_PATHMUSTEXIST, SaveFilter);
    d.setDirectory(folder);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto *edit = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *types = d.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    QVERIFY(edit && types);
    bool firstTyping = true;
    for (const QString &step : steps.split(' ')) {
        if (step.startsWith("t:")) {
            edit->setFocus();
            // The proposal is removed once. Later typing steps must keep what is there, as the
            // retyping row depends on adding to it.
            if (firstTyping) {  // the proposal goes
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(edit, Qt::Key_Backspace);
            }
            firstTyping = false;
            // Puts the cursor behind the text and drops a selection that focus may have made, so
            // that the next keys append and do not replace.
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, step.mid(2));
        } else {
            types->setFocus();
            // Turns the step's number into a row of the box: "f:3" means row 2.
            const int target = step.mid(2).toInt() - 1;
            // One key press moves one row, and at most one of the two loops does anything. Real
            // keys are used because setCurrentIndex does not send the activated signals that a
            // user's choice sends.
            while (types->currentIndex() < target)
                QTest::keyClick(types, Qt::Key_Down);
            while (types->currentIndex() > target)
                QTest::keyClick(types, Qt::Key_Up);
        }
    }
    // Created after the steps, so that it counts just the Return below.
    QSignalSpy accepted(&d, &QDialog::accepted);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(d.GetPathName(), folder + '/' + chosen);
}

// The details of the file list: German column titles, dates and sizes in the
// German form whatever the system's locale, and every detail column as wide as
// its content.
void FileDialogTest::detailsAreGermanAndNotClipped()
{
    // Loaded before the dialog is built, so that its texts are looked up in German.
    QVERIFY(LoadGermanTranslations());
    const QString folder = config_->Path("details");
    QVERIFY(QDir().mkpath(folder));
    {
        // The file object ends with this block, which writes out and closes the 5000 bytes before
        // the dialog reads the folder's sizes.
        QFile f(folder + "/adressen mit einem recht langen Namen.tvx");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
    }
    CAppFileDialog d(1, "tvx", QString(), OFN_FILEMUSTEXIST, OpenFilter);
    auto *files = d.findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model"));
    QVERIFY(files);
    // Connected before setDirectory, because the model reads folders in the background and the
    // signal could otherwise be missed.
    QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
    d.setViewMode(QFileDialog::Detail);
    d.setDirectory(folder);
    d.resize(700, 420);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Either sign is enough: the signal has come, or the rows are already there.
    QTRY_VERIFY(loaded.count() > 0 || files->rowCount(files->index(folder)) > 0);
    auto *tree = d.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(tree && tree->model());
    // The checks go through the model the tree displays, with the tree's own root index, so titles
    // and cell texts are the ones on screen.
    QAbstractItemModel *shown = tree->model();
    QCOMPARE(shown->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Größe"));
    QCOMPARE(shown->headerData(2, Qt::Horizontal).toString(), QString("Typ"));
    QCOMPARE(shown->headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("Änderungsdatum"));
    QTRY_COMPARE(shown->rowCount(tree->rootIndex()), 1);
    const QModelIndex row = shown->index(0, 0, tree->rootIndex());
    const QLocale german(QLocale::German, QLocale::Germany);
    const QFileInfo info(folder + "/adressen mit einem recht langen Namen.tvx");
    QCOMPARE(shown->index(0, 3, tree->rootIndex()).data().toString(),
             german.toString(info.lastModified(), QLocale::ShortFormat));
    // 5000 bytes divided by 1024 give about 4.88, which the German locale writes with a decimal
    // comma. A size formatted by another locale would differ here.
    QCOMPARE(shown->index(0, 1, tree->rootIndex()).data().toString(), german.formattedDataSize(5000));
    QVERIFY(row.isValid());
    // Lets pending layout work finish before the column widths are read.
    QTest::qWait(50);
    // Column 0, the name, is left out: the width rule covers the size, type and date columns.
    for (int column = 1; column <= 3; ++column) {
        const QString text = shown->index(0, column, tree->rootIndex()).data().toString();
        // The wider of title and cell text decides, so a column that fits its content but cuts its
        // title fails as well.
        const int needed =
            std::max(tree->header()->sectionSizeHint(column), tree->fontMetrics().horizontalAdvance(text));
        QVERIFY2(tree->header()->sectionSize(column) >= needed,
                 qPrintable(QString("%1: %2 < %3").arg(column).arg(tree->header()->sectionSize(column)).arg(needed)));
    }
}

void FileDialogTest::emptyNameKeepsDialogOpen()
{
    CAppFileDialog d(0, "tvx", QString(), OFN_PATHMUSTEXIST, SaveFilter);
    d.setDirectory(config_->dir.path());
    d.show();
    QSignalSpy accepted(&d, &QDialog::accepted);
    // Calls accept directly with nothing in the name box. The default extension must not turn an
    // empty name into a file name, so the dialog stays open.
    d.accept();
    QCOMPARE(accepted.count(), 0);
    QVERIFY(d.isVisible());
}

void FileDialogTest::filterIndexGoesInAndOut()
{
    for (unsigned i = 1; i <= 6; ++i) {
        // A new dialog for each number, so that no setting carries over from the previous pass.
        CAppFileDialog d(0, "tvx", QStringLiteral("Unbenannt.tvx"), OFN_PATHMUSTEXIST, SaveFilter);
        d.SetFilterIndex(i);
        QCOMPARE(d.FilterIndex(), i);
        auto *types = d.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        // The number set from outside counts from 1 and the box's row from 0, so 6 must select row
        // 5.
        QCOMPARE(types->currentIndex(), int(i) - 1);
    }
}

void FileDialogTest::allFilesListsNamesWithoutDot_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("listed");  // the file "adressen" without a dot
    QTest::newRow("all files, chosen in advance") << 4 << true;
    QTest::newRow("native files") << 1 << false;
}

void FileDialogTest::allFilesListsNamesWithoutDot()
{
    QFETCH(int, index);
    QFETCH(bool, listed);
    const QString dir = config_->Path("liste");
    QVERIFY(QDir().mkpath(dir));
    for (const char *name : {"adressen", "kunden.tvx"}) {
        QFile f(dir + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    CAppFileDialog d(1, "tvx", QString(), OFN_FILEMUSTEXIST, OpenFilter);
    d.setDirectory(dir);
    d.SetFilterIndex(unsigned(index));
    auto *model = d.findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model"));
    QVERIFY(model);
    const QModelIndex root = model->index(dir);
    QTRY_VERIFY(model->rowCount(root) >= 1);
    // A file the filters reject is hidden, or shown disabled where the model greys them.
    auto shown = [&](const QString &name) {
        const QModelIndex i = model->index(dir + "/" + name);
        return i.isValid() && (model->flags(i) & Qt::ItemIsEnabled);
    };
    // This file passes both filters under test, so waiting for it means the list is filled.
    // Without the wait, "adressen" could read as not listed just because loading had not finished.
    QTRY_VERIFY(shown("kunden.tvx"));
    QCOMPARE(shown("adressen"), listed);

    // Choosing the filter in the box widens it too.
    if (!listed) {
        auto *types = d.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        // What a choice in the box sends, in the box's order.
        types->setCurrentIndex(3);
        // Changing the row from code does not emit activated, so the signals are sent by hand. Row
        // 3 is filter number 4, all files.
        emit types->activated(3);
        emit types->textActivated(types->itemText(3));
        QTRY_VERIFY(shown("adressen"));
    }
}

void FileDialogTest::helpButtonShowsTopicOfMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<qulonglong>("context");
    // The insert topic is a plain number, while those for open and save are offsets from
    // HelpResourceBase.
    QTest::newRow("insert") << -2 << qulonglong(120);
    QTest::newRow("open") << 1 << qulonglong(HelpResourceBase + 28676);
    QTest::newRow("save") << 0 << qulonglong(HelpResourceBase + 28677);
}

void FileDialogTest::helpButtonShowsTopicOfMode()
{
    QFETCH(int, mode);
    QFETCH(qulonglong, context);
    // Created before the dialog, since the help requests made later are collected in its contexts
    // list.
    HelpRecorder app;
    CAppFileDialog d(mode, "tvx", QString(), OFN_HIDEREADONLY, OpenFilter);
    d.show();
    QPushButton *help = nullptr;
    for (QPushButton *b : d.findChildren<QPushButton *>())
        if (b->property("controlId").toInt() == 1038)
            help = b;
    QVERIFY(help);
    QCOMPARE(help->text(), QStringLiteral("&Hilfe"));
    QTest::mouseClick(help, Qt::LeftButton);
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // The key goes to the widget with the focus, as a real key press would, or to the dialog if no
    // widget has it. It comes after the click, so two equal entries are expected.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_F1);
    // The button and F1 both lead to the topic of the dialog's mode.
    QCOMPARE(app.contexts,
             QList<unsigned long>({static_cast<unsigned long>(context), static_cast<unsigned long>(context)}));
}

QTEST_MAIN(FileDialogTest)
#include "filedialog_test.moc"
