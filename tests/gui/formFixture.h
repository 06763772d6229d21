/*
 * Lets a test run one CRecordForm without the real database window. makeDoc builds a document with
 * predictable values, and openForm puts a Host around it, shows it and initialises the form. The
 * Host maps keys to command numbers, and it records commands and document updates before handing
 * them to the form, so tests can read both the effect and the route. It keeps a reference to the
 * document and deregisters from it when destroyed, so the document must outlive the Host.
 */
#pragma once
// The record form on a small host window that stands in for the database window,
// with small databases and real key events, for the form's tests.
#include <memory>
#include <string>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QtTest>

#include "formats/CTavirDoc.h"
#include "resources/commandIds.h"
#include "views/CRecordForm.h"

namespace tavir::test {

// A window that owns one form, as the database window does.
class Host : public QWidget, public PresentationHost, public DocumentObserver {
public:
    explicit Host(CTavirDoc &doc) : doc_(doc)
    {
        // The form pointer is still null here, and OnUpdate uses it unchecked, so no update may
        // arrive before the next line has run.
        doc_.AddView(this);
        form = new CRecordForm(*this, this);
        PersonList &db = doc_.Database();
        // Record and field numbers count from 1. Without a record or a field there is nothing to
        // point at, and the cursor keeps its default state.
        if (db.GetRecordCount() > 0 && db.GetFieldCount() > 0) {
            cursorState.currentRecord = 1;
            cursorState.currentField = 1;
            cursorState.currentPosition = db.GetHeadPosition();
        }
    }
    ~Host() override { doc_.RemoveView(this); }

    CTavirDoc &document() override { return doc_; }
    ViewCursor &cursor() override { return cursorState; }
    DocumentObserver *self() override { return this; }
    void setStatusText(const QString &text) override { status = text; }
    int acceleratorCommand(const QKeyEvent &key) const override
    {
        // The keypad flag is masked out so that keypad arrows match too. The plus key below tests
        // the unmasked modifiers, because there the keypad is what matters.
        const auto mods = key.modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ControlModifier && key.key() == Qt::Key_C)
            return cmd::EditCopy;
        if (mods == Qt::ControlModifier && key.key() == Qt::Key_Home)
            return cmd::FirstRecord;
        if (mods == Qt::ControlModifier && key.key() == Qt::Key_End)
            return cmd::LastRecord;
        if (mods == Qt::ControlModifier && key.key() == Qt::Key_PageDown)
            return cmd::NextRecord;
        if (mods == Qt::NoModifier && key.key() == Qt::Key_Up)
            return cmd::LineUp;
        if (mods == Qt::NoModifier && key.key() == Qt::Key_Down)
            return cmd::LineDown;
        if (key.key() == Qt::Key_Plus && (key.modifiers() & Qt::KeypadModifier))
            return cmd::PlusKey;
        // Zero stands for a key without a command.
        return 0;
    }
    void runCommand(int id) override
    {
        commands.push_back(id);
        form->navigate(id);
    }
    QFont formFont() const override { return QFont(); }
    QFont gridFont() const override { return QFont(); }
    bool threeD() const override { return true; }
    void OnUpdate(DocumentObserver *sender, long lHint, long hint) override
    {
        hints.push_back(hint);
        lHints.push_back(lHint);
        form->update(sender, lHint, hint);
    }

    // There is no layout, so this is what makes the form fill the window.
    void resizeEvent(QResizeEvent *) override { form->setGeometry(rect()); }

    CTavirDoc &doc_;
    CRecordForm *form = nullptr;
    ViewCursor cursorState;
    QString status;
    QList<int> commands;
    QList<long> hints;
    QList<long> lHints;
};

inline std::unique_ptr<CTavirDoc> makeDoc(int fields, int records)
{
    auto doc = std::make_unique<CTavirDoc>();
    PersonList &db = doc->Database();
    for (int f = 0; f < fields; ++f)
        db.InsertField(f, "Feld" + std::to_string(f + 1));
    for (int r = 0; r < records; ++r) {
        auto p = std::make_unique<Person>(fields);
        for (int f = 0; f < fields; ++f)
            p->SetValueKeepTime(f, "r" + std::to_string(r + 1) + "f" + std::to_string(f + 1));
        // Fixed times, 1000 for the first record and 1001 for the second, do not depend on the
        // clock. In the same way field 2 of record 3 holds "r3f2".
        p->SetChangeTime(1000 + r);
        db.AppendRecord(std::move(p));
    }
    return doc;
}

// A form window of the given size in lines of the form font.
inline std::unique_ptr<Host> openForm(CTavirDoc &doc, int lines, int widthChars = 60)
{
    auto host = std::make_unique<Host>(doc);
    const QFontMetrics fm(host->formFont());
    // With a font height of 15 and no leading a line is 17 pixels, so 10 lines make 170. A
    // negative leading counts as zero.
    const int lh = fm.height() + std::max(0, fm.leading()) + 2;
    host->resize(widthChars * fm.maxWidth(), lines * lh);
    host->show();
    // Comes after show(), which delivers the resize to the form first.
    host->form->initialise();
    host->activateWindow();
    if (!QTest::qWaitForWindowActive(host.get()))
        qWarning("window not active");
    return host;
}

// Types text into w with real key events; works for Latin-1 letters too.
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        // The upper-case code serves as the key number: 'a' gives 65, which is Qt::Key_A, and 'ä'
        // gives 196. The event's text keeps the typed case.
        const int key = ch.toUpper().unicode();
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key(key), QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key(key), QString(ch), Qt::NoModifier);
    }
}

// Takes record and field numbers from 1: value(doc, 1, 2) reads index 0 and field 1, which is
// "r1f2" after makeDoc.
inline QString value(CTavirDoc &doc, int record, int field)
{
    return QString::fromStdString(doc.Database().GetAt(doc.Database().FindIndex(record - 1)).GetValue(field - 1));
}

}  // namespace tavir::test
