#pragma once
// The base of a window that shows a document inside an MDI child frame. It learns of
// changes only through OnUpdate (the document's update-all-views call), receives the
// commands routed to the active view, and is told when its frame is activated.
#include <memory>

#include <QWidget>

#include "formats/CDocument.h"
#include "framework/CCmdTarget.h"
#include "framework/CPrintInfo.h"

namespace tavir {

class CTavirDoc;
class CDocHost;
class CMDIChildWnd;
class CMDIFrameWnd;
class ViewEnvironment;

class CView : public QWidget, public DocumentObserver, public CCmdTarget {
    Q_OBJECT
public:
    // Registers the view with host's document; the view unregisters when destroyed.
    explicit CView(CDocHost &host, QWidget *parent = nullptr);
    ~CView() override;

    CTavirDoc *GetDocument() const;
    CDocHost *GetDocHost() const { return host_; }
    // The MDI child frame that holds the view (null before it is placed in one).
    CMDIChildWnd *GetParentFrame() const;
    static CMDIFrameWnd *GetMainFrame();

    // Called once after the frame is created and before it is shown. The default
    // calls OnUpdate(nullptr, 0, HINT_REFRESH).
    virtual void OnInitialUpdate();
    // The default repaints the view.
    void OnUpdate(DocumentObserver *sender, long lHint, long hint) override;
    // The view becomes the active one (activate true) or stops being it.
    virtual void OnActivateView(bool activate, CView *activateView, CView *deactiveView);
    // The view's frame becomes active or inactive.
    virtual void OnActivateFrame(bool active);
    // The program's settings have changed (the settings dialog closed with OK):
    // the view takes its fonts and layout from Environment() anew. The default
    // repaints the view.
    virtual void OnSettingsChanged();

    // What the view takes from the program, handed over by the document template.
    ViewEnvironment &Environment() const;

    // Writes pane 0 of the main frame's status bar.
    static void SetStatusText(const QString &text);

    // The print hooks. The defaults call the hooks attached with SetPrintHooks; a
    // view without any prints nothing.
    void SetPrintHooks(std::unique_ptr<CPrintHooks> hooks);
    CPrintHooks *PrintHooks() const { return printHooks_.get(); }
    virtual bool OnPreparePrinting(CPrintInfo &info);
    virtual void OnBeginPrinting(QPainter &dc, CPrintInfo &info);
    virtual void OnPrepareDC(QPainter &dc, CPrintInfo &info);
    virtual void OnPrint(QPainter &dc, CPrintInfo &info);
    virtual void OnEndPrinting(QPainter &dc, CPrintInfo &info);
    // Shows the print dialog (not for a preview) on info.printer. False when the user
    // cancelled it.
    bool DoPreparePrinting(CPrintInfo &info);

    // The print command (57607): the print dialog, then the pages one at a time with
    // a progress window that can cancel the run.
    void OnFilePrint();
    // The preview command (57608): the pages as they will print, with the margins.
    void OnFilePrintPreview();

private:
    CDocHost *host_;
    std::unique_ptr<CPrintHooks> printHooks_;
};

}  // namespace tavir
