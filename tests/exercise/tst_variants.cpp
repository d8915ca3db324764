/*
 * Tests how variants are drawn: the four hit counts, the caption with its number, and the
 * repeatability given by the seed. The state lives in globals that NewVariant changes, so init()
 * resets it before each test, and Counts() copies the counts out for comparing. The
 * broken-precondition test starts this same program again with an environment variable set; main()
 * then makes one bad call instead of running the tests, and the parent judges how the child ended
 * and what it wrote.
 */
#include "ResetExercise.h"
#include "random.h"
#include "variants.h"

#include <QProcess>
#include <QTest>
#include <array>
#include <cstdio>
#include <limits>
#include <set>
#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

using namespace exercise;

namespace {

// Returns a copy, so a result kept from one variant is not changed by the next NewVariant().
std::array<std::int32_t, 4> Counts() {
    return {Hits1, Hits2, Hits3, Hits4};
}

} // namespace

class tst_Variants : public QObject {
    Q_OBJECT

    // The state as the process started, before any test or reset touched it.
    std::array<std::int32_t, 4> m_startCounts{};
    std::int32_t m_startVariantNo = 0;

private slots:
    // Qt Test runs this once, before the first init(). Taken any later, the values would be those
    // ResetExercise() leaves, not those the program started with.
    void initTestCase() {
        m_startCounts = Counts();
        m_startVariantNo = VariantNo;
    }
    void init() { ResetExercise(); }

    void startsWithZeroCountsAndVariantOne() {
        QCOMPARE(m_startCounts, (std::array<std::int32_t, 4>{0, 0, 0, 0}));
        QCOMPARE(m_startVariantNo, 1);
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
        // VariantNo holds the number for the next caption, so after three variants it stands at 4.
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
        // Each value has a chance of 1 in 40 per draw, so 20000 variants bring it up about 500
        // times; the fixed seed makes the outcome the same on each run.
        for (int variant = 0; variant < 20000; ++variant) {
            NewVariant();
            const auto counts = Counts();
            for (std::size_t i = 0; i < 4; ++i) {
                QVERIFY2(counts[i] >= 61 && counts[i] <= 100, std::to_string(counts[i]).c_str());
                seen[i].insert(counts[i]);
            }
            // Two athletes agree about once in 40 variants, so a run without one equal pair would
            // mean that draws avoid each other.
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

    // Pins the generator: one seed must give these counts with every compiler and library, four
    // draws per variant in athlete order and nothing else taken in between. (With seed 31337 the
    // standard engine's first outputs are 3100331191 and 3480951327: 31 and 7 modulo 40, so 92
    // and 68 hits.)
    void seedGivesTheSameCountsEverywhere_data() {
        using Counts4 = std::array<std::int32_t, 4>;
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<Counts4>("first");
        QTest::addColumn<Counts4>("second");
        QTest::addColumn<Counts4>("third");
        QTest::addColumn<int>("nextDraw"); // RandomBelow(40) after the three variants
        // The first two draws here are 12 and 22, since a count is 61 plus the draw: 73 and 83.
        QTest::newRow("5489") << 5489u << Counts4{73, 83, 75, 86} << Counts4{65, 92, 90, 86}
                              << Counts4{79, 64, 96, 66} << 20;
        QTest::newRow("31337") << 31337u << Counts4{92, 68, 99, 90} << Counts4{98, 100, 78, 92}
                               << Counts4{89, 92, 76, 97} << 2;
    }
    void seedGivesTheSameCountsEverywhere() {
        using Counts4 = std::array<std::int32_t, 4>;
        QFETCH(quint32, seed);
        QFETCH(Counts4, first);
        QFETCH(Counts4, second);
        QFETCH(Counts4, third);
        QFETCH(int, nextDraw);
        SeedRandom(seed);
        NewVariant();
        QCOMPARE(Counts(), first);
        NewVariant();
        QCOMPARE(Counts(), second);
        NewVariant();
        QCOMPARE(Counts(), third);
        // Three variants use twelve draws. The thirteenth is compared too, as an extra draw taken
        // after the last count would leave the counts right and shift only this one.
        QCOMPARE(RandomBelow(40), nextDraw);
    }

    void variantNumberStopsAtItsLargestValue() {
        const auto largest = std::numeric_limits<std::int32_t>::max();
        // Starting one below the limit shows the last real step: the first call uses 2147483646
        // and moves on to 2147483647, and later calls repeat that number instead of overflowing.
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

    // A programming error stops the program with a message, in every build; each case runs in a
    // process of its own (this test program, told which call to make).
    void brokenPreconditionStopsTheProgram_data() {
        QTest::addColumn<QString>("message");
        // The row name is also the call the child is told to make, so it must match a string in
        // makeBrokenCall exactly.
        QTest::newRow("HitsOf(0)") << "relfreq: programming error: athlete number must be 1..4";
        QTest::newRow("HitsOf(5)") << "relfreq: programming error: athlete number must be 1..4";
        QTest::newRow("RandomBelow(0)")
            << "relfreq: programming error: RandomBelow: range must be positive";
    }
    void brokenPreconditionStopsTheProgram() {
        QFETCH(QString, message);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TST_VARIANTS_CALL"),
                           QString::fromLatin1(QTest::currentDataTag()));
        child.setProcessEnvironment(environment);
#if defined(Q_OS_UNIX)
        // Runs in the child between fork and exec, so the parent's own limit stays as it is.
        child.setChildProcessModifier([] {
            const rlimit noCore{0, 0}; // the abort is expected: no core file
            setrlimit(RLIMIT_CORE, &noCore);
        });
#endif
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
#if defined(Q_OS_WIN)
        QCOMPARE(child.exitCode(), 3); // how abort() ends a Windows program
#else
        // abort() ends the process by a signal, which QProcess reports as a crash.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
#endif
        QVERIFY2(QString::fromLocal8Bit(child.readAllStandardError()).contains(message),
                 qPrintable(message));
        // makeBrokenCall prints as soon as a call returns, so an empty stdout shows that it did
        // not.
        QCOMPARE(child.readAllStandardOutput(), QByteArray());
    }
};

namespace {

// In the child of brokenPreconditionStopsTheProgram: makes the broken call and, should it
// return, says so on stdout.
int makeBrokenCall(const QByteArray &call) {
    if (call == "HitsOf(0)")
        std::printf("returned %d\n", int(HitsOf(0)));
    else if (call == "HitsOf(5)")
        std::printf("returned %d\n", int(HitsOf(5)));
    else if (call == "RandomBelow(0)")
        std::printf("returned %d\n", int(RandomBelow(0)));
    else
        std::printf("unknown call %s\n", call.constData());
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    // Must come before the tests start: without this return the child would run the whole suite
    // and start children of its own.
    if (const QByteArray call = qgetenv("TST_VARIANTS_CALL"); !call.isEmpty())
        return makeBrokenCall(call);
    QCoreApplication application(argc, argv);
    tst_Variants test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_variants.moc"
