// The list in a real main frame: windows opening as lists with StandardView 1,
// keys arriving through the program's accelerator table, the switch to the form
// and back keeping the current cell, and a list and a form window on one
// database showing each other's typing at once.
#include <QLineEdit>
#include <QPainter>
#include <bitset>
#include <cmath>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

#include "formats/CTavirDoc.h"
#include "framework/AfxMessageBox.h"
#include "framework/CDocHost.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/menus.h"
#include "views/CRecordForm.h"
#include "views/CRecordGrid.h"
#include "views/CTavirView.h"
#include "views/GridRaster.h"
#include "platform/codepage.h"
#include "tests/gui/mainFrameFixture.h"
#include "views/viewEnvironment.h"

using namespace tavir;

namespace {

// Saves a new database whose values name their place, counted from 1: record 2, field 3 holds
// "r2f3". Returns path so the call can stand inside Open(). A failed save ends the program through
// qFatal, as QVERIFY can't be used in a function that returns a value.
QString writeDatabase(const QString &path, int fields, int records)
{
    CTavirDoc doc;
    PersonList &db = doc.Database();
    for (int f = 0; f < fields; ++f)
        db.InsertField(f, "F" + std::to_string(f + 1));
    for (int r = 1; r <= records; ++r) {
        auto p = std::make_unique<Person>(fields);
        for (int f = 1; f <= fields; ++f)
            p->SetValue(f - 1, "r" + std::to_string(r) + "f" + std::to_string(f));
        db.AppendRecord(std::move(p));
    }
    if (!doc.OnSaveDocument(ToPath(path)))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Reads the document, not what a window displays. Record and field count from 1, while FindIndex
// and Value count from 0.
QString valueAt(CTavirView *v, int record, int field)
{
    const PersonList &db = v->document().Database();
    return FromAnsi(std::string(db.GetAt(db.FindIndex(record - 1)).Value(field - 1)));
}

// Null while the window shows the form, so QVERIFY(gridOf(v)) also checks for list mode; the cast
// is valid only after that test.
CRecordGrid *gridOf(CTavirView *v)
{
    return v->isListMode() ? static_cast<CRecordGrid *>(v->presentation()) : nullptr;
}

}  // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every one
// starts with a new frame and an empty message list.
class GridViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }
    void glyphTableDrawsWhatTheTextEngineDraws_data();
    void glyphTableDrawsWhatTheTextEngineDraws();

    void init()
    {
        messages_.clear();
        // Answering yes lets a deletion go through without a user; the texts are kept so a test
        // can check what was asked.
        SetMessageBoxHook([this](const QString &text, unsigned) {
            messages_ << text;
            return IDYES;
        });
        fx_ = std::make_unique<Fixture>();
        fx_->environment.mutableSettings().standardView = 1;
        QVERIFY(fx_->OpenFrame());
    }

    void cleanup()
    {
        // The hook captures this test object, so it must not stay installed after the test.
        SetMessageBoxHook({});
        fx_.reset();
    }

    void standardViewOneOpensLists()
    {
        CTavirView *v = fx_->Open(writeDatabase(files_.filePath("list.tvx"), 3, 4));
        QVERIFY(gridOf(v));
        // The menu names the view that F9 would switch to, not the one now shown.
        QCOMPARE(fx_->frame->QueryCommand(cmd::SwitchView).Text(), QString("&Formularansicht\tF9"));
        QCOMPARE(QApplication::focusWidget(), gridOf(v)->widget());
        QCOMPARE(v->currentRecord(), 1);
    }

    void keysComeThroughTheAcceleratorTable()
    {
        CTavirView *v = fx_->Open(writeDatabase(files_.filePath("keys.tvx"), 3, 6));
        test::PressOnFocus(Qt::Key_Down);
        test::PressOnFocus(Qt::Key_Down);
        QCOMPARE(v->currentRecord(), 3);
        // The keypad modifier tells this plus from the one on the main keys.
        test::PressOnFocus(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(v->document().Database().GetMarkedCount(), 1);
        test::PressOnFocus(Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(v->currentRecord(), 6);
        // Up goes from record 6 to 5. Deleting 5 moves r6 into its place, so record 5 then reads
        // "r6f1" and stays current.
        test::PressOnFocus(Qt::Key_Up);
        test::PressOnFocus(Qt::Key_Delete);
        // Comparing the whole list also proves that the question came just once.
        QCOMPARE(messages_, QStringList{"Wollen Sie den Datensatz wirklich löschen?"});
        QCOMPARE(v->document().Database().GetRecordCount(), 5);
        QCOMPARE(valueAt(v, 5, 1), QString("r6f1"));
        QCOMPARE(v->currentRecord(), 5);
    }

    void emptiedListClearsTheStatusLine_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("byMarks");
        QTest::newRow("the only record deleted") << 1 << false;
        QTest::newRow("all records marked and deleted") << 3 << true;
    }

    void emptiedListClearsTheStatusLine()
    {
        QFETCH(int, records);
        QFETCH(bool, byMarks);
        CTavirView *v = fx_->Open(writeDatabase(files_.filePath("empty.tvx"), 2, records));
        // Checked first so that the empty pane at the end is known to be a change.
        QVERIFY(fx_->frame->PaneText(0).startsWith(QStringLiteral("Datensatz 1 von %1,").arg(records)));
        if (byMarks) {
            QVERIFY(fx_->frame->SendCommand(cmd::MarkAll));
            QVERIFY(fx_->frame->SendCommand(cmd::DeleteMarked));
        } else {
            test::PressOnFocus(Qt::Key_Delete);
        }
        QCOMPARE(v->document().Database().GetRecordCount(), 0);
        QCOMPARE(fx_->frame->PaneText(0), QString());
    }

    void enterAndTypingEditThroughTheWindow()
    {
        CTavirView *v = fx_->Open(writeDatabase(files_.filePath("edit.tvx"), 3, 3));
        test::PressOnFocus(Qt::Key_Right);
        test::PressOnFocus(Qt::Key_Return);
        QVERIFY(gridOf(v)->cellEditor());
        // The value ends as "X", not "r1f2X": typing replaces the old text.
        QTest::keyClicks(gridOf(v)->cellEditor(), "X");
        test::PressOnFocus(Qt::Key_Return);
        QVERIFY(!gridOf(v)->cellEditor());
        QCOMPARE(valueAt(v, 1, 2), QString("X"));
        QVERIFY(v->document().IsModified());
    }

    void switchingToTheFormAndBackKeepsTheCell()
    {
        CTavirView *v = fx_->Open(writeDatabase(files_.filePath("f9.tvx"), 3, 5));
        test::PressOnFocus(Qt::Key_Down);
        test::PressOnFocus(Qt::Key_Right);
        test::PressOnFocus(Qt::Key_F9);
        QVERIFY(!v->isListMode());
        QCOMPARE(v->currentRecord(), 2);
        // Fields count from 1 here: one Right from the first field gives 2, in the form and again
        // in the list.
        QCOMPARE(v->form()->focusedField(), 2);
        QCOMPARE(fx_->frame->QueryCommand(cmd::SwitchView).Text(), QString("&Listenansicht\tF9"));
        test::PressOnFocus(Qt::Key_F9);
        QVERIFY(gridOf(v));
        QCOMPARE(v->currentRecord(), 2);
        QCOMPARE(v->currentField(), 2);
    }

    void listAndFormOnOneDatabaseShowEachOthersTyping()
    {
        CTavirView *list = fx_->Open(writeDatabase(files_.filePath("two.tvx"), 2, 3));
        // Set before the second window opens, so that one starts as a form while the first remains
        // a list.
        fx_->environment.mutableSettings().standardView = 0;
        CTavirView *form = newWindow(list);
        QVERIFY(form && form->form());
        // A maximized window would cover the other, so both are restored before tiling.
        for (QMdiSubWindow *w : fx_->frame->MdiArea()->subWindowList())
            w->showNormal();
        fx_->frame->MdiArea()->tileSubWindows();
        // Lets the event loop handle the new layout before the cell's position is read below.
        QTest::qWait(1);
        // Typed in the list: the form shows it at once.
        fx_->Activate(list);
        QTest::keyClicks(gridOf(list)->widget(), "Li");
        // Compared before Return is pressed, so the form must follow the typing itself, not the
        // finished edit.
        QCOMPARE(form->form()->editBox(0)->text(), QString("Li"));
        test::PressOnFocus(Qt::Key_Return);
        // Typed in the form: the list repaints that record's row.
        fx_->Activate(form);
        CRecordGrid *grid = gridOf(list);
        const GridScrollState &s = grid->state();
        const QRect cell(s.columnLeft(1), s.rowTop(1), s.columnWidth(1), s.rowUnit());
        // Taken after Return has ended the list's edit and before the form is typed in, so only
        // the new value can make the pictures differ.
        const QImage before = grid->scrollArea()->viewport()->grab(cell).toImage();
        QLineEdit *box = form->form()->editBox(0);
        box->setFocus();
        // Without the selection the typing would be added to "Li" instead of replacing it.
        box->selectAll();
        QTest::keyClicks(box, "Formular");
        QCOMPARE(valueAt(list, 1, 1), QString("Formular"));
        QApplication::processEvents();
        QVERIFY(grid->scrollArea()->viewport()->grab(cell).toImage() != before);
    }

private:
    CTavirView *newWindow(CTavirView *of)
    {
        CTavirView *view = fx_->NewWindow(of);
        QTest::qWait(1);
        return view;
    }
    QTemporaryDir config_;
    QTemporaryDir files_;
    using Fixture = test::MainFrameFixture<CMDIFrameWnd>;
    std::unique_ptr<Fixture> fx_;
    QStringList messages_;
};

