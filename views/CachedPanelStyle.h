#pragma once
// A style for the form's edit boxes that draws their panel (background and
// frame) once per size, state and palette and then copies the picture. The
// underlying style draws a long box's antialiased frame pixel by pixel, which
// made showing a record as slow as repainting 32 frames; the text is still
// drawn by the edit box itself on every paint.
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <memory>
#include <vector>

namespace tavir {

class CachedPanelStyle : public QProxyStyle {
public:
    // Draws with base (owned; the application's default style when null).
    explicit CachedPanelStyle(QStyle *base);
    // A copy of the application's current style.
    static std::unique_ptr<CachedPanelStyle> ForApplicationStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // How many panel pictures were drawn by the underlying style (for tests).
    int panelsDrawn() const { return drawn_; }

private:
    struct Entry {
        QSize size;
        int state = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        int features = 0;
        qreal ratio = 1;
        QPalette palette;
        QPixmap picture;
    };
    static constexpr std::size_t MaxEntries = 8;
    mutable std::vector<Entry> cache_;
    mutable int drawn_ = 0;
};

}  // namespace tavir
