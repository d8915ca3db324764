/*
 * Tests the embedded JPEG pictures and the two classes that show them, TJPEGImage and TImage.
 * Small parsers walk a stream's marker segments and scan headers, so its coding can be checked
 * without a decoder and a fault can be placed at a chosen spot. Loading reads the header only; the
 * first draw or bitmap() call decodes the pixels, and the result, good or bad, is kept. Colour
 * tests compare grabbed pixels with the drawings within a tolerance, and the damage tests demand
 * either a whole picture without a message or an empty one with a single diagnostic.
 */
#include "TImage.h"
#include "TJPEGImage.h"

#include <QPainter>
#include <QRegularExpression>
#include <QResource>
#include <QtTest>
#include <algorithm>

namespace {

constexpr uchar SOF2 = 0xC2, SOS = 0xDA;

struct Segment {
    uchar marker;
    qsizetype offset; // of the 0xFF that starts the marker
    int length;       // the segment's length field (counts itself, not the marker)
};

// Reads a big-endian number: 0x03 0x0C gives 3 * 256 + 12 = 780. The casts keep bytes from 0x80 up
// from turning negative where char is signed. The caller makes sure that two bytes are there.
int be16(const QByteArray &bytes, qsizetype at) {
    return (uchar(bytes.at(at)) << 8) | uchar(bytes.at(at + 1));
}

// The marker segments from after SOI up to and including the first SOS; empty if the stream
// does not hold together that far.
QList<Segment> headerSegments(const QByteArray &jpeg) {
    QList<Segment> segments;
    if (jpeg.size() < 4 || uchar(jpeg[0]) != 0xFF || uchar(jpeg[1]) != 0xD8)
        return {};
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const Segment segment{uchar(jpeg[at + 1]), at, be16(jpeg, at + 2)};
        segments.append(segment);
        if (segment.marker == SOS)
            return segments;
        // The length leaves out the two marker bytes: a segment at 2 with length 16 is followed by
        // one at 20.
        at += 2 + segment.length;
    }
    // The data ended, or a segment did not lead to a marker, before any SOS; the segments found so
    // far are dropped.
    return {};
}

// One scan's place in a progressive stream: which components it carries, which coefficients (0 is
// DC, 1 to 63 are AC) and which bits of them. The comparison lets a test check a whole list at
// once.
struct Scan {
    QList<int> components; // component ids as the frame header names them
    int spectralStart, spectralEnd, approximationHigh, approximationLow;
    bool operator==(const Scan &) const = default;
};

// The parameters of every scan header in the stream, skipping each scan's entropy-coded data.
QList<Scan> scanHeaders(const QByteArray &jpeg) {
    QList<Scan> scans;
    qsizetype at = 2;
    while (at + 2 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        // End of image, the only way to a filled result: a stream that breaks off earlier gives an
        // empty list.
        if (marker == 0xD9)
            return scans;
        if (at + 4 > jpeg.size())
            return {};
        const int length = be16(jpeg, at + 2);
        if (marker == SOS) {
            // After the length come the component count, two bytes for each component (id and
            // table choice) and three parameter bytes. With three components the parameters start
            // 7 bytes after the count's position.
            const qsizetype header = at + 4;
            const int count = uchar(jpeg[header]);
            Scan scan{{}, 0, 0, 0, 0};
            for (int i = 0; i < count; ++i)
                scan.components.append(uchar(jpeg[header + 1 + 2 * i]));
            const qsizetype parameters = header + 1 + 2 * count;
            scan.spectralStart = uchar(jpeg[parameters]);
            scan.spectralEnd = uchar(jpeg[parameters + 1]);
            scan.approximationHigh = uchar(jpeg[parameters + 2]) >> 4;
            scan.approximationLow = uchar(jpeg[parameters + 2]) & 15;
            scans.append(scan);
            // Entropy-coded data runs up to the next marker that is neither stuffing nor a restart.
            at += 2 + length;
            // 0xFF 0x00 and the restart markers 0xD0 to 0xD7 carry no length and belong to the
            // scan, so they are passed over. The loop stops with at on the 0xFF of the next real
            // marker, where the outer loop goes on.
            while (at + 1 < jpeg.size() &&
                   !(uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0x00 &&
                     (uchar(jpeg[at + 1]) < 0xD0 || uchar(jpeg[at + 1]) > 0xD7)))
                ++at;
        } else {
            at += 2 + length;
        }
    }
    return {};
}

