#pragma once
// Shared by the GUI tests: a fresh private config and data folder for each test,
// a recorder that answers message boxes, and small database files made in the test.
#include <functional>
#include <memory>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPaintEvent>
#include <QRect>
#include <QRegion>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include "formats/CTavirDoc.h"
#include "framework/AfxMessageBox.h"
#include "framework/CWinApp.h"
#include "framework/ViewEnvironment.h"
#include "framework/strings.h"
#include "platform/profile.h"
#include "store/recordOps.h"

namespace tavir::test {

// An application (CWinApp or a class derived from it) whose context-help requests
// are recorded instead of shown.
template <class App> class HelpRecording : public App {
public:
    QList<unsigned long> contexts;
    void WinHelp(unsigned command, unsigned long data) override
    {
        if (command == HELP_CONTEXT)
            contexts << data;
    }
};

// An environment for the views of a test: settings the test sets, fonts it may
// give directly, and the registered windows handed to onRegister.
struct TestEnvironment : FixedViewEnvironment {
    std::optional<QFont> formFontOverride;
    std::optional<QFont> gridFontOverride;
    std::function<void(CView *)> onRegister;
    // Where the insert filter index is kept when set (a main frame's member).
    unsigned *insertFilterIndexOf = nullptr;
    int insertFilterIndex() const override
    {
        return insertFilterIndexOf ? int(*insertFilterIndexOf) : FixedViewEnvironment::insertFilterIndex();
    }
    void setInsertFilterIndex(int index) override
    {
        if (insertFilterIndexOf)
            *insertFilterIndexOf = unsigned(index);
        FixedViewEnvironment::setInsertFilterIndex(index);
    }
    QFont formFont() const override { return formFontOverride ? *formFontOverride : FixedViewEnvironment::formFont(); }
    QFont gridFont() const override { return gridFontOverride ? *gridFontOverride : FixedViewEnvironment::gridFont(); }
    void registerViewWindow(CView *view) override
    {
        if (onRegister)
            onRegister(view);
    }
};

// Points XDG_CONFIG_HOME and XDG_DATA_HOME at a new temporary folder.
struct FreshConfig {
    QTemporaryDir dir;
    FreshConfig()
    {
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    }
    QString Path(const QString &name) const { return dir.path() + '/' + name; }
    QString IniText() const
    {
        QFile f(QString::fromStdString(TavirIniPath()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    void WriteIni(const QByteArray &text) const
    {
        QDir().mkpath(QString::fromStdString(ProfileFolder()));
        QFile f(QString::fromStdString(TavirIniPath()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

// Records every message box and answers with the next queued answer (default OK,
// or Cancel for questions).
struct MessageRecorder {
    struct Message {
        QString text;
        unsigned type;
    };
    QList<Message> messages;
    QList<int> answers;
    MessageRecorder()
    {
        SetMessageBoxHook([this](const QString &text, unsigned type) {
            messages.append({text, type});
            if (!answers.isEmpty())
                return answers.takeFirst();
            return (type & 0x0F) == MB_OK ? int(IDOK) : int(IDCANCEL);
        });
    }
    ~MessageRecorder() { SetMessageBoxHook({}); }
    QStringList Texts() const
    {
        QStringList t;
        for (const Message &m : messages)
            t << m.text;
        return t;
    }
};

// Gives db the fields and a record for each row (its values in field order, ""
// for an empty value; a short row leaves the fields after it empty).
inline void AddFieldsAndRows(PersonList &db, const QStringList &fields, const QList<QStringList> &rows)
{
    for (int f = 0; f < fields.size(); ++f)
        db.InsertField(f, ToAnsi(fields[f]));
    for (const QStringList &row : rows) {
        auto p = std::make_unique<Person>(static_cast<int>(fields.size()));
        for (int f = 0; f < row.size(); ++f)
            p->SetValue(f, ToAnsi(row[f]));
        db.AppendRecord(std::move(p));
    }
}

// A native database file with the given fields and records, written in the test.
inline void WriteDatabase(const QString &path, const QStringList &fields, int records)
{
    CTavirDoc doc;
    PersonList &db = doc.Database();
    for (int i = 0; i < fields.size(); ++i)
        db.InsertField(i, ToAnsi(fields[i]));
    for (int r = 0; r < records; ++r) {
        AddResult added = NewRecordBefore(db, RecordPosition());
        for (int i = 0; i < fields.size(); ++i)
            db.GetAt(added.pos).SetValue(i, "Wert " + std::to_string(r) + "/" + std::to_string(i));
    }
    QVERIFY(doc.SaveByType(ToPath(path), 1));
}

// A native database file of the given fields and rows ("" for an empty value);
// returns path.
inline QString WriteDatabaseRows(const QString &path, const QStringList &fields, const QList<QStringList> &rows)
{
    CTavirDoc doc;
    AddFieldsAndRows(doc.Database(), fields, rows);
    if (!doc.OnSaveDocument(ToPath(path)))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// count rows of the given number of fields, valued "r<record>f<field>".
inline QList<QStringList> NumberedRows(int count, int fields)
{
    QList<QStringList> rows;
    for (int r = 1; r <= count; ++r) {
        QStringList row;
        for (int f = 1; f <= fields; ++f)
            row << QString("r%1f%2").arg(r).arg(f);
        rows << row;
    }
    return rows;
}

// The value of a record and field, both counted from 1.
inline QString ValueAt(const PersonList &db, int record, int field)
{
    return FromAnsi(std::string(db.GetAt(db.FindIndex(record - 1)).Value(field - 1)));
}

// A key press on the widget that has the focus; there must be one.
inline void PressOnFocus(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key), mods);
}

// The test function and data row now running: a wait begun in one never acts in another.
inline QByteArray CurrentTestRow()
{
    return QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag();
}

// Runs check on the active modal widget of type T once it is shown during the
// same test row. The polling timer deletes itself once check has run, or once
// its row has ended, taking check (and what it refers to) with it; one still
// waiting when the program ends goes with the application that owns it.
template <class T> void WhenModal(std::function<void(T *)> check)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, row = CurrentTestRow(), check = std::move(check)] {
        if (CurrentTestRow() != row) {
            poll->stop();
            poll->deleteLater();
            return;
        }
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w) {
            poll->setInterval(10);
            return;
        }
        poll->stop();
        check(w);
        poll->deleteLater();
    });
    poll->start(0);
}

// Collects the paints of a widget: their number, the region they covered
// together and each one's rectangle, in order.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            const auto *paint = static_cast<QPaintEvent *>(e);
            painted += paint->region();
            rects << paint->rect();
            ++count;
        }
        return false;
    }
    QRegion painted;
    QList<QRect> rects;
    int count = 0;
};

}  // namespace tavir::test
