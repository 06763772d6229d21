/*
 * Opens, creates, saves and closes documents and gives each its windows. OpenDocumentFile first
 * looks for the path among docs_ and otherwise builds a host, lets the document load or start
 * empty, lists it and asks CreateNewFrame for a window. docs_ holds plain pointers: a host deletes
 * itself when its last view goes, calling RemoveDocument first so that the list keeps no dead
 * entry.
 */
#include "framework/CDocTemplate.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>

#include "formats/CTavirDoc.h"
#include "framework/CDocHost.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CView.h"
#include "framework/ViewEnvironment.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/strings/stringTable.h"

namespace tavir {
namespace {

// A new window covers three quarters of the free area, each one a caption's height
// further down and to the right than the one before; a window that would leave the
// area starts again at the top left.
void PlaceNewFrame(QMdiArea &area, QMdiSubWindow &frame)
{
    const QSize free = area.viewport()->size();
    if (free.width() < 8 || free.height() < 8)
        return;
    const QSize size(free.width() * 3 / 4, free.height() * 3 / 4);
    const int step = std::max(frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &frame), 8);
    // The new frame is already in the list, hence the minus one. In an 800 by 600 area with a 30
    // pixel title bar the window is 600 by 450, min(200, 150) / 30 + 1 gives 6 places, and the
    // seventh window starts at offset 0 again.
    const int others = int(area.subWindowList().size()) - 1;
    const int fitting = std::max(1, std::min(free.width() - size.width(), free.height() - size.height()) / step + 1);
    const int offset = (others % fitting) * step;
    frame.setGeometry(offset, offset, size.width(), size.height());
}

}  // namespace

CDocTemplate::CDocTemplate(unsigned resourceId, ViewFactory makeView, DocumentSetup setup)
    : resourceId_(resourceId), makeView_(std::move(makeView)), setup_(std::move(setup))
{}

CDocTemplate::~CDocTemplate()
{
    // Documents still open belong to windows that Qt destroys with the main frame.
    for (CDocHost *h : docs_)
        h->disconnect(this);
}

ViewEnvironment &CDocTemplate::Environment() const
{
    return environment_ ? *environment_ : DefaultViewEnvironment();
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
    // Settings and setup come before loading, so the document has both when it reads its content.
    if (environment_)
        host->Document().SetSettingsFile(&environment_->settingsFile());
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
        // Not yet in docs_, so deleting it is enough.
        delete host;
        return nullptr;
    }
    docs_.push_back(host);
    if (!CreateNewFrame(*host)) {
        // A failed window leaves the host listed, so it comes off the list before it is deleted.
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
    if (!icon_.isNull())
        frame->setWindowIcon(icon_);
    // The frame must be in the area before PlaceNewFrame counts the windows there.
    main->MdiArea()->addSubWindow(frame);
    PlaceNewFrame(*main->MdiArea(), *frame);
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
    // A cancel stops the asking, but documents saved before it stay saved.
    for (CDocHost *h : docs)
        if (!h->Document().SaveModified())
            return false;
    return true;
}

void CDocTemplate::CloseAllDocuments()
{
    // Closing a document can take it out of docs_ during the loop, so the loop walks a copy.
    const std::vector<CDocHost *> docs = docs_;
    for (CDocHost *h : docs)
        h->CloseDocument(false);
}

void CDocTemplate::RemoveDocument(CDocHost *host)
{
    auto it = std::find(docs_.begin(), docs_.end(), host);
    // A host that is not listed causes no signal.
    if (it == docs_.end())
        return;
    docs_.erase(it);
    emit documentsChanged();
}

}  // namespace tavir
