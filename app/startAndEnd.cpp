#include "app/startAndEnd.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>

#include "platform/threadPlacement.h"

namespace tavir {
namespace {

// The address sanitizer's leak check runs when the process exits the normal way.
constexpr bool LeakCheckAtExit =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace

std::jthread ConnectSessionBusAside()
{
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && platform != QLatin1String("wayland"))
        return {};
    // Without a thread the bridge connects by itself, as it would anyway.
    return StartBeside([] { QDBusConnection::sessionBus(); });
}

void EndProcessAtOnce(int status)
{
    if (LeakCheckAtExit)
        return;
    if (const QClipboard *clipboard = QGuiApplication::clipboard(); clipboard && clipboard->ownsClipboard())
        return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace tavir
