#include "TLabel.h"
#include "TSpeedButton.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

QImage grabbed(QWidget &widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A green parent with one label on it, so a transparent label's background is recognisable.
struct LabelOnGreen {
    QWidget parent;
    TLabel *label;

    LabelOnGreen() : label(new TLabel(&parent)) {
        parent.resize(300, 100);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, Qt::green);
        palette.setColor(QPalette::Button, Qt::yellow);
        parent.setPalette(palette);
        parent.setAutoFillBackground(true);
        label->setGeometry(40, 30, 11, 29);
        label->setFontName("Arial Narrow");
        label->setFontHeight(24);
        label->setColor(Qt::blue);
    }
    // The label belongs to the parent widget, which cannot be copied either.
    LabelOnGreen(const LabelOnGreen &) = delete;
    LabelOnGreen &operator=(const LabelOnGreen &) = delete;
};

// Pixels of `image` that are not `background`: the ink of what was drawn on it.
int inkOf(const QImage &image, QRgb background) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != background;
    return ink;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

class tst_Widgets : public QObject {
    Q_OBJECT

private slots:
    // Sizes in pixels as Liberation Sans Narrow (for "Arial Narrow") gives them at 24 px with full
    // hinting and 96 dpi: the widths the table's digits were laid out with.
    void labelSizeFollowsItsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::newRow("one digit") << "1" << QSize(11, 27);
        QTest::newRow("two digits") << "99" << QSize(22, 27);
        QTest::newRow("three digits") << "100" << QSize(33, 27);
        QTest::newRow("answer") << "0,61" << QSize(38, 27);
        QTest::newRow("caption") << "вариант 1" << QSize(90, 27);
    }
    void labelSizeFollowsItsText() {
        QFETCH(QString, text);
        QFETCH(QSize, size);
        LabelOnGreen fixture;
        TLabel &label = *fixture.label;
        label.setText(text);
        QCOMPARE(label.pos(), QPoint(40, 30));
        QCOMPARE(label.size(), size);
        label.setText(QString());
        QCOMPARE(label.pos(), QPoint(40, 30));
        QCOMPARE(label.size(), QSize(5, 27)); // one blank
    }

    void labelFontIsResolvedInPixels() {
        LabelOnGreen fixture;
        const QFont font = fixture.label->font();
        QCOMPARE(font.pixelSize(), 24);
        QCOMPARE(font.hintingPreference(), QFont::PreferFullHinting);
        QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
        // fontconfig's metric-compatible stand-in
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans Narrow"));
    }

    void wrappedLabelBreaksWithinItsWidth() {
        QWidget parent;
        TLabel label(&parent);
        label.setWrapWidth(120);
        label.setFontName("Arial");
        label.setFontHeight(24);
        label.setText("один два три четыре пять");
        QCOMPARE(label.size(), QSize(99, 111)); // four lines, the widest "один два"
        // A shorter text shrinks the label, and a later long one still wraps at 120 px.
        label.setText("один");
        QCOMPARE(label.size(), QSize(52, 27));
        label.setText("один два три четыре пять");
        QCOMPARE(label.size(), QSize(99, 111));
        label.setWrapWidth(0);
        QCOMPARE(label.size(), QSize(286, 27)); // one line
    }

    void transparentLabelPaintsOnlyItsCharacters_data() {
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<QColor>("background");
        QTest::newRow("transparent") << true << QColor(Qt::green);
        QTest::newRow("opaque") << false << QColor(Qt::yellow);
    }
    void transparentLabelPaintsOnlyItsCharacters() {
        QFETCH(bool, transparent);
        QFETCH(QColor, background);
        LabelOnGreen fixture;
        fixture.label->setTransparent(transparent);
        fixture.label->setText("1");
        const QImage image = grabbed(fixture.parent);
        const QRect area = fixture.label->geometry();
        QCOMPARE(QColor(image.pixel(area.topLeft())), background);
        int blue = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                blue += QColor(image.pixel(x, y)) == QColor(Qt::blue);
        QVERIFY2(blue > 10, "the digit is drawn in the label's colour");
    }

    // A label paints its text in the font its size was measured with: as much ink as that font
    // draws for the text (a bolder or larger face would draw more, and overflow the size).
    void labelPaintsInTheFontItIsMeasuredIn_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::newRow("digits") << "Arial Narrow"
                                << "100";
        QTest::newRow("caption") << "Arial Narrow"
                                 << "вариант 1";
        QTest::newRow("heading") << "Arial"
                                 << "Частота попаданий";
    }
    void labelPaintsInTheFontItIsMeasuredIn() {
        QFETCH(QString, family);
        QFETCH(QString, text);
        LabelOnGreen fixture;
        TLabel &label = *fixture.label;
        label.setFontName(family);
        label.setText(text);
        const QRgb background = QColor(Qt::yellow).rgb();
        const int painted = inkOf(grabbed(label), background);

        QImage reference(label.size() * 2, QImage::Format_RGB32);
        reference.fill(background);
        QPainter painter(&reference);
        painter.setFont(label.font());
        painter.setPen(Qt::blue);
        painter.drawText(reference.rect(), Qt::AlignLeft | Qt::AlignTop, text);
        painter.end();
        const int expected = inkOf(reference, background);
        QVERIFY(expected > 50);
        QVERIFY2(
            qAbs(painted - expected) * 50 <= expected,
            qPrintable(QStringLiteral("%1 pixels of ink, %2 expected").arg(painted).arg(expected)));
    }

    // A new text reaches the screen even where the label keeps its size.
    void newTextIsRepainted() {
        LabelOnGreen fixture;
        TLabel &label = *fixture.label;
        label.setText("1");
        fixture.parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.parent));
        PaintCounter counter;
        label.installEventFilter(&counter);
        QCoreApplication::processEvents(); // what showing queued
        counter.paints = 0;
        label.setText("7");
        QCOMPARE(label.size(), QSize(11, 27)); // as wide as "1": no resize repaints it
        QTRY_VERIFY(counter.paints > 0);
    }

    void labelTakesNoFocusAndNoMouse() {
        LabelOnGreen fixture;
        QCOMPARE(fixture.label->focusPolicy(), Qt::NoFocus);
        QVERIFY(fixture.label->testAttribute(Qt::WA_TransparentForMouseEvents));
    }

    void buttonClicksOnReleaseOverIt_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("clicks");
        QTest::newRow("left, released inside") << Qt::LeftButton << QPoint(20, 10) << 1;
        QTest::newRow("left, released outside") << Qt::LeftButton << QPoint(400, 10) << 0;
        QTest::newRow("right button") << Qt::RightButton << QPoint(20, 10) << 0;
    }
    void buttonClicksOnReleaseOverIt() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, releaseAt);
        QFETCH(int, clicks);
        QWidget window;
        window.resize(500, 100);
        TSpeedButton speedButton(&window);
        speedButton.setGeometry(10, 10, 170, 30);
        speedButton.setText("ответ");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(&speedButton, &TSpeedButton::clicked);

        QTest::mousePress(&speedButton, button, {}, QPoint(20, 10));
        QCOMPARE(speedButton.isDown(), button == Qt::LeftButton);
        QTest::mouseMove(&speedButton, releaseAt);
        QTest::mouseRelease(&speedButton, button, {}, releaseAt);
        QCOMPARE(clicked.count(), clicks);
        QVERIFY(!speedButton.isDown());
        QVERIFY(!speedButton.hasFocus());
    }

    void buttonIsUnfocusableWithoutShortcut() {
        TSpeedButton button;
        button.setText("выбор варианта");
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        QVERIFY(button.shortcut().isEmpty());
        QVERIFY(!button.isCheckable());
    }

    void pressedButtonLooksDifferent() {
        TSpeedButton button;
        button.resize(170, 30);
        button.setText("ответ");
        const QImage raised = grabbed(button);
        button.setDown(true);
        QVERIFY(grabbed(button) != raised);
    }
};

QTEST_MAIN(tst_Widgets)
#include "tst_widgets.moc"
