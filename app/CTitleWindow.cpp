#include "app/CTitleWindow.h"

#include <QPainter>

#include "platform/codepage.h"
#include "platform/mci.h"

namespace tavir {
namespace {

const QSize DialogSize(320, 260);  // dialog 105 without a picture

}  // namespace

CTitleWindow::CTitleWindow(QWidget *owner, Mci &mci)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), mci_(mci)
{
    setObjectName(QStringLiteral("titleWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
}

bool CTitleWindow::Create()
{
    picture_ = QPixmap(QStringLiteral(":/images/TLOGO.png"));
    resize(picture_.isNull() ? DialogSize : picture_.size());
    if (QWidget *owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        move(o.center() - rect().center());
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
    if (mode != "PLAYING" && mode != "WIEDERGABE")
        mciCommand(mci_, "close song");
    hide();
    return true;
}

void CTitleWindow::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(rect(), picture_);
}

}  // namespace tavir
