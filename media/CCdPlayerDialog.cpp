/*
 * Drives an audio CD through text commands to the cdaudio device and shows the answers in one
 * label. Create opens the device and publishes the panel in cdPanelWindow, where the timer
 * callback finds it. The button handlers send commands; Play starts the display timer and Stop
 * ends it, with displayTimer nonzero exactly while it runs. Cancelling or closing the window leads
 * to OnOff, which closes the device, stops the timer and schedules the panel's deletion.
 */
#include "media/CCdPlayerDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "framework/logFont.h"
#include "platform/codepage.h"
#include "resources/commandIds.h"
#include "resources/controlIds/CdPlayerDialog.h"

namespace tavir {

QPointer<CCdPlayerDialog> cdPanelWindow;

namespace {

namespace id = ctl::cdPlayer;

struct ButtonDef {
    int id;
    const char *text;
    int row, column;
};
constexpr ButtonDef Buttons[] = {
    {id::Play, "&PLAY", 0, 0},     {id::Pause, "P&AUSE", 0, 1}, {id::Stop, "&STOP", 0, 2}, {id::Eject, "&EJECT", 0, 3},
    {id::Previous, "&BKWD", 1, 0}, {id::Next, "&FRWD", 1, 1},   {id::Off, "&OFF", 1, 2},
};

// Accepts the German or the English word for playing, in either letter case; text is a copy
// because AnsiUpper changes it in place.
bool isPlayingMode(std::string mode)
{
    AnsiUpper(mode);
    return mode == "WIEDERGABE" || mode == "PLAYING";
}

// The number at the start of text (decimal); 0 when it has no digits.
int leadingNumber(const std::string &text)
{
    int n = 0;
    // The bound on n ends the loop before int can overflow: the largest result is 99999 * 10 + 9 =
    // 999999. "03:01:25" gives 3, as the colon stops it.
    for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 100000; ++i)
        n = n * 10 + (text[i] - '0');
    return n;
}

QLabel *iconLabel(const QString &image, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(QPixmap(image));
    return label;
}

}  // namespace

void CdDisplayTimerProc()
{
    CCdPlayerDialog *panel = cdPanelWindow.data();
    if (!panel)
        return;
    std::string position;
    mciCommand(panel->Routine(), "set cdaudio time format tmsf");
    mciCommand(panel->Routine(), "status cdaudio position", &position);
    // Drops the frames from a tmsf position: "03:01:25:40" is shown as "03:01:25". An empty answer
    // stays empty, since substr from 0 is valid on it.
    panel->SetDisplay(position.substr(0, 8));
}

