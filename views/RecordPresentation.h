#pragma once
// The two presentations of a database window (the form and the list) and what
// they need from the window that owns them.
//
// A presentation never owns the current record: the view does (ViewCursor). A
// presentation reads and writes that state through its host while the user moves
// around, and changes the data only through the document's edit operations
// (CTavirDoc), with its own view as sender where the operation takes one, so that
// the view that made the change is not refreshed in the middle of typing. The
// view passes every hint it receives to update(), except HINT_SIZES_CHANGED for
// the form. Handling a hint never changes the data.
#include <string_view>

#include <QString>

#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "store/PersonList.h"

class QFont;
class QKeyEvent;
class QWidget;

namespace tavir {

// The current record and field of one database window.
struct ViewCursor {
    int currentRecord = 0;           // 1-based, 0 = none
    int currentField = 0;            // 1-based, 0 = none
    RecordPosition currentPosition;  // none = no current record
};

// The window that owns a presentation (CTavirView, or a test fixture).
class PresentationHost {
public:
    virtual ~PresentationHost() = default;
    virtual CTavirDoc &document() = 0;
    virtual ViewCursor &cursor() = 0;
    // The view as sender of update hints.
    virtual DocumentObserver *self() = 0;
    // Pane 0 of the main frame's status bar (the record status line, or empty).
    virtual void setStatusText(const QString &text) = 0;
    // The command of the program's accelerator table for a key press, or 0.
    virtual int acceleratorCommand(const QKeyEvent &key) const = 0;
    // Runs a command as the menu would (the view first, then the document, the
    // frame and the application).
    virtual void runCommand(int commandId) = 0;
    // The fonts and the look from the settings (re-read at every layout).
    virtual QFont formFont() const = 0;
    virtual QFont gridFont() const = 0;
    virtual bool threeD() const = 0;
    // The program waits for a click to show help on it: keys go their default way.
    virtual bool inContextHelpMode() const { return false; }
    // Whether this is the database window the user works in. Only that window
    // takes the keyboard focus: giving it to another window's control would
    // activate that window behind the user's back.
    virtual bool isCurrentWindow() const { return true; }
    // The 1-based field whose edit box gets the focus when this (inactive) window
    // is activated again.
    virtual void focusOnActivation(int /*field*/) {}
};

class RecordPresentation {
public:
    virtual ~RecordPresentation() = default;

    // The widget that fills the view's client area; owned by the presentation's
    // creator as a child of the view.
    virtual QWidget *widget() = 0;
    // Entering this presentation and at the view's initial update.
    virtual void initialise() = 0;
    // A document update hint (updateHints.h).
    virtual void update(DocumentObserver *sender, long lHint, long hint) = 0;
    // The view's window became active (true) or inactive.
    virtual void activate(bool activating) = 0;
    // The window's size or the settings (fonts) changed: measure and lay out again.
    virtual void relayout() = 0;
    // Writes a value being edited back into the record (hint 7).
    virtual void commitPendingEdit() = 0;
    // A navigation command of the view (cmd::FirstRecord to cmd::PlusKey: first, previous, next,
    // last record, up, down, page up, page down, Enter, keypad plus). Returns false
    // when the presentation has no action for it.
    virtual bool navigate(int commandId) = 0;
    // A key press reaching the window before its controls: true when it was
    // handled (an accelerator, or the presentation's own keys).
    virtual bool preTranslateKey(QKeyEvent &key) = 0;
    // The 1-based field whose editor has the focus, 0 when none; the view takes it
    // as its current field when the presentation is deleted.
    virtual int focusedField() const = 0;
};

// Stores a value typed into a form row or the list's cell editor (Windows-1252)
// as the value of field at.field of the host's current record, when it differs
// from what is stored; the other windows hear of it with at. True when stored.
inline bool CommitValue(PresentationHost &host, RecordFieldHint at, std::string_view text)
{
    return host.document().SetValue(host.self(), host.cursor().currentPosition, at, text).changed != 0;
}

}  // namespace tavir
