// The page-setup dialog and its field choice, driven by keys and clicks. Groups: what
// a new database shows; the margins against a printer whose printable area starts
// 5 mm from the top (raised on opening, message 8 and staying open on OK, the
// CheckMargins switch of WIN.INI, 200 + 150 mm on A4); the range check of the
// margins; choosing field 18 of 20; a font chosen and then Abbrechen.
#include "guiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>

#include "controls/CAppFontDialog.h"
#include "dialogs/CPageLayoutDialog.h"
#include "dialogs/CPrintFieldsDialog.h"
#include "resources/controlIds/pageSetup.h"

using namespace tavir;
using namespace tavir::test;
namespace id = tavir::ctl::pageLayout;

namespace {

// Compared as a whole, line break included, so a change in the wording or the break fails both
// margin tests that expect it.
const QString Adjusted = QStringLiteral("Die eingestellten Ränder waren ungültig\nund wurden angepaßt!");

// Runs the dialog without DoModal, so a test goes on line by line while the window is open: it can
// type, press OK, read the fields after a refusal and press OK again.
class TestPageLayoutDialog : public CPageLayoutDialog {
public:
    using CPageLayoutDialog::CPageLayoutDialog;
    void Init()
    {
        // DoModal is not used here, so the controls must be filled by calling this directly, and
        // before show(). The wait at the end matters because focus, and with it the typed keys,
        // belongs to the active window.
        OnInitDialog();
        show();
        activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(this));
    }
    // The label is tried first because the chosen fields and the font are shown in labels, the
    // margins in line edits. The cid must name one of the two kinds; the second lookup is used
    // without a test.
    QString Text(int cid) const
    {
        if (auto *l = Item<QLabel>(cid))
            return l->text();
        return Item<QLineEdit>(cid)->text();
    }
    void Type(int cid, const QString &text)
    {
        // Replaces the text the way a user would: with everything selected, one Backspace empties
        // the field, so "2" typed over "5" gives "2" and not "52". Keys also raise the edit
        // signals that setText() leaves out, such as textEdited.
        QLineEdit *e = Item<QLineEdit>(cid);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
    }
    void ClickOk() { QTest::mouseClick(Item<QPushButton>(id::Ok), Qt::LeftButton); }
};

// A4 on PDF output whose printer cannot print the top 5 mm.
std::unique_ptr<QPrinter> PrinterWithTopStrip()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(300);
    // The last argument, the minimum margins, is what makes the top 5 mm unprintable; the third is
    // merely the margin in use, set to the same value so that the layout is valid.
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 5, 0, 0), QPageLayout::Millimeter,
                       QMarginsF(0, 5, 0, 0));
    printer->setPageLayout(layout);
    return printer;
}

