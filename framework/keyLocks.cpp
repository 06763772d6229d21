// The keyboard lock state for the status bar indicators: asked from the X server
// (XKB indicators) over the toolkit's own connection when the program runs on
// X11; unknown elsewhere (both off).
#include <QGuiApplication>

#include "framework/CStatusPanes.h"

#ifdef TAVIR_HAVE_XCB_XKB
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
// The header names a member "explicit", a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#endif

namespace tavir {
namespace {

std::function<KeyLocks()> &Source()
{
    static std::function<KeyLocks()> source;
    return source;
}

#ifdef TAVIR_HAVE_XCB_XKB
struct FreeReply {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t *toolkitConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_intern_atom_cookie_t existingAtom(xcb_connection_t *c, const char *name)
{
    return xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name);
}

// Which indicator bits of the core keyboard carry the two lock names (none where
// the keyboard names no such indicator). The names stand in the reply for the
// set bits of its indicator mask, lowest bit first.
struct LockBits {
    uint32_t caps = 0;
    uint32_t num = 0;
};

LockBits lockBits(xcb_connection_t *c, xcb_xkb_get_names_cookie_t namesCookie, xcb_intern_atom_cookie_t capsCookie,
                  xcb_intern_atom_cookie_t numCookie)
{
    LockBits bits;
    Reply<xcb_intern_atom_reply_t> caps(xcb_intern_atom_reply(c, capsCookie, nullptr));
    Reply<xcb_intern_atom_reply_t> num(xcb_intern_atom_reply(c, numCookie, nullptr));
    Reply<xcb_xkb_get_names_reply_t> names(xcb_xkb_get_names_reply(c, namesCookie, nullptr));
    if (!names || !(names->which & XCB_XKB_NAME_DETAIL_INDICATOR_NAMES))
        return bits;
    xcb_xkb_get_names_value_list_t list{};
    xcb_xkb_get_names_value_list_unpack(xcb_xkb_get_names_value_list(names.get()), names->nTypes, names->indicators,
                                        names->virtualMods, names->groupNames, names->nKeys, names->nKeyAliases,
                                        names->nRadioGroups, names->which, &list);
    const int count = xcb_xkb_get_names_value_list_indicator_names_length(names.get(), &list);
    int at = 0;
    for (int bit = 0; bit < 32 && at < count; ++bit) {
        if (!(names->indicators & (1u << bit)))
            continue;
        const xcb_atom_t name = list.indicatorNames[at++];
        if (name == XCB_ATOM_NONE)
            continue;
        if (caps && name == caps->atom)
            bits.caps = 1u << bit;
        if (num && name == num->atom)
            bits.num = 1u << bit;
    }
    return bits;
}

KeyLocks X11Locks()
{
    static xcb_connection_t *connection = nullptr;
    static bool tried = false;
    static LockBits bits;
    KeyLocks locks;
    xcb_xkb_get_indicator_state_cookie_t state{};
    if (!tried) {
        tried = true;
        connection = toolkitConnection();
        if (!connection)
            return locks;
        // The names and the first state go out together: one round trip.
        const auto capsCookie = existingAtom(connection, "Caps Lock");
        const auto numCookie = existingAtom(connection, "Num Lock");
        const auto namesCookie =
            xcb_xkb_get_names(connection, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_NAME_DETAIL_INDICATOR_NAMES);
        state = xcb_xkb_get_indicator_state(connection, XCB_XKB_ID_USE_CORE_KBD);
        bits = lockBits(connection, namesCookie, capsCookie, numCookie);
    } else if (!connection || (bits.caps == 0 && bits.num == 0)) {
        return locks;
    } else {
        state = xcb_xkb_get_indicator_state(connection, XCB_XKB_ID_USE_CORE_KBD);
    }
    Reply<xcb_xkb_get_indicator_state_reply_t> reply(xcb_xkb_get_indicator_state_reply(connection, state, nullptr));
    if (reply) {
        locks.capsLock = (reply->state & bits.caps) != 0;
        locks.numLock = (reply->state & bits.num) != 0;
    }
    return locks;
}
#endif

}  // namespace

KeyLocks CurrentKeyLocks()
{
    if (Source())
        return Source()();
#ifdef TAVIR_HAVE_XCB_XKB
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