// The first match, or null. The pointer leads into the caller's list, so it is valid only as long
// as that list lives unchanged.
const Segment *findSegment(const QList<Segment> &segments, uchar marker) {
    const auto found =
        std::find_if(segments.begin(), segments.end(),
                     [marker](const Segment &segment) { return segment.marker == marker; });
    return found == segments.end() ? nullptr : &*found;
}

// Makes a copy of its own, so tests can damage it without touching the resource. The resource must
// be stored uncompressed, as data() gives the bytes as stored.
QByteArray embeddedCopy(const char *path) {
    const QResource resource(QString::fromLatin1(path));
    return QByteArray(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
}

QByteArray withByte(QByteArray bytes, qsizetype at, uchar value) {
    bytes[at] = char(value);
    return bytes;
}

QByteArray flipped(const QByteArray &bytes, qsizetype at) {
    return withByte(bytes, at, uchar(~uchar(bytes.at(at))));
}

// Overwrites a byte of entropy-coded data with 0xFF, which starts a marker where none may be.
// Unlike a flipped bit, which can decode to plausible wrong pixels, libjpeg always notices this.
// Bytes next to an existing 0xFF, or before a 0x00 stuffing byte or a restart marker, are skipped:
// there 0xFF would still be valid data.
QByteArray withStrayMarker(const QByteArray &bytes, qsizetype from) {
    // from must be at least 1, since the byte before is read as well. An empty result means that
    // no byte could be used.
    for (qsizetype at = from; at + 1 < bytes.size(); ++at) {
        const uchar before = uchar(bytes[at - 1]), here = uchar(bytes[at]),
                    next = uchar(bytes[at + 1]);
        if (before != 0xFF && here != 0xFF && next != 0x00 && next != 0xFF &&
            (next < 0xD0 || next > 0xD7))
            return withByte(bytes, at, 0xFF);
    }
    return {};
}

bool near(QColor actual, QColor expected, int tolerance) {
    return qAbs(actual.red() - expected.red()) <= tolerance &&
           qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance;
}

QImage shown(const char *path) {
    TImage image;
    image.setPictureResource(QString::fromLatin1(path));
    return image.grab().toImage();
}

const QRegularExpression decodeDiagnostic(QStringLiteral("^relfreq: cannot decode picture: \\S"));
const QRegularExpression anything(QStringLiteral("."));

// Answer table layout.
constexpr int columnLeft[] = {0, 196, 392, 588};
// Both ends belong to the column; the pixels left out between columns, x = 195, 391 and 587, are
// the white rules.
constexpr int columnRight[] = {194, 390, 586, 779};
struct Band {
    int top, bottom;
    QColor tint;
};
// Top and bottom are both inside the band. The lines y = 113, 154 to 155 and 196 to 197 lie
// between bands, and 235 is the last line of the picture.
const Band bodyRows[] = {{74, 112, QColor(207, 213, 229)},
                         {114, 153, QColor(231, 235, 244)},
                         {156, 195, QColor(207, 213, 229)},
                         {198, 235, QColor(231, 235, 244)}};

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void embeddedStreams_data();
    void embeddedStreams();
    void imageControl();
    void missingResource();
    void shownColours_data();
    void shownColours();
    void tableHeadingsAndEmptyCells();
    void brokenStreams_data();
    void brokenStreams();
    void flippedScanBitsNeverHalfFail();
};

