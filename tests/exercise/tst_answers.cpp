/*
 * Checks how a hit count becomes the text of an answer, for hits and for misses. init() puts the
 * shared globals back and sets the point as separator before each test; a test then writes Hits1
 * to Hits4 itself and formats what HitFrequency and MissFrequency return. Hundredths builds the
 * expected text from whole numbers, so it shares no floating-point step with the code under test.
 */
#include "ResetExercise.h"
#include "answers.h"
#include "variants.h"

#include <QTest>

using namespace exercise;

namespace {

// The answer for k hundredths written out by hand: "0" before the separator,
// two digits after it, trailing zeros dropped; 0 and 1 stand alone.
std::string Hundredths(int k, const std::string &separator) {
    if (k == 0)
        return "0";
    if (k == 100)
        return "1";
    // Only 1 to 99 get here, so two digits suffice: 7 gives "07" and then 0.07, while 70 gives
    // "70", loses its zero and becomes 0.7.
    std::string digits = {char('0' + k / 10), char('0' + k % 10)};
    if (digits[1] == '0')
        digits.pop_back();
    return "0" + separator + digits;
}

// The last one takes two bytes in UTF-8, so a separator has to be a string, not a char.
const std::string Separators[] = {",", ".", "?", "\u066b" /* Arabic decimal separator */};

} // namespace

class tst_Answers : public QObject {
    Q_OBJECT

private slots:
    void init() {
        ResetExercise();
        SetDecimalSeparator(".");
    }

    void answerTextsForEveryHitCount_data() {
        QTest::addColumn<int>("hits");
        for (int hits = 0; hits <= 100; ++hits)
            QTest::addRow("%d hits", hits) << hits;
    }
    void answerTextsForEveryHitCount() {
        QFETCH(int, hits);
        Hits1 = Hits2 = Hits3 = Hits4 = hits;
        for (const std::string &separator : Separators) {
            SetDecimalSeparator(separator);
            for (int athlete = 1; athlete <= 4; ++athlete) {
                QCOMPARE(FormatFrequency(HitFrequency(athlete)), Hundredths(hits, separator));
                QCOMPARE(FormatFrequency(MissFrequency(athlete)),
                         Hundredths(100 - hits, separator));
            }
        }
    }

    void eachAthleteReadsTheirOwnCount() {
        // Four different counts, so reading another athlete's count would show.
        Hits1 = 61;
        Hits2 = 70;
        Hits3 = 91;
        Hits4 = 100;
        SetDecimalSeparator(",");
        const std::string hit[] = {"0,61", "0,7", "0,91", "1"};
        const std::string miss[] = {"0,39", "0,3", "0,09", "0"};
        for (int athlete = 1; athlete <= 4; ++athlete) {
            QCOMPARE(FormatFrequency(HitFrequency(athlete)), hit[athlete - 1]);
            QCOMPARE(FormatFrequency(MissFrequency(athlete)), miss[athlete - 1]);
        }
    }

    void roundsToWholeHundredths_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("rounded");
        QTest::newRow("representation error") << 0.1 + 0.2 << 0.3;
        QTest::newRow("below half") << 0.614 << 0.61;
        QTest::newRow("above half") << 0.616 << 0.62;
        QTest::newRow("one") << 1.0 << 1.0;
        QTest::newRow("zero") << 0.0 << 0.0;
    }
    void roundsToWholeHundredths() {
        QFETCH(double, x);
        QFETCH(double, rounded);
        QCOMPARE(RoundTo2(x), rounded);
    }

    void generalFormatKeepsFifteenDigits() {
        // Sixteen digits go in; at fifteen the final 1 falls off and the trailing zeros are
        // dropped.
        QCOMPARE(FormatFrequency(0.5700000000000001), std::string("0.57"));
        QCOMPARE(FormatFrequency(0.123456789012345), std::string("0.123456789012345"));
        QCOMPARE(FormatFrequency(12345.5), std::string("12345.5"));
    }
};

QTEST_GUILESS_MAIN(tst_Answers)
#include "tst_answers.moc"