CCdPlayerDialog::CCdPlayerDialog(Mci &mci, MciClock &clock, QWidget *parent)
    : CDialog(res::CdPlayerDialog, parent), mci_(mci), clock_(clock)
{
    setObjectName(QStringLiteral("cdPlayer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A caption bar without text (an empty title would show the program's name).
    setWindowTitle(QStringLiteral(" "));
    LOGFONT arial;
    arial.lfHeight = -11;  // 8 points
    SetFaceName(arial, "Arial");
    setFont(FontFromLogFont(arial));

    auto *grid = new QGridLayout(this);
    grid->addWidget(iconLabel(QStringLiteral(":/images/TAVIR.png"), this), 0, 0, Qt::AlignLeft);
    auto *title = new QLabel(QStringLiteral("Orbalo-CD! - Version 1.0"), this);
    title->setObjectName(QStringLiteral("title"));
    grid->addWidget(title, 0, 1, 1, 2, Qt::AlignCenter);
    grid->addWidget(iconLabel(QStringLiteral(":/images/CD.png"), this), 0, 3, Qt::AlignRight);

    display_ = new QLabel(this);
    SetControlId(display_, id::Display);
    display_->setAlignment(Qt::AlignCenter);
    display_->setStyleSheet(QStringLiteral("QLabel { border: 1px solid black; padding: 2px; }"));
    display_->setWordWrap(true);
    grid->addWidget(display_, 1, 0, 1, 4);

    for (const ButtonDef &b : Buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.text), this);
        SetControlId(button, b.id);
        // Off spans two columns, so that the three buttons of the second row fill the grid's four.
        grid->addWidget(button, 2 + b.row, b.column, 1, b.id == id::Off ? 2 : 1);
    }
    Item<QPushButton>(id::Play)->setDefault(true);
    const std::pair<int, void (CCdPlayerDialog::*)()> handlers[] = {
        {id::Play, &CCdPlayerDialog::OnPlay},      {id::Pause, &CCdPlayerDialog::OnPause},
        {id::Stop, &CCdPlayerDialog::OnStop},      {id::Previous, &CCdPlayerDialog::OnPreviousTrack},
        {id::Next, &CCdPlayerDialog::OnNextTrack}, {id::Eject, &CCdPlayerDialog::OnEject},
        {id::Off, &CCdPlayerDialog::OnOff},
    };
    for (const auto &[control, handler] : handlers)
        connect(Item<QPushButton>(control), &QPushButton::clicked, this, handler);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    timer_ = new QTimer(this);
    timer_->setInterval(DisplayIntervalMs);
    timer_->setTimerType(Qt::CoarseTimer);
    // The callback is a plain function without a receiver; the connection ends with timer_, which
    // the panel owns as its child.
    connect(timer_, &QTimer::timeout, &CdDisplayTimerProc);
}

CCdPlayerDialog::~CCdPlayerDialog()
{
    // A QPointer clears itself only in QObject's own destructor, so it is cleared here before the
    // panel is half destroyed. The test spares another panel published since.
    if (cdPanelWindow == this)
        cdPanelWindow = nullptr;
}

bool CCdPlayerDialog::Create()
{
    if (!OnInitDialog())
        return false;
    show();
    return true;
}

bool CCdPlayerDialog::OnInitDialog()
{
    const QFont stock = FontFromLogFont(StockVarFont());
    display_->setFont(stock);
    // Wide enough for the tracks and length of a long disc.
    display_->setMinimumWidth(QFontMetrics(stock).horizontalAdvance(QStringLiteral("00 - 000:00:00")) * 2);
    CDialog::OnInitDialog();
    mciCommand(mci_, "open cdaudio shareable");
    // Track numbers in "play from" and "seek to" mean tracks from the start.
    mciCommand(mci_, "set cdaudio time format tmsf");
    // Published before the timer can start, because a tick does nothing while this is null.
    cdPanelWindow = this;
    displayTimer = 0;
    // A disc may already be playing, as Off leaves it so; then the running position is shown
    // instead of the totals.
    if (isPlayingMode(ask("status cdaudio mode")))
        startDisplayTimer();
    else
        showTracksAndLength();
    for (const ButtonDef &b : Buttons)
        GetDlgItem(b.id)->setFont(stock);
    return true;
}

std::string CCdPlayerDialog::ask(const char *command)
{
    std::string answer;
    mciCommand(mci_, command, &answer);
    return answer;
}

void CCdPlayerDialog::SetDisplay(const std::string &text)
{
    // Most ticks show the same second again: no repaint then.
    display = text;
    // The member keeps the Windows-1252 bytes, while the label needs Unicode.
    const QString shown = QString::fromStdString(AnsiToUtf8(text));
    if (display_->text() != shown)
        display_->setText(shown);
}

void CCdPlayerDialog::startDisplayTimer()
{
    // Pressing Play again while the timer runs must not restart its interval.
    if (displayTimer != 0)
        return;
    timer_->start();
    displayTimer = DisplayTimerId;
}

void CCdPlayerDialog::showTracksAndLength()
{
    const std::string tracks = ask("status cdaudio number of tracks");
    SetDisplay(tracks + " - " + ask("status cdaudio length"));
}

