#pragma once
// The one multi-document template: creates documents, their MDI child frames and
// views. The view comes from a factory, so the program decides which view class a
// database window shows; a setup function adds the document's own commands
// (fields, sort, page setup) to each new document.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QIcon>
#include <QObject>
#include <QString>

namespace tavir {

class CDocHost;
class CView;
class CMDIChildWnd;
class CMDIFrameWnd;
class ViewEnvironment;

class CDocTemplate : public QObject {
    Q_OBJECT
public:
    using ViewFactory = std::function<CView *(CDocHost &)>;
    using DocumentSetup = std::function<void(CDocHost &)>;

    CDocTemplate(unsigned resourceId, ViewFactory makeView, DocumentSetup setup = {});
    ~CDocTemplate() override;

    unsigned ResourceId() const { return resourceId_; }
    void SetViewFactory(ViewFactory makeView) { makeView_ = std::move(makeView); }
    // The environment handed to every view and document this template creates
    // (not owned; it must outlive them). Null: DefaultViewEnvironment(), and the
    // documents read their settings from TAVIR.INI themselves.
    void SetEnvironment(ViewEnvironment *environment) { environment_ = environment; }
    ViewEnvironment &Environment() const;
    // The icon of the document windows (shown in their title bar and when minimised).
    void SetIcon(const QIcon &icon) { icon_ = icon; }

    // Without a path: a new, empty, untitled document (OnNewDocument). With one: the
    // document already open under that path is activated, else a new document
    // reads the file (OnOpenDocument, which reports failures). A window is created
    // for a new document. Returns null on failure.
    CDocHost *OpenDocumentFile(const std::optional<QString> &path);
    // A further window (view and frame) on an open document; null when no main frame.
    CMDIChildWnd *CreateNewFrame(CDocHost &host);

    const std::vector<CDocHost *> &Documents() const { return docs_; }
    // Asks every modified document; false as soon as one is cancelled.
    bool SaveAllModified();
    // Closes every window without asking.
    void CloseAllDocuments();

    void RemoveDocument(CDocHost *host);  // used by CDocHost when it goes

signals:
    void documentsChanged();

private:
    unsigned resourceId_;
    ViewFactory makeView_;
    DocumentSetup setup_;
    QIcon icon_;
    ViewEnvironment *environment_ = nullptr;
    std::vector<CDocHost *> docs_;
};

}  // namespace tavir
