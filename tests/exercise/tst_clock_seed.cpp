#include "clock_seed.h"

#include <QTest>
#include <cstdint>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <time.h>
#endif

namespace {

// The clock the seed comes from, read the same way, in full.
std::uint64_t counterNow() {
#if defined(Q_OS_WIN)
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<std::uint64_t>(counter.QuadPart);
#else
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(now.tv_nsec);
#endif
}

} // namespace

class tst_ClockSeed : public QObject {
    Q_OBJECT

private slots:
    // The seed is the low 32 bits of the high-resolution counter at the moment it is taken
    // (QueryPerformanceCounter on Windows, CLOCK_MONOTONIC in nanoseconds elsewhere), so two
    // starts a moment apart draw different variants.
    void seedIsTheCountersLowBits() {
        for (int round = 0; round < 100; ++round) {
            const std::uint64_t before = counterNow();
            const std::uint32_t seed = exercise::ClockSeed();
            const std::uint64_t after = counterNow();
            // In 32-bit arithmetic, so a wrap of the low bits between the readings is no matter.
            const std::uint32_t sinceBefore = seed - static_cast<std::uint32_t>(before);
            QVERIFY2(sinceBefore <= after - before,
                     qPrintable(QStringLiteral("seed %1 outside [%2, %3]")
                                    .arg(seed)
                                    .arg(static_cast<std::uint32_t>(before))
                                    .arg(static_cast<std::uint32_t>(after))));
        }
        const std::uint32_t first = exercise::ClockSeed();
        QTest::qSleep(2);
        QVERIFY(exercise::ClockSeed() != first);
    }
};

QTEST_APPLESS_MAIN(tst_ClockSeed)
#include "tst_clock_seed.moc"
