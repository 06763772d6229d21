/*
 * Ties one open document to its windows. Commands arrive through the handlers set in the
 * constructor and go to the document, which calls back through DocumentUi when it needs a message
 * box, a file name or a title change. Views register with AddView and leave with RemoveView, and
 * the last one to leave ends the host's life. Frames are not stored but worked out from the views,
 * so titles and the question whether a frame is the last one rest on views_.
 */
#include "framework/CDocHost.h"

#include <QTimer>

#include "framework/AfxMessageBox.h"
#include "framework/CDocTemplate.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CView.h"
#include "framework/CWaitCursor.h"
#include "framework/CWinApp.h"
#include "framework/strings.h"
#include "resources/commandIds.h"
#include "resources/strings/stringTable.h"

namespace tavir {

CDocHost::CDocHost(CDocTemplate &tmpl, std::unique_ptr<CTavirDoc> doc) : template_(&tmpl), doc_(std::move(doc))
{
    doc_->SetUi(this);
    OnCommand(cmd::FileSave, [this] {
        doc_->OnFileSave();
        UpdateFrameTitles();
    });
    OnUpdateCommand(cmd::FileSave, [this](CCmdUI &ui) { ui.Enable(doc_->IsModified()); });
    OnCommand(cmd::FileSaveAs, [this] {
        doc_->OnFileSaveAs();
        UpdateFrameTitles();
    });
    OnCommand(cmd::FileClose, [this] { CloseDocument(); });
    OnCommand(cmd::EditUndo, [this] { stepHistory(true); });
    OnCommand(cmd::EditRedo, [this] { stepHistory(false); });
    OnUpdateCommand(cmd::EditUndo, [this](CCmdUI &ui) { updateHistoryCommand(ui, true); });
    OnUpdateCommand(cmd::EditRedo, [this](CCmdUI &ui) { updateHistoryCommand(ui, false); });
}

void CDocHost::stepHistory(bool back)
{
    // A value being typed is stored first and ends its step, so that undo takes
    // back the whole visit to the field.
    doc_->UpdateAllViews(nullptr, 0, HINT_COMMIT_EDIT);
    doc_->EndTyping();
    if (back)
        doc_->Undo();
    else
        doc_->Redo();
    UpdateFrameTitles();
}

void CDocHost::updateHistoryCommand(CCmdUI &ui, bool back)
{
    const EditHistory &h = doc_->History();
    const bool can = back ? h.CanUndo() : h.CanRedo();
    ui.Enable(can);
    // With no step to name, the prompt is not set and the main frame falls back to the command's
    // own string. The step is fetched only once CanUndo or CanRedo has confirmed it.
    if (can) {
        const EditStep &step = back ? h.UndoStep() : h.RedoStep();
        ui.SetPrompt(LoadQString(back ? ids::UndoStepPrompt : ids::RedoStepPrompt)
                         .arg(QString::fromUtf8(EditKindName(step.Kind()))));
    }
}

CDocHost::~CDocHost()
{
    // The body runs before doc_ is destroyed, so the document cannot call back into a host that is
    // half gone.
    doc_->SetUi(nullptr);
}

std::vector<CMDIChildWnd *> CDocHost::Frames() const
{
    std::vector<CMDIChildWnd *> frames;
    // A frame already closing is left out, so the remaining windows are numbered without it.
    for (CView *v : views_)
        if (CMDIChildWnd *f = v->GetParentFrame(); f && !f->IsClosing())
            if (std::find(frames.begin(), frames.end(), f) == frames.end())
                frames.push_back(f);
    return frames;
}

QString CDocHost::Title() const
{
    if (!doc_->GetTitle().empty())
        return FromPath(doc_->GetTitle());
    return LoadQString(ids::Untitled);
}

void CDocHost::UpdateFrameTitles()
{
    const std::vector<CMDIChildWnd *> frames = Frames();
    int n = 1;
    for (CMDIChildWnd *f : frames) {
        QString title = Title();
        // Two windows on X read X:1 and X:2, a single one just X. Qt shows the [*] mark as an
        // asterisk while the window is modified.
        if (frames.size() > 1)
            title += QStringLiteral(":%1").arg(n++);
        f->setWindowTitle(title + QStringLiteral("[*]"));
        f->setWindowModified(doc_->IsModified());
    }
}

bool CDocHost::CanCloseFrame(CMDIChildWnd *frame)
{
    if (closing_)
        return true;
    const std::vector<CMDIChildWnd *> frames = Frames();
    const bool last = frames.size() == 1 && frames.front() == frame;
    return !last || doc_->SaveModified();
}

bool CDocHost::CloseDocument(bool ask)
{
    if (closing_)
        return true;
    if (ask && !doc_->SaveModified())
        return false;
    // Set before the loop, because each close comes back through CanCloseFrame, which would
    // otherwise ask to save again at the last window.
    closing_ = true;
    // Closing the last frame destroys the views and, with the last view, this object.
    for (CMDIChildWnd *f : Frames())
        f->close();
    return true;
}

void CDocHost::AddView(CView *view)
{
    views_.push_back(view);
    doc_->AddView(view);
}

void CDocHost::RemoveView(CView *view)
{
    doc_->RemoveView(view);
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    // The template forgets the host at once, but deletion waits for the event loop, so callers
    // further up that still use the host can finish.
    if (views_.empty()) {
        template_->RemoveDocument(this);
        deleteLater();
    } else {
        UpdateFrameTitles();
    }
}

void CDocHost::ShowMessage(unsigned stringId, const std::string &text, MessageIcon icon)
{
    unsigned type = MB_OK;
    switch (icon) {
    case MessageIcon::Information: type |= MB_ICONINFORMATION; break;
    case MessageIcon::Exclamation: type |= MB_ICONEXCLAMATION; break;
    case MessageIcon::Question: type |= MB_ICONQUESTION; break;
    case MessageIcon::Stop: type |= MB_ICONSTOP; break;
    case MessageIcon::None: break;
    }
    AfxMessageBox(QString::fromStdString(text), type, stringId != 0 ? HelpPromptBase + stringId : 0);
}

Answer CDocHost::AskYesNoCancel(unsigned stringId, const std::string &text)
{
    switch (AfxMessageBox(QString::fromStdString(text), MB_YESNOCANCEL | MB_ICONQUESTION,
                          stringId != 0 ? HelpPromptBase + stringId : 0)) {
    case IDYES: return Answer::Yes;
    case IDNO: return Answer::No;
    // Any answer but yes or no counts as Cancel.
    default: return Answer::Cancel;
    }
}

std::optional<std::string> CDocHost::AskSavePath(const std::string &proposal, int &filterIndex)
{
    CWinApp *app = AfxGetApp();
    // Without an application there is no dialog to show, and the result is the same as for a
    // cancelled one.
    if (!app)
        return std::nullopt;
    std::optional<QString> chosen = app->DoPromptSaveName(FromPath(proposal), filterIndex);
    if (!chosen)
        return std::nullopt;
    return ToPath(*chosen);
}

void CDocHost::BeginWaitCursor()
{
    CWaitCursor::BeginWaitCursor();
}

void CDocHost::EndWaitCursor()
{
    CWaitCursor::EndWaitCursor();
}

void CDocHost::PathChanged(const std::string &path)
{
    UpdateFrameTitles();
    if (CWinApp *app = AfxGetApp())
        app->AddToRecentFileList(FromPath(path));
}

}  // namespace tavir
