/*
 * Shows a frameless picture window that recentres over its owner as the owner moves, resizes or
 * changes state, and starts a sound through MCI command strings. The picture may be decoded ahead:
 * a future waits in a slot guarded by a mutex until Create takes it out, or Create decodes the
 * picture itself. DestroyWindow hides the window without deleting it.
 */
#include "app/CTitleWindow.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <future>
#include <mutex>
#include <system_error>

#include "framework/windowPlacement.h"

#include "platform/codepage.h"
#include "platform/mci.h"

namespace tavir {
namespace {

const QSize DialogSize(320, 260);  // dialog 105 without a picture

QString picturePath()
{
    return QStringLiteral(":/images/TLOGO.png");
}

std::mutex loadingMutex;
std::future<QImage> loading;  // the picture being decoded, if started

}  // namespace

void StartLoadingTitlePicture()
{
    std::lock_guard lock(loadingMutex);
    // Overwriting a pending future from std::async would block here until its decoding ended, so a
    // second call leaves the first one running.
    if (loading.valid())
        return;
    try {
        loading = std::async(std::launch::async, [] { return QImage(picturePath()); });
    } catch (const std::system_error &) {
        // No thread: Create decodes the picture.
    }
}

CTitleWindow::CTitleWindow(QWidget *owner, Mci &mci)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), mci_(mci)
{
    setObjectName(QStringLiteral("titleWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
}

bool CTitleWindow::Create()
{
    std::future<QImage> started;
    {
        std::lock_guard lock(loadingMutex);
        // Moving the future out empties the slot; the wait in get() then happens after the lock is
        // released.
        started = std::move(loading);
    }
    picture_ = started.valid() ? QPixmap::fromImage(started.get()) : QPixmap(picturePath());
    resize(picture_.isNull() ? DialogSize : picture_.size());
    if (QWidget *owner = parentWidget()) {
        CentreOver(this, owner);
        owner->installEventFilter(this);
    }
    return true;
}

void CTitleWindow::StartSound()
{
    mciCommand(mci_, "open tavir1.wav type waveaudio alias song");
    mciCommand(mci_, "play song");
}

bool CTitleWindow::DestroyWindow()
{
    std::string mode;
    mciCommand(mci_, "status song mode", &mode);
    AnsiUpper(mode);
    // A mode left empty counts as not playing, so the close is sent then too.
    if (mode != "PLAYING" && mode != "WIEDERGABE")
        mciCommand(mci_, "close song");
    hide();
    return true;
}

void CTitleWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    CentreOver(this, parentWidget());
}

bool CTitleWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Moves while hidden can be ignored because showEvent centres again.
    if (watched == parentWidget() && isVisible()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowStateChange: CentreOver(this, parentWidget()); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CTitleWindow::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(rect(), picture_);
}

}  // namespace tavir
