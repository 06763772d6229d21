#include "framework/CMDIChildWnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

#include "framework/CDocHost.h"
#include "framework/CView.h"

namespace tavir {

CMDIChildWnd::CMDIChildWnd(CDocHost &host, CView *view) : host_(&host), view_(view)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setFocusProxy(view);
    // The window's own menu would claim Ctrl+F4 in every window at once, and an
    // ambiguous key does nothing: the main frame closes the active window instead.
    if (QMenu *menu = systemMenu())
        for (QAction *a : menu->actions())
            a->setShortcuts({});
}

CMDIChildWnd::~CMDIChildWnd() = default;

void CMDIChildWnd::closeEvent(QCloseEvent *event)
{
    if (!host_->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    closing_ = true;
    QMdiSubWindow::closeEvent(event);
    host_->UpdateFrameTitles();
}

}  // namespace tavir