bool CCdPlayerDialog::waitUntilReady()
{
    const int64_t deadline = clock_.Milliseconds() + ReadyWaitMs;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ready = false;
    // Each round sleeps before it asks, so the door has at least one interval to close. With 250
    // ms sleeps and a 15000 ms limit that makes at most 60 questions; a slow answer makes them
    // fewer.
    while (!ready && clock_.Milliseconds() < deadline) {
        clock_.Sleep(ReadyPollMs);
        // Repaints go on while the drive spins up; clicks wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ready = ask("status cdaudio ready") == "true";
    }
    // Qt stacks override cursors, so the one set above must be taken off once on both outcomes.
    QApplication::restoreOverrideCursor();
    if (!ready) {
        std::string text;
        mciGetErrorString(MciErrNotReady, text);
        SetDisplay(text);
    }
    return ready;
}

void CCdPlayerDialog::OnPlay()
{
    if (ask("capability cdaudio can eject") == "true" && ask("status cdaudio mode") == "open") {
        // Besides stopping the disc this ends the display timer; otherwise ticks would run inside
        // waitUntilReady's event processing and write over the display.
        OnStop();
        mciCommand(mci_, "set cdaudio door closed");
        waitUntilReady();
    }
    // Asked even when no wait was needed. After a wait that ran out, returning here leaves the
    // error text standing.
    if (ask("status cdaudio ready") != "true")
        return;
    // Without "from" the disc plays on from its current position, so Play also resumes after
    // Pause.
    mciCommand(mci_, "play cdaudio");
    startDisplayTimer();
}

void CCdPlayerDialog::OnPause()
{
    mciCommand(mci_, "pause cdaudio");
}

void CCdPlayerDialog::OnStop()
{
    // Under the tmsf format 1 means track 1, so the next Play begins at the start of the disc.
    mciCommand(mci_, "seek cdaudio to 1");
    mciCommand(mci_, "stop cdaudio");
    showTracksAndLength();
    if (displayTimer != 0) {
        timer_->stop();
        displayTimer = 0;
    }
}

void CCdPlayerDialog::playTrack(int delta)
{
    int track = leadingNumber(ask("status cdaudio current track")) + delta;
    // Going back from track 1 gives 1 - 1 = 0, which is no track, so track 1 starts again. Forward
    // from 4 sends "play cdaudio from 5".
    if (track == 0)
        track = 1;
    mciCommand(mci_, "play cdaudio from " + std::to_string(track));
}

void CCdPlayerDialog::OnPreviousTrack()
{
    playTrack(-1);
}

void CCdPlayerDialog::OnNextTrack()
{
    playTrack(+1);
}

void CCdPlayerDialog::OnEject()
{
    if (ask("capability cdaudio can eject") != "true")
        return;
    OnStop();
    // The door's state picks the direction: an open door is closed and the disc awaited, otherwise
    // it is opened and the totals that OnStop just showed are cleared.
    if (ask("status cdaudio mode") == "open") {
        mciCommand(mci_, "set cdaudio door closed");
        waitUntilReady();
        showTracksAndLength();
    } else {
        mciCommand(mci_, "set cdaudio door open");
        SetDisplay(std::string());
    }
}

void CCdPlayerDialog::OnOff()
{
    // The panel lives on until the event loop deletes it, so a second call can arrive; it must not
    // close the device again.
    if (off_)
        return;
    off_ = true;
    mciCommand(mci_, "close cdaudio");
    if (cdPanelWindow == this)
        cdPanelWindow = nullptr;
    timer_->stop();
    displayTimer = 0;
    hide();
    // Deletion waits for the event loop, because this may be running inside the clicked signal of
    // a button that the panel owns.
    deleteLater();
}

// Ignoring the event keeps Qt from closing and deleting the window itself, so that OnOff remains
// the one way out.
void CCdPlayerDialog::closeEvent(QCloseEvent *event)
{
    // The window's close button is Off.
    event->ignore();
    OnOff();
}

}  // namespace tavir
