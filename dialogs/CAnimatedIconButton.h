#pragma once
// The About box's picture: an owner-drawn button that shows the program icon at
// twice its size in a black frame with a dark shadow, animated through three
// icons, or, after a double click, an alternate animation of two pictures
// stretched over the button. Each Advance moves to the next step: 1 to 3 in the
// normal animation, 1 to 5 in the alternate one. The button keeps what it last
// drew and draws each step over it.
#include <QImage>
#include <QPushButton>

namespace tavir {

class CAnimatedIconButton : public QPushButton {
    Q_OBJECT
public:
    explicit CAnimatedIconButton(QWidget *parent = nullptr);

    // The size that shows an icon of iconSize twice with the frame and shadow.
    static QSize SizeFor(QSize iconSize);

    int frame = 1;      // the current step, 1 to 5
    int alternate = 0;  // 1: the alternate animation

    void Advance();
    // The picture the current step draws (":/images/..."), empty when it draws nothing.
    QString CurrentPicture() const;
    // What the button showed when it was last painted.
    const QImage &Canvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void drawStep(QImage &canvas) const;

    QImage canvas_;
};

}  // namespace tavir
