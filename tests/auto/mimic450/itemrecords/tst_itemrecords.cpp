/*
 * Checks how the parts of an item, and lists of them, are streamed, above all when the input is
 * damaged. The samples are streamed into bytes, the bytes are patched or cut, and the read back is
 * judged by the stream's status, by what is left in the record or vector and often by how far the
 * input was used. twoOf() and readKind() let one test run over five kinds of record. The picture
 * limits, the kept encodings and the versions are process-wide, so a test that changes a limit
 * restores it before its first check can fail.
 */
#include "../mimic450test.h"

#include "mimic450/itemproperties.h"
#include "mimic450/itemrecords.h"
#include "mimic450/mimiceditorlists.h"
#include "mimic450/mimiclibraryfile.h"
#include "mimic450/mimicslotfile.h"
#include "mimic450/recordvectorreader.h"

#include <QBuffer>
#include <QPainter>
#include <QtTest>

using namespace mimic450test;

// The count of a stored vector, patched.
static QByteArray withCount(QByteArray bytes, quint32 count, int at = 0)
{
    // QDataStream stores numbers with the high byte first by default, so 3 becomes 00 00 00 03.
    const char be[4] = {char(count >> 24), char(count >> 16), char(count >> 8), char(count)};
    // Four bytes replace four, so the records after the count stay where they are. `bytes` is a
    // copy and the caller's array does not change.
    bytes.replace(at, 4, QByteArray(be, 4));
    return bytes;
}

// Reads the vector; `consumed` (when given) says how many bytes the read took from the input.
template<typename T>
static QDataStream::Status readVector(const QByteArray &bytes, QVector<T> &vector, qint64 *consumed = nullptr)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    in >> vector;
    // The position tells a refusal at the count (4) from one that came after records had been
    // read.
    if (consumed)
        *consumed = in.device()->pos();
    return in.status();
}

