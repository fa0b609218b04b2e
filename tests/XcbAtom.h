#pragma once
// The X server and the window manager beside the toolkit, for window tests: an atom by name, and the
// requests a pager sends to the manager.
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

inline xcb_atom_t InternAtom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &free);
    return r ? r->atom : xcb_atom_t(XCB_NONE);
}

// The screen's root window, which the window manager watches.
inline xcb_window_t RootWindow(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// A request about the window to the window manager, as a client message to the root window.
inline void AskManager(xcb_connection_t* c, xcb_window_t window, const char* type,
                       const std::array<uint32_t, 5>& data)
{
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = InternAtom(c, type);
    for (size_t i = 0; i < data.size(); ++i)
        e.data.data32[i] = data[i];
    xcb_send_event(c, 0, RootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

// Asks the window manager to activate the window, as a pager or a task bar does when the user picks it
// there (which the manager does not refuse as it may refuse a program that activates itself).
inline void AskManagerToActivate(xcb_connection_t* c, xcb_window_t window)
{
    AskManager(c, window, "_NET_ACTIVE_WINDOW", {2 /* from a pager */, XCB_CURRENT_TIME, 0, 0, 0});
}
