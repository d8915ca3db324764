// A window manager as small as a test needs, one that behaves as some real ones do: it puts each
// window into a frame (4 px at the sides and bottom, 30 px on top), states that frame
// (_NET_FRAME_EXTENTS) only once it takes the window as it is mapped, and does not offer to say it
// in advance: _NET_REQUEST_FRAME_EXTENTS is not among what it supports. With --silent it lists
// that question but never answers it. A window mapped minimised (WM_HINTS) is framed but not
// shown. Windows stay where they ask to be, the frame around them (static gravity). Runs until it
// is ended. Usage: x11_framer [--silent]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr long Left = 4, Right = 4, Top = 30, Bottom = 4;

Display *display;
Window root;
std::map<Window, Window> frameOf; // client -> its frame

Atom atom(const char *name) {
    return XInternAtom(display, name, False);
}

int ignoreErrors(Display *, XErrorEvent *) {
    return 0; // windows come and go while we look at them
}

// What the client is told after its frame moved: where it now is on the root window.
void tellWhere(Window client, int x, int y, int width, int height) {
    XEvent notice{};
    notice.xconfigure.type = ConfigureNotify;
    notice.xconfigure.event = client;
    notice.xconfigure.window = client;
    notice.xconfigure.x = x;
    notice.xconfigure.y = y;
    notice.xconfigure.width = width;
    notice.xconfigure.height = height;
    XSendEvent(display, client, False, StructureNotifyMask, &notice);
}

void manage(Window client) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, client, &attributes))
        return;
    const int width = attributes.width, height = attributes.height;
    const Window frame = XCreateSimpleWindow(
        display, root, attributes.x - int(Left), attributes.y - int(Top),
        unsigned(width + Left + Right), unsigned(height + Top + Bottom), 0, 0, 0x3050a0);
    XSelectInput(display, frame, SubstructureRedirectMask | SubstructureNotifyMask);
    XAddToSaveSet(display, client);
    XReparentWindow(display, client, frame, int(Left), int(Top));
    frameOf[client] = frame;
    const long extents[4] = {Left, Right, Top, Bottom};
    XChangeProperty(display, client, atom("_NET_FRAME_EXTENTS"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(extents), 4);
    XWMHints *hints = XGetWMHints(display, client);
    const bool minimised =
        hints && (hints->flags & StateHint) && hints->initial_state == IconicState;
    if (hints)
        XFree(hints);
    XMapWindow(display, client);
    if (!minimised)
        XMapWindow(display, frame);
    tellWhere(client, attributes.x, attributes.y, width, height);
}

void forget(Window client, bool destroyed) {
    const auto found = frameOf.find(client);
    if (found == frameOf.end())
        return;
    if (!destroyed)
        XReparentWindow(display, client, root, 0, 0);
    XDestroyWindow(display, found->second);
    frameOf.erase(found);
}

void configure(const XConfigureRequestEvent &request) {
    const auto found = frameOf.find(request.window);
    XWindowChanges changes{};
    changes.x = request.x;
    changes.y = request.y;
    changes.width = request.width;
    changes.height = request.height;
    changes.border_width = request.border_width;
    changes.sibling = request.above;
    changes.stack_mode = request.detail;
    if (found == frameOf.end()) {
        XConfigureWindow(display, request.window, unsigned(request.value_mask), &changes);
        return;
    }
    XWindowAttributes frame;
    XGetWindowAttributes(display, found->second, &frame);
    XWindowAttributes client;
    XGetWindowAttributes(display, request.window, &client);
    const int x = (request.value_mask & CWX) ? request.x : frame.x + int(Left);
    const int y = (request.value_mask & CWY) ? request.y : frame.y + int(Top);
    const int width = (request.value_mask & CWWidth) ? request.width : client.width;
    const int height = (request.value_mask & CWHeight) ? request.height : client.height;
    XMoveResizeWindow(display, found->second, x - int(Left), y - int(Top),
                      unsigned(width + Left + Right), unsigned(height + Top + Bottom));
    XResizeWindow(display, request.window, unsigned(width), unsigned(height));
    tellWhere(request.window, x, y, width, height);
}

} // namespace

int main(int argc, char *argv[]) {
    const bool silent = argc == 2 && std::strcmp(argv[1], "--silent") == 0;
    if (argc > 2 || (argc == 2 && !silent)) {
        std::fprintf(stderr, "usage: x11_framer [--silent]\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_framer: cannot open display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);

    // The desktop conventions' sign of a running manager, and what it supports.
    const Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    for (const Window on : {root, check})
        XChangeProperty(display, on, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&check), 1);
    Atom supported[] = {atom("_NET_SUPPORTED"), atom("_NET_SUPPORTING_WM_CHECK"),
                        atom("_NET_FRAME_EXTENTS"), atom("_NET_REQUEST_FRAME_EXTENTS")};
    XChangeProperty(display, root, atom("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(supported), silent ? 4 : 3);
    XSync(display, False);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case MapRequest:
            if (frameOf.count(event.xmaprequest.window) == 0)
                manage(event.xmaprequest.window);
            break;
        case ConfigureRequest:
            configure(event.xconfigurerequest);
            break;
        case UnmapNotify:
            if (event.xunmap.event != root)
                forget(event.xunmap.window, false);
            break;
        case DestroyNotify:
            forget(event.xdestroywindow.window, true);
            break;
        default:
            break;
        }
    }
}
