#include "app/CTitleWindow.h"

#include <QEvent>
#include <QPainter>

#include "framework/windowPlacement.h"

#include "platform/codepage.h"

namespace tavir {
namespace {

// The multimedia error for "no such device".
constexpr unsigned long MciErrDeviceNotInstalled = 263;
const QSize DialogSize(320, 260);  // dialog 105 without a picture

MciCommandFunction &Mci()
{
    static MciCommandFunction f;
    return f;
}

}  // namespace

void CTitleWindow::SetMciCommand(MciCommandFunction f)
{
    Mci() = std::move(f);
}

unsigned long CTitleWindow::mciCommand(const std::string &command, std::string *answer)
{
    if (Mci())
        return Mci()(command, answer);
    if (answer)
        answer->clear();
    return MciErrDeviceNotInstalled;
}

CTitleWindow::CTitleWindow(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("titleWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
}

bool CTitleWindow::Create()
{
    mciCommand("open tavir1.wav type waveaudio alias song");
    mciCommand("play song");
    picture_ = QPixmap(QStringLiteral(":/images/TLOGO.png"));
    resize(picture_.isNull() ? DialogSize : picture_.size());
    if (QWidget *owner = parentWidget()) {
        CentreOver(this, owner);
        owner->installEventFilter(this);
    }
    return true;
}

bool CTitleWindow::DestroyWindow()
{
    std::string mode;
    mciCommand("status song mode", &mode);
    AnsiUpper(mode);
    if (mode != "PLAYING" && mode != "WIEDERGABE")
        mciCommand("close song");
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
