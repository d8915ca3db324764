// The window's pictures and table at one device pixel ratio, the one QT_SCALE_FACTOR sets for this
// process (CTest runs this suite once per ratio: 1, 1.25, 1.5, 1.75 and 2).
#include "TImage.h"
#include "TLabel.h"
#include "TSpeedButton.h"
#include "Unit1.h"

#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// The answer table in its own coordinates at 96 dpi.
struct Span {
    int first, last;
};
constexpr Span bodyRows[] = {{74, 112}, {114, 153}, {156, 195}, {198, 235}};
constexpr Span columns[] = {{0, 194}, {196, 390}, {392, 586}, {588, 779}};
constexpr int columnRules[] = {195, 391, 587};
constexpr int tintRed[] = {207, 231}; // rows 1 and 3, rows 2 and 4

const char *const labelPrefixes[] = {"Label", "Lbl", "Lbl_p", "Lbl_o"};

QString tableLabel(int column, int row) {
    // The athlete numbers are Label3 to Label6; the other columns count from 1.
    return column == 0 ? QStringLiteral("Label%1").arg(row + 3)
                       : QString::fromLatin1(labelPrefixes[column]) + QString::number(row + 1);
}

// Where Qt puts a widget's logical rectangle on the device: position and size each rounded.
QRect onDevice(const QRect &logical, qreal ratio) {
    return {QPointF(logical.topLeft() * ratio).toPoint(), QSizeF(logical.size() * ratio).toSize()};
}

// A pixel that is mostly the white of a rule: no tint of the table comes near this red.
bool ruleWhite(QColor c) {
    return c.red() >= 246 && c.green() >= 246 && c.blue() >= 246;
}

// The threads of this process; -1 where the system does not say.
int threadCount() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    return tasks.exists() ? int(tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()) : -1;
}

bool ink(QColor c) {
    return c.blue() > 150 && c.red() < 110 && c.green() < 110;
}

