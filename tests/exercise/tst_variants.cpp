#include "random.h"
#include "variants.h"

#include <QTest>
#include <limits>
#include <random>
#include <set>

using namespace exercise;

namespace {

// An independent reading of "uniform in 0..39" over the same standard engine.
std::int32_t ReferenceDraw(std::mt19937 &engine) {
    const std::uint64_t limit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % 40;
    std::uint64_t value;
    do {
        value = engine();
    } while (value >= limit);
    return static_cast<std::int32_t>(value % 40);
}

std::array<std::int32_t, 4> Counts() {
    return {Hits1, Hits2, Hits3, Hits4};
}

} // namespace

class tst_Variants : public QObject {
    Q_OBJECT

private slots:
    void init() { ResetExercise(); }

    void startsWithZeroCountsAndVariantOne() {
        QCOMPARE(Counts(), (std::array<std::int32_t, 4>{0, 0, 0, 0}));
        QCOMPARE(VariantNo, 1);
    }

    void captionsCountFromOneWhateverTheSeed_data() {
        QTest::addColumn<quint32>("seed");
        QTest::newRow("zero") << 0u;
        QTest::newRow("clock-like") << 0x9e3779b9u;
        QTest::newRow("all ones") << 0xffffffffu;
    }
    void captionsCountFromOneWhateverTheSeed() {
        QFETCH(quint32, seed);
        SeedRandom(seed);
        QCOMPARE(QString::fromStdString(NewVariant().caption), QStringLiteral("вариант 1"));
        QCOMPARE(QString::fromStdString(NewVariant().caption), QStringLiteral("вариант 2"));
        QCOMPARE(QString::fromStdString(NewVariant().caption), QStringLiteral("вариант 3"));
        QCOMPARE(VariantNo, 4);
    }

    void textsMatchTheStoredCounts() {
        SeedRandom(7);
        const VariantTexts texts = NewVariant();
        const auto counts = Counts();
        for (std::size_t i = 0; i < 4; ++i)
            QCOMPARE(texts.hits[i], std::to_string(counts[i]));
    }

    void everyCountFrom61To100AndNothingElse() {
        SeedRandom(2024);
        std::array<std::set<std::int32_t>, 4> seen;
        bool sameCountsInOneVariant = false;
        for (int variant = 0; variant < 20000; ++variant) {
            NewVariant();
            const auto counts = Counts();
            for (std::size_t i = 0; i < 4; ++i) {
                QVERIFY2(counts[i] >= 61 && counts[i] <= 100, std::to_string(counts[i]).c_str());
                seen[i].insert(counts[i]);
            }
            sameCountsInOneVariant |= counts[0] == counts[1] || counts[2] == counts[3];
        }
        for (const auto &values : seen) {
            QCOMPARE(values.size(), std::size_t{40});
            QCOMPARE(*values.begin(), 61);
            QCOMPARE(*values.rbegin(), 100);
        }
        QVERIFY(sameCountsInOneVariant); // the athletes are independent
    }

    void sameSeedSameCounts() {
        SeedRandom(424242);
        NewVariant();
        const auto first = Counts();
        SeedRandom(424242);
        NewVariant();
        QCOMPARE(Counts(), first);
    }

    // Pins the generator: one seed must give these counts with every compiler and library.
    void seedGivesTheSameCountsEverywhere() {
        SeedRandom(5489);
        NewVariant();
        QCOMPARE(Counts(), (std::array<std::int32_t, 4>{73, 83, 75, 86}));
    }

    void fourDrawsPerVariantInAthleteOrder() {
        const std::uint32_t seed = 31337;
        SeedRandom(seed);
        std::mt19937 reference(seed);
        for (int variant = 0; variant < 3; ++variant) {
            NewVariant();
            const auto counts = Counts();
            for (std::size_t i = 0; i < 4; ++i)
                QCOMPARE(counts[i], ReferenceDraw(reference) + 61);
        }
        // Nothing else was taken from the generator in between.
        QCOMPARE(RandomBelow(40), ReferenceDraw(reference));
    }

    void variantNumberStopsAtItsLargestValue() {
        const auto largest = std::numeric_limits<std::int32_t>::max();
        VariantNo = largest - 1;
        QCOMPARE(QString::fromStdString(NewVariant().caption),
                 QStringLiteral("вариант 2147483646"));
        QCOMPARE(VariantNo, largest);
        QCOMPARE(QString::fromStdString(NewVariant().caption),
                 QStringLiteral("вариант 2147483647"));
        QCOMPARE(VariantNo, largest);
        QCOMPARE(QString::fromStdString(NewVariant().caption),
                 QStringLiteral("вариант 2147483647"));
        QCOMPARE(VariantNo, largest);
    }

    void athleteOutsideOneToFourIsRejected() {
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, HitsOf(0));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, HitsOf(5));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, RandomBelow(0));
    }
};

QTEST_GUILESS_MAIN(tst_Variants)
#include "tst_variants.moc"
