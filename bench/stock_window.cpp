/*
 * Builds the exercise window from stock Qt widgets at fixed coordinates and runs it under the
 * probe. The caller's StockLook supplies the font families, the hinting and the picture loader, so
 * programs that differ only in these share one layout. Drawing a variant picks four hit counts and
 * clears the answers, and the two answer buttons turn the same counts into frequencies. The first
 * variant is drawn and the probe is set watching before the window is shown, so the first complete
 * frame already has its texts.
 */
#include "stock_window.h"

#include "probe.h"

#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QWidget>
#include <array>

namespace {

// The label belongs to its parent, which deletes it. The size is fitted last because it depends on
// the font, and no layout would do it later.
QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y,
              const QFont &font, const QColor &colour) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

int RunStockWindow(ProbeApplication &application, const StockLook &look) {
    // Owns every widget created below. It and the local state outlive the event loop, which the
    // handlers' captures by reference rely on.
    QWidget window;
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Теория вероятности (Тарвелин)"));
    window.setFixedSize(784, 562);

    QFont arial(look.sans);
    // A size in pixels keeps the text in step with the fixed coordinates whatever the screen's
    // resolution in dots per inch.
    arial.setPixelSize(24);
    arial.setHintingPreference(look.hinting);
    QFont narrow(look.narrow);
    narrow.setPixelSize(24);
    narrow.setHintingPreference(look.hinting);

    auto *marksman = new QLabel(&window);
    // The loader runs here, before the window is shown, so its cost is part of the measured
    // start-up.
    marksman->setPixmap(look.picture(":/stock/marksman.jpg"));
    marksman->setGeometry(8, 8, 200, 200);
    auto *table = new QLabel(&window);
    table->setPixmap(look.picture(":/stock/answer_table.jpg"));
    table->setGeometry(2, 251, 780, 236);

    auto *statement = new QLabel(
        QStringLiteral("Четыре спортсмена сделали по 100 выстрелов по мишеням. Для каждого "
                       "спортсмена определите частоту попаданий по мишени и частоту промахов."),
        &window);
    statement->setFont(arial);
    statement->setWordWrap(true);
    statement->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    statement->setGeometry(208, 64, 569, 81);

    QLabel *caption = label(&window, "Label2", QString(), 8, 216, narrow, Qt::red);
    // The row tops are not evenly spaced: the first step is 42 pixels and the others 40, so they
    // are listed and not computed.
    const std::array<int, 4> rows = {330, 372, 412, 452};
    // The labels of a column share one object name, so the handlers reach them through these
    // arrays and not by name.
    std::array<QLabel *, 4> hits{}, hitAnswers{}, missAnswers{};
    for (int i = 0; i < 4; ++i) {
        label(&window, "number", QString::number(i + 1), 80, rows[i], narrow, Qt::blue);
        hits[i] = label(&window, "hits", QString(), 280, rows[i], narrow, Qt::blue);
        hitAnswers[i] = label(&window, "hitAnswer", QString(), 472, rows[i], narrow, Qt::blue);
        missAnswers[i] = label(&window, "missAnswer", QString(), 672, rows[i], narrow, Qt::blue);
    }

    auto button = [&](const char *name, const QString &text, int x, int y, int w) {
        auto *button = new QPushButton(text, &window);
        button->setObjectName(QString::fromLatin1(name));
        button->setFont(narrow);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(x, y, w, 30);
        return button;
    };
    // These object names must match the list given to watch() below, by which the probe finds the
    // buttons to click.
    QPushButton *next = button("SBtn_v", QStringLiteral("выбор варианта"), 568, 216, 209);
    QPushButton *hitButton = button("SBtn_p", QStringLiteral("ответ"), 407, 496, 170);
    QPushButton *missButton = button("SpeedButton1", QStringLiteral("ответ"), 599, 496, 170);

    int variant = 0;
    std::array<int, 4> counts{};
    // Refits the label after each change; otherwise a longer text would be cut off at the old
    // size.
    auto setText = [](QLabel *label, const QString &text) {
        label->setText(text);
        label->adjustSize();
    };
    auto draw = [&] {
        ++variant;
        setText(caption, QStringLiteral("вариант %1").arg(variant));
        for (int i = 0; i < 4; ++i) {
            // The upper bound is exclusive, so the counts run from 61 to 100.
            counts[i] = QRandomGenerator::global()->bounded(61, 101);
            setText(hits[i], QString::number(counts[i]));
            setText(hitAnswers[i], QString());
            setText(missAnswers[i], QString());
        }
    };
    const QLocale locale;
    QObject::connect(next, &QPushButton::clicked, draw);
    QObject::connect(hitButton, &QPushButton::clicked, [&] {
        // Two significant digits, with the locale's decimal sign: 87 hits give 0.87, 70 give 0.7
        // and 100 give 1.
        for (int i = 0; i < 4; ++i)
            setText(hitAnswers[i], locale.toString(counts[i] / 100.0, 'g', 2));
    });
    QObject::connect(missButton, &QPushButton::clicked, [&] {
        // The misses are the rest of the 100 shots: 93 hits leave 7, shown as 0.07.
        for (int i = 0; i < 4; ++i)
            setText(missAnswers[i], locale.toString((100 - counts[i]) / 100.0, 'g', 2));
    });
    // Must run before the window is shown: it raises the variant from 0 to 1, and the readiness
    // test below waits for exactly that caption.
    draw();

    // Set before show(), because the probe ignores paint events until it has a window to watch.
    application.watch(
        &window, [caption] { return caption->text() == QStringLiteral("вариант 1"); },
        {QStringLiteral("SBtn_v"), QStringLiteral("SBtn_p"), QStringLiteral("SpeedButton1")});
    window.show();
    return application.exec();
}
