// The controls' fonts do not follow the desktop's font: with a bold, italic, underlined,
// struck-out (or otherwise styled) desktop font the window looks exactly as with a plain one.
#include "DesignFont.h"
#include "ResetExercise.h"
#include "TLabel.h"
#include "TSpeedButton.h"
#include "Unit1.h"
#include "variants.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace {

// Everything on the form but the four random hit counts.
const QStringList FixedControls = {"Label1", "Label2", "Label3",
                                   "SBtn_v", "SBtn_p", "SpeedButton1"};

// Every data row starts again from this base font, so a setting made for one row cannot leak into
// the next.
QFont plainDesktopFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    return font;
}

} // namespace

// One test runs once per desktop font. It builds a form under the plain font and one under the
// row's font, checks the second against fixed values and then compares the two pixel for pixel.
class tst_DesktopFont : public QObject {
    Q_OBJECT

    QFont m_plain;

    // The application font is set before the form is built, so the constructor already meets it.
    // ResetExercise runs before each form, so both start from the same exercise state.
    static std::unique_ptr<TForm1> makeForm(const QFont &desktop) {
        QApplication::setFont(desktop);
        ResetExercise();
        return std::make_unique<TForm1>();
    }

private slots:
    void initTestCase() { m_plain = plainDesktopFont(); }
    // The application font is shared by the whole process. Qt Test calls this after each row, also
    // after a failed check, so no styled font stays behind.
    void cleanup() { QApplication::setFont(m_plain); }

    void controlsIgnoreTheDesktopFontsStyle_data() {
        QTest::addColumn<QFont>("desktop");
        QFont font = plainDesktopFont();
        font.setBold(true);
        QTest::newRow("bold") << font;
        font = plainDesktopFont();
        font.setItalic(true);
        QTest::newRow("italic") << font;
        font = plainDesktopFont();
        font.setUnderline(true);
        font.setOverline(true);
        QTest::newRow("underlined, overlined") << font;
        font = plainDesktopFont();
        font.setStrikeOut(true);
        QTest::newRow("struck out") << font;
        // As a desktop's settings give it: a style name, which outranks weight and style.
        font = plainDesktopFont();
        font.setStyleName(QStringLiteral("Bold Italic"));
        QTest::newRow("style name") << font;
        font = plainDesktopFont();
        // The checks further down do not read the stretch, the fixed pitch, the style hint or the
        // hinting preference. If one of those got through, the geometry or pixel comparison would
        // have to show it.
        font.setWeight(QFont::Black);
        font.setItalic(true);
        font.setUnderline(true);
        font.setStrikeOut(true);
        font.setStretch(QFont::Condensed);
        font.setCapitalization(QFont::AllUppercase);
        font.setLetterSpacing(QFont::PercentageSpacing, 130);
        font.setWordSpacing(4);
        font.setKerning(false);
        font.setFixedPitch(true);
        font.setStyleHint(QFont::Serif, QFont::NoAntialias);
        font.setHintingPreference(QFont::PreferNoHinting);
        QTest::newRow("all at once") << font;
    }
    void controlsIgnoreTheDesktopFontsStyle() {
        QFETCH(QFont, desktop);
        // The plain form comes first, so the styled font is still the application's font during
        // the checks. The plain form is alive when that font is set, which is why the loop
        // compares with fixed values and not with the other form.
        const std::unique_ptr<TForm1> plain = makeForm(m_plain);
        const std::unique_ptr<TForm1> styled = makeForm(desktop);
        // Without this a desktop font that was never applied would let every row pass. The last
        // term accepts the row that sets a style name and nothing else.
        QVERIFY(QApplication::font().bold() || QApplication::font().italic() ||
                QApplication::font().underline() || QApplication::font().strikeOut() ||
                !QApplication::font().styleName().isEmpty());

        for (QWidget *control : styled->findChildren<QWidget *>()) {
            if (!qobject_cast<TLabel *>(control) && !qobject_cast<TSpeedButton *>(control))
                continue;
            const QFont font = control->font();
            // QFont holds what the control asks for, QFontInfo the font that was matched. Both are
            // checked, because a plain request can still end in a styled face.
            const QFontInfo info(font);
            const QString name = control->objectName();
            QVERIFY2(font.weight() == QFont::Normal && !font.italic() && !font.underline() &&
                         !font.overline() && !font.strikeOut() && font.styleName().isEmpty(),
                     qPrintable(name));
            QVERIFY2(info.weight() == QFont::Normal && !info.italic() && !info.underline() &&
                         !info.strikeOut() && info.styleName() == QStringLiteral("Regular"),
                     qPrintable(name));
            // These values undo the "all at once" row: 100 percent leaves the letter spacing
            // unchanged where that row asks for 130, and the extra word spacing is 0 where it asks
            // for 4.
            QCOMPARE(font.pixelSize(), 24);
            QCOMPARE(font.capitalization(), QFont::MixedCase);
            QCOMPARE(font.letterSpacingType(), QFont::PercentageSpacing);
            QCOMPARE(font.letterSpacing(), 100.0);
            QCOMPARE(font.wordSpacing(), 0.0);
            QVERIFY(font.kerning());
        }

        // The statement still wraps in three lines at its design width.
        auto *statement = styled->findChild<TLabel *>(QStringLiteral("Label1"));
        QVERIFY(statement);
        // Line spacing is the font height plus the leading. Two line spacings and one height make
        // three lines, with no leading counted below the last.
        const QFontMetrics metrics(DesignFont{QStringLiteral("Arial"), 24}.resolve(QFont()));
        QCOMPARE(statement->height(), 2 * metrics.lineSpacing() + metrics.height());

        // And every fixed control is drawn as with a plain desktop font, pixel for pixel.
        for (const QString &name : FixedControls) {
            QWidget *before = plain->findChild<QWidget *>(name);
            QWidget *after = styled->findChild<QWidget *>(name);
            QVERIFY2(before && after, qPrintable(name));
            // Geometry goes first, since images of different sizes can never be equal and the
            // failure would say less. The grab renders a widget that has not been shown.
            QCOMPARE(after->geometry(), before->geometry());
            QVERIFY2(after->grab().toImage() == before->grab().toImage(), qPrintable(name));
        }
    }
};

QTEST_MAIN(tst_DesktopFont)
#include "tst_desktop_font.moc"
