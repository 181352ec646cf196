/*
 * Checks the wire side of the Tunedesk protocol: the length computed for each request, the fields
 * read from a capability reply, the byte offsets of the packed structures, and the hand-over of
 * the capability record between threads. The first two are table driven: a function ending in
 * _data fills rows and Qt Test runs the function of the same name once per row. The last one works
 * on a record shared by the whole process, and puts a default one back when it is done.
 */
#include "devicelink/datathread.h"
#include "devicelink/tunedeskprotocol.h"

#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

class tst_TunedeskProtocol : public QObject
{
    Q_OBJECT

private slots:
    void requestLength_data();
    void requestLength();
    void capabilities_data();
    void capabilities();
    void frameLayout();
    void capabilitiesAcrossThreads();
};

void tst_TunedeskProtocol::requestLength_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("length");
    // Lengths count the whole frame, its 8-byte header included. With a count they grow from a
    // base of 12: 64 handles to read give 12 + 64 * 4 = 268, and 21 names to write give 12 + 21 *
    // 64 = 1356.
    QTest::newRow("ping") << 0 << 0 << 12;
    QTest::newRow("read by handle 64") << 1 << 64 << 268;
    QTest::newRow("read by name 16") << 2 << 16 << 524;
    QTest::newRow("write by handle 64") << 3 << 64 << 524;
    QTest::newRow("write by name 21") << 4 << 21 << 1356;
    QTest::newRow("events") << 5 << 0 << 16;
    QTest::newRow("setup logic") << 6 << 0 << 136;
    QTest::newRow("sync time") << 16 << 0 << 16;
    QTest::newRow("vb write") << 43 << 0 << 20;
    QTest::newRow("login string") << 52 << 0 << 144;
    QTest::newRow("receive start") << 53 << 0 << 140;
    QTest::newRow("set banner") << 56 << 0 << 409;
    QTest::newRow("capability") << 57 << 0 << 20;
    QTest::newRow("preupdate") << 59 << 0 << 272;
    QTest::newRow("send chunk") << 62 << 0 << 1416;
    QTest::newRow("send finish") << 63 << 0 << 76;
    QTest::newRow("find file") << 65 << 0 << 24;
    QTest::newRow("crypto file") << 70 << 0 << 208;
    QTest::newRow("remove crypto") << 71 << 0 << 12;
    // Length 0 is the answer for a code that has no request, whether it lies in a gap, past the
    // last code or below zero.
    QTest::newRow("reserved 35") << 35 << 0 << 0;
    QTest::newRow("reserved 49") << 49 << 0 << 0;
    QTest::newRow("reserved 68") << 68 << 0 << 0;
    QTest::newRow("beyond 71") << 72 << 0 << 0;
    QTest::newRow("negative") << -1 << 0 << 0;
}

void tst_TunedeskProtocol::requestLength()
{
    QFETCH(int, code);
    QFETCH(int, count);
    QFETCH(int, length);
    tunedesk_request_t req;
    std::memset(&req, 0, sizeof req);
    req.code = code;
    // The count is the first word of the payload; rows without one leave it at 0.
    tdWriteI32(req.payload, count);
    QCOMPARE(tunedeskRequestLength(&req), length);
    // The worker must report the same length as the free function.
    DataThread worker;
    QCOMPARE(worker.requestLength(&req), length);
}

void tst_TunedeskProtocol::capabilities_data()
{
    QTest::addColumn<QVector<qint32>>("words");
    QTest::addColumn<int>("frameLength");
    QTest::addColumn<bool>("handles32");
    QTest::addColumn<int>("parcel");
    QTest::addColumn<bool>("fileTransfer");
    QTest::addColumn<bool>("fbV2");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("panel");
    QTest::newRow("word 0 only") << QVector<qint32>{5} << 12 << true << -1 << false << false << 1 << 0;
    // Word 1 counts the words after it that are valid. Here it is 2, so 7 and 70 are read and the
    // two nines are ignored: flags and panel keep their defaults, 1 and 0.
    QTest::newRow("two more words") << QVector<qint32>{4, 2, 7, 70, 9, 9} << 32 << false << 7 << true << true << 1 << 0;
    // 62 is enough for file transfer but not for the second frame buffer version, which the row
    // with 70 has.
    QTest::newRow("62 transfers only") << QVector<qint32>{5, 4, 1, 62, 3, 2} << 32 << true << 1 << true << false << 3 << 2;
    QTest::newRow("61 neither") << QVector<qint32>{5, 2, 1, 61} << 24 << true << 1 << false << false << 1 << 0;
    // A count claiming more words than the frame carries reads only what is there.
    QTest::newRow("short frame") << QVector<qint32>{5, 5, 3} << 20 << true << 3 << false << false << 1 << 0;
}

