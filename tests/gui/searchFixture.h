#pragma once
// Shared by the search, replace, sort and go-to scenarios: a real main frame with
// database windows that carry the program's commands, databases built in the
// test, a fresh TAVIR.INI per test, recorded message boxes, and modal dialogs
// driven by key presses from inside their own event loop.
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QMdiArea>
#include <QtTest>

#include "app/CMainFrame.h"
#include "app/viewFeatures.h"
#include "formats/CTavirDoc.h"
#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CWinApp.h"
#include "guiTestSupport.h"
#include "mainFrameFixture.h"
#include "store/Person.h"
#include "views/CRecordGrid.h"
#include "views/CTavirView.h"
#include "framework/ViewEnvironment.h"

namespace tavir::test {

// Runs drive on the modal dialog of type T once it is open. Gives up (and
// records that) when none opens within a few seconds, so that a command that
// opened nothing fails its test instead of hanging the next one.
template <class T> class ModalDriver {
public:
    explicit ModalDriver(std::function<void(T *)> drive) : drive_(std::move(drive))
    {
        QTimer::singleShot(0, [this, alive = alive_] {
            if (*alive)
                poll();
        });
    }
    ~ModalDriver() { *alive_ = false; }
    bool Ran() const { return ran_; }
    bool LeftOpen() const { return leftOpen_; }

private:
    void poll()
    {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            ran_ = true;
            // Keys go by the active window's shortcuts: the dialog must be active first.
            w->activateWindow();
            if (!QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000))
                qWarning("the dialog did not become active");
            drive_(w);
            // A drive that failed half-way leaves its dialog open: it goes, so that
            // the test fails instead of waiting for ever.
            if (QApplication::activeModalWidget() == w) {
                leftOpen_ = true;
                w->reject();
            }
            return;
        }
        if (++tries_ > 300)
            return;
        QTimer::singleShot(10, [this, alive = alive_] {
            if (*alive)
                poll();
        });
    }
    std::function<void(T *)> drive_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool ran_ = false;
    bool leftOpen_ = false;
    int tries_ = 0;
};

// The text of a value of a record (1-based) in a field (0-based).
inline QString ValueOf(const PersonList &db, int record, int field)
{
    return FromAnsi(std::string(db.GetAt(db.FindIndex(record - 1)).Value(field)));
}

// Presses a key on the widget that has the focus, as the user would.
inline void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QVERIFY2(target, "no widget to press a key on");
    QTest::keyClick(target, Qt::Key(key), mods);
}

inline void Type(const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY2(target, "no widget to type into");
    QTest::keyClicks(target, text);
}

// Alt + the letter that a control's text underlines.
inline void PressAlt(QChar letter)
{
    const QKeySequence seq = QKeySequence::mnemonic(QStringLiteral("&") + letter);
    QVERIFY2(!seq.isEmpty(), "no mnemonic");
    QWidget *window = QApplication::activeWindow();
    Press(seq[0].key(), Qt::AltModifier);
    // A button's accelerator presses it visibly: the click comes a moment later.
    if (!window)
        return;
    // Guarded before the first wait: the click may close the window and delete
    // the buttons still to be looked at.
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        buttons << b;
    for (const QPointer<QAbstractButton> &button : buttons) {
        if (button && button->isDown())
            QVERIFY(QTest::qWaitFor([button] { return !button || !button->isDown(); }, 1000));
    }
}

using TestApp = HelpRecording<CWinApp>;

// What a search scenario has before its frame: a fresh TAVIR.INI and the message
// boxes recorded (they stay until the frame has gone).
struct SearchSession {
    FreshConfig config;
    MessageRecorder messages;
};

// A main frame with one template whose windows carry every feature command.
class SearchFixture : public SearchSession, public MainFrameFixture<CMainFrame, TestApp> {
public:
    SearchFixture()
    {
        if (!OpenFrame({.size = {1000, 750}, .attach = [](CTavirView &view) { AttachViewFeatures(view); }}))
            qFatal("main frame not active");
    }

    // The settings of the windows opened from now on (StandardView 1: lists).
    void SetListMode(bool list) { environment.mutableSettings().standardView = list ? 1 : 0; }

    // A new window on a database of the given fields and rows (each row lists its
    // values, "" for an empty value), not modified, current record 1.
    CTavirView *Open(const QStringList &fields, const QList<QStringList> &rows)
    {
        CDocHost *host = app->DocTemplate()->OpenDocumentFile(std::nullopt);
        if (!host)
            return nullptr;
        CTavirDoc &doc = host->Document();
        PersonList &db = doc.Database();
        AddFieldsAndRows(db, fields, rows);
        doc.UpdateAllViews(nullptr, 0, 6);
        doc.SetModifiedFlag(false);
        auto *view = static_cast<CTavirView *>(host->Views().front());
        if (CMDIChildWnd *child = view->GetParentFrame())
            child->showMaximized();
        QTest::qWait(1);
        FocusView(view);
        return view;
    }

    // One field "Name" with these values.
    CTavirView *OpenNames(const QStringList &names)
    {
        QList<QStringList> rows;
        for (const QString &n : names)
            rows << QStringList{n};
        return Open({QStringLiteral("Name")}, rows);
    }

    // Puts the keyboard focus into view, where the keys of the user go.
    void FocusView(CTavirView *view)
    {
        frame->activateWindow();
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == frame; }, 2000))
            qWarning("the main window did not become active");
        frame->MdiArea()->setActiveSubWindow(view->GetParentFrame());
        QTest::qWait(1);
        if (!view->isAncestorOf(QApplication::focusWidget()))
            view->setFocus();
    }

    // The view's current record after moving there with the record commands.
    void GoToRecord(CTavirView *view, int number)
    {
        view->moveToRecord(view->GetDocument()->Database().FindIndex(number - 1), number,
                           std::max(1, view->currentField()), 2);
    }

    QStringList Texts() const { return messages.Texts(); }
    QString Ini(const char *section, const char *key) const
    {
        return FromAnsi(GetPrivateProfileString(section, key, "<missing>", TavirIniPath()));
    }
};

}  // namespace tavir::test
