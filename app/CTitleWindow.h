#pragma once
// The title picture: a bare pop-up window centred over the main window that
// shows the picture TLOGO at its own size while the title sound plays.
#include <QPixmap>
#include <QWidget>

namespace tavir {

class Mci;

// Starts decoding the title picture on a thread of its own, so that Create
// finds it ready; Create decodes it itself when this was not called or could
// not start. Only once the application object exists: the image reader looks
// up its plugins through the application's library paths.
void StartLoadingTitlePicture();

class CTitleWindow : public QWidget {
    Q_OBJECT
public:
    // mci plays the sound and outlives the window (a long sound plays on).
    CTitleWindow(QWidget *owner, Mci &mci);

    // Loads the picture, sizes and centres the window. True when the window
    // exists (also without picture).
    bool Create();
    // Opens and plays the title sound (silently nothing without a device).
    void StartSound();
    // Closes the sound device unless the sound still plays. True when done.
    bool DestroyWindow();
    const QPixmap &Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Follows the owner: while the window manager places the main window, and
    // whenever it moves, the picture stays centred over it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Mci &mci_;
    QPixmap picture_;
};

}  // namespace tavir