void tst_TunedeskProtocol::capabilities()
{
    QFETCH(QVector<qint32>, words);
    QFETCH(int, frameLength);
    QByteArray body;
    for (qint32 w : words) {
        char tmp[4];
        qToLittleEndian<qint32>(w, tmp);
        body.append(tmp, 4);
    }
    DeviceCapabilities caps;
    // The body starts after the header while frameLength includes it, so a row's length is 8 + 4 *
    // words: six words give 32.
    caps.fillFromReply(reinterpret_cast<const quint8 *>(body.constData()), body.size(), frameLength);
    QTEST(caps.handles32, "handles32");
    // QTEST needs the same type as the column, hence the casts to int.
    QTEST(int(caps.parcelVersion), "parcel");
    QTEST(caps.fileTransfer, "fileTransfer");
    QTEST(caps.frameBufferV2, "fbV2");
    QTEST(int(caps.featureFlags), "flags");
    QTEST(int(caps.frontPanelKind), "panel");
    caps.reset();
    QCOMPARE(caps.parcelVersion, -1);
    QCOMPARE(caps.featureFlags, 1);
}

void tst_TunedeskProtocol::frameLayout()
{
    // These offsets are the frame format itself: a field added, widened or padded differently
    // would shift what follows it.
    QCOMPARE(int(offsetof(tunedesk_request_t, sequence)), 4);
    QCOMPARE(int(offsetof(tunedesk_request_t, length)), 6);
    QCOMPARE(int(offsetof(tunedesk_request_t, payload)), 8);
    QCOMPARE(int(offsetof(db_event_t, msec)), 8);
    QCOMPARE(int(offsetof(db_event_t, sec)), 12);
    QCOMPARE(int(offsetof(tunedesk_fb_rsp_v1_t, pixels)), 12);
}

// The worker publishes the record while other threads read it: every copy a reader takes is one of the
// records that was published, never a mix of two.
void tst_TunedeskProtocol::capabilitiesAcrossThreads()
{
    DeviceCapabilities a;
    DeviceCapabilities b;
    // A mix shows only in a field whose value differs between the two records, so b sets all seven
    // that same() compares.
    b.handles32 = true;
    b.parcelVersion = 7;
    b.fileTransfer = true;
    b.frameBufferV2 = true;
    b.featureFlags = 0x7fffffff;
    b.frontPanelKind = 3;
    b.reserved6 = -1;
    auto same = [](const DeviceCapabilities &x, const DeviceCapabilities &y) {
        return x.handles32 == y.handles32 && x.parcelVersion == y.parcelVersion && x.fileTransfer == y.fileTransfer
               && x.frameBufferV2 == y.frameBufferV2 && x.featureFlags == y.featureFlags
               && x.frontPanelKind == y.frontPanelKind && x.reserved6 == y.reserved6;
    };
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop.load()) {
            const DeviceCapabilities c = deviceCapabilities();
            if (!same(c, a) && !same(c, b))
                ++torn;
        }
    });
    for (int i = 0; i < 200000; ++i)
        setDeviceCapabilities(i % 2 ? a : b);
    // Must come before join(), since the reader loops until it sees the flag.
    stop = true;
    reader.join();
    setDeviceCapabilities(DeviceCapabilities());
    QCOMPARE(torn.load(), 0);
}

QTEST_GUILESS_MAIN(tst_TunedeskProtocol)
#include "tst_tunedeskprotocol.moc"
