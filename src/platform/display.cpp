#include "platform/display.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef MJ_HAVE_XCB
#include <QByteArray>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace platform {

#ifdef MJ_HAVE_XCB
namespace {

// The screen the client opened, as DISPLAY names it (":1.2" is screen 2;
// ":1" the first).
int DisplayScreen()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok ? screen : 0;
}

} // namespace
#endif

bool HasDisplay()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

bool ShownByDisplay(const QWidget *w)
{
    // The offscreen platform reports a minimised window as exposed.
    if (!HasDisplay() || !w || !w->windowHandle())
        return false;
#ifdef MJ_HAVE_XCB
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *conn = x11 ? x11->connection() : nullptr) {
        const auto window = xcb_window_t(w->windowHandle()->winId());
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, window), nullptr), &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return false;
        // A manager may keep an iconic window mapped (off the screen or
        // behind a panel); WM_STATE says which it is.
        const xcb_intern_atom_cookie_t atomAsk = xcb_intern_atom(conn, 1, 8, "WM_STATE");
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(conn, atomAsk, nullptr), &std::free);
        if (!atom || atom->atom == XCB_ATOM_NONE)
            return true;
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> state(
            xcb_get_property_reply(conn, xcb_get_property(conn, 0, window, atom->atom, atom->atom, 0, 1), nullptr),
            &std::free);
        constexpr std::uint32_t kIconicState = 3;
        if (!state || state->format != 32 || xcb_get_property_value_length(state.get()) < 4)
            return true;
        std::uint32_t value = 0;
        std::memcpy(&value, xcb_get_property_value(state.get()), sizeof value);
        return value != kIconicState;
    }
#endif
    return w->windowHandle()->isExposed();
}

bool MinimisingHides()
{
    if (!HasDisplay() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
#ifdef MJ_HAVE_XCB
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *conn = x11 ? x11->connection() : nullptr;
    if (!conn)
        return true;
    // A window manager owns the selection WM_Sn of the screen it manages
    // (the X conventions between clients); asked at each hiding, since one
    // may start or stop while the client runs.
    const QByteArray name = "WM_S" + QByteArray::number(DisplayScreen());
    const xcb_intern_atom_cookie_t atomAsk = xcb_intern_atom(conn, 1, std::uint16_t(name.size()), name.constData());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(conn, atomAsk, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;  // nobody ever took the name: no manager has run
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, atom->atom), nullptr), &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
#else
    return true;
#endif
}

} // namespace platform
