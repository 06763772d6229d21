#include "app/CTitleWindow.h"

#include <QPainter>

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
        const QRect o = owner->frameGeometry();
        move(o.center() - rect().center());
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

void CTitleWindow::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(rect(), picture_);
}

}  // namespace tavir
