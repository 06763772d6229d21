/*
 * Ties a widget to a document host and gives derived views their default reactions. The
 * constructor registers the view with the host and the destructor takes it off again, so the host
 * must outlive its views. Document changes and new settings both end in a repaint unless a derived
 * view overrides the handler.
 */
#include "framework/CView.h"

#include <QApplication>

#include "formats/CTavirDoc.h"
#include "formats/updateHints.h"
#include "framework/CDocHost.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/ViewEnvironment.h"

namespace tavir {

CView::CView(CDocHost &host, QWidget *parent) : QWidget(parent), host_(&host)
{
    setFocusPolicy(Qt::StrongFocus);
    host_->AddView(this);
}

CView::~CView()
{
    host_->RemoveView(this);
}

CTavirDoc *CView::GetDocument() const
{
    return &host_->Document();
}

ViewEnvironment &CView::Environment() const
{
    return host_->Template().Environment();
}

void CView::OnSettingsChanged()
{
    update();
}

CMDIChildWnd *CView::GetParentFrame() const
{
    // The frame need not be the direct parent, so the search climbs through all the widgets
    // between.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *f = qobject_cast<CMDIChildWnd *>(w))
            return f;
    return nullptr;
}

CMDIFrameWnd *CView::GetMainFrame()
{
    return AfxGetMainWnd();
}

void CView::OnInitialUpdate()
{
    // The call is virtual: a derived view's OnUpdate does its first filling here.
    OnUpdate(nullptr, 0, HINT_REFRESH);
}

void CView::OnUpdate(DocumentObserver *, long, long)
{
    update();
}

void CView::OnActivateView(bool activate, CView *, CView *)
{
    // A child control that already has the focus keeps it.
    if (activate && !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void CView::OnActivateFrame(bool) {}

void CView::SetStatusText(const QString &text)
{
    if (CMDIFrameWnd *f = AfxGetMainWnd())
        f->SetMessageText(text);
}

}  // namespace tavir
