/*
 * Keeps a document's path and title and passes updates on to its registered views.
 */
#include "formats/CDocument.h"

#include <algorithm>

namespace tavir {

void CDocument::SetPathName(const std::string &path, bool addToRecent)
{
    pathName_ = path;
    // "/data/club.dbf" gives the title "club.dbf"; a path without a slash is used whole.
    size_t slash = path.find_last_of('/');
    title_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (ui_ && addToRecent)
        ui_->PathChanged(path);
}

void CDocument::AddView(DocumentObserver *view)
{
    views_.push_back(view);
}

void CDocument::RemoveView(DocumentObserver *view)
{
    // Removes every entry of this view; an unregistered one changes nothing.
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void CDocument::UpdateAllViews(DocumentObserver *sender, long lHint, long hint)
{
    // A view may close while it is updated: work on a copy.
    const std::vector<DocumentObserver *> views = views_;
    // A null sender leaves no view out.
    for (DocumentObserver *v : views)
        if (v != sender)
            v->OnUpdate(sender, lHint, hint);
}

}  // namespace tavir
