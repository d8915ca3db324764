// Reading the X11 desktop never hangs the start: against a server that accepts the connection and
// then answers nothing (what a socket spoiled by stray bytes looks like to the program), every
// question gives up, and the desktop is taken as unknown.
#include "X11Desktop.h"

#include <QTest>
#include <cstdint>
#include <cstring>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr xcb_window_t Root = 0x100;

// An X server's reply to a connection setup, success: one 1024 x 768 screen with root window
// Root, no pixmap formats, no depths; just enough for libxcb to take the connection.
std::vector<std::uint8_t> acceptedSetup() {
    std::vector<std::uint8_t> reply(8 + 32 + 40, 0);
    auto put16 = [&reply](std::size_t at, std::uint16_t value) {
        std::memcpy(&reply[at], &value, 2);
    };
    auto put32 = [&reply](std::size_t at, std::uint32_t value) {
        std::memcpy(&reply[at], &value, 4);
    };
    reply[0] = 1;                                    // success
    put16(2, 11);                                    // protocol 11.0
    put16(6, std::uint16_t((reply.size() - 8) / 4)); // what follows, in 4-byte units
    put32(12, 0x200000);                             // resource id base
    put32(16, 0x1fffff);                             // resource id mask
    put16(26, 65535);                                // largest request
    reply[28] = 1;                                   // screens
    reply[34] = 8;                                   // smallest key code
    reply[35] = 255;                                 // largest
    const std::size_t screen = 40;
    put32(screen, Root);
    put16(screen + 20, 1024);
    put16(screen + 22, 768);
    reply[screen + 38] = 24; // root depth
    return reply;
}

// A connection to a server that accepts it and then never says anything more; the server's end
// stays open (held in `server`) so the connection does not break. The reply comes once the
// client's setup request (12 bytes, no authorisation) is in: libxcb would take bytes that came
// earlier for events.
xcb_connection_t *silentServer(int &server) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return nullptr;
    server = ends[1];
    std::thread accepting([server] {
        char request[12];
        for (std::size_t got = 0; got < sizeof request;) {
            const ssize_t n = read(server, request + got, sizeof request - got);
            if (n <= 0)
                return;
            got += std::size_t(n);
        }
        const auto setup = acceptedSetup();
        if (write(server, setup.data(), setup.size()) != ssize_t(setup.size()))
            qWarning("the setup reply was not written");
    });
    xcb_connection_t *const connection = xcb_connect_to_fd(ends[0], nullptr);
    accepting.join();
    return connection;
}

} // namespace

class tst_X11Desktop : public QObject {
    Q_OBJECT

private slots:
    void silentServerIsGivenUpOn() {
        int server = -1;
        xcb_connection_t *connection = silentServer(server);
        QVERIFY(connection);
        QVERIFY(!xcb_connection_has_error(connection));

        const x11::Desktop desktop = x11::ReadDesktop(connection, Root);
        QCOMPARE(desktop.workArea.width, 0);
        QCOMPARE(desktop.dpi, 0.0);
        QVERIFY(!desktop.manager);
        QVERIFY(!desktop.answers);
        QVERIFY(!x11::AwaitFrameExtents(connection, desktop, Root + 1).has_value());

        xcb_disconnect(connection);
        close(server);
    }
};

QTEST_GUILESS_MAIN(tst_X11Desktop)
#include "tst_x11_desktop.moc"
