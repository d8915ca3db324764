// What painting costs on Windows: the real window, with both answer columns showing, rendered
// whole into an image again and again, through the program's own start-up (fonts, style,
// pictures as shipped). Prints the median and the fastest frame in microseconds; run with Qts
// built with and without -optimize-size (bench/windows/paint.sh) it shows what the size costs.
//   paint_win.exe [FRAMES]   (default 300, after 30 unmeasured)
#include "Program.h"
#include "TSpeedButton.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char *argv[]) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    return relfreq::RunProgram(argv[0], [frames](QApplication &, TForm1 &window) {
        QTimer::singleShot(0, &window, [frames, &window] {
            for (TSpeedButton *button : window.findChildren<TSpeedButton *>())
                if (button->text() == QStringLiteral("ответ"))
                    button->click();
            QImage image(window.size() * window.devicePixelRatio(),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(window.devicePixelRatio());
            for (int i = 0; i < 30; ++i)
                window.render(&image);
            std::vector<qint64> times;
            QElapsedTimer timer;
            for (int i = 0; i < frames; ++i) {
                timer.start();
                window.render(&image);
                times.push_back(timer.nsecsElapsed());
            }
            std::sort(times.begin(), times.end());
            std::printf("%.1f %.1f\n", double(times[times.size() / 2]) / 1000.0,
                        double(times.front()) / 1000.0);
            std::fflush(stdout);
            QApplication::exit(0);
        });
    });
}