void GridViewTest::glyphTableDrawsWhatTheTextEngineDraws_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<bool>("batched");
    // If a family is not installed Qt substitutes another; the test still holds, since table and
    // reference use the same QFont.
    QFont bold(QStringLiteral("DejaVu Serif"));
    bold.setPixelSize(15);
    bold.setBold(true);
    bold.setItalic(true);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(11);
    // A symbol font draws other shapes for the letters; the characters it lacks
    // come from a fallback font.
    QFont symbol(QStringLiteral("Standard Symbols PS"));
    symbol.setPixelSize(14);
    for (const bool batched : {false, true}) {
        const char *how = batched ? ", made in one go" : ", made one by one";
        QTest::addRow("the application's font%s", how) << QApplication::font() << batched;
        QTest::addRow("bold italic serif%s", how) << bold << batched;
        QTest::addRow("monospaced%s", how) << mono << batched;
        QTest::addRow("symbols%s", how) << symbol << batched;
    }
}

// Each glyph of the list's table (advance, ink box, coverage) is what the text
// engine draws for the character on its own, whether the table makes it with
// all the others a paint needs or on its own when first asked for.
void GridViewTest::glyphTableDrawsWhatTheTextEngineDraws()
{
    QFETCH(QFont, font);
    QFETCH(bool, batched);
    GridGlyphs glyphs;
    glyphs.build(font);
    const QFontMetricsF fm(font);
    // The pen stands a third of the way in, leaving room for ink that reaches past its advance on
    // any side. With height 18 and widest character 22 the side is 120 and the pen's x is 40.
    const int size = static_cast<int>(std::ceil(fm.height() + fm.maxWidth())) * 3;
    const QPoint pen(size / 3, size / 3 + glyphs.ascent());
    QList<int> characters;
    for (int c = 32; c < 127; ++c)
        characters << c;
    characters << 0xE4 << 0xDF << 0x80 << 0xD6;  // ä ß € Ö
    if (batched) {
        std::bitset<256> all;
        for (int c : characters)
            all.set(static_cast<size_t>(c));
        glyphs.make(all);
    }
    for (int c : characters) {
        // The codes are bytes of the ANSI code page: 0x80 becomes the euro sign only through this
        // conversion.
        const QString ch(QChar(static_cast<char16_t>(AnsiToUnicode(static_cast<unsigned char>(c)))));
        QImage reference(size, size, QImage::Format_RGB32);
        reference.fill(Qt::white);
        {
            QPainter p(&reference);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(pen, ch);
        }
        // Starts null and grows by each pixel that isn't pure white, ending as the tightest box
        // around the ink, faint edges included.
        QRect ink;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (reference.pixel(x, y) != 0xFFFFFFFFu)
                    ink |= QRect(x, y, 1, 1);
        const GridGlyphs::Glyph &g = glyphs.glyph(static_cast<unsigned char>(c));
        QVERIFY2(g.advance == fm.horizontalAdvance(ch), qPrintable(ch));
        if (ink.isNull()) {  // a blank
            QVERIFY2(g.width == 0 && g.height == 0, qPrintable(ch));
            continue;
        }
        // The table's box is measured from the pen on the baseline: with the pen at y 54, ink
        // starting at y 44 gives top -10.
        QVERIFY2(QRect(g.left, g.top, g.width, g.height) == ink.translated(-pen), qPrintable(QString::number(c) + ch));
        // Coverage is stored row by row, g.width values to a row. Black on white makes it the
        // inverse of grey: untouched paper 255 gives 0, full ink 0 gives 255, grey 155 gives 100.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                QVERIFY2(g.coverage[static_cast<size_t>(y) * g.width + x] ==
                             255 - qGray(reference.pixel(ink.left() + x, ink.top() + y)),
                         qPrintable(ch));
    }
}

// Creates the QApplication that widgets and fonts need. The moc include follows because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(GridViewTest)
#include "grid_view_test.moc"