void TestPictures::embeddedStreams_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("marksman") << QStringLiteral(":/assets/marksman.jpg") << 200 << 200;
    QTest::newRow("answer table") << QStringLiteral(":/assets/answer_table.jpg") << 780 << 236;
    // The same drawings for denser screens, coded the same way.
    QTest::newRow("marksman at 2x") << QStringLiteral(":/assets/marksman@2x.jpg") << 400 << 400;
    QTest::newRow("answer table at 2x")
        << QStringLiteral(":/assets/answer_table@2x.jpg") << 1560 << 472;
}

void TestPictures::embeddedStreams() {
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(int, height);

    const QResource resource(path);
    QVERIFY(resource.isValid());
    // The bytes are parsed in place below, which works only if they are stored as the plain JPEG.
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
    const QByteArray jpeg = QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                                    qsizetype(resource.size()));
    const QList<Segment> segments = headerSegments(jpeg);
    QVERIFY(!segments.isEmpty());

    // JFIF wants its APP0 straight after SOI.
    const Segment app0 = segments.first();
    QCOMPARE(app0.marker, uchar(0xE0));
    // 16 is the sum of length (2), identifier (5), version (2), units (1), densities (4) and
    // thumbnail size (2).
    QVERIFY(app0.length >= 16);
    const qsizetype jfif = app0.offset + 4;
    QCOMPARE(jpeg.mid(jfif, 5), QByteArray("JFIF\0", 5));
    QCOMPARE(uchar(jpeg[jfif + 5]), uchar(1)); // version 1.01
    QCOMPARE(uchar(jpeg[jfif + 6]), uchar(1));
    QCOMPARE(uchar(jpeg[jfif + 7]), uchar(0)); // no density units
    QCOMPARE(be16(jpeg, jfif + 8), 1);
    QCOMPARE(be16(jpeg, jfif + 10), 1);

    // Markers 0xC0 to 0xCF are frame headers except 0xC4, 0xC8 and 0xCC. The list must hold a
    // single SOF2, so the picture is progressive and findSegment below cannot return null.
    QList<uchar> frames;
    for (const Segment &segment : segments)
        if (segment.marker >= 0xC0 && segment.marker <= 0xCF && segment.marker != 0xC4 &&
            segment.marker != 0xC8 && segment.marker != 0xCC)
            frames.append(segment.marker);
    QCOMPARE(frames, QList<uchar>{SOF2});
    // Past marker and length the frame header holds precision (1 byte), height (2), width (2) and
    // component count (1), then three bytes per component, which puts the ids at 6, 9 and 12.
    const qsizetype sof = findSegment(segments, SOF2)->offset + 4;
    QCOMPARE(uchar(jpeg[sof]), uchar(8));
    QCOMPARE(be16(jpeg, sof + 1), height);
    QCOMPARE(be16(jpeg, sof + 3), width);
    QCOMPARE(uchar(jpeg[sof + 5]), uchar(3));
    QCOMPARE(uchar(jpeg[sof + 6]), uchar(1)); // component ids 1, 2, 3 ...
    QCOMPARE(uchar(jpeg[sof + 9]), uchar(2));
    QCOMPARE(uchar(jpeg[sof + 12]), uchar(3));

    // The scan script of make-jpegs.sh: every DC coefficient in one scan, then each component's
    // AC coefficients in one scan, with no successive approximation (whose refinement scans
    // doubled the decoding cost).
    const QList<Scan> expectedScans{
        {{1, 2, 3}, 0, 0, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}, {{3}, 1, 63, 0, 0}};
    // An exact match also shows that the stream can be walked to its end marker, as scanHeaders
    // gives an empty list otherwise.
    QCOMPARE(scanHeaders(jpeg), expectedScans);

    QTest::failOnWarning(anything);
    TJPEGImage picture(jpeg);
    QCOMPARE(picture.width(), width);
    QCOMPARE(picture.height(), height);
    QCOMPARE(picture.bitmap().size(), QSize(width, height));
    QCOMPARE(picture.bitmap().format(), QImage::Format_RGB888);
    QCOMPARE(picture.warningCount(), 0);
    QCOMPARE(picture.errorString(), QString());
}

