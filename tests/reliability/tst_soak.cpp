// A long session at the window: many variants, each answered, on the offscreen platform. The
// memory the process holds must level off once caches have warmed up.
#include "ResetExercise.h"
#include "TLabel.h"
#include "TSpeedButton.h"
#include "Unit1.h"
#include "answers.h"
#include "variants.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <unistd.h>

namespace {

constexpr int Clicks = 100'000;
constexpr int WarmUpClicks = 1'000;
// What the resident set does without any leak varies with the machine's load, from about 30 KiB
// alone to 344 KiB with every core busy (Qt's image-conversion workers come and go, and glibc
// keeps what they used). A leak of 16 bytes a round shows as 3.5 MiB, so 1 MiB still tells them
// apart.
constexpr qint64 AllowedGrowth = 1024 * 1024;

// Resident set size in bytes, from the second field of /proc/self/statm (in pages).
qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/statm");
    const QList<QByteArray> fields = statm.readAll().split(' ');
    bool ok = false;
    const qint64 pages = fields.value(1).toLongLong(&ok);
    if (!ok)
        qFatal("unexpected /proc/self/statm");
    return pages * sysconf(_SC_PAGESIZE);
}

} // namespace

class tst_Soak : public QObject {
    Q_OBJECT

private slots:
    void hundredThousandVariantsWithBothAnswers() {
        ResetExercise();
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        auto *next = form.findChild<TSpeedButton *>(QStringLiteral("SBtn_v"));
        auto *hits = form.findChild<TSpeedButton *>(QStringLiteral("SBtn_p"));
        auto *misses = form.findChild<TSpeedButton *>(QStringLiteral("SpeedButton1"));
        auto *caption = form.findChild<TLabel *>(QStringLiteral("Label2"));
        auto *lastHit = form.findChild<TLabel *>(QStringLiteral("Lbl_p4"));
        auto *lastMiss = form.findChild<TLabel *>(QStringLiteral("Lbl_o4"));
        QVERIFY(next && hits && misses && caption && lastHit && lastMiss);
        QCOMPARE(caption->text(), QStringLiteral("вариант 1"));

        const QPoint inside(20, 10);
        QElapsedTimer timer;
        timer.start();
        qint64 warmedUp = 0;
        for (int click = 1; click <= Clicks; ++click) {
            QTest::mouseClick(hits, Qt::LeftButton, {}, inside);
            QTest::mouseClick(misses, Qt::LeftButton, {}, inside);
            // Checked on every round: a click that stopped landing must not go unnoticed.
            if (lastHit->text().isEmpty() || lastMiss->text().isEmpty())
                QFAIL(qPrintable(QStringLiteral("no answers before click %1").arg(click)));
            QTest::mouseClick(next, Qt::LeftButton, {}, inside);
            if (!lastHit->text().isEmpty())
                QFAIL(qPrintable(QStringLiteral("answers left after click %1").arg(click)));
            // Let the repaints run, as a live window would between clicks.
            QCoreApplication::processEvents();
            if (click == WarmUpClicks)
                warmedUp = residentBytes();
        }
        const qint64 growth = residentBytes() - warmedUp;
        qInfo("%d rounds in %lld ms; RSS %lld KiB after click %d, growth to the end %lld KiB",
              Clicks, timer.elapsed(), warmedUp / 1024, WarmUpClicks, growth / 1024);

        QCOMPARE(caption->text(), QStringLiteral("вариант 100001"));
        QCOMPARE(exercise::VariantNo, Clicks + 2);
        QCOMPARE(lastHit->text(), QString());
        QCOMPARE(form.findChild<TLabel *>(QStringLiteral("Lbl4"))->text(),
                 QString::number(exercise::Hits4));
#if defined(__SANITIZE_ADDRESS__)
        // ASan's quarantine holds freed blocks back on purpose, so RSS only means something in
        // the normal build; here LeakSanitizer checks at exit instead.
        QSKIP("RSS growth is not measured under AddressSanitizer");
#else
        QVERIFY2(growth <= AllowedGrowth,
                 qPrintable(QStringLiteral("RSS grew by %1 KiB").arg(growth / 1024)));
#endif
    }
};

QTEST_MAIN(tst_Soak)
#include "tst_soak.moc"