class tst_ItemRecords : public QObject
{
    Q_OBJECT

private:
    // The five characters of "Bay 3" count in aColourOfAnUnknownModelIsRefused(), which works out
    // a byte offset from them. The second condition has a null string as its value, so that null
    // strings make the trip too.
    static ItemText sampleText()
    {
        ItemText text;
        text.text = QStringLiteral("Bay 3");
        text.pos = QPointF(12.0, 7.0);
        text.fontSize = 11;
        text.color = QColor(200, 10, 10);
        text.bgColor = QColor(0, 0, 0, 90);
        text.conditions
            = {{Equal, QStringLiteral("CB1"), QStringLiteral("2")}, {NotEqual, QStringLiteral("CB2"), QString()}};
        return text;
    }
    // Width and height are stored beside the picture and stay the same without one. With a picture
    // it has 30 * 20 = 600 pixels, the number aPictureOverTheLimitIsRefusedUnread() relies on.
    static ItemImage sampleImage(bool withPicture)
    {
        ItemImage image;
        image.width = 30;
        image.height = 20;
        if (withPicture)
            image.pixmap = picture(30, 20, Qt::green);
        image.fileName = QStringLiteral("closed.png");
        image.conditions = {{GreaterOrEqual, QStringLiteral("OBJ2_STATUS"), QStringLiteral("2")}};
        return image;
    }
    // A stored vector of two records of each kind, for the count cases.
    static QByteArray twoOf(const QString &kind)
    {
        // One image with a picture and one without, so that both forms pass through the vector's
        // reader.
        if (kind == "image")
            return streamed(QVector<ItemImage> {sampleImage(true), sampleImage(false)});
        if (kind == "text")
            return streamed(QVector<ItemText> {sampleText(), sampleText()});
        if (kind == "measurement")
            return streamed(QVector<ItemMeasurement> {{"a", "b"}, {"c", "d"}});
        if (kind == "condition")
            return streamed(QVector<ItemCondition> {{1, "p", "v"}, {2, "q", "w"}});
        // Items are laid out by the global write version. readKind() opens a scope with the same
        // 12 for reading.
        const MimicVersionScope scope(mimicWriteVersion, 12);
        return streamed(QVector<ItemProperties> {userItem("one", 2), userItem("two")});
    }
    // Reads the vector of that kind: the status and the number of records read; also, when asked, the
    // bytes the read took and the room the vector has for records afterwards.
    static QDataStream::Status readKind(
        const QString &kind, const QByteArray &bytes, int *count, qint64 *consumed = nullptr, int *room = nullptr)
    {
        QDataStream::Status status;
        if (kind == "image") {
            // The vector starts with one record, here and for the other kinds, so that a failed
            // read which left the old contents would give a count of 1 and not 0.
            QVector<ItemImage> v {ItemImage()};
            status = readVector(bytes, v, consumed);
            *count = v.size();
            // The capacity shows memory that was reserved for records, even when none was read.
            if (room)
                *room = v.capacity();
        } else if (kind == "text") {
            QVector<ItemText> v {ItemText()};
            status = readVector(bytes, v, consumed);
            *count = v.size();
            if (room)
                *room = v.capacity();
        } else if (kind == "measurement") {
            QVector<ItemMeasurement> v {ItemMeasurement()};
            status = readVector(bytes, v, consumed);
            *count = v.size();
            if (room)
                *room = v.capacity();
        } else if (kind == "condition") {
            QVector<ItemCondition> v {ItemCondition()};
            status = readVector(bytes, v, consumed);
            *count = v.size();
            if (room)
                *room = v.capacity();
        } else {
            // The last branch stands for "item", the one kind whose layout depends on the version.
            const MimicVersionScope scope(mimicReadVersion, 12);
            QVector<ItemProperties> v {ItemProperties()};
            status = readVector(bytes, v, consumed);
            *count = v.size();
            if (room)
                *room = v.capacity();
        }
        return status;
    }
    // The rows shared by the tests that run over the kinds. The names must match those twoOf() and
    // readKind() compare with, as an unknown one would be taken for an item.
    static void kinds()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"image", "text", "measurement", "condition", "item"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

private slots:
    void textStreamsItsPositionFirst()
    {
        const QByteArray bytes = streamed(sampleText());
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        // The start of the record is read by hand as plain values. Reading it back with the
        // record's own operator would not notice if writer and reader both changed the order.
        double x = 0, y = 0;
        QString string;
        in >> x >> y >> string;
        QCOMPARE(x, 12.0);
        QCOMPARE(y, 7.0);
        QCOMPARE(string, QStringLiteral("Bay 3"));

        QDataStream back(bytes);
        back.setVersion(QDataStream::Qt_5_15);
        ItemText text;
        back >> text;
        QCOMPARE(back.status(), QDataStream::Ok);
        // Nothing may be left over, or the next record in a vector would start at the wrong byte.
        QVERIFY(back.atEnd());
        QCOMPARE(text.text, QStringLiteral("Bay 3"));
        QCOMPARE(text.pos, QPointF(12.0, 7.0));
        QCOMPARE(text.fontSize, 11);
        QCOMPARE(text.color, QColor(200, 10, 10));
        QCOMPARE(text.bgColor, QColor(0, 0, 0, 90));
        QVERIFY(sameConditions(text.conditions, sampleText().conditions));
    }

    void emptyListsAreFourZeroBytes()
    {
        const QByteArray zero(4, '\0');
        QCOMPARE(streamed(QVector<ItemImage>()), zero);
        QCOMPARE(streamed(QVector<ItemText>()), zero);
        QCOMPARE(streamed(QVector<ItemMeasurement>()), zero);
        QCOMPARE(streamed(QVector<ItemCondition>()), zero);
        // Filled before the read, to show that a stored count of 0 clears what the vector held.
        QVector<ItemText> texts {sampleText()};
        QCOMPARE(readVector(zero, texts), QDataStream::Ok);
        QVERIFY(texts.isEmpty());
    }

