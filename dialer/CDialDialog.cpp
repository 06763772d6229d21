#include "dialer/CDialDialog.h"

#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>

#include "dialer/CDialingDialog.h"
#include "dialer/modemDialogue.h"
#include "framework/AfxMessageBox.h"
#include "framework/logFont.h"
#include "framework/strings.h"
#include "platform/TermiosSerialPort.h"
#include "resources/commandIds.h"
#include "resources/controlIds/DialDialog.h"
#include "resources/strings/stringTable.h"

namespace tavir {

namespace {

constexpr unsigned StockFontOnAllControlsFrom = 395;

// Sleeps in the event loop until the port has input or the program has an event
// to handle (a key, a click, a timer, a repaint). A port without a descriptor to
// watch, or one that reported input and then gave none (a device that hung up
// polls readable for ever), is read again after PollIntervalMs instead.
class PortWatch {
public:
    static constexpr int PollIntervalMs = 50;

    explicit PortWatch(int handle)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(PollIntervalMs);
        if (handle >= 0) {
            notifier_ = std::make_unique<QSocketNotifier>(handle, QSocketNotifier::Read);
            notifier_->setEnabled(false);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { woke_ = true; });
        }
    }
    // lastReadGotBytes: whether the read after the previous wait took anything.
    void Wait(bool lastReadGotBytes)
    {
        const bool portMisleads = woke_ && !lastReadGotBytes;
        woke_ = false;
        if (notifier_ && !portMisleads)
            notifier_->setEnabled(true);
        else
            timer_.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Stop();
    }
    void Stop()
    {
        if (notifier_)
            notifier_->setEnabled(false);
        timer_.stop();
    }

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer timer_;
    bool woke_ = false;
};

// Reads the port until one read holds the modem's answer (then message 6 waits
// for the user) or the dialing window is cancelled or gone. Read errors count as
// reads of nothing.
void waitForAnswer(SerialPort &port, const QPointer<CDialingDialog> &dialing)
{
    PortWatch watch(port.ReadableHandle());
    char buffer[modem::ReadSize];
    while (dialing && dialing->cancelRequested == 0) {
        const int n = port.Read(buffer, modem::ReadSize);
        if (n > 0 && modem::HoldsAnswer(std::string_view(buffer, static_cast<size_t>(n)))) {
            watch.Stop();
            AfxMessageBox(ids::Dialled, MB_OK);
            return;
        }
        watch.Wait(n > 0);
    }
}

}  // namespace

CDialDialog::CDialDialog(const QString &initial, DialSettings settings, SerialPort *port, QWidget *parent)
    : CDialog(res::DialDialog, parent), number(initial), settings_(std::move(settings)), port_(port)
{
    setWindowTitle(QStringLiteral("Nummer wählen"));
    hint_ = new QLabel(QStringLiteral("Stellen Sie sicher, daß Ihr Modem und Telefon an die gleiche Telefonleitung "
                                      "angeschlossen und außerdem bereit sind."),
                       this);
    SetControlId(hint_, ctl::dial::Hint);
    hint_->setWordWrap(true);
    label_ = new QLabel(QStringLiteral("Zu wählende &Telefonnnummer:"), this);
    SetControlId(label_, ctl::dial::NumberLabel);
    edit_ = new QLineEdit(this);
    SetControlId(edit_, ctl::dial::NumberEdit);
    label_->setBuddy(edit_);
    const StandardButtons standard = CreateStandardButtons();
    ok_ = standard.ok, cancel_ = standard.cancel, help_ = standard.help;

    auto *fields = new QVBoxLayout;
    fields->addWidget(hint_);
    fields->addSpacing(fontMetrics().height());
    fields->addWidget(label_);
    fields->addWidget(edit_);
    fields->addStretch(1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
}

CDialDialog::~CDialDialog() = default;

void CDialDialog::DoDataExchange(CDataExchange &dx)
{
    DDX_Text(dx, edit_, number);
    DDV_MaxChars(dx, edit_, number, MaxNumberLength);
}

bool CDialDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    const QFont stock = FontFromLogFont(StockVarFont());
    edit_->setFont(stock);
    if (settings_.windowsVersion >= StockFontOnAllControlsFrom)
        for (QWidget *w : std::initializer_list<QWidget *>{ok_, cancel_, help_, hint_, label_})
            w->setFont(stock);
    // Wide enough for the hint in three lines.
    hint_->setMinimumWidth(hint_->fontMetrics().horizontalAdvance(hint_->text()) / 3);
    adjustSize();
    edit_->setFocus(Qt::OtherFocusReason);
    edit_->selectAll();
    return true;
}

void CDialDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
    dial();
}

void CDialDialog::dial()
{
    const std::string prefix = ToAnsi(settings_.dialPrefix);
    const std::string digits = ToAnsi(number);
    TermiosSerialPort systemPort;
    SerialPort &port = port_ ? *port_ : systemPort;

    // The window's owner may close it while the program waits: it is watched.
    QPointer<CDialingDialog> dialing =
        new CDialingDialog(settings_.dialPrefix + number, settings_.windowsVersion, parentWidget());
    dialing->Create();
    auto closeWindow = [&dialing] { delete dialing.data(); };

    const std::string portName = modem::PortName(settings_.comPort);
    if (!port.Open(portName, modem::ReceiveQueue, modem::TransmitQueue))
        return closeWindow();
    const std::optional<SerialState> state = BuildSerialState(portName + std::string(modem::PortSettings));
    if (!state || !port.SetState(*state)) {
        port.Close();
        return closeWindow();
    }
    const std::string command = modem::DialCommand(settings_.toneDial != 0, prefix, digits);
    port.Flush(SerialQueue::Receive);
    port.Flush(SerialQueue::Transmit);
    if (port.Write(command) < static_cast<int>(command.size())) {
        port.Close();
        return closeWindow();
    }
    waitForAnswer(port, dialing);
    port.Flush(SerialQueue::Receive);
    port.Flush(SerialQueue::Transmit);
    port.Write(modem::HangUpAndReset);
    port.Close();
    closeWindow();
}

}  // namespace tavir
