#pragma once
// The GUI side of one open document: owns the CTavirDoc, supplies its user
// interface (message boxes, Save As dialog, wait cursor, titles and recent files),
// knows the views that show it and carries the document's commands (save, save as,
// close, and whatever the document template adds). Destroyed when its last view
// goes.
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "formats/CTavirDoc.h"
#include "framework/CCmdTarget.h"

namespace tavir {

class CDocTemplate;
class CView;
class CMDIChildWnd;

class CDocHost : public QObject, public CCmdTarget, public DocumentUi {
    Q_OBJECT
public:
    CDocHost(CDocTemplate &tmpl, std::unique_ptr<CTavirDoc> doc);
    ~CDocHost() override;

    CTavirDoc &Document() { return *doc_; }
    CDocTemplate &Template() { return *template_; }
    const std::vector<CView *> &Views() const { return views_; }
    std::vector<CMDIChildWnd *> Frames() const;

    // The document's title for window captions: its file name, or "Unbenannt".
    QString Title() const;
    // Sets every frame's caption: the title, followed by ":n" when several windows show it.
    void UpdateFrameTitles();

    // A frame is about to close: when it is the document's last one, asks whether
    // to save (SaveModified). Returns false when the closing must stop.
    bool CanCloseFrame(CMDIChildWnd *frame);
    // Asks whether to save (when ask is true), then closes every window of the
    // document, which destroys it. Returns false when the user cancelled.
    bool CloseDocument(bool ask = true);
    // Shows the document's commands to subclasses and to the template's setup.
    using CCmdTarget::OnCommand;
    using CCmdTarget::OnUpdateCommand;

    // DocumentUi
    void ShowMessage(unsigned stringId, const std::string &text, MessageIcon icon) override;
    Answer AskYesNoCancel(unsigned stringId, const std::string &text) override;
    std::optional<std::string> AskSavePath(const std::string &proposal, int &filterIndex) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void PathChanged(const std::string &path) override;

    // Used by CView.
    void AddView(CView *view);
    void RemoveView(CView *view);

private:
    void stepHistory(bool back);
    void updateHistoryCommand(CCmdUI &ui, bool back);

    CDocTemplate *template_;
    std::unique_ptr<CTavirDoc> doc_;
    std::vector<CView *> views_;
    bool closing_ = false;
};

}  // namespace tavir