void TestPictures::imageControl() {
    const QString path = QStringLiteral(":/assets/answer_table.jpg");
    TImage image;
    QCOMPARE(image.focusPolicy(), Qt::NoFocus);
    // The way a .ui file sets it.
    QVERIFY(image.setProperty("pictureResource", path));
    QCOMPARE(image.pictureResource(), path);
    QCOMPARE(image.size(), QSize(780, 236));
    QCOMPARE(image.minimumSize(), image.maximumSize());
    QCOMPARE(image.sizeHint(), QSize(780, 236));

    // Only the header has been read, straight from the resource's memory.
    QCOMPARE(image.picture().decodeCount(), 0);
    // Equal addresses, not just equal bytes: the picture reads the resource without copying it.
    QCOMPARE(image.picture().data().constData(),
             reinterpret_cast<const char *>(QResource(path).data()));

    const QImage first = image.grab().toImage();
    QCOMPARE(image.picture().decodeCount(), 1);
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    image.repaint();
    const QImage again = image.grab().toImage();
    QCOMPARE(image.picture().decodeCount(), 1);
    QCOMPARE(again, first);
    // The pixels drawn are the ones the picture keeps, reachable through a const reference.
    const TJPEGImage &held = image.picture();
    // QImage comparison needs equal formats, and the grabbed image need not be in RGB888.
    QCOMPARE(held.bitmap().convertToFormat(first.format()), first);
    QCOMPARE(held.decodeCount(), 1);
}

void TestPictures::missingResource() {
    // ignoreMessage also fails the test if the message never comes, so this both allows and
    // demands the warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                           "^relfreq: no picture resource :/assets/none\\.jpg$")));
    QTest::failOnWarning(anything);
    TImage image;
    image.setPictureResource(QStringLiteral(":/assets/none.jpg"));
    QVERIFY(image.picture().isEmpty());
    QCOMPARE(image.size(), QSize(0, 0));
}

void TestPictures::shownColours_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");

    const QByteArray marksman = ":/assets/marksman.jpg";
    const QColor grey(240, 240, 240), red(200, 25, 55), black(0, 0, 0);
    // The target is centred at (112, 96): red rings at radii 20-34, 47-61 and 74-88.
    QTest::newRow("background, top left") << marksman << QPoint(3, 3) << grey;
    QTest::newRow("background, bottom right") << marksman << QPoint(196, 196) << grey;
    // The ring points lie on the diagonal from the centre. This one is 57 right and 57 down, a
    // radius of about 81, inside 74-88; the gap's point at 48 and 48 gives about 68, between the
    // rings.
    QTest::newRow("outer ring") << marksman << QPoint(169, 153) << red;
    QTest::newRow("middle ring") << marksman << QPoint(150, 134) << red;
    QTest::newRow("inner ring") << marksman << QPoint(131, 115) << red;
    QTest::newRow("gap between rings") << marksman << QPoint(160, 144) << grey;
    QTest::newRow("light centre") << marksman << QPoint(120, 104) << grey;
    QTest::newRow("marksman's body") << marksman << QPoint(60, 110) << black;
    QTest::newRow("marksman's foot at the bottom edge") << marksman << QPoint(40, 199) << black;
    QTest::newRow("rifle barrel") << marksman << QPoint(150, 84) << black;

    const QByteArray table = ":/assets/answer_table.jpg";
    const QColor blue(79, 129, 189), white(255, 255, 255);
    QTest::newRow("header band, left") << table << QPoint(4, 4) << blue;
    QTest::newRow("header band, right") << table << QPoint(775, 66) << blue;
    QTest::newRow("rule under the header") << table << QPoint(300, 72) << white;
    for (int row = 0; row < 4; ++row) {
        const Band &band = bodyRows[row];
        const int middle = (band.top + band.bottom) / 2;
        QTest::addRow("row %d tint", row + 1) << table << QPoint(100, middle) << band.tint;
        if (row > 0)
            QTest::addRow("rule above row %d", row + 1)
                << table << QPoint(500, band.top - 1) << white;
        for (int rule : {195, 391, 587})
            QTest::addRow("rule x=%d in row %d", rule, row + 1)
                << table << QPoint(rule, middle) << white;
    }
    QTest::newRow("rule x=391 in the header") << table << QPoint(391, 5) << white;
}

