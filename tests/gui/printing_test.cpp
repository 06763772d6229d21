// Printing a database window to PDF through the print command, read back with
// poppler's pdftotext and pdfinfo. Groups: every record printed once and in order
// over several pages with the footer's page number; the marked records with their
// numbers (message 9 answered both ways) and "Auswahl" offered only with marks; the
// real print dialog taking Return; a cancelled run leaving no file; the preview
// opening on F8 with one or two pages from PreviewPages; the cells' texts read back
// as stored (word gaps, umlauts, a value cut at the page's edge), plain and underlined.
#include "mainFrameFixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include "app/CMainFrame.h"
#include "dialogs/CPageLayoutDialog.h"
#include "framework/CDocHost.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CPreviewView.h"
#include "framework/CPrintInfo.h"
#include "framework/CPrintProgress.h"
#include "print/printCommands.h"
#include "resources/commandIds.h"
#include "views/CTavirView.h"
#include "views/viewEnvironment.h"

using namespace tavir;
using namespace tavir::test;

namespace {

// The question of whether marked records are numbered 1, 2, 3 or by their place in the database.
const QString AskConsecutive = QStringLiteral("Sollen die Datensätze fortlaufend numeriert werden?");

// The print dialog answered by the test (unless realDialog).
class PrintApp : public HelpRecording<CWinApp> {
public:
    // The offer is noted before anything is decided, so a cancelled dialog leaves an entry too.
    // cancelDialog takes precedence over realDialog, and with the real dialog neither the prepared
    // selection nor the page range is applied.
    int DoPrintDialog(CPrintInfo &info) override
    {
        offered << info.selectionOffered;
        if (cancelDialog)
            return IDCANCEL;
        if (realDialog)
            return CWinApp::DoPrintDialog(info);
        info.printSelection = chooseSelection;
        if (fromPage > 0) {
            info.printer->setPrintRange(QPrinter::PageRange);
            info.printer->setFromTo(fromPage, toPage);
        }
        return IDOK;
    }
    // One entry per call, so its size tells how often the print dialog was asked for.
    QList<bool> offered;
    bool chooseSelection = false;
    bool realDialog = false;
    bool cancelDialog = false;
    // Pages count from 1; a fromPage of 0 leaves the printer's range alone.
    int fromPage = 0, toPage = 0;
};

// Gives an empty string when the program cannot be started or takes longer than 30 seconds. A tool
// that is not installed thus shows up as failed comparisons instead of a hanging test. The exit
// code is not looked at.
QString Run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// -1 means that no page count could be read, for instance because there is no PDF; it cannot be
// mistaken for a real count.
int PdfPages(const QString &pdf)
{
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch m = pages.match(Run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The page is its place in the PDF, not the number in its footer; the two differ once a page range
// is printed. -layout keeps the cells of a record on one line, which the row patterns in the tests
// rely on.
QString PdfPageText(const QString &pdf, int page)
{
    return Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

// The values "rNf1" found on a page, in order.
QStringList RecordsOn(const QString &text)
{
    // "r12f1 Ort12" gives "r12". Repeats are kept, so a record printed twice appears twice in the
    // list.
    QStringList found;
    const QRegularExpression value(QStringLiteral("\\b(r\\d+)f1\\b"));
    for (auto it = value.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

}  // namespace

class PrintingTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyRecordPrintsOnceInOrder();
    void cellTextsReadBackAsStored_data();
    void cellTextsReadBackAsStored();
    void markedRecordsPrintWithTheirNumbers_data();
    void markedRecordsPrintWithTheirNumbers();
    void selectionIsOfferedOnlyWithMarks();
    void printDialogPrintsOnReturn();
    void pageRangePrintsThosePagesOnly();
    void previewPrintButtonPrints();
    void pageSetupOkMarksTheDocumentChanged_data();
    void pageSetupOkMarksTheDocumentChanged();
    void cancelledRunLeavesNoFile();
    void cancelledDialogPrintsNothing();
    void unwritableOutputIsReported();
    void previewShowsPreviewPagesSideBySide_data();
    void previewShowsPreviewPagesSideBySide();

private:
    // A database of records with values "rNf1" and "OrtN"; adjust changes it before it is saved.
    CTavirView *open(int records, const std::function<void(CTavirDoc &)> &adjust = {});

    // Declared in the order in which init() builds them, so that even plain destruction takes the
    // frame down first and the configuration last.
    std::unique_ptr<FreshConfig> config_;
    std::unique_ptr<MessageRecorder> messages_;
    using Fixture = MainFrameFixture<CMainFrame, PrintApp>;
    std::unique_ptr<Fixture> fx_;
    QString pdf_;
};

// The recorder is there before the frame, so messages from its start are caught as well. A test
// that expects no messages thereby covers the start too.
void PrintingTest::init()
{
    config_ = std::make_unique<FreshConfig>();
    messages_ = std::make_unique<MessageRecorder>();
    fx_ = std::make_unique<Fixture>();
    QVERIFY(fx_->OpenFrame({
        .attach = [](CTavirView &view) { AttachPrintCommands(view); },
        .setupDocument = [](CDocHost &h) { AttachPageSetupCommand(h); },
    }));
    pdf_ = config_->Path(QStringLiteral("out.pdf"));
    // A name ending in .pdf makes QPrinter write a PDF file, so the tests need no printer. The
    // file lies under the test's own configuration path.
    fx_->app->Printer()->setOutputFileName(pdf_);
}

// Reverse order of init(): the frame and its documents go while the recorder and the configuration
// they may still use exist.
void PrintingTest::cleanup()
{
    fx_.reset();
    messages_.reset();
    config_.reset();
}

// Builds and saves the database in an inner block, then opens the file through the application as
// a user would. The settings thus make the trip through the file, and the open document starts
// unchanged. Returns null if saving fails or no view appears, so callers test the result first.
CTavirView *PrintingTest::open(int records, const std::function<void(CTavirDoc &)> &adjust)
{
    const QString path = config_->Path(QStringLiteral("db.tvx"));
    {
        CTavirDoc doc;
        PersonList &db = doc.Database();
        db.InsertField(0, "Name");
        db.InsertField(1, "Ort");
        for (int r = 1; r <= records; ++r) {
            // An empty position adds the record at the end, so the records lie in the order r1,
            // r2, r3 that the tests expect.
            AddResult a = NewRecordBefore(db, RecordPosition());
            db.GetAt(a.pos).SetValue(0, "r" + std::to_string(r) + "f1");
            db.GetAt(a.pos).SetValue(1, "Ort" + std::to_string(r));
        }
        // &p is replaced by the page number, giving "Seite 1" on the first page.
        doc.printSettings.footerText = "Seite &p";
        doc.printSettings.printFieldNames = 1;
        if (adjust)
            adjust(doc);
        if (!doc.SaveByType(ToPath(path), 1))
            return nullptr;
    }
    // Cleared first, so that a failed opening returns null and not the view of an earlier one.
    fx_->lastView = nullptr;
    fx_->app->OpenDocumentFile(path);
    return fx_->lastView;
}

// The records of all pages are joined and compared with r1 to r150 in one go, so a record lost,
// doubled or moved at a page break fails. The footer and the field name are looked for on each
// page separately.
void PrintingTest::everyRecordPrintsOnceInOrder()
{
    CTavirView *view = open(150);
    QVERIFY(view);
    fx_->frame->SendCommand(cmd::FilePrint);
    const int pages = PdfPages(pdf_);
    QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
    QStringList all;
    for (int page = 1; page <= pages; ++page) {
        const QString text = PdfPageText(pdf_, page);
        QVERIFY2(text.contains(QStringLiteral("Seite %1").arg(page)), qPrintable(text.left(200)));
        QVERIFY(text.contains(QStringLiteral("Name")));
        all << RecordsOn(text);
    }
    QStringList expected;
    for (int r = 1; r <= 150; ++r)
        expected << QStringLiteral("r%1").arg(r);
    QCOMPARE(all, expected);
}

void PrintingTest::cellTextsReadBackAsStored_data()
{
    QTest::addColumn<bool>("underlined");
    QTest::newRow("plain font") << false;
    QTest::newRow("underlined font") << true;
}

void PrintingTest::cellTextsReadBackAsStored()
{
    QFETCH(bool, underlined);
    // Words with one blank between them, umlauts and sharp s, a one-letter word, and
    // a value far wider than the page, cut at its edge.
    std::string wide = "Anfang";
    // Starts with 6 characters and gains 12 per pass: after 20 passes it has 246 and the loop
    // ends.
    while (wide.size() < 240)
        wide += " Zander Kiel";
    // Umlauts and sharp s are written as single ANSI bytes, the form in which the database takes
    // them. Two literals are split because a hex escape takes in all hex digits that follow: the
    // "e" after \xDF and the "b" after \xFC would otherwise become part of it.
    const std::vector<std::string> values = {"M\xFCller ab Stra\xDF"
                                             "e",
                                             "\xD6sterreich \xFC"
                                             "ber \xC4pfel",
                                             "Ulm 9 ab", wide};
    // For the wide value just the beginning is expected, since the place of the cut depends on the
    // font. The pattern below is tied to the start of the line and leaves the end open.
    const std::vector<QString> expected = {QStringLiteral("Müller ab Straße"), QStringLiteral("Österreich über Äpfel"),
                                           QStringLiteral("Ulm 9 ab"), QStringLiteral("Anfang Zander Kiel Zander")};
    // Runs before the file is saved and replaces the "OrtN" values. GetNext() hands out the record
    // at pos and moves pos on; open() made as many records as there are values.
    CTavirView *view = open(int(values.size()), [&](CTavirDoc &doc) {
        RecordPosition pos = doc.Database().GetHeadPosition();
        for (const std::string &value : values)
            doc.Database().GetNext(pos).SetValue(1, value);
        if (underlined) {
            const std::string face = ToAnsi(QApplication::font().family());
            LogFont &font = doc.printSettings.printFont;
            // Copies at most FaceNameSize - 1 characters, so a long family name leaves the last
            // byte of the name field untouched.
            std::copy_n(face.begin(), std::min<size_t>(face.size(), LogFont::FaceNameSize - 1),
                        font.bytes.begin() + LogFont::FaceNameOffset);
            font.bytes[11] = 1;
        }
    });
    QVERIFY(view);
    fx_->frame->SendCommand(cmd::FilePrint);
    // The wide value puts the second field on a column page of its own.
    QCOMPARE(PdfPages(pdf_), 2);
    const QString text = PdfPageText(pdf_, 2);
    // Each search starts where the last match ended, so the values must also appear in record
    // order. Blanks in the pattern are literal: a gap that is lost or read back as two blanks does
    // not match.
    qsizetype from = 0;
    for (const QString &value : expected) {
        const QRegularExpression row(QStringLiteral("^\\s*%1").arg(QRegularExpression::escape(value)),
                                     QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = row.match(text, from);
        QVERIFY2(m.hasMatch(), qPrintable(value + QStringLiteral(" in\n") + text));
        from = m.capturedEnd();
    }
}

void PrintingTest::markedRecordsPrintWithTheirNumbers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("no: positions") << int(IDNO) << QStringList({"3", "7", "9"});
    QTest::newRow("yes: consecutive") << int(IDYES) << QStringList({"1", "2", "3"});
}

// Marks r3, r7 and r9 and prints the selection. Which records print does not depend on the answer;
// only the numbers in front do: 3, 7, 9 for No and 1, 2, 3 for Yes.
void PrintingTest::markedRecordsPrintWithTheirNumbers()
{
    QFETCH(int, answer);
    QFETCH(QStringList, numbers);
    CTavirView *view = open(10);
    QVERIFY(view);
    PersonList &db = view->GetDocument()->Database();
    // FindIndex() counts from 0, so record r7 is found at index 6.
    for (int r : {3, 7, 9})
        db.ToggleMark(db.FindIndex(r - 1));
    view->GetDocument()->printSettings.numberRecords = 1;
    fx_->app->chooseSelection = true;
    // Has to be queued before the command, because the question comes up while SendCommand() is
    // still running.
    messages_->answers << answer;
    fx_->frame->SendCommand(cmd::FilePrint);
    QCOMPARE(messages_->Texts(), QStringList({AskConsecutive}));
    QCOMPARE(PdfPages(pdf_), 1);
    const QString text = PdfPageText(pdf_, 1);
    QCOMPARE(RecordsOn(text), QStringList({"r3", "r7", "r9"}));
    QStringList printed;
    // Takes the number standing before the record's first value: a line "2  r7f1  Ort7" gives "2".
    const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+r\\d+f1"), QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(text); it.hasNext();)
        printed << it.next().captured(1);
    QCOMPARE(printed, numbers);
}

// Prints twice, first without marks and then with one. Both runs write the same file, so the text
// read at the end is that of the second, where a selection was offered but not chosen.
void PrintingTest::selectionIsOfferedOnlyWithMarks()
{
    CTavirView *view = open(3);
    QVERIFY(view);
    fx_->frame->SendCommand(cmd::FilePrint);
    PersonList &db = view->GetDocument()->Database();
    db.ToggleMark(db.FindIndex(1));
    fx_->frame->SendCommand(cmd::FilePrint);
    QCOMPARE(fx_->app->offered, QList<bool>({false, true}));
    // Without choosing the selection, every record prints and nothing is asked.
    QVERIFY(messages_->messages.isEmpty());
    QCOMPARE(RecordsOn(PdfPageText(pdf_, 1)), QStringList({"r1", "r2", "r3"}));
}

void PrintingTest::printDialogPrintsOnReturn()
{
    QVERIFY(open(5));
    fx_->app->realDialog = true;
    bool shown = false;
    // A local copy, since a lambda cannot capture the member pdf_ by name without capturing this.
    const QString pdf = pdf_;
    WhenModal<QPrintDialog>([&shown, pdf](QPrintDialog *dlg) {
        shown = true;
        // Never a printer of the machine: the dialog's own PDF entry (its last), into the test's file.
        auto *printers = dlg->findChild<QComboBox *>(QStringLiteral("printers"));
        // Both object names come from Qt's own print dialog, not from this program. Should they
        // differ, the check below fails instead of printing somewhere else.
        auto *file = dlg->findChild<QLineEdit *>(QStringLiteral("filename"));
        QVERIFY(printers && file);
        printers->setCurrentIndex(printers->count() - 1);
        file->setText(pdf);
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    QTest::keyClick(fx_->frame, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(shown);
    QCOMPARE(PdfPages(pdf_), 1);
    QCOMPARE(RecordsOn(PdfPageText(pdf_, 1)), QStringList({"r1", "r2", "r3", "r4", "r5"}));
}

void PrintingTest::cancelledRunLeavesNoFile()
{
    // Enough records that the run is still going when the timer fires. With a few it could be over
    // before Cancel is clicked.
    QVERIFY(open(2000));
    bool cancelled = false;
    QString page;
    // A zero timer fires the next time events are processed. The command below blocks until
    // printing ends, so that happens from within the run, with the progress window showing. Its
    // page text is read before the click, while the run is still on its first page.
    QTimer::singleShot(0, [&cancelled, &page] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<CPrintProgress *>(w); p && p->isVisible()) {
                page = p->Item<QLabel>(CPrintProgress::IdPage)->text();
                QTest::mouseClick(p->CancelButton(), Qt::LeftButton);
                cancelled = p->Cancelled();
            }
    });
    fx_->frame->SendCommand(cmd::FilePrint);
    QVERIFY(cancelled);
    // The total depends on the fonts of the machine, so any number is accepted there.
    QVERIFY2(QRegularExpression(QStringLiteral("^Seite 1 von \\d+$")).match(page).hasMatch(), qPrintable(page));
    QVERIFY(!QFile::exists(pdf_));
}

void PrintingTest::cancelledDialogPrintsNothing()
{
    QVERIFY(open(3));
    fx_->app->cancelDialog = true;
    fx_->frame->SendCommand(cmd::FilePrint);
    // Shows that the command got as far as the dialog. Without it, a print command that did
    // nothing at all would also leave no file and pass.
    QCOMPARE(fx_->app->offered.size(), 1);
    QVERIFY(!QFile::exists(pdf_));
    QVERIFY(messages_->messages.isEmpty());
}

void PrintingTest::unwritableOutputIsReported()
{
    QVERIFY(open(3));
    // Replaces the name set in init() by one in a folder that does not exist, so the file cannot
    // be created and the start of the print job fails.
    fx_->app->Printer()->setOutputFileName(config_->Path(QStringLiteral("missing/folder/out.pdf")));
    fx_->frame->SendCommand(cmd::FilePrint);
    QCOMPARE(messages_->Texts(), QStringList({QStringLiteral("Der Druckvorgang konnte nicht gestartet werden.")}));
    QCOMPARE(messages_->messages[0].type, unsigned(MB_OK | MB_ICONEXCLAMATION));
}

// A full run serves as the reference for the range 2 to 3. Its pages must be read before the
// second run, which overwrites the same file. Afterwards the old page 2 is page 1 of the PDF but
// still carries "Seite 2": numbering follows the whole print, not the range.
void PrintingTest::pageRangePrintsThosePagesOnly()
{
    QVERIFY(open(150));
    fx_->frame->SendCommand(cmd::FilePrint);
    const int pages = PdfPages(pdf_);
    QVERIFY(pages >= 3);
    const QStringList second = RecordsOn(PdfPageText(pdf_, 2));
    const QStringList third = RecordsOn(PdfPageText(pdf_, 3));
    fx_->app->fromPage = 2;
    fx_->app->toPage = 3;
    fx_->frame->SendCommand(cmd::FilePrint);
    QCOMPARE(PdfPages(pdf_), 2);
    QCOMPARE(RecordsOn(PdfPageText(pdf_, 1)), second);
    QCOMPARE(RecordsOn(PdfPageText(pdf_, 2)), third);
    QVERIFY(PdfPageText(pdf_, 1).contains(QStringLiteral("Seite 2")));
}

void PrintingTest::previewPrintButtonPrints()
{
    QVERIFY(open(5));
    // The preview is modal, so its handler is set up before F8. Clicking its print button also has
    // to end the preview, or the key click below would not return.
    WhenModal<CPreviewView>(
        [](CPreviewView *preview) { QTest::mouseClick(preview->GetDlgItem(CPreviewView::IdPrint), Qt::LeftButton); });
    QTest::keyClick(fx_->frame, Qt::Key_F8);
    QCOMPARE(fx_->app->offered.size(), 1);  // the print dialog came after the preview
    QCOMPARE(RecordsOn(PdfPageText(pdf_, 1)), QStringList({"r1", "r2", "r3", "r4", "r5"}));
}

void PrintingTest::pageSetupOkMarksTheDocumentChanged_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Abbrechen") << false;
}

// Nothing is altered in the dialog: OK alone marks the document as changed, Escape does not. The
// check before it opens is needed, or a document already changed would pass the OK row for the
// wrong reason.
void PrintingTest::pageSetupOkMarksTheDocumentChanged()
{
    QFETCH(bool, ok);
    CTavirView *view = open(1);
    QVERIFY(view);
    QVERIFY(!view->GetDocument()->IsModified());
    bool shown = false;
    // Waits for any QDialog, so the title is what proves that F7 opened the page setup.
    WhenModal<QDialog>([&shown, ok](QDialog *dlg) {
        shown = dlg->windowTitle() == QStringLiteral("Seiteneinrichtung");
        QTest::keyClick(dlg, ok ? Qt::Key_Return : Qt::Key_Escape);
    });
    QTest::keyClick(fx_->frame, Qt::Key_F7);
    QVERIFY(shown);
    QCOMPARE(view->GetDocument()->IsModified(), ok);
}

void PrintingTest::previewShowsPreviewPagesSideBySide_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("pages");
    QTest::newRow("default") << QByteArray() << 1;
    QTest::newRow("two") << QByteArray("[Settings]\nPreviewPages=2\n") << 2;
}

void PrintingTest::previewShowsPreviewPagesSideBySide()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, pages);
    // The application already exists, built in init(), so writing the file is not enough: it must
    // be loaded again and the settings taken from it, in this order, before the preview opens.
    config_->WriteIni(ini);
    fx_->app->SettingsFile().Load();
    fx_->app->LoadStdProfileSettings(4);
    QVERIFY(open(150));
    int shown = 0;
    unsigned last = 0;
    // PageDown moves on by as many pages as are shown: from page 1 to 2 with one, to 3 with two,
    // hence 1 + pages below. The pages button switches between the two layouts, 3 - shown turning
    // 1 into 2 and 2 into 1. Escape then closes the preview, which lets the F8 click return.
    WhenModal<CPreviewView>([&](CPreviewView *preview) {
        shown = preview->PagesShown();
        QTest::keyClick(preview, Qt::Key_PageDown);
        last = preview->CurrentPage();
        // Zoomed in one page shows; zoomed out again, as many as before.
        QTest::mouseClick(preview->GetDlgItem(CPreviewView::IdZoomIn), Qt::LeftButton);
        QCOMPARE(preview->PagesShown(), 1);
        QTest::mouseClick(preview->GetDlgItem(CPreviewView::IdZoomOut), Qt::LeftButton);
        QCOMPARE(preview->PagesShown(), shown);
        QTest::mouseClick(preview->GetDlgItem(CPreviewView::IdPages), Qt::LeftButton);
        QCOMPARE(preview->PagesShown(), 3 - shown);
        QTest::keyClick(preview, Qt::Key_F1);
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    QTest::keyClick(fx_->frame, Qt::Key_F8);
    QCOMPARE(shown, pages);
    QCOMPARE(last, unsigned(1 + pages));
    // The choice of one or two pages is what the next preview starts with.
    QCOMPARE(fx_->app->PreviewPages(), 3 - pages);
    // Exactly one entry: F1 in the preview leads to the preview's own topic, and no other step
    // asked for help.
    QCOMPARE(fx_->app->contexts, QList<unsigned long>({HelpResourceBase + CPreviewView::DialogId}));
    QVERIFY(!QFile::exists(pdf_));
}

QTEST_MAIN(PrintingTest)
#include "printing_test.moc"