    void imagesKeepTheirPictureOrItsAbsence_data()
    {
        QTest::addColumn<bool>("withPicture");
        QTest::newRow("null picture") << false;
        QTest::newRow("picture") << true;
    }
    void imagesKeepTheirPictureOrItsAbsence()
    {
        QFETCH(bool, withPicture);
        const ItemImage original = sampleImage(withPicture);
        const QByteArray bytes = streamed(original);
        // Width and height take four bytes each, so the picture starts at byte 8. A null picture
        // is a marker of four zero bytes with nothing after it.
        if (!withPicture)
            QCOMPARE(bytes.mid(8, 4), QByteArray(4, '\0'));
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        ItemImage image;
        in >> image;
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        QCOMPARE(image.width, 30);
        QCOMPARE(image.height, 20);
        QCOMPARE(image.pixmap.isNull(), !withPicture);
        // The stored form is a PNG, which keeps pixels exactly, so they can be compared one to
        // one.
        QVERIFY(samePixels(image.pixmap, original.pixmap));
        QCOMPARE(image.fileName, QStringLiteral("closed.png"));
        QVERIFY(sameConditions(image.conditions, original.conditions));
    }

    // A corrupt count used to be reserved as it stood (gigabytes for 2^31 records): bad_alloc. Now it
    // is refused at the count itself: no record is read and no room is reserved (the vector keeps the
    // one place it had before the read).
    void hugeCountFailsFastWithAnEmptyVector_data() { kinds(); }
    void hugeCountFailsFastWithAnEmptyVector()
    {
        QFETCH(QString, kind);
        // As a signed int the first two counts are negative. The third is 268435456, a positive
        // number, so a check of the sign alone would let it through.
        for (quint32 count : {0x80000000u, 0xffffffffu, 0x10000000u}) {
            int read = -1;
            qint64 consumed = -1;
            int room = -1;
            QCOMPARE(readKind(kind, withCount(twoOf(kind), count), &read, &consumed, &room),
                QDataStream::ReadCorruptData);
            QCOMPARE(read, 0);
            // Just the count was taken from the input, which proves that the refusal came before
            // the first record.
            QCOMPARE(consumed, qint64(sizeof(quint32)));
            // More than 1 would mean that memory had been set aside for a count the data cannot
            // bear out.
            QVERIFY2(room <= 1, qPrintable(QString::number(room)));
        }
    }

    // One record more than the data holds: the read runs into the end and leaves nothing.
    void countOnePastTheDataLeavesAnEmptyVector_data() { kinds(); }
    void countOnePastTheDataLeavesAnEmptyVector()
    {
        QFETCH(QString, kind);
        int read = -1;
        // The untouched bytes must read well first, or the failures below would say nothing about
        // the count.
        QCOMPARE(readKind(kind, twoOf(kind), &read), QDataStream::Ok);
        QCOMPARE(read, 2);
        // Any status but Ok will do here. What matters is that the two records that could be read
        // do not stay in the vector.
        QVERIFY(readKind(kind, withCount(twoOf(kind), 3), &read) != QDataStream::Ok);
        QCOMPARE(read, 0);
        // Cut short inside the second record.
        const QByteArray whole = twoOf(kind);
        // One missing byte spoils the second record. The first is complete and is dropped all the
        // same, so a caller gets the whole list or an empty one.
        QVERIFY(readKind(kind, whole.left(whole.size() - 1), &read) != QDataStream::Ok);
        QCOMPARE(read, 0);
    }

    void aBadStatusBeforeTheReadIsPutBack()
    {
        const QByteArray bytes = streamed(QVector<ItemCondition> {{1, "p", "v"}});
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        // The bytes themselves are sound. The error stands for one left by an earlier read from
        // the same stream.
        in.setStatus(QDataStream::ReadPastEnd);
        QVector<ItemCondition> conditions;
        in >> conditions;
        // Read as Qt's own container reader does: the status is reset for the read and put back after.
        QCOMPARE(conditions.size(), 1);
        QCOMPARE(in.status(), QDataStream::ReadPastEnd);
    }

