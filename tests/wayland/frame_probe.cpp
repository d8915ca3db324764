// Reads a screenshot of the whole screen with the exercise window on it and prints, as
// "key=value" lines, where the window's client area and its frame are:
//   client=X,Y       the client area's top left, found by the marksman picture (client 8, 8)
//   frame=L,T,R,B    the frame's outer edges, found from the client area outwards
//   boxes=N          marks in the title bar where other frames put minimise and maximise
//   close=N          marks in the close box's place at the title bar's right end
// Exit code 1 if the picture is not on the screen.
//   frame_probe SCREENSHOT.png MARKSMAN.jpg
#include "TJPEGImage.h"

#include <QFile>
#include <QImage>
#include <cstdio>
#include <cstdlib>

namespace {

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Where the picture is drawn unscaled on the screen: a sparse grid of its pixels first, then
// all of them (nearly all within a small tolerance: the compositor's copy is exact, decoding
// may differ by a level).
QPoint find(const QImage &screen, const QImage &picture) {
    constexpr int Tolerance = 6;
    for (int y = 0; y + picture.height() <= screen.height(); ++y) {
        for (int x = 0; x + picture.width() <= screen.width(); ++x) {
            bool candidate = true;
            for (int py = 5; candidate && py < picture.height(); py += 19)
                for (int px = 5; candidate && px < picture.width(); px += 19)
                    candidate =
                        near(screen.pixel(x + px, y + py), picture.pixel(px, py), Tolerance);
            if (!candidate)
                continue;
            int wrong = 0;
            for (int py = 0; py < picture.height(); ++py)
                for (int px = 0; px < picture.width(); ++px)
                    wrong += !near(screen.pixel(x + px, y + py), picture.pixel(px, py), Tolerance);
            if (wrong * 100 < picture.width() * picture.height())
                return {x, y};
        }
    }
    return {-1, -1};
}

// From a point of the plain window background, the first position along the step at which the
// colour is no longer that background, then the last one of the frame's edge colour after it.
QPoint edge(const QImage &screen, QPoint at, QPoint step) {
    const QRgb background = screen.pixel(at);
    const QRect bounds = screen.rect();
    while (bounds.contains(at + step) && screen.pixel(at) == background)
        at += step;
    const QRgb border = screen.pixel(at);
    while (bounds.contains(at + step) && screen.pixel(at + step) == border)
        at += step;
    return at;
}

int marks(const QImage &screen, const QRect &area, QRgb background) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += !near(screen.pixel(x, y), background, 24);
    return count;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3)
        return 2;
    const QImage screen =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (screen.isNull() || !file.open(QIODevice::ReadOnly))
        return 2;
    TJPEGImage jpeg(file.readAll());
    const QImage picture = jpeg.bitmap().convertToFormat(QImage::Format_RGB32);

    const QPoint found = find(screen, picture);
    if (found.x() < 0)
        return 1;
    const QPoint client = found - QPoint(8, 8);
    // Row 248 and column 1 of the client area are plain background from edge to edge; so is the
    // client's top right corner below the title bar.
    const int left = edge(screen, client + QPoint(4, 248), {-1, 0}).x();
    const int right = edge(screen, client + QPoint(4, 248), {1, 0}).x();
    const int bottom = edge(screen, client + QPoint(1, 250), {0, 1}).y();
    const int top = edge(screen, QPoint(right - 40, client.y() + 4), {0, -1}).y();
    std::printf("client=%d,%d\nframe=%d,%d,%d,%d\n", client.x(), client.y(), left, top, right,
                bottom);

    const QRgb background = screen.pixel(client + QPoint(4, 248));
    const QRect title(left + 1, top + 1, right - left - 1, client.y() - top - 1);
    std::printf(
        "boxes=%d\nclose=%d\n",
        marks(screen, QRect(title.right() - 100, title.top(), 70, title.height()), background),
        marks(screen, QRect(title.right() - 29, title.top(), 29, title.height()), background));
    return 0;
}