void TestPictures::shownColours() {
    QFETCH(QByteArray, path);
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);

    const QColor actual = shown(path.constData()).pixelColor(at);
    QVERIFY2(near(actual, expected, 16),
             qPrintable(
                 QStringLiteral("got %1, expected about %2").arg(actual.name(), expected.name())));
}

// Each heading is two lines of white letters; each body cell is a plain tint with nothing in it.
void TestPictures::tableHeadingsAndEmptyCells() {
    const QImage table = shown(":/assets/answer_table.jpg");
    QCOMPARE(table.size(), QSize(780, 236));

    for (int column = 0; column < 4; ++column) {
        // The two text lines, bottom excluded: y 8 to 34 and 36 to 63. The columns leave out the
        // white rules, which would be counted as letters.
        for (auto [top, bottom] : {std::pair{8, 35}, std::pair{36, 64}}) {
            int letterPixels = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = columnLeft[column]; x <= columnRight[column]; ++x)
                    letterPixels += near(table.pixelColor(x, y), Qt::white, 30);
            QVERIFY2(letterPixels > 60, qPrintable(QStringLiteral("column %1, lines %2-%3: %4")
                                                       .arg(column + 1)
                                                       .arg(top)
                                                       .arg(bottom)
                                                       .arg(letterPixels)));
        }
        for (const Band &band : bodyRows) {
            // Two pixels are left at each edge, where the white rules can bleed into the tint. The
            // first cell is checked for x 2 to 192 and y 76 to 110.
            for (int y = band.top + 2; y <= band.bottom - 2; ++y) {
                for (int x = columnLeft[column] + 2; x <= columnRight[column] - 2; ++x) {
                    if (!near(table.pixelColor(x, y), band.tint, 10))
                        QFAIL(qPrintable(QStringLiteral("stray pixel %1 at (%2, %3)")
                                             .arg(table.pixelColor(x, y).name())
                                             .arg(x)
                                             .arg(y)));
                }
            }
        }
    }
}

void TestPictures::brokenStreams_data() {
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("headerReads");

    const QByteArray good = embeddedCopy(":/assets/marksman.jpg");
    const QList<Segment> segments = headerSegments(good);
    QVERIFY(findSegment(segments, SOF2));
    const qsizetype sof = findSegment(segments, SOF2)->offset;
    // headerSegments ends on SOS, so last() is the first scan's header and this is the first byte
    // of its coded data.
    const qsizetype scanData = segments.last().offset + 2 + segments.last().length;
    // Coded data follows a 0xFF with 0x00 or a restart code, so this match cannot lie inside it.
    const qsizetype secondScan = good.indexOf("\xFF\xDA", scanData);
    QVERIFY(secondScan > scanData);

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("text") << QByteArray("four athletes, 100 shots each\n") << false;
    // The length is given because the bytes contain zeros, at which the array would otherwise end.
    QTest::newRow("PNG signature") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << false;
    QTest::newRow("only SOI") << good.left(2) << false;
    // Keeps the frame header up to the first of the two height bytes.
    QTest::newRow("truncated inside the frame header") << good.left(sof + 6) << false;
    QTest::newRow("header: frame marker flipped") << flipped(good, sof + 1) << false;
    QTest::newRow("header: sample precision flipped") << flipped(good, sof + 4) << false;
    // From here the header is whole, so the size is known and the fault shows when drawn.
    QTest::newRow("truncated just after SOS") << good.left(scanData) << true;
    QTest::newRow("truncated inside the first scan")
        << good.left((scanData + secondScan) / 2) << true;
    QTest::newRow("truncated mid scan data") << good.left(good.size() / 2) << true;
    QTest::newRow("truncated before EOI") << good.chopped(2) << true;
    const QByteArray stray = withStrayMarker(good, (scanData + secondScan) / 2);
    QVERIFY(!stray.isEmpty());
    QTest::newRow("scan data: stray marker") << stray << true;
}