// The device pixels where two images of one size differ, or where an image is not white.
QRect differing(const QImage &a, const QImage &b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage pixels(const QPixmap &pixmap) {
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace

class tst_Scales : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    qreal ratio = 1;
    int threadsBeforePainting = -1; // Qt Test's own watchdog among them

    template <typename T = TLabel> T *child(const QString &name) const {
        T *found = form->findChild<T *>(name);
        if (!found)
            qFatal("no component %s", qPrintable(name));
        return found;
    }
    QImage shown() const {
        QImage image = form->grab().toImage();
        image.setDevicePixelRatio(1); // pixel coordinates from here on
        return image;
    }

private slots:
    void initTestCase() { threadsBeforePainting = threadCount(); }
    void init() {
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ratio = form->devicePixelRatioF();
    }
    void cleanup() { form.reset(); }

    // At 96 dpi the window paints on the program's one thread: drawn whole, each picture would
    // make Qt's raster engine start its pool of threads. First, before anything else paints.
    void windowPaintsOnOneThread() {
        if (threadsBeforePainting < 0)
            QSKIP("this system lists no threads of a process");
        if (ratio != 1)
            QSKIP("above 96 dpi Qt's smooth scaling and its style's button frames use its pool");
        shown();
        QCOMPARE(threadCount(), threadsBeforePainting);
    }

    // A mis-set environment must not pass as five runs at 96 dpi.
    void ratioIsTheOneAskedFor() {
        bool given = false;
        const double asked = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
        QVERIFY(given);
        QCOMPARE(ratio, asked);
        QCOMPARE(shown().size(), onDevice(form->rect(), ratio).size());
    }

    // At 96 dpi only the 1x pictures are read and decoded; above it only the 2x ones, once.
    void eachRatioDecodesOnePicture_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("clearRows"); // rows from the top that no label covers
        QTest::newRow("Image1") << "Image1" << QSize(200, 200) << 200;
        QTest::newRow("Image2") << "Image2" << QSize(780, 236) << 71;
    }
    void eachRatioDecodesOnePicture() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(int, clearRows);
        const auto *image = child<TImage>(name);
        shown();
        const QImage drawn = shown();
        QCOMPARE(image->size(), size);
        const TJPEGImage &standard = image->picture();
        const TJPEGImage &dense = image->highDensityPicture();
        if (ratio == 1) {
            QCOMPARE(standard.decodeCount(), 1);
            QVERIFY(dense.isEmpty());
            QVERIFY(dense.data().isEmpty());
            QCOMPARE(dense.decodeCount(), 0);
        } else {
            QCOMPARE(standard.decodeCount(), 0);
            QCOMPARE(dense.decodeCount(), 1);
            QCOMPARE(QSize(dense.width(), dense.height()), size * 2);
            QCOMPARE(dense.warningCount(), 0);
        }
        // At 2x each pixel of the 2x picture lands on one device pixel.
        if (ratio == 2) {
            const QRect device = onDevice(image->geometry(), ratio);
            const QRect clear(device.topLeft(), QSize(device.width(), 2 * clearRows));
            QCOMPARE(drawn.copy(clear), dense.bitmap()
                                            .copy(0, 0, clear.width(), clear.height())
                                            .convertToFormat(drawn.format()));
        }
    }

    // The table covers exactly the pixels Qt gives its control.
    void tableFillsItsDevicePixels() {
        const auto *table = child<TImage>("Image2");
        const QImage image = shown();
        const QRect device = onDevice(table->geometry(), ratio);
        const QColor background = image.pixelColor(device.left() - 1, device.center().y());
        QVERIFY(!ruleWhite(background) && background.red() > 235); // the window's light grey
        const int middleRow = device.top() + qRound(93 * ratio);
        // Row 1's tint just inside the left and right edges, the window's grey just outside.
        for (int x : {device.left(), device.right()}) {
            QVERIFY2(qAbs(image.pixelColor(x, middleRow).red() - tintRed[0]) <= 3,
                     qPrintable(QStringLiteral("x %1").arg(x)));
        }
        QCOMPARE(image.pixelColor(device.right() + 1, middleRow), background);
        // The header's blue on the top row, row 4's tint on the bottom one.
        const QColor top = image.pixelColor(device.left() + 20, device.top());
        QVERIFY2(top.blue() > 150 && top.red() < 100, qPrintable(top.name()));
        QVERIFY(qAbs(image.pixelColor(device.left() + 20, device.bottom()).red() - tintRed[1]) <=
                3);
        QCOMPARE(image.pixelColor(device.left() + 20, device.bottom() + 1), background);
    }

    // Each white rule of the table comes out with the same weight, the rule's width times the
    // ratio, wherever it falls on the pixel grid: no rule doubled, none lost. Pixel repetition of
    // the 1x picture fails this at 1.25 (each 1 px rule 2 px wide), and so does an unsmoothed
    // scaling of the 2x one (some 1 or 2 px wide, others 1).
    void rulesCarryEqualWeight_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("at");     // the rule's first row or column at 96 dpi
        QTest::addColumn<int>("width");  // its width at 96 dpi
        QTest::addColumn<int>("before"); // red of the tint before the rule
        QTest::addColumn<int>("after");  // and after it
        for (int x : columnRules)
            QTest::addRow("column rule at x %d", x) << true << x << 1 << tintRed[0] << tintRed[0];
        QTest::newRow("rule above row 2") << false << 113 << 1 << tintRed[0] << tintRed[1];
        QTest::newRow("rule above row 3") << false << 154 << 2 << tintRed[1] << tintRed[0];
        QTest::newRow("rule above row 4") << false << 196 << 2 << tintRed[0] << tintRed[1];
    }
    void rulesCarryEqualWeight() {
        QFETCH(bool, vertical);
        QFETCH(int, at);
        QFETCH(int, width);
        QFETCH(int, before);
        QFETCH(int, after);
        const QRect device = onDevice(child<TImage>("Image2")->geometry(), ratio);
        const QImage image = shown();
        // Across the rule, through the middle of row 1 (columns) or of column 1 (rows).
        const double middle = (at + width / 2.0) * ratio;
        const int from = qFloor(at * ratio) - 3, to = qCeil((at + width) * ratio) + 3;
        const int across =
            vertical ? device.top() + qRound(93 * ratio) : device.left() + qRound(40 * ratio);
        double weight = 0;
        for (int i = from; i <= to; ++i) {
            const QColor c = vertical ? image.pixelColor(device.left() + i, across)
                                      : image.pixelColor(across, device.top() + i);
            const int tint = i + 0.5 < middle ? before : after;
            weight += std::max(0, c.red() - tint) / double(255 - tint);
        }
        const double expected = width * ratio;
        QVERIFY2(qAbs(weight - expected) <= 0.2 * expected,
                 qPrintable(QStringLiteral("weight %1 px, expected %2").arg(weight).arg(expected)));
    }

    // The digits of every table label stand inside their body row and column, off every rule.
    void digitsStayInsideBodyRows_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("three digits") << "100";
        QTest::newRow("answer") << "0,61";
    }
    void digitsStayInsideBodyRows() {
        QFETCH(QString, text);
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                child(tableLabel(column, row))->setText(text);
        const QImage image = shown();
        const QPoint table = child<TImage>("Image2")->pos();

        int touching = 0;
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                const QString name = tableLabel(column, row);
                const QRect area = onDevice(child(name)->geometry(), ratio) & image.rect();
                QRect box;
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        if (ink(image.pixelColor(x, y)))
                            box |= QRect(x, y, 1, 1);
                QVERIFY2(!box.isEmpty(), qPrintable(name + " shows no digits"));

                // Inside the band the row and the column cover on the device.
                const Span rows = bodyRows[row], cols = columns[column];
                const QRectF band(QPointF(table.x() + cols.first, table.y() + rows.first) * ratio,
                                  QPointF(table.x() + cols.last + 1, table.y() + rows.last + 1) *
                                      ratio);
                QVERIFY2(band.contains(QRectF(box)),
                         qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 leaves its cell")
                                        .arg(name)
                                        .arg(box.x())
                                        .arg(box.y())
                                        .arg(box.width())
                                        .arg(box.height())));
                // And no white of a rule next to any of its ink.
                const QRect near = box.adjusted(-1, -1, 1, 1) & image.rect();
                bool touches = false;
                for (int y = near.top(); y <= near.bottom() && !touches; ++y)
                    for (int x = near.left(); x <= near.right() && !touches; ++x)
                        touches = ruleWhite(image.pixelColor(x, y));
                touching += touches;
            }
        }
        QCOMPARE(touching, 0);
    }

    // Every button's caption is drawn whole in every style this Qt has (on Windows its native
    // ones too): as high and as wide as the same text drawn alone, unclipped, in the same font
    // at the same ratio. The caption's pixels are those that change when the caption goes.
    void captionsDrawnWhole_data() {
        QTest::addColumn<QString>("styleName");
        for (const QString &key : QStyleFactory::keys())
            QTest::newRow(qPrintable(key)) << key;
    }
    void captionsDrawnWhole() {
        QFETCH(QString, styleName);
        const std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
        QVERIFY(style);
        const auto buttons = form->findChildren<TSpeedButton *>();
        QCOMPARE(buttons.size(), 3);
        for (TSpeedButton *button : buttons) {
            button->setStyle(style.get());
            const QString caption = button->text();
            const QImage with = pixels(button->grab());
            button->setText(QString());
            const QImage without = pixels(button->grab());
            button->setText(caption);
            button->setStyle(nullptr);
            const QRect drawn = differing(with, without);

            QImage alone(onDevice(button->rect(), ratio).size() * 2, QImage::Format_RGB32);
            alone.setDevicePixelRatio(ratio);
            alone.fill(Qt::white);
            QPainter painter(&alone);
            painter.setFont(button->font());
            painter.setPen(Qt::black);
            painter.drawText(QRectF(QPointF(), alone.deviceIndependentSize()), Qt::AlignCenter,
                             caption);
            painter.end();
            QImage blank(alone.size(), QImage::Format_RGB32);
            blank.fill(Qt::white);
            const QRect whole = differing(alone, blank);

            // Across, the caption may fall between pixels otherwise than alone (1.5: 72 px of 71).
            QVERIFY2(!drawn.isEmpty() && drawn.height() == whole.height() &&
                         std::abs(drawn.width() - whole.width()) <= 1,
                     qPrintable(QStringLiteral("%1 in %2: %3x%4 px of %5x%6 drawn")
                                    .arg(button->objectName(), styleName)
                                    .arg(drawn.width())
                                    .arg(drawn.height())
                                    .arg(whole.width())
                                    .arg(whole.height())));
        }
    }
};

QTEST_MAIN(tst_Scales)
#include "tst_scales.moc"
