#pragma once
// The window the list paints on: the view's client area with its two scroll bars.
// It hands paint, mouse, wheel, key and scroll-bar input to its CRecordGrid.
#include <QAbstractScrollArea>

namespace tavir {

class CRecordGrid;

class GridCanvas : public QAbstractScrollArea {
public:
    GridCanvas(CRecordGrid &grid, QWidget *parent);
    ~GridCanvas() override;
    CRecordGrid &grid() const { return grid_; }

protected:
    void scrollContentsBy(int, int) override {}  // the grid scrolls itself
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void sliderAction(Qt::Orientation o, int action);
    static unsigned mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);

    CRecordGrid &grid_;
    bool pressPending_ = false;  // a left press without its release yet
    int wheelDelta_ = 0;         // wheel turn not yet scrolled, in eighths of a degree
};

}  // namespace tavir
