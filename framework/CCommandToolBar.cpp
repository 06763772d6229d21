#include "framework/CCommandToolBar.h"

#include <QAction>

#include "framework/commandAction.h"
#include "framework/strings.h"

namespace tavir {

CCommandToolBar::CCommandToolBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("toolBar"));
    setMovable(false);
    setFloatable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

CCommandToolBar *CCommandToolBar::Create(const QPixmap &strip, QSize buttonSize, std::span<const unsigned> buttons,
                                         QWidget *parent)
{
    int images = 0;
    for (unsigned id : buttons)
        images += id != 0;
    if (strip.isNull() || strip.width() < images * buttonSize.width() || strip.height() < buttonSize.height())
        return nullptr;
    auto *bar = new CCommandToolBar(parent);
    bar->setIconSize(buttonSize);
    int image = 0;
    for (unsigned id : buttons) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QPixmap icon = strip.copy(image++ * buttonSize.width(), 0, buttonSize.width(), buttonSize.height());
        QAction *a = bar->addAction(QIcon(icon), LoadQString(id));
        SetCommandId(a, id);
        a->setStatusTip(QString());
        connect(a, &QAction::triggered, bar, [bar, id] { emit bar->commandChosen(id); });
        connect(a, &QAction::hovered, bar, [bar, id] { emit bar->commandHighlighted(id); });
        bar->actions_[id] = a;
    }
    return bar;
}

QAction *CCommandToolBar::Action(unsigned id) const
{
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CCommandToolBar::UpdateStates(const std::function<CCmdUI(unsigned id)> &query)
{
    for (auto &[id, a] : actions_)
        a->setEnabled(query(id).IsEnabled());
}

void CCommandToolBar::leaveEvent(QEvent *event)
{
    emit pointerLeft();
    QToolBar::leaveEvent(event);
}

}  // namespace tavir
