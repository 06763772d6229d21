#pragma once
// The About box (100, "Info über Tavir"): the program's name and version, its
// build date, the animated picture and facts of the machine (available memory,
// maths coprocessor, free disk space, kernel and C library versions, display
// server). The animation timer runs while the box is open.
#include <QTimer>

#include "framework/CDialog.h"
#include "platform/systemFacts.h"

class QLabel;
class QPushButton;

namespace tavir {

class CAnimatedIconButton;

class CAboutDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int AnimationInterval = 150;  // ms

    CAboutDialog(const SystemFacts &facts, unsigned windowsVersion, QWidget *parent = nullptr);

    CAnimatedIconButton *Picture() const { return picture_; }
    const QTimer &AnimationTimer() const { return animationTimer_; }
    // One tick of the animation timer: the picture repainted at once, then its next step.
    void OnAnimationTimer();

    // The texts of the facts.
    static QString MemoryText(const SystemFacts &facts);
    static QString DiskText(const SystemFacts &facts);
    static QString VersionText(const SystemFacts &facts);
    // The display server the program shows its windows on.
    static QString ModeText();
    // When this program was built, as "Sat Aug 19 18:18:16 1995".
    static QString BuildDate();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    SystemFacts facts_;
    unsigned windowsVersion_;
    QTimer animationTimer_;
    CAnimatedIconButton *picture_;
    QPushButton *ok_;
};

}  // namespace tavir
