#include "framework/CMDIChildWnd.h"

#include <QCloseEvent>

#include "framework/CDocHost.h"
#include "framework/CView.h"

namespace tavir {

CMDIChildWnd::CMDIChildWnd(CDocHost &host, CView *view) : host_(&host), view_(view)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setFocusProxy(view);
}

CMDIChildWnd::~CMDIChildWnd() = default;

void CMDIChildWnd::closeEvent(QCloseEvent *event)
{
    if (!host_->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

}  // namespace tavir
