// The keyboard lock state for the status bar indicators: asked from the X server
// (XKB indicators) when the program runs on X11; unknown elsewhere (both off).
#include <QGuiApplication>

#include "framework/CStatusPanes.h"

#ifdef TAVIR_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace tavir {
namespace {

std::function<KeyLocks()> &Source()
{
    static std::function<KeyLocks()> source;
    return source;
}

#ifdef TAVIR_HAVE_X11
KeyLocks X11Locks()
{
    static Display *display = nullptr;
    static bool tried = false;
    static Atom caps = 0, num = 0;
    if (!tried) {
        tried = true;
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            display = XOpenDisplay(nullptr);
        if (display) {
            caps = XInternAtom(display, "Caps Lock", False);
            num = XInternAtom(display, "Num Lock", False);
        }
    }
    KeyLocks locks;
    if (!display)
        return locks;
    Bool state = False;
    if (XkbGetNamedIndicator(display, caps, nullptr, &state, nullptr, nullptr))
        locks.capsLock = state;
    state = False;
    if (XkbGetNamedIndicator(display, num, nullptr, &state, nullptr, nullptr))
        locks.numLock = state;
    return locks;
}
#endif

}  // namespace

KeyLocks CurrentKeyLocks()
{
    if (Source())
        return Source()();
#ifdef TAVIR_HAVE_X11
    return X11Locks();
#else
    return {};
#endif
}

void SetKeyLockSource(std::function<KeyLocks()> source)
{
    Source() = std::move(source);
}

}  // namespace tavir
