#pragma once
// The plain MDI child window: holds one view, takes the document's title as its
// caption and asks the document whether it may close when it is the last window
// of its document.
#include <QMdiSubWindow>

#include "framework/CCmdTarget.h"

namespace tavir {

class CDocHost;
class CView;

class CMDIChildWnd : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT
public:
    // Takes ownership of view. The frame deletes itself when closed.
    CMDIChildWnd(CDocHost &host, CView *view);
    ~CMDIChildWnd() override;

    CView *GetActiveView() const { return view_; }
    CDocHost *GetDocHost() const { return host_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    CDocHost *host_;
    CView *view_;
};

}  // namespace tavir
