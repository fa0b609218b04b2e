#pragma once
// An X atom by name, for tests that talk to the X server (and the window manager) beside the toolkit.
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

inline xcb_atom_t InternAtom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr), &free);
    return r ? r->atom : xcb_atom_t(XCB_NONE);
}
