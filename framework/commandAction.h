#pragma once
// Menu items, toolbar buttons and accelerators are QActions that carry the number
// of their command (resources/commandIds.h) in the property "commandId"; help mode
// and tests find the command of an action through it.
#include <QAction>
#include <QVariant>

namespace tavir {

inline constexpr char CommandIdProperty[] = "commandId";

inline void SetCommandId(QAction *action, unsigned id)
{
    action->setProperty(CommandIdProperty, id);
}

// 0 for an action without a command (a separator, a popup, a window-list entry).
inline unsigned CommandIdOf(const QAction *action)
{
    return action->property(CommandIdProperty).toUInt();
}

}  // namespace tavir
