// Starts the exercise window with the program's own start-up sequence (Program.h), in whatever
// environment and with whatever arguments it was given, shows both answers for the hit counts
// 74, 100, 61 and 90 once the event loop runs and prints what the window shows as "key=value"
// lines (UTF-8) for tst_odd_environments to judge. Exit code 0 once the window was shown and
// answered.
#include "Program.h"
#include "TLabel.h"
#include "TSpeedButton.h"
#include "variants.h"

#include <QFontInfo>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

void print(const char *key, const QString &value) {
    std::printf("%s=%s\n", key, value.toUtf8().constData());
}

QString texts(const TForm1 &form, const char *prefix) {
    QStringList shown;
    for (int i = 1; i <= 4; ++i)
        shown << form.findChild<TLabel *>(QLatin1String(prefix) + QString::number(i))->text();
    return shown.join(QLatin1Char(' '));
}

// Distinct colours within a window area given in window coordinates: a picture that was drawn
// has many, an unpainted or flat area one or two.
int colours(const QImage &shot, const QRect &area) {
    const qreal ratio = shot.devicePixelRatio();
    const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
    QSet<QRgb> seen;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            seen.insert(shot.pixel(x, y));
    return int(seen.size());
}

// What the window shows once it is up; the probe's exit code.
int report(TForm1 &form) {
    if (!QTest::qWaitForWindowExposed(&form))
        return 2;
    // Counts whose answers show each way a frequency is written; what was drawn stays on show.
    exercise::Hits1 = 74;
    exercise::Hits2 = 100;
    exercise::Hits3 = 61;
    exercise::Hits4 = 90;
    const QPoint inside(20, 10);
    QTest::mouseClick(form.findChild<TSpeedButton *>(QStringLiteral("SBtn_p")), Qt::LeftButton, {},
                      inside);
    QTest::mouseClick(form.findChild<TSpeedButton *>(QStringLiteral("SpeedButton1")),
                      Qt::LeftButton, {}, inside);

    const auto *caption = form.findChild<TLabel *>(QStringLiteral("Label2"));
    print("caption", caption->text());
    print("hits", texts(form, "Lbl"));
    print("hitAnswers", texts(form, "Lbl_p"));
    print("missAnswers", texts(form, "Lbl_o"));
    print("captionFamily", QFontInfo(caption->font()).family());
    print("size", QStringLiteral("%1x%2").arg(form.width()).arg(form.height()));
    print("ratio", QString::number(form.devicePixelRatioF()));
    print("title", form.windowTitle());
    print("desktopFile", QGuiApplication::desktopFileName());
    print("direction", form.layoutDirection() == Qt::RightToLeft ? QStringLiteral("right to left")
                                                                 : QStringLiteral("left to right"));
    print("position", QStringLiteral("%1,%2").arg(form.x()).arg(form.y()));
    const QRect area = form.screen()->availableGeometry();
    print("area", QStringLiteral("%1,%2 %3x%4")
                      .arg(area.x())
                      .arg(area.y())
                      .arg(area.width())
                      .arg(area.height()));

    QStringList unfit;
    for (const TLabel *label : form.findChildren<TLabel *>())
        if (label->size() != label->textExtent())
            unfit << label->objectName();
    print("unfitLabels", unfit.join(QLatin1Char(' ')));

    const QImage shot = form.grab().toImage();
    print("shot", QStringLiteral("%1x%2").arg(shot.width()).arg(shot.height()));
    print("marksmanColours", QString::number(colours(shot, {8, 8, 200, 200})));
    print("tableColours", QString::number(colours(shot, {2, 251, 780, 236})));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int, char *argv[]) {
    return relfreq::RunProgram(argv[0], [](QApplication &application, TForm1 &form) {
        QTimer::singleShot(0, &form, [&application, &form] { application.exit(report(form)); });
    });
}
