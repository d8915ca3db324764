/*
 * Gathers facts about an X11 desktop by sending several requests before reading their replies, so
 * they share one wait. ReadDesktop() interns the atoms, fills a Desktop and stores in it the two
 * atoms that the frame calls need. AskFrameExtents() then sends the question and
 * AwaitFrameExtents() polls a window property for the answer, so the three run in that order. A
 * failed request gives a null reply, which the helpers turn into an empty view or a "none" value.
 */
#include "X11Desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace x11 {

namespace {

// XCB allocates replies with malloc, so their owner must release them with free, not delete.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// The enumerators index both AtomNames and Atoms::atom, so the two lists must keep the same order,
// with AtomCount last.
enum AtomName {
    NetWorkarea,
    NetSupported,
    NetSupportingWmCheck,
    NetRequestFrameExtents,
    NetFrameExtents,
    AtomCount
};
constexpr const char *AtomNames[AtomCount] = {"_NET_WORKAREA", "_NET_SUPPORTED",
                                              "_NET_SUPPORTING_WM_CHECK",
                                              "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"};

// All in one round trip.
struct Atoms {
    xcb_atom_t atom[AtomCount] = {};

    explicit Atoms(xcb_connection_t *connection) {
        xcb_intern_atom_cookie_t cookies[AtomCount];
        for (int i = 0; i < AtomCount; ++i)
            cookies[i] = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(AtomNames[i])),
                                         AtomNames[i]);
        // Waiting starts only here, after all names are sent; a reply read in the first loop would
        // cost a round trip per name.
        for (int i = 0; i < AtomCount; ++i) {
            const ReplyPtr<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(connection, cookies[i], nullptr));
            atom[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }
    }
    xcb_atom_t operator[](AtomName name) const { return atom[name]; }
};

// `length` counts 32-bit units: 4 fetches at most four CARDINALs, 16384 at most 65536 bytes of
// text. The call does not wait; property() does.
xcb_get_property_cookie_t askProperty(xcb_connection_t *connection, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type, std::uint32_t length) {
    return xcb_get_property(connection, 0, window, property, type, 0, length);
}

ReplyPtr<xcb_get_property_reply_t> property(xcb_connection_t *connection,
                                            xcb_get_property_cookie_t cookie) {
    return ReplyPtr<xcb_get_property_reply_t>(xcb_get_property_reply(connection, cookie, nullptr));
}

// A view into the reply, which must outlive it: a temporary reply is refused.
template <typename Value>
std::basic_string_view<Value> values(const ReplyPtr<xcb_get_property_reply_t> &reply) {
    // The format is the number of bits per item: 32 for uint32_t, 8 for char. A property that is
    // not set has format 0 and so gives an empty view as well.
    if (!reply || reply->format != sizeof(Value) * 8)
        return {};
    return {static_cast<const Value *>(xcb_get_property_value(reply.get())),
            std::size_t(xcb_get_property_value_length(reply.get())) / sizeof(Value)};
}
template <typename Value>
std::basic_string_view<Value> values(const ReplyPtr<xcb_get_property_reply_t> &&) = delete;

// "Xft.dpi:\t120" among the server's resources.
double resourceDpi(std::string_view resources) {
    constexpr std::string_view key = "Xft.dpi:";
    for (std::size_t at = 0; at < resources.size();) {
        // The last line may have no newline: find() then gives npos, which min() cuts to the end
        // of the text.
        const std::size_t end = std::min(resources.find('\n', at), resources.size());
        const std::string_view line = resources.substr(at, end - at);
        if (line.substr(0, key.size()) == key) {
            // strtod needs a terminated string, which a view does not promise. It skips the tab,
            // so "\t120" gives 120, and text that is no number gives 0, the same as no entry.
            const std::string value(line.substr(key.size()));
            const double dpi = std::strtod(value.c_str(), nullptr);
            return dpi > 0 ? dpi : 0;
        }
        at = end + 1;
    }
    return 0;
}

xcb_window_t checkWindow(const ReplyPtr<xcb_get_property_reply_t> &reply) {
    const auto windows = values<std::uint32_t>(reply);
    return windows.empty() ? xcb_window_t(XCB_WINDOW_NONE) : windows.front();
}