void TestPictures::brokenStreams() {
    QFETCH(QByteArray, stream);
    QFETCH(bool, headerReads);

    // Exactly one diagnostic: a second one, or any other warning, fails the test.
    QTest::ignoreMessage(QtWarningMsg, decodeDiagnostic);
    QTest::failOnWarning(anything);

    TJPEGImage picture;
    QCOMPARE(picture.loadFromData(stream), headerReads);
    QImage canvas(8, 8, QImage::Format_RGB32);
    canvas.fill(Qt::green);
    {
        QPainter painter(&canvas);
        picture.draw(painter, QPoint(0, 0));
        // The second draw must neither decode again nor repeat the diagnostic: the failure is kept
        // like a result.
        picture.draw(painter, QPoint(0, 0));
    }
    // Still green: a failed picture paints nothing, not even the part decoded before the fault.
    QCOMPARE(canvas.pixelColor(0, 0), QColor(Qt::green));
    QVERIFY(picture.isEmpty());
    QCOMPARE(picture.width(), 0);
    QCOMPARE(picture.height(), 0);
    QVERIFY(picture.bitmap().isNull());
    QVERIFY(!picture.errorString().isEmpty());
    QCOMPARE(picture.decodeCount(), headerReads ? 1 : 0);
}

// A flipped bit in Huffman-coded data often decodes to wrong but valid pixels, which no decoder
// can tell. What must hold is that every outcome is clean: a whole picture and silence, or an
// empty picture and one diagnostic; and, under the sanitizers, no bad memory access either way.
void TestPictures::flippedScanBitsNeverHalfFail() {
    const QByteArray good = embeddedCopy(":/assets/answer_table.jpg");
    const QList<Segment> segments = headerSegments(good);
    QVERIFY(!segments.isEmpty());
    const qsizetype scanData = segments.last().offset + 2 + segments.last().length;

    int failed = 0;
    constexpr int trials = 40;
    {
        // Static, because a handler passed as a function pointer cannot capture a local variable.
        static int diagnostics;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) {
                if (decodeDiagnostic.match(message).hasMatch())
                    ++diagnostics;
                else
                    diagnostics += 1000; // anything else is wrong
            });
        // Puts the old handler back even when QVERIFY2 leaves the function early, and before the
        // qInfo below, which it would otherwise swallow.
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });

        for (int i = 0; i < trials; ++i) {
            // Spreads the trials evenly from the first coded byte to short of the end marker;
            // multiplying before dividing keeps the spacing even. The bit moves on with i: trial
            // 10 changes bit 2.
            const qsizetype at = scanData + (good.size() - 2 - scanData) * i / trials;
            const QByteArray bad = withByte(good, at, uchar(good.at(at)) ^ uchar(1 << (i % 8)));
            diagnostics = 0;
            TJPEGImage picture(bad);
            const bool whole = !picture.bitmap().isNull();
            QVERIFY2(
                whole ? diagnostics == 0 && picture.width() == 780 && picture.height() == 236
                      : diagnostics == 1 && picture.isEmpty(),
                qPrintable(QStringLiteral("byte %1: %2 diagnostics").arg(at).arg(diagnostics)));
            failed += !whole;
        }
    }
    qInfo("%d of %d flipped bits were detected", failed, trials);
}

// Widgets are created here, so a full application object is needed, not the guiless one.
QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
