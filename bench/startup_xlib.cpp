// The machine's floor: bare Xlib and Xft open a 784 x 562 window and draw the window's strings
// (in the same fonts, sizes and colours, the statement wrapped to its width) and the three
// button outlines, then report like the Qt programs' probe: one round trip after drawing, then
//   frame_mono_ns=<CLOCK_MONOTONIC> hwm_kib=<VmHWM>
// and exit. No pictures: this is what any program showing these texts must at least pay.
#include "measure.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The nonzero status tells the launcher that the run failed.
[[noreturn]] void die(const char *what) {
    std::fprintf(stderr, "startup_xlib: %s\n", what);
    std::exit(1);
}

// The position is the top left corner of the text; the drawing loop adds the font's ascent to
// reach the baseline that Xft expects.
struct Text {
    int x, y;
    const char *utf8;
    bool narrow;
    int colour; // index into the colours below
};

// Returns how far the pen moves, not the width of the inked pixels, so spaces count as well.
int advance(Display *display, XftFont *font, const std::string &text) {
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8 *>(text.data()),
                       int(text.size()), &extents);
    return extents.xOff;
}

// Greedy word wrap within `width` pixels, as a label does.
std::vector<std::string> wrap(Display *display, XftFont *font, const char *text, int width) {
    // The line grows word by word, and the whole candidate is measured each time instead of adding
    // up word widths.
    std::vector<std::string> lines;
    std::string line;
    const char *word = text;
    while (*word) {
        const char *end = std::strchr(word, ' ');
        const std::string next(word, end ? std::size_t(end - word) : std::strlen(word));
        const std::string candidate = line.empty() ? next : line + ' ' + next;
        // A word wider than the limit still gets a line of its own: with an empty line the test is
        // skipped, so no empty line is pushed.
        if (!line.empty() && advance(display, font, candidate) > width) {
            lines.push_back(line);
            line = next;
        } else {
            line = candidate;
        }
        // Steps over the space, or onto the terminating null after the last word, which ends the
        // loop.
        word = end ? end + 1 : word + next.size();
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

int main() {
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        die("cannot open the display");
    const int screen = DefaultScreen(display);
    Visual *visual = DefaultVisual(display, screen);
    const Colormap colormap = DefaultColormap(display, screen);
    const int width = 784, height = 562;
    // Centres the window: on a 1920 x 1080 screen it lands at 568, 259.
    const int x = (DisplayWidth(display, screen) - width) / 2;
    const int y = (DisplayHeight(display, screen) - height) / 2;
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y, width,
                                              height, 0, BlackPixel(display, screen), 0xefefef);

    const char title[] = "Теория вероятности (Тарвелин)";
    // The title is not Latin text, so it is stored as UTF-8 in the property that window managers
    // read for it. The length leaves out the terminating null.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title), int(sizeof title - 1));
    XSizeHints *hints = XAllocSizeHints();
    // Equal minimum and maximum sizes ask the window manager for a window that cannot be resized.
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    // Must come before the mapping, or the first Expose could be missed and the loop below would
    // wait for ever.
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);

    // Fontconfig picks the nearest installed family when the named one is absent, so this does not
    // require Arial itself.
    XftFont *arial = XftFontOpenName(display, screen, "Arial:pixelsize=24");
    XftFont *narrow = XftFontOpenName(display, screen, "Arial Narrow:pixelsize=24");
    if (!arial || !narrow)
        die("no font");
    XftDraw *draw = XftDrawCreate(display, window, visual, colormap);
    // Black, red and blue, in the order that Text::colour indexes. The channels are 16 bits wide,
    // so 0xffff is full strength, and the last one is opacity.
    XftColor colours[3];
    const XRenderColor values[3] = {
        {0, 0, 0, 0xffff}, {0xffff, 0, 0, 0xffff}, {0, 0, 0xffff, 0xffff}};
    for (int i = 0; i < 3; ++i)
        if (!XftColorAllocValue(display, visual, colormap, &values[i], &colours[i]))
            die("no colour");
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, 0x7f7f7f);

    // The statement is not listed here because it has to be wrapped first.
    const Text texts[] = {
        {8, 216, "вариант 1", true, 1}, {80, 330, "1", true, 2},
        {80, 372, "2", true, 2},        {80, 412, "3", true, 2},
        {80, 452, "4", true, 2},        {280, 330, "87", true, 2},
        {280, 372, "64", true, 2},      {280, 412, "93", true, 2},
        {280, 452, "71", true, 2},      {568, 216, "выбор варианта", true, 0},
        {407, 496, "ответ", true, 0},   {599, 496, "ответ", true, 0},
    };
    const char statement[] =
        "Четыре спортсмена сделали по 100 выстрелов по мишеням. Для каждого "
        "спортсмена определите частоту попаданий по мишени и частоту промахов.";

    // Drawing waits for the Expose event, since anything drawn before the window is visible is
    // lost. A nonzero count means more exposed areas follow, so a single drawing is done at the
    // last of them.
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != Expose || event.xexpose.count != 0)
            continue;
        XClearWindow(display, window);
        // X outlines cover one pixel more than the given width and height, so 208 x 29 fills 209 x
        // 30 pixels, the size of the matching button in stock_window.cpp.
        XDrawRectangle(display, window, gc, 568, 216, 208, 29);
        XDrawRectangle(display, window, gc, 407, 496, 169, 29);
        XDrawRectangle(display, window, gc, 599, 496, 169, 29);
        // The statement's top edge is at 64; adding the ascent gives its first baseline, and each
        // further line moves down by the font's height.
        int line = 64 + arial->ascent;
        for (const std::string &text : wrap(display, arial, statement, 569)) {
            XftDrawStringUtf8(draw, &colours[0], arial, 208, line,
                              reinterpret_cast<const FcChar8 *>(text.data()), int(text.size()));
            line += arial->height;
        }
        for (const Text &text : texts) {
            XftFont *font = text.narrow ? narrow : arial;
            XftDrawStringUtf8(draw, &colours[text.colour], font, text.x, text.y + font->ascent,
                              reinterpret_cast<const FcChar8 *>(text.utf8),
                              int(std::strlen(text.utf8)));
        }
        // Sends the buffered requests and waits until the server has processed them, so the clock
        // is read after the drawing and not merely after queueing it.
        XSync(display, False);
        break;
    }
    std::printf("frame_mono_ns=%lld hwm_kib=%ld\n", monotonicNs(), peakRssKib());
    // _Exit does not flush stdio, so without this the report would be lost when standard output is
    // a pipe. Ending this way also leaves out the teardown.
    std::fflush(stdout);
    std::_Exit(0);
}