// The manager's own window names itself, so a property left by one that has ended does not count.
bool managerRuns(xcb_connection_t *connection, const Atoms &atoms, xcb_window_t claimed) {
    // Without this test a missing claim would equal the missing answer below, both
    // XCB_WINDOW_NONE, and pass for a running manager.
    if (claimed == XCB_WINDOW_NONE)
        return false;
    return checkWindow(
               property(connection, askProperty(connection, claimed, atoms[NetSupportingWmCheck],
                                                XCB_ATOM_WINDOW, 1))) == claimed;
}

} // namespace

Desktop ReadDesktop(xcb_connection_t *connection, xcb_window_t root) {
    // The atoms come first because the property requests below carry them; those requests then go
    // out together.
    const Atoms atoms(connection);
    const auto geometryCookie = xcb_get_geometry(connection, root);
    const auto workAreaCookie =
        askProperty(connection, root, atoms[NetWorkarea], XCB_ATOM_CARDINAL, 4);
    const auto resourcesCookie =
        askProperty(connection, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 16384);
    const auto checkCookie =
        askProperty(connection, root, atoms[NetSupportingWmCheck], XCB_ATOM_WINDOW, 1);
    const auto supportedCookie =
        askProperty(connection, root, atoms[NetSupported], XCB_ATOM_ATOM, 4096);

    Desktop desktop;
    desktop.requestFrameExtents = atoms[NetRequestFrameExtents];
    desktop.frameExtents = atoms[NetFrameExtents];
    if (const ReplyPtr<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, geometryCookie, nullptr));
        geometry)
        desktop.workArea = {0, 0, geometry->width, geometry->height};
    // Each reply that is viewed gets a name, because the views point into its memory.
    const auto workAreaReply = property(connection, workAreaCookie);
    // The property holds x, y, width and height per desktop, and only the first four numbers were
    // requested. For example, 0, 27, 1920, 1053 replaces the root's 0, 0, 1920, 1080; a short or
    // zero-sized area leaves the root's in place.
    if (const auto area = values<std::uint32_t>(workAreaReply);
        area.size() == 4 && area[2] > 0 && area[3] > 0)
        desktop.workArea = {int(area[0]), int(area[1]), int(area[2]), int(area[3])};
    const auto resourcesReply = property(connection, resourcesCookie);
    const auto resources = values<char>(resourcesReply);
    desktop.dpi = resourceDpi(std::string_view(resources.data(), resources.size()));
    const xcb_window_t claimed = checkWindow(property(connection, checkCookie));
    const auto supportedReply = property(connection, supportedCookie);
    const auto supported = values<std::uint32_t>(supportedReply);
    desktop.manager = managerRuns(connection, atoms, claimed);
    // The supported list can also outlast the manager that wrote it, so it counts only while one
    // runs.
    desktop.answers =
        desktop.manager && std::find(supported.begin(), supported.end(),
                                     atoms[NetRequestFrameExtents]) != supported.end();
    return desktop;
}

void AskFrameExtents(xcb_connection_t *connection, const Desktop &desktop, xcb_window_t root,
                     xcb_window_t window) {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = desktop.requestFrameExtents;
    // The event goes to the root with the substructure masks, which is where a window manager
    // listens; request.window tells it which window is meant.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&request));
    // Without the flush the request could stay in XCB's buffer while the caller does other work.
    xcb_flush(connection);
}

std::optional<FrameExtents> AwaitFrameExtents(xcb_connection_t *connection, const Desktop &desktop,
                                              xcb_window_t window) {
    // The answer is a property on the window; reading it again is simpler than selecting and
    // waiting for its notice, and the manager has mostly answered by the first reading.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    for (;;) {
        const auto reply =
            property(connection,
                     askProperty(connection, window, desktop.frameExtents, XCB_ATOM_CARDINAL, 4));
        const auto extents = values<std::uint32_t>(reply);
        if (extents.size() == 4)
            return FrameExtents{int(extents[0]), int(extents[1]), int(extents[2]), int(extents[3])};
        // The time is checked after a reading, so even a late caller reads the property once.
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

} // namespace x11
