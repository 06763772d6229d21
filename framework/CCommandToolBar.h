#pragma once
// The main window's toolbar: one button per command, its picture cut from one
// image strip of equally wide pictures, in the order of the button list. Each
// button shows the enable state of its command.
#include <functional>
#include <map>
#include <span>

#include <QImage>
#include <QToolBar>

#include "framework/CCmdTarget.h"

namespace tavir {

class CCommandToolBar : public QToolBar {
    Q_OBJECT
public:
    // The toolbar of buttons (id 0 is a gap and takes no picture), owned by parent.
    // Null when the strip holds fewer pictures of buttonSize than there are buttons.
    static CCommandToolBar *Create(const QPixmap &strip, QSize buttonSize, std::span<const unsigned> buttons,
                                   QWidget *parent);

    // The button of command id; null when the toolbar has none.
    QAction *Action(unsigned id) const;
    // Enables each button as query says its command is.
    void UpdateStates(const std::function<CCmdUI(unsigned id)> &query);

    // A picture as a disabled button shows it: every drawn (darker than the button
    // face) pixel in gray, with a white shadow one pixel right and down; the rest
    // transparent. Grey pictures stay plainly different from their enabled look.
    static QImage DisabledToolImage(const QImage &picture);

signals:
    void commandChosen(unsigned id);
    void commandHighlighted(unsigned id);
    void pointerLeft();

protected:
    void leaveEvent(QEvent *event) override;
    // The style's toolbar background, drawn in pieces (drawInPieces.h).
    void paintEvent(QPaintEvent *event) override;

private:
    explicit CCommandToolBar(QWidget *parent);

    std::map<unsigned, QAction *> actions_;
};

}  // namespace tavir
