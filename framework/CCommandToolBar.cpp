/*
 * Builds a toolbar from an image strip and a list of command numbers, and reports clicks,
 * highlighting and the pointer's leaving as signals, without running a command itself. Create
 * fills actions_, through which Action and UpdateStates later find the buttons. Painting goes tile
 * by tile unless the bar is a window, movable or expanded.
 */
#include "framework/CCommandToolBar.h"

#include <QAction>
#include <QPainter>
#include <QStyleOptionToolBar>
#include <QToolButton>

#include "framework/commandAction.h"
#include "framework/drawInPieces.h"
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
    // The strip is checked before the bar is made, so a failure leaves no widget behind. For a
    // list of 10, 0, 11 and buttons 16 wide, two pictures are needed and the strip must be at
    // least 32 wide.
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
        QPixmap picture = strip.copy(image++ * buttonSize.width(), 0, buttonSize.width(), buttonSize.height());
        QIcon icon(picture);
        icon.addPixmap(QPixmap::fromImage(DisabledToolImage(picture.toImage())), QIcon::Disabled);
        QAction *a = bar->addAction(icon, LoadQString(id));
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

QImage CCommandToolBar::DisabledToolImage(const QImage &picture)
{
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    constexpr int ButtonFace = 192;
    // A pixel counts as drawn when it is at least half opaque and darker than the face: gray 100
    // is kept, gray 200 disappears with the background.
    auto drawn = [&src](int x, int y) {
        const QRgb p = src.pixel(x, y);
        return qAlpha(p) >= 128 && qGray(p) < ButtonFace;
    };
    // The shadow is laid down for the whole picture first, so that the gray pass overwrites it
    // where the two meet. Interleaving them would let a pixel's shadow cover its already gray
    // neighbour. Shadows beyond the last column or row are dropped.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (drawn(x, y) && x + 1 < out.width() && y + 1 < out.height())
                out.setPixel(x + 1, y + 1, qRgb(255, 255, 255));
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (drawn(x, y))
                out.setPixel(x, y, qRgb(128, 128, 128));
    return out;
}

void CCommandToolBar::paintEvent(QPaintEvent *event)
{
    // Expanded (its extension button has it show the buttons that did not fit),
    // the toolbar is drawn as a panel by the toolkit.
    const auto *extension =
        findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
    if (isWindow() || isMovable() || (extension && extension->isChecked())) {
        QToolBar::paintEvent(event);
        return;
    }
    QPainter p(this);
    QStyleOptionToolBar opt;
    initStyleOption(&opt);
    DrawInPieces(p, opt.rect, [&](QPainter &piece) { style()->drawControl(QStyle::CE_ToolBar, &opt, &piece, this); });
}

void CCommandToolBar::leaveEvent(QEvent *event)
{
    // The main frame clears its status-line prompt on this signal; without it the last highlighted
    // button's text would stay after the pointer has gone.
    emit pointerLeft();
    QToolBar::leaveEvent(event);
}

}  // namespace tavir