// Numbers in the names start at 1 and indexes at 0: F18 has index 17. The document must have no
// fields yet, so that inserting at i appends.
void Fill(CTavirDoc &doc, int fields)
{
    for (int i = 0; i < fields; ++i)
        doc.Database().InsertField(i, "F" + std::to_string(i + 1));
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test slot, and config_ is the one member,
// so the tests can run alone or in any order.
class PageSetupTest : public QObject {
    Q_OBJECT
private slots:
    void init() { config_ = std::make_unique<FreshConfig>(); }
    // Destroys the old configuration before the next init() builds one. Assignment alone would
    // construct the new object while the old one still lived.
    void cleanup() { config_.reset(); }

    // Two documents are compared: with three fields all names are listed and the fields button
    // works, without fields the label falls back to the "nothing chosen" text and the button is
    // disabled. No printer is passed, so the top margin stays 0.
    void newDatabaseShowsItsDefaults()
    {
        CTavirDoc doc;
        Fill(doc, 3);
        TestPageLayoutDialog dlg(doc, nullptr);
        dlg.Init();
        QCOMPARE(dlg.Text(id::FieldsLabel), QStringLiteral("F1, F2, F3"));
        QCOMPARE(dlg.Text(id::FontLabel), QStringLiteral("- Keine ausgewählt -"));
        QComboBox *lines = dlg.Item<QComboBox>(id::LineStyle);
        QCOMPARE(lines->count(), 6);
        // The trailing blanks belong to the entries; the comparison is exact, so trimmed texts
        // would fail.
        QCOMPARE(lines->currentText(), QStringLiteral("Durchgezogen "));
        QCOMPARE(lines->itemText(2), QStringLiteral("Gestrichelt  "));
        QVERIFY(dlg.Item<QCheckBox>(id::FitColumnWidths)->isChecked());
        QVERIFY(!dlg.Item<QCheckBox>(id::PrintFieldNames)->isChecked());
        QCOMPARE(dlg.Text(id::Top), QStringLiteral("0"));
        QVERIFY(dlg.Item<QPushButton>(id::FieldsButton)->isEnabled());

        CTavirDoc empty;
        TestPageLayoutDialog none(empty, nullptr);
        none.Init();
        QVERIFY(!none.Item<QPushButton>(id::FieldsButton)->isEnabled());
        QCOMPARE(none.Text(id::FieldsLabel), QStringLiteral("- Keine ausgewählt -"));
    }

    // Follows one margin through two OKs. The field opens at 5 and 2 is typed. The first OK stores
    // 2, reports the adjustment, puts 5 into the field and stays open; the second finds 5, stores
    // it and closes.
    void marginsBelowThePrintersStripAreRaised()
    {
        // In place before the dialog opens, so a message on opening would be counted too. The
        // single entry expected after the first OK therefore also shows that raising 0 to 5 on
        // opening is silent.
        MessageRecorder messages;
        auto printer = PrinterWithTopStrip();
        CTavirDoc doc;
        Fill(doc, 1);
        TestPageLayoutDialog dlg(doc, printer.get());
        dlg.Init();
        QCOMPARE(dlg.Text(id::Top), QStringLiteral("5"));  // raised on opening
        dlg.Type(id::Top, QStringLiteral("2"));
        dlg.ClickOk();
        QCOMPARE(messages.Texts(), QStringList({Adjusted}));
        QCOMPARE(messages.messages[0].type, unsigned(MB_OK));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.Text(id::Top), QStringLiteral("5"));
        QCOMPARE(doc.printSettings.marginTop, 2);  // stored by the refused OK
        dlg.ClickOk();
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(IDOK));
        QCOMPARE(doc.printSettings.marginTop, 5);
    }

    void checkMarginsZeroAcceptsMarginsAsTyped()
    {
        MessageRecorder messages;
        // Written before the dialog is built, so the switch holds from its opening on. Printer and
        // typed value are those of the test above; here the first OK closes and 2 stays.
        QVERIFY(WriteWinIniString("Settings", "CheckMargins", "0"));
        auto printer = PrinterWithTopStrip();
        CTavirDoc doc;
        TestPageLayoutDialog dlg(doc, printer.get());
        dlg.Init();
        dlg.Type(id::Top, QStringLiteral("2"));
        dlg.ClickOk();
        QVERIFY(messages.messages.isEmpty());
        QCOMPARE(dlg.result(), int(IDOK));
        QCOMPARE(doc.printSettings.marginTop, 2);
    }

    // A4 is 297 mm high. 200 and 150 would each fit alone, but together they take 350 mm. Neither
    // is shortened to fit: top goes back to the printer's minimum of 5, bottom to 0, with one
    // message for both.
    void marginsLongerThanThePaperAreReset()
    {
        MessageRecorder messages;
        auto printer = PrinterWithTopStrip();
        CTavirDoc doc;
        TestPageLayoutDialog dlg(doc, printer.get());
        dlg.Init();
        dlg.Type(id::Top, QStringLiteral("200"));
        dlg.Type(id::Bottom, QStringLiteral("150"));
        dlg.ClickOk();
        QCOMPARE(messages.Texts(), QStringList({Adjusted}));
        QCOMPARE(dlg.Text(id::Top), QStringLiteral("5"));
        QCOMPARE(dlg.Text(id::Bottom), QStringLiteral("0"));
    }

    // 2001 is the first value above the limit. Unlike a margin that gets adjusted, a refused one
    // does not reach the document: marginLeft is still 0 after OK.
    void marginsOutOfRangeAreRefused()
    {
        MessageRecorder messages;
        CTavirDoc doc;
        TestPageLayoutDialog dlg(doc, nullptr);
        dlg.Init();
        dlg.Type(id::Left, QStringLiteral("2001"));
        dlg.ClickOk();
        QCOMPARE(messages.Texts(),
                 QStringList({QStringLiteral("Bitte geben Sie eine Ganzzahl zwischen 0 und 2000 ein.")}));
        QVERIFY(dlg.isVisible());
        QCOMPARE(doc.printSettings.marginLeft, 0);
    }

    void fieldEighteenOfTwentyAloneIsChosen()
    {
        CTavirDoc doc;
        Fill(doc, 20);
        // A new document has all its fields chosen, as the defaults test shows. Clearing the mask
        // puts all 20 into the list of available fields.
        doc.printSettings.fieldMask = 0;
        TestPageLayoutDialog dlg(doc, nullptr);
        dlg.Init();
        bool chosen = false;
        // Must be set up before the button is clicked, because that click does not return until
        // the field dialog has closed. A failed check inside leaves just this function; chosen is
        // set after the last check, so the test below also notices an early exit.
        WhenModal<CPrintFieldsDialog>([&chosen](CPrintFieldsDialog *fields) {
            QVERIFY(QTest::qWaitForWindowActive(fields));
            QListWidget *available = fields->Available();
            QCOMPARE(available->count(), 20);
            QVERIFY(!fields->AddButton()->isEnabled());
            QVERIFY(fields->AddAllButton()->isEnabled());
            QListWidgetItem *f18 = available->item(17);
            // Row 17 may lie below the visible part of the list, and a click at its rectangle
            // would then miss the viewport.
            available->scrollToItem(f18);
            QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(f18).center());
            QVERIFY(fields->AddButton()->isEnabled());
            QTest::mouseClick(fields->AddButton(), Qt::LeftButton);
            QCOMPARE(fields->Printed()->count(), 1);
            QCOMPARE(fields->Printed()->item(0)->text(), QStringLiteral("F18"));
            QVERIFY(!fields->AddButton()->isEnabled());
            chosen = true;
            QTest::mouseClick(fields->GetDlgItem(ctl::printFields::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(dlg.GetDlgItem(id::FieldsButton), Qt::LeftButton);
        QVERIFY(chosen);
        QCOMPARE(dlg.Text(id::FieldsLabel), QStringLiteral("F18"));
        dlg.ClickOk();
        // Bit i stands for the field with index i, so F18 alone gives 1 << 17 = 131072.
        QCOMPARE(doc.printSettings.fieldMask, 1u << 17);
    }

    void fieldListsStayInFieldOrder()
    {
        // Fields 2 and 4 printed; 5 then 1 added, then 2 removed: both lists stay ordered.
        CTavirDoc doc;
        Fill(doc, 5);
        // Bits 1 and 3 are set, which are F2 and F4. That leaves F1, F3 and F5 available.
        CPrintFieldsDialog fields(doc.Database(), 0b01010, nullptr);
        bool done = false;
        WhenModal<CPrintFieldsDialog>([&done](CPrintFieldsDialog *f) {
            auto texts = [](QListWidget *list) {
                QStringList t;
                for (int i = 0; i < list->count(); ++i)
                    t << list->item(i)->text();
                return t;
            };
            QCOMPARE(texts(f->Available()), QStringList({"F1", "F3", "F5"}));
            QListWidget *a = f->Available();
            // The double click moves F5 at once, without the Add button. Rows are counted in the
            // list as it then stands: F1 and F3 remain, so row 0 is F1.
            QTest::mouseDClick(a->viewport(), Qt::LeftButton, {}, a->visualItemRect(a->item(2)).center());
            QTest::mouseClick(a->viewport(), Qt::LeftButton, {}, a->visualItemRect(a->item(0)).center());
            QTest::mouseClick(f->AddButton(), Qt::LeftButton);
            QCOMPARE(texts(f->Printed()), QStringList({"F1", "F2", "F4", "F5"}));
            QListWidget *p = f->Printed();
            QTest::mouseClick(p->viewport(), Qt::LeftButton, {}, p->visualItemRect(p->item(1)).center());
            QTest::mouseClick(f->RemoveButton(), Qt::LeftButton);
            QCOMPARE(texts(f->Available()), QStringList({"F2", "F3"}));
            QVERIFY(!f->RemoveButton()->isEnabled());
            QTest::mouseClick(f->AddAllButton(), Qt::LeftButton);
            QCOMPARE(f->Printed()->count(), 5);
            QVERIFY(!f->AddAllButton()->isEnabled());
            done = true;
            QTest::keyClick(f, Qt::Key_Escape);
        });
        QCOMPARE(fields.DoModal(), int(IDCANCEL));
        QVERIFY(done);
    }

    // The font goes into the document when the font dialog is accepted, not on OK of the page
    // setup. Abbrechen therefore does not take it back, and the document counts as changed.
    void fontChosenThenCancelStaysInTheDocument()
    {
        CTavirDoc doc;
        Fill(doc, 1);
        TestPageLayoutDialog dlg(doc, nullptr);
        dlg.Init();
        WhenModal<CAppFontDialog>([](CAppFontDialog *font) {
            QFont f = QApplication::font();
            f.setPointSize(14);
            font->setCurrentFont(f);
            font->accept();
        });
        QTest::mouseClick(dlg.GetDlgItem(id::FontButton), Qt::LeftButton);
        // The face depends on the machine's default font, so it is read from the document, and the
        // expected label is built from it.
        const QString face = FromAnsi(doc.printSettings.printFont.faceName());
        QVERIFY(!face.isEmpty());
        QCOMPARE(dlg.Text(id::FontLabel), face + QStringLiteral(", 14"));
        QTest::mouseClick(dlg.GetDlgItem(id::Cancel), Qt::LeftButton);
        QCOMPARE(FromAnsi(doc.printSettings.printFont.faceName()), face);
        QVERIFY(doc.IsModified());
    }

    // The line style list has six entries, 0 to 5, so 7 selects none and the index is -1. OK must
    // not write that -1 back: a value the dialog cannot show survives until the user picks
    // another. Alignment 5 is kept likewise.
    void unknownStyleAndAlignmentFromAFileStayUntilChosen()
    {
        CTavirDoc doc;
        doc.printSettings.lineStyle = 7;
        doc.printSettings.alignment = 5;
        TestPageLayoutDialog dlg(doc, nullptr);
        dlg.Init();
        QCOMPARE(dlg.Item<QComboBox>(id::LineStyle)->currentIndex(), -1);
        dlg.ClickOk();
        QCOMPARE(dlg.result(), int(IDOK));
        QCOMPARE(doc.printSettings.lineStyle, 7);
        QCOMPARE(doc.printSettings.alignment, 5);
    }

    void helpShowsTheDialogsTopics()
    {
        HelpRecording<CWinApp> app;
        CTavirDoc doc;
        Fill(doc, 2);
        TestPageLayoutDialog dlg(doc, nullptr);
        dlg.Init();
        // Sent to the focused control rather than to the dialog, so the key has to find its way up
        // as a real one does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        WhenModal<CPrintFieldsDialog>([](CPrintFieldsDialog *fields) {
            QTest::mouseClick(fields->GetDlgItem(ctl::printFields::Help), Qt::LeftButton);
            QTest::keyClick(fields, Qt::Key_Escape);
        });
        QTest::mouseClick(dlg.GetDlgItem(id::FieldsButton), Qt::LeftButton);
        // F1 in the font dialog opened from here leads to the font dialog's topic.
        WhenModal<CAppFontDialog>([](CAppFontDialog *font) {
            font->activateWindow();
            if (QTest::qWaitForWindowActive(font))
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : font, Qt::Key_F1);
            font->reject();
        });
        QTest::mouseClick(dlg.GetDlgItem(id::FontButton), Qt::LeftButton);
        QTest::mouseClick(dlg.GetDlgItem(id::Help), Qt::LeftButton);
        // The list is compared in order: F1 in the page setup, Help in the field choice, F1 in the
        // font dialog, Help in the page setup. If the font dialog had not become active, its entry
        // would be absent and the comparison would fail.
        QCOMPARE(app.contexts, QList<unsigned long>({HelpResourceBase + 128, HelpResourceBase + 605,
                                                     HelpResourceBase + 28678, HelpResourceBase + 128}));
    }

private:
    std::unique_ptr<FreshConfig> config_;
};

// The Q_OBJECT class is defined in this .cpp, so moc's output has to be included after it.
QTEST_MAIN(PageSetupTest)
#include "pagesetup_test.moc"
