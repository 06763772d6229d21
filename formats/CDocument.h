#pragma once
// The document side of the document/view framework, without any GUI: a path and
// title, the modified flag, the views that observe the document, and the user
// interface that the GUI (or the command-line tool) supplies for messages,
// questions, the save dialog and the wait cursor.
#include <optional>
#include <string>
#include <vector>

namespace tavir {

enum class MessageIcon { None, Information, Exclamation, Question, Stop };
enum class Answer { Yes, No, Cancel, Ok };

// What a document needs from its surroundings. Every text is UTF-8.
class DocumentUi {
public:
    virtual ~DocumentUi() = default;
    // A message box with an OK button (the program's name as caption).
    virtual void ShowMessage(unsigned stringId, const std::string &text, MessageIcon icon) = 0;
    // A question with Yes, No and Cancel.
    virtual Answer AskYesNoCancel(unsigned stringId, const std::string &text) = 0;
    // The Save As dialog: returns the chosen path and sets filterIndex (1-based),
    // or nothing when the user cancels.
    virtual std::optional<std::string> AskSavePath(const std::string &proposal, int &filterIndex) = 0;
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // The document's path was set: the title follows, the path joins the recent files.
    virtual void PathChanged(const std::string & /*path*/) {}
};

// A view of a document. hint is the update hint's number (updateHints.h); lHint
// carries a packed RecordFieldHint for HINT_RECORD_CHANGED, else 0.
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    virtual void OnUpdate(DocumentObserver *sender, long lHint, long hint) = 0;
};

class CDocument {
public:
    virtual ~CDocument() = default;

    const std::string &GetPathName() const { return pathName_; }
    const std::string &GetTitle() const { return title_; }
    void SetTitle(const std::string &title) { title_ = title; }
    // Sets the path and the title (the file name), and tells the user interface.
    void SetPathName(const std::string &path, bool addToRecent = true);

    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    void AddView(DocumentObserver *view);
    void RemoveView(DocumentObserver *view);
    const std::vector<DocumentObserver *> &Views() const { return views_; }
    // Calls OnUpdate of every view but sender.
    void UpdateAllViews(DocumentObserver *sender, long lHint, long hint);

    void SetUi(DocumentUi *ui) { ui_ = ui; }
    DocumentUi *Ui() const { return ui_; }

private:
    std::string pathName_;
    std::string title_;
    bool modified_ = false;
    std::vector<DocumentObserver *> views_;
    DocumentUi *ui_ = nullptr;
};

}  // namespace tavir
