#include "framework/CDocTemplate.h"

#include <QFileInfo>
#include <QMdiArea>

#include "formats/CTavirDoc.h"
#include "framework/CDocHost.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/strings/stringTable.h"

namespace tavir {

CDocTemplate::CDocTemplate(unsigned resourceId, ViewFactory makeView, DocumentSetup setup)
    : resourceId_(resourceId), makeView_(std::move(makeView)), setup_(std::move(setup))
{
}

CDocTemplate::~CDocTemplate()
{
    // Documents still open belong to windows that Qt destroys with the main frame.
    for (CDocHost *h : docs_)
        h->disconnect(this);
}

CDocHost *CDocTemplate::OpenDocumentFile(const std::optional<QString> &path)
{
    if (path) {
        const QString canonical = QFileInfo(*path).absoluteFilePath();
        for (CDocHost *h : docs_) {
            if (FromPath(h->Document().GetPathName()) == canonical) {
                std::vector<CMDIChildWnd *> frames = h->Frames();
                if (!frames.empty() && frames.front()->mdiArea())
                    frames.front()->mdiArea()->setActiveSubWindow(frames.front());
                return h;
            }
        }
    }
    auto *host = new CDocHost(*this, std::make_unique<CTavirDoc>());
    if (setup_)
        setup_(*host);
    bool ok;
    if (path)
        ok = host->Document().OnOpenDocument(ToPath(QFileInfo(*path).absoluteFilePath()));
    else {
        // A new document is called "Unbenannt" until it is saved; Save As proposes that name.
        host->Document().SetTitle(ToPath(LoadQString(ids::Untitled)));
        ok = host->Document().OnNewDocument();
    }
    if (!ok) {
        delete host;
        return nullptr;
    }
    docs_.push_back(host);
    if (!CreateNewFrame(*host)) {
        RemoveDocument(host);
        delete host;
        return nullptr;
    }
    emit documentsChanged();
    return host;
}

CMDIChildWnd *CDocTemplate::CreateNewFrame(CDocHost &host)
{
    CMDIFrameWnd *main = AfxGetMainWnd();
    if (!main || !makeView_)
        return nullptr;
    CView *view = makeView_(host);
    if (!view)
        return nullptr;
    auto *frame = new CMDIChildWnd(host, view);
    main->MdiArea()->addSubWindow(frame);
    host.UpdateFrameTitles();
    view->OnInitialUpdate();
    frame->show();
    main->MdiArea()->setActiveSubWindow(frame);
    view->setFocus(Qt::OtherFocusReason);
    return frame;
}

bool CDocTemplate::SaveAllModified()
{
    const std::vector<CDocHost *> docs = docs_;
    for (CDocHost *h : docs)
        if (!h->Document().SaveModified())
            return false;
    return true;
}

void CDocTemplate::CloseAllDocuments()
{
    const std::vector<CDocHost *> docs = docs_;
    for (CDocHost *h : docs)
        h->CloseDocument(false);
}

void CDocTemplate::RemoveDocument(CDocHost *host)
{
    auto it = std::find(docs_.begin(), docs_.end(), host);
    if (it == docs_.end())
        return;
    docs_.erase(it);
    emit documentsChanged();
}

}  // namespace tavir
