#pragma once
// The title picture: a bare pop-up window centred over the main window that
// shows the picture TLOGO at its own size while the title sound plays.
#include <functional>
#include <string>

#include <QPixmap>
#include <QWidget>

namespace tavir {

// One multimedia command string: returns 0 on success, else an error code; the
// answer (or the error text) goes to *answer when given.
using MciCommandFunction = std::function<unsigned long(const std::string &command, std::string *answer)>;

class CTitleWindow : public QWidget {
    Q_OBJECT
public:
    explicit CTitleWindow(QWidget *owner);

    // Starts the sound, loads the picture, sizes and centres the window. True
    // when the window exists (also without picture or sound).
    bool Create();
    // Closes the sound device unless the sound still plays. True when done.
    bool DestroyWindow();
    const QPixmap &Picture() const { return picture_; }

    // The multimedia command routine; until one is installed, every command
    // reports that no device exists.
    static void SetMciCommand(MciCommandFunction f);
    static unsigned long mciCommand(const std::string &command, std::string *answer = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Follows the owner: while the window manager places the main window, and
    // whenever it moves, the picture stays centred over it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPixmap picture_;
};

}  // namespace tavir
