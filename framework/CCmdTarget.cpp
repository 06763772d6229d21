#include "framework/CCmdTarget.h"

namespace tavir {

bool CCmdTarget::OnCmdMsg(unsigned id)
{
    auto it = map_.find(id);
    if (it == map_.end() || !it->second.handler)
        return false;
    // The handler may destroy this target (closing a window): run a copy.
    Handler h = it->second.handler;
    h();
    return true;
}

bool CCmdTarget::OnUpdateCmdUI(CCmdUI &ui)
{
    auto it = map_.find(ui.Id());
    if (it == map_.end())
        return false;
    if (it->second.update) {
        it->second.update(ui);
        return true;
    }
    if (it->second.handler) {
        ui.Enable(true);
        return true;
    }
    return false;
}

void CCmdTarget::OnCommand(unsigned id, Handler handler)
{
    map_[id].handler = std::move(handler);
}

void CCmdTarget::AttachCommand(unsigned id, Handler handler, UpdateHandler update)
{
    // Both are replaced: a command attached anew does not keep the enable rule of
    // the one it replaces.
    map_[id] = {std::move(handler), std::move(update)};
}

void CCmdTarget::OnCommandRange(unsigned first, unsigned last, std::function<void(unsigned)> handler)
{
    for (unsigned id = first; id <= last; ++id)
        map_[id].handler = [handler, id] { handler(id); };
}

void CCmdTarget::OnUpdateCommand(unsigned id, UpdateHandler update)
{
    map_[id].update = std::move(update);
}

void CCmdTarget::OnUpdateCommandRange(unsigned first, unsigned last, UpdateHandler update)
{
    for (unsigned id = first; id <= last; ++id)
        map_[id].update = update;
}

}  // namespace tavir
