#pragma once
// The CD panel (dialog 132): a small modeless window that plays audio CDs
// through the multimedia command strings of the "cdaudio" device. Play, Pause,
// Stop, previous and next track, Eject (open or close the door) and Off; while
// a CD plays the display shows the current track and time (tt:mm:ss), else the
// number of tracks and the disc's length. Off (or Esc) closes the device and
// the panel but leaves a playing CD playing.
#include <string>

#include <QPointer>

#include "framework/CDialog.h"
#include "platform/mci.h"

class QLabel;
class QPushButton;
class QTimer;

namespace tavir {

class CCdPlayerDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr unsigned DisplayTimerId = 100;
    // The display timer: the position shows whole seconds, so 18 ticks a second
    // keep it current while the panel costs next to no processor time.
    static constexpr int DisplayIntervalMs = 55;
    // After the door closes the panel waits at most ReadyWaitMs for the disc,
    // asking every ReadyPollMs; when the time is up the display shows why.
    static constexpr int64_t ReadyWaitMs = 15000;
    static constexpr int64_t ReadyPollMs = 250;

    // mci and clock outlive the panel. The panel deletes itself on Off.
    CCdPlayerDialog(Mci &mci, MciClock &clock, QWidget *parent = nullptr);
    ~CCdPlayerDialog() override;

    // Initialises the panel (opens the device) and shows it. False on failure.
    bool Create();
    Mci &Routine() const { return mci_; }

    void OnPlay();
    void OnPause();
    void OnStop();
    void OnPreviousTrack();
    void OnNextTrack();
    void OnEject();
    void OnOff();

    // Shows text (Windows-1252) in display 109.
    void SetDisplay(const std::string &text);

    std::string display;        // the display's text
    unsigned displayTimer = 0;  // DisplayTimerId while the display timer runs

protected:
    bool OnInitDialog() override;
    void OnOK() override {}  // Return presses the button with the focus (PLAY by default)
    void OnCancel() override { OnOff(); }
    void closeEvent(QCloseEvent *event) override;

private:
    std::string ask(const char *command);
    void startDisplayTimer();
    void showTracksAndLength();
    void playTrack(int delta);
    // After "set cdaudio door closed": polls "status cdaudio ready" until it is
    // "true" or ReadyWaitMs have passed. False when the time ran out.
    bool waitUntilReady();

    Mci &mci_;
    MciClock &clock_;
    QLabel *display_;
    QTimer *timer_;
    bool off_ = false;
};

// The open panel, for the display timer's callback, which has no object.
extern QPointer<CCdPlayerDialog> cdPanelWindow;
// Each tick of the display timer: shows the position of the panel cdPanelWindow.
void CdDisplayTimerProc();

}  // namespace tavir
