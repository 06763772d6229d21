#pragma once
// The copy progress bar: a disabled button that draws itself as a white box
// filled with black from the left by (width / 100) * percent pixels, with a
// sunken grey and white inner edge. A bar narrower than 100 pixels stays empty.
#include <QAbstractButton>

namespace setup {

class CProgressBar : public QAbstractButton {
    Q_OBJECT
public:
    explicit CProgressBar(QWidget *parent = nullptr);

    int percent() const { return percent_; }
    void setPercent(int percent);  // 0 to 100
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int percent_ = 0;
};

}  // namespace setup
