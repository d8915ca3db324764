#include "x11_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstdlib>
#include <dlfcn.h>
#include <xcb/xcb.h>

// Looked up at run time rather than linked, so that the start-up programs load exactly the
// libraries they would load without the probe: Qt's X11 platform brings libxcb itself, and
// libX11 and libXtst are only needed once the clicking starts.
namespace {

template <typename Function> bool bind(Function &function, void *library, const char *name) {
    function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    return function != nullptr;
}

struct Xlib {
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XTestQueryExtension) queryExtension = nullptr;
    decltype(&XTestFakeMotionEvent) fakeMotion = nullptr;
    decltype(&XTestFakeButtonEvent) fakeButton = nullptr;

    bool load() {
        void *x11 = dlopen("libX11.so.6", RTLD_NOW);
        void *xtst = dlopen("libXtst.so.6", RTLD_NOW);
        return bind(openDisplay, x11, "XOpenDisplay") && bind(closeDisplay, x11, "XCloseDisplay") &&
               bind(flush, x11, "XFlush") && bind(sync, x11, "XSync") &&
               bind(queryExtension, xtst, "XTestQueryExtension") &&
               bind(fakeMotion, xtst, "XTestFakeMotionEvent") &&
               bind(fakeButton, xtst, "XTestFakeButtonEvent");
    }
};

Xlib xlib;

} // namespace

namespace x11 {

void roundTrip(xcb_connection_t *connection) {
    // Already loaded by Qt whenever there is a connection to wait on.
    static void *const xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
    static decltype(&xcb_get_input_focus) request = nullptr;
    static decltype(&xcb_get_input_focus_reply) reply = nullptr;
    static const bool found =
        bind(request, xcb, "xcb_get_input_focus") && bind(reply, xcb, "xcb_get_input_focus_reply");
    if (found)
        std::free(reply(connection, request(connection), nullptr));
}

Pointer::Pointer() {
    if (!xlib.load())
        return;
    Display *display = xlib.openDisplay(nullptr);
    if (!display)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!xlib.queryExtension(display, &event, &error, &major, &minor)) {
        xlib.closeDisplay(display);
        return;
    }
    display_ = display;
    // A run that died between press and release leaves the button held in the server, and a
    // held button sends no further press: let go of it where no window of ours lies.
    xlib.fakeMotion(display, -1, DisplayWidth(display, DefaultScreen(display)) - 1,
                    DisplayHeight(display, DefaultScreen(display)) - 1, CurrentTime);
    xlib.fakeButton(display, 1, False, CurrentTime);
    xlib.sync(display, False);
}

Pointer::~Pointer() {
    if (display_)
        xlib.closeDisplay(static_cast<Display *>(display_));
}

void Pointer::moveTo(int x, int y) {
    xlib.fakeMotion(static_cast<Display *>(display_), -1, x, y, CurrentTime);
    xlib.flush(static_cast<Display *>(display_));
}

void Pointer::pressLeft() {
    xlib.fakeButton(static_cast<Display *>(display_), 1, True, CurrentTime);
    xlib.flush(static_cast<Display *>(display_));
}

void Pointer::releaseLeft() {
    xlib.fakeButton(static_cast<Display *>(display_), 1, False, CurrentTime);
    xlib.flush(static_cast<Display *>(display_));
}

} // namespace x11
