#pragma once
// The desktop the program runs on, behind one small interface; the build picks the file that
// implements it: LinuxDesktop.cpp (X11 and Wayland) or WindowsDesktop.cpp.
//
// The start-up sequence (Program.h) prepares the desktop before the application object exists,
// adapts the application to it once it does, asks it for the window's frame when it places the
// window, and leaves it after the event loop.

#include <QMargins>
#include <memory>

class QApplication;

class Desktop {
public:
    ~Desktop();
    Desktop(Desktop &&) noexcept;
    Desktop &operator=(Desktop &&) noexcept;

    // After the application object is made, before any window: what the toolkit does not do on
    // this desktop by itself. On Windows: the desktop's "intl" settings broadcast
    // (WM_SETTINGCHANGE), which Qt 6.4's Windows platform does not pass on, reaches each
    // top-level widget as QEvent::LocaleChange, and top-level windows get a fixed dialog frame
    // with no icon in the title bar, centred on their monitor as a whole (frame included).
    void adapt(QApplication &application);

    // The frame the X11 window manager will draw around the window, in device pixels, as it
    // answered the question asked by PrepareDesktop(); nothing where there is no manager, it did
    // not say, or on other platforms. The first call closes PrepareDesktop()'s connection.
    QMargins expectedFrame();

    // Called with the event loop's result once it has returned. On Wayland it ends the process at
    // once, without Qt's teardown of its Wayland connection: Qt 6.4 can deadlock there, its two
    // event threads each waiting on the other's read (seen on a loaded machine, about one close
    // in five), and the window would be gone while the program kept running. The compositor
    // frees what the connection held. Elsewhere it returns, and the program ends as usual.
    void leave(int exitCode);

private:
    friend Desktop PrepareDesktop();
    struct State; // the platform's own
    explicit Desktop(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

// What the desktop needs settled before the application object exists. On Wayland: the window
// frame that offers the close box only (the plugin in wayland/). On X11: the scale at which the
// window with its frame fits the work area, and a question to the window manager about that
// frame, answered while the application object is made.
Desktop PrepareDesktop();