    void aTransactionIsRespected()
    {
        const QByteArray bytes = streamed(QVector<ItemCondition> {{1, "p", "v"}, {2, "q", "w"}});
        QBuffer buffer;
        // Three bytes short, so the second condition cannot be complete.
        buffer.setData(bytes.left(bytes.size() - 3));
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QDataStream in(&buffer);
        in.setVersion(QDataStream::Qt_5_15);
        in.startTransaction();
        QVector<ItemCondition> conditions;
        in >> conditions;
        // The commit fails because the error from the read is still set. A vector reader that
        // cleared it would make the half-read data look complete.
        QVERIFY(!in.commitTransaction());
        QVERIFY(conditions.isEmpty());
        // The failed commit takes the device back to where the transaction began, so the same
        // bytes can be read again once more have arrived.
        QCOMPARE(buffer.pos(), qint64(0));
    }

    void anUndecodablePictureReadsAsNull()
    {
        QByteArray bytes = streamed(sampleImage(true));
        // The PNG's header chunk spoilt: marker 1, then no picture.
        const int png = bytes.indexOf("IHDR");
        // The chunk name comes after the PNG's signature, so a position of 0 would be as wrong as
        // -1.
        QVERIFY(png > 0);
        bytes[png + 1] = 'x';
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        ItemImage image;
        in >> image;
        // The picture is null and the status is bad as well. A null picture alone would look like
        // an image stored without one.
        QVERIFY(image.pixmap.isNull());
        QVERIFY(in.status() != QDataStream::Ok);
    }

    // Each picture is encoded once and kept; what is written stays what Qt's own writer writes, also
    // after the picture's pixels changed.
    void picturesAreWrittenAsQtWritesThem()
    {
        // The encodings are kept across tests, so the first write below must start without any.
        clearEncodedItemPictures();
        QPixmap pixmap = picture(33, 21, Qt::magenta);
        // The pixmap is held by reference, so each call writes it as it is at that moment, changes
        // included.
        const auto mine = [&pixmap] {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            writeItemPicture(out, pixmap);
            return bytes;
        };
        QCOMPARE(mine(), streamed(pixmap));
        // The second write may use the kept encoding and must give the same bytes as the first.
        QCOMPARE(mine(), streamed(pixmap));
        QPainter painter(&pixmap);
        painter.fillRect(0, 0, 5, 5, Qt::yellow);
        // The painter has to let go of the pixmap before it is written.
        painter.end();
        // The encoding kept from before the painting no longer fits and must not be used again.
        QCOMPARE(mine(), streamed(pixmap));
        pixmap = QPixmap();
        QCOMPARE(mine(), QByteArray(4, '\0'));
    }

    void aPictureOverTheLimitIsRefusedUnread()
    {
        const QByteArray bytes = streamed(sampleImage(true));
        const qint64 limit = maxItemPicturePixels();
        // One pixel less than the sample's 600, so this also fixes where the limit lies.
        setMaxItemPicturePixels(30 * 20 - 1);
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        ItemImage image;
        in >> image;
        // Put back before the checks, because a failed QCOMPARE leaves the test at once and the
        // small limit would stay for the tests after it.
        setMaxItemPicturePixels(limit);
        QVERIFY(image.pixmap.isNull());
        QCOMPARE(in.status(), QDataStream::ReadCorruptData);

        // The same bytes with the old limit: now they read well, so it was the limit and not the
        // data that caused the refusal.
        QDataStream again(bytes);
        again.setVersion(QDataStream::Qt_5_15);
        again >> image;
        QCOMPARE(again.status(), QDataStream::Ok);
        QVERIFY(!image.pixmap.isNull());
    }

