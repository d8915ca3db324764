#pragma once
// The few X calls the probe makes, kept out of Qt code: Xlib's macros (Expose, None, Bool...)
// would clash with Qt's names.

struct xcb_connection_t;

namespace x11 {

// Sends one request that needs a reply and waits for it: when it comes back, the server has
// carried out every request queued before it on that connection.
void roundTrip(xcb_connection_t *connection);

// The mouse as the X server sees it, driven through XTest on a connection of its own.
class Pointer {
public:
    Pointer(); // opens $DISPLAY, button up at the screen's far corner; check ok()
    ~Pointer();
    Pointer(const Pointer &) = delete;
    Pointer &operator=(const Pointer &) = delete;

    bool ok() const { return display_ != nullptr; }
    void moveTo(int x, int y);
    void pressLeft();
    void releaseLeft();

private:
    void *display_ = nullptr;
};

} // namespace x11