    // Each picture within its limit, but all of a file's together over the file's budget: the mimic file
    // is refused whole and names the reason, the library keeps the items before and says why it stopped.
    void picturesOfAFileShareOneBudget()
    {
        MimicSlotContents mimic;
        mimic.items = {userItem("a"), userItem("b"), userItem("c")};
        // The buffer lives in a block of its own, so that it is gone before the bytes are read.
        QByteArray slotBytes;
        {
            QBuffer buffer(&slotBytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(MimicSlotFile::write(buffer, mimic));
        }
        QByteArray libraryBytes;
        {
            QDataStream out(&libraryBytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            const MimicVersionScope scope(mimicWriteVersion, NewestMimicVersion);
            // A library is the version followed by items up to the end, with no count. Its reader
            // can therefore hand over the items before a bad one.
            out << qint32(NewestMimicVersion);
            for (const ItemProperties &item : qAsConst(mimic.items))
                out << item;
        }
        // Each call opens a new buffer and so starts at the first byte again.
        const auto readSlot = [&slotBytes](MimicSlotContents *contents) {
            QBuffer buffer(&slotBytes);
            buffer.open(QIODevice::ReadOnly);
            return MimicSlotFile::read(buffer, contents);
        };
        const auto readLibrary = [&libraryBytes](QVector<ItemProperties> *records, QString *error) {
            QBuffer buffer(&libraryBytes);
            buffer.open(QIODevice::ReadOnly);
            return MimicLibraryFile::read(buffer, records, error);
        };

        // 24 x 20 pixels each: two fit in 1000, the third does not.
        const qint64 budget = maxFilePicturePixels();
        // Each picture has 480 pixels: two make 960, and the third would bring the sum to 1440.
        setMaxFilePicturePixels(1000);
        MimicSlotContents contents;
        // A mark to find again after the read: a refused slot file must not touch the caller's
        // contents.
        contents.gridSize = -1;
        const MimicSlotFile::Status slotStatus = readSlot(&contents);
        QVector<ItemProperties> records;
        QString error;
        const MimicLibraryFile::Status libraryStatus = readLibrary(&records, &error);
        // Taken while the budget is still 1000, since the message names the budget in force.
        const QString message = ItemPictureBudget::exceededMessage();
        setMaxFilePicturePixels(budget);
        QCOMPARE(slotStatus, MimicSlotFile::TooManyPixels);
        QCOMPARE(contents.gridSize, -1);
        QCOMPARE(libraryStatus, MimicLibraryFile::Damaged);
        QCOMPARE(records.size(), 2);
        QVERIFY2(error.contains("more than 1000 pixels in all"), qPrintable(error));
        QVERIFY(message.contains("1000"));
        // A budget is current for the length of a file's read. One left behind after a refusal
        // would count against the next file.
        QVERIFY(!ItemPictureBudget::current());

        // The default budget takes them, file after file: each file has its own.
        QCOMPARE(readSlot(&contents), MimicSlotFile::Read);
        QCOMPARE(contents.items.size(), 3);
        QCOMPARE(readLibrary(&records, &error), MimicLibraryFile::Complete);
        QCOMPARE(records.size(), 3);
    }

    // A string's stated length is checked against the input before anything is allocated; the outcome is
    // the one Qt's reader comes to: status, string and how much of the input is used.
    void stringsEndAsQtReadsThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("failedBefore");
        // The length is given because the literal holds zero bytes. It states 4 bytes, which are
        // the two UTF-16 characters A and B.
        const QByteArray text("\0\0\0\4\0A\0B", 8);
        // States 0x7ffffffe, or 2147483646 bytes, with two behind it. The number is even, so a
        // check for odd lengths does not catch it.
        const QByteArray huge("\x7f\xff\xff\xfe\0A", 6);
        QTest::newRow("fits") << text + QByteArray("tail") << false;
        QTest::newRow("exactly") << text << false;
        // This length is the mark of a null string, which is not the same as the empty string in
        // the next row.
        QTest::newRow("null") << QByteArray("\xff\xff\xff\xff", 4) << false;
        QTest::newRow("empty") << QByteArray(4, '\0') << false;
        // UTF-16 takes two bytes a character, so 3 cannot be a length even though three bytes are
        // there.
        QTest::newRow("odd length") << QByteArray("\0\0\0\3abc", 7) << false;
        // States 6 bytes where 4 follow.
        QTest::newRow("one past") << QByteArray("\0\0\0\6\0A\0B", 8) << false;
        QTest::newRow("huge") << huge << false;
        QTest::newRow("cut length") << QByteArray("\0\0", 2) << false;
        // Qt's reader goes on reading after an error, and so must this one.
        QTest::newRow("fits after an error") << text + QByteArray("tail") << true;
        QTest::newRow("huge after an error") << huge << true;
    }
    void stringsEndAsQtReadsThem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, failedBefore);
        QDataStream qt(bytes);
        qt.setVersion(QDataStream::Qt_5_15);
        if (failedBefore)
            qt.setStatus(QDataStream::ReadCorruptData);
        // Both strings start with the same text, so a reader that leaves its target alone where
        // the other clears it shows up.
        QString expected(QStringLiteral("before"));
        qt >> expected;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QDataStream ours(&buffer);
        ours.setVersion(QDataStream::Qt_5_15);
        if (failedBefore)
            ours.setStatus(QDataStream::ReadCorruptData);
        QString got(QStringLiteral("before"));
        ours >> recordvectorreader::checked(got);
        QCOMPARE(ours.status(), qt.status());
        QCOMPARE(got, expected);
        // QString counts null and empty as equal, so the compare above cannot tell them apart.
        QCOMPARE(got.isNull(), expected.isNull());
        // Equal positions matter as much as equal strings, since the next field is read from
        // there.
        QCOMPARE(buffer.pos(), qt.device()->pos());
    }

    void aColourOfAnUnknownModelIsRefused()
    {
        QByteArray bytes = streamed(sampleText());
        // The text colour's model byte, after the position, the text and the font size.
        const int spec = 16 + 4 + 2 * 5 + 4;
        // Makes sure that the offset, 34, still points at the model byte. If the layout changed,
        // the patch would otherwise hit some other field unnoticed.
        QCOMPARE(int(bytes.at(spec)), int(QColor::Rgb));
        // 42 lies outside the models QColor has, so it must not reach the colour as one.
        bytes[spec] = char(42);
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        ItemText text;
        in >> text;
        QCOMPARE(in.status(), QDataStream::ReadCorruptData);
        QVERIFY(!text.color.isValid());
    }

    void extendedColoursMustBeFinite_data()
    {
        QTest::addColumn<quint16>("red");
        QTest::addColumn<bool>("taken");
        // The numbers are half-precision floats. In 0x3800 the exponent is 14, with a bias of 15,
        // which gives 2^-1 = 0.5.
        QTest::newRow("0.5") << quint16(0x3800) << true;
        // The sign bit and an exponent of 15 make -1. Extended colours may leave the range 0 to 1,
        // so this one is valid.
        QTest::newRow("-1, outside sRGB") << quint16(0xbc00) << true;
        // An exponent of all ones means infinity when the rest is zero, and NaN when it is not, as
        // in the next row.
        QTest::newRow("infinity") << quint16(0x7c00) << false;
        QTest::newRow("NaN") << quint16(0xfffd) << false;
    }
    void extendedColoursMustBeFinite()
    {
        QFETCH(quint16, red);
        QFETCH(bool, taken);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            // Qt's layout of a colour: the model, then alpha, red, green, blue and a filler.
            // 0x3c00 is 1.0, so alpha and blue are full and just red varies between the rows.
            out << qint8(QColor::ExtendedRgb) << quint16(0x3c00) << red << quint16(0) << quint16(0x3c00) << quint16(0);
        }
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        QColor color;
        readItemColor(in, color);
        QCOMPARE(in.status() == QDataStream::Ok, taken);
        QCOMPARE(color.isValid(), taken);
        // A refused colour is invalid, so there is nothing to write and read again.
        if (!taken)
            return;
        // Written and read again, the same colour.
        QByteArray again;
        {
            QDataStream out(&again, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            out << color;
        }
        QDataStream back(again);
        back.setVersion(QDataStream::Qt_5_15);
        QColor read;
        readItemColor(back, read);
        // The value outside 0 to 1 must come through unclamped as well.
        QCOMPARE(read, color);
    }
};

QTEST_MAIN(tst_ItemRecords)
#include "tst_itemrecords.moc"
