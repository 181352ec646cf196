/*
 * Checks the record of one mimic item from its defaults through its setters to its stored bytes.
 * goldenRecord() builds a filled record, written() turns it into bytes at a given version and
 * readBack() reads such bytes again, so the tests can compare bytes with golden files and fields
 * with fields. The version does not travel in the record: it sits in process-wide variables, which
 * MimicVersionScope sets for the length of a block. The remaining tests need no stored bytes and
 * cover growing, removing and moving list entries, indexes out of range and use in a QVariant.
 */
#include "testpaths.h"
#include "../mimic450test.h"

#include "mimic450/itemproperties.h"
#include "mimic450/mimiceditorlists.h"

#include <QtTest>

using namespace mimic450test;

class tst_ItemProperties : public QObject
{
    Q_OBJECT

private:
    // The record of the golden files (tests/data/mimic450, written by the built-in libraries' generator,
    // whose item writer is an implementation of its own), built with the setters.
    static ItemProperties goldenRecord()
    {
        // Every value set here shows up in the golden bytes, so a change means new golden files.
        // No picture is set, which keeps the bytes independent of the PNG encoder.
        // roundTripAtTwelve() adds one for itself.
        ItemProperties item;
        item.setMeasurement(true);
        item.setImageWidth(0, 40);
        item.setImageHeight(0, 30);
        item.setImageFileName(0, QStringLiteral("open.png"));
        item.setImageConditionOp(0, 0, GreaterOrEqual);
        item.setImageConditionParam(0, 0, QStringLiteral("OBJ1_STATUS"));
        item.setImageConditionValue(0, 0, QStringLiteral("1"));
        // Zero is the width a grown image has anyway. The call is here to make a second, otherwise
        // empty image, so that the list holds two.
        item.setImageWidth(1, 0);
        item.setMeasurementLine(0, QStringLiteral("IL1"), QStringLiteral("MEAS_IL1"));
        item.setMeasurementText(1, QStringLiteral("Meas_1"));
        item.setMeasurementParam(1, QStringLiteral("-"));
        item.setTextPos(0, QPointF(3.0, -4.5));
        // The last two bytes are UTF-8 for one character, U+00C5, so the text has eight characters
        // and covers one outside ASCII.
        item.setTextString(0, QString::fromUtf8("Feeder \xc3\x85"));
        item.setTextFontSize(0, 9);
        item.setTextColor(0, QColor(255, 0, 0));
        item.setTextConditionOp(0, 0, NotEqual);
        item.setTextConditionParam(0, 0, QStringLiteral("CB_STATE"));
        item.setTextConditionValue(0, 0, QStringLiteral("0"));
        item.setMeasurementFontSize(14);
        item.setMeasurementColor(QColor(0, 0, 0));
        item.setMeasurementBgColor(QColor(10, 20, 30, 128));
        item.setPos(QPointF(120.25, 64.0));
        item.setName(QStringLiteral("Feeder 1"));
        item.setToggle(true);
        item.setToggleParam(QStringLiteral("PCS_IN_1"));
        item.setControl(true);
        item.setControlObject(10);
        item.setStep(true);
        item.setStepParam(QStringLiteral("STEP_IN_2"));
        item.setMeasConditionOp(0, LessOrEqual);
        item.setMeasConditionParam(0, QStringLiteral("MEAS_U12"));
        item.setMeasConditionValue(0, QStringLiteral("110"));
        item.setWriteObject(true);
        item.setWriteObjectParam1(QStringLiteral("WO_1"));
        item.setWriteObjectParam2(QStringLiteral("WO_2"));
        item.setWriteObjectValue1(QStringLiteral("1"));
        item.setWriteObjectValue2(QStringLiteral(""));
        item.setRotation(270);
        item.setMeasBar(true);
        item.setMeasBarText(QStringLiteral("Load"));
        item.setMeasBarParam(QStringLiteral("MEAS_IL2"));
        item.setMeasBarMin(-5.5);
        item.setMeasBarMax(250.0);
        item.setMeasBarWidth(180);
        item.setMeasBarHeight(24);
        item.setMeasBarColor(QColor(0, 200, 0));
        // Differs from the default 0, so that versionsLayOutTheRecord() can tell a stored type
        // from one left out at version 10.
        item.setMeasBarType(1);
        return item;
    }

    // Reads one record at the given version. A caller that passes `status` and `left` also learns
    // whether the read failed and how many bytes it left, which is how the tests find the place
    // where a version's reader stops.
    static ItemProperties readBack(
        const QByteArray &bytes, int version, QDataStream::Status *status = nullptr, qint64 *left = nullptr)
    {
        // The stream operator takes the version from this variable, so the scope has to stay open
        // until the read is done.
        const MimicVersionScope scope(mimicReadVersion, version);
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_15);
        ItemProperties item;
        in >> item;
        if (status)
            *status = in.status();
        if (left)
            *left = in.device()->bytesAvailable();
        return item;
    }

    // The measurement texts in their order, to compare a whole list at once.
    static QStringList lines(const ItemProperties &item)
    {
        QStringList texts;
        for (int i = 0; i < item.measurementCount(); ++i)
            texts << item.measurementText(i);
        return texts;
    }

private slots:
    // The default colours come from the theme, so it is fixed before the first test. The white
    // expected in defaults() and growingSetters() depends on it.
    void initTestCase() { setMimicColourTheme(0); }

    void defaults()
    {
        const ItemProperties item;
        QCOMPARE(item.imageCount(), 0);
        QCOMPARE(item.measurementFontSize(), 12);
        QCOMPARE(item.measurementColor(), QColor(255, 255, 255));
        // White with alpha 0 is still a valid colour, unlike the background of a grown text, which
        // is invalid.
        QCOMPARE(item.measurementBgColor(), QColor(255, 255, 255, 0));
        QCOMPARE(item.measBarMin(), 0.0);
        QCOMPARE(item.measBarMax(), 100.0);
        QCOMPARE(item.measBarWidth(), 100);
        QCOMPARE(item.measBarHeight(), 20);
        QCOMPARE(item.measBarColor(), QColor(0, 180, 255));
        QCOMPARE(item.measBarType(), 0);
        // Holds as long as no scope is open and each test has put back what it changed.
        QCOMPARE(mimicReadVersion, 12);
        QCOMPARE(mimicWriteVersion, 0);
        QCOMPARE(hmiMimicVersion, 0);
    }

    void goldenBytes_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("2: fields 1 to 15") << 2;
        QTest::newRow("10: all but the bar type") << 10;
        QTest::newRow("12: all") << 12;
    }
    void goldenBytes()
    {
        QFETCH(int, version);
        const QByteArray golden = fileBytes(kxTestData("/mimic450/record_v%1.bin").arg(version));
        // Without this, an empty golden file would show just as a difference in the bytes below.
        QVERIFY(!golden.isEmpty());
        // In hex a failure shows two digits for each byte, which is easier to match with a field
        // than raw bytes.
        QCOMPARE(written(goldenRecord(), version).toHex(), golden.toHex());
        // Read at its own version, the record ends where its bytes end.
        QDataStream::Status status;
        // Starts at a value no finished read gives, so the 0 below must come from the read.
        qint64 left = -1;
        readBack(golden, version, &status, &left);
        QCOMPARE(status, QDataStream::Ok);
        QCOMPARE(left, qint64(0));
    }

    // A newer version appends its fields and leaves the earlier bytes alone. The record cannot
    // hold its own version either, since a differing number would break the startsWith() checks.
    // So the reader has to be told the version from outside.
    void versionsLayOutTheRecord()
    {
        const QByteArray v2 = written(goldenRecord(), 2);
        const QByteArray v10 = written(goldenRecord(), 10);
        const QByteArray v12 = written(goldenRecord(), 12);
        // 11 and 12 write the same record; 10 lacks only the bar type's four bytes.
        QCOMPARE(written(goldenRecord(), 11), v12);
        QCOMPARE(v10.size(), v12.size() - 4);
        QVERIFY(v12.startsWith(v10));
        QVERIFY(v10.startsWith(v2));

        // Read at version 2, everything after the step input keeps its default.
        const ItemProperties old = readBack(v2, 2);
        // The name and the step input lie within version 2 and are read. The checks after them
        // name fields the golden record sets to other values, such as -5.5 for the bar's minimum,
        // so a default there means the field was not read.
        QCOMPARE(old.name(), QStringLiteral("Feeder 1"));
        QCOMPARE(old.stepParam(), QStringLiteral("STEP_IN_2"));
        QCOMPARE(old.measConditionCount(), 0);
        QCOMPARE(old.writeObject(), false);
        QCOMPARE(old.rotation(), 0);
        QCOMPARE(old.isMeasBar(), false);
        QCOMPARE(old.measBarMin(), 0.0);
        QCOMPARE(old.measBarMax(), 100.0);
        QCOMPARE(old.measBarWidth(), 100);
        QCOMPARE(old.measBarHeight(), 20);
        QCOMPARE(old.measBarColor(), QColor(0, 180, 255));

        // A centred bar written at version 10 reads back as type 0.
        const ItemProperties ten = readBack(v10, 10);
        // The width 180 shows that the bar itself was read at version 10. The type alone falls
        // back, from 1 to 0.
        QCOMPARE(ten.measBarWidth(), 180);
        QCOMPARE(ten.measBarType(), 0);

        // A reader of an older version stops after its last field and leaves the rest.
        QDataStream::Status status;
        qint64 left = -1;
        // The rotation belongs to version 8 and the bar does not. Bytes left over are no error, so
        // the status stays Ok, and a caller that reads several records in a row must use the
        // version they were written with.
        const ItemProperties eight = readBack(v12, 8, &status, &left);
        QCOMPARE(status, QDataStream::Ok);
        QCOMPARE(eight.rotation(), 270);
        QCOMPARE(eight.isMeasBar(), false);
        QVERIFY(left > 0);
    }

    void roundTripAtTwelve()
    {
        ItemProperties item = goldenRecord();
        item.setImagePixmap(1, picture(30, 20, Qt::red));
        item.setImageWidth(1, 30);
        item.setCurrentImage(1);
        // The golden record has one text, so 5 points at none. Like the current image above, it
        // differs from 0 to make the reset after reading visible.
        item.setCurrentText(5);
        QDataStream::Status status;
        const ItemProperties back = readBack(written(item, 12), 12, &status);
        QCOMPARE(status, QDataStream::Ok);
        compareRecords(item, back);
        // A failed check inside compareRecords() leaves that helper and not this test, so the test
        // has to ask and stop by itself.
        if (QTest::currentTestFailed())
            return;
        // Which image and text are current is not part of the stored record. Both start at 0 after
        // a read.
        QCOMPARE(back.currentImage(), 0);
        QCOMPARE(back.currentText(), 0);
        QVERIFY(!back.imagePixmap(1).isNull());
        // The first image has no picture and must not take over that of the second.
        QVERIFY(back.imagePixmap(0).isNull());
    }

    // A setter past the end of a list grows it to index + 1 and leaves the entries before as they
    // were.
    void growingSetters()
    {
        ItemProperties item;
        item.setTextString(1, QStringLiteral("second"));
        QCOMPARE(item.textCount(), 2);
        // Both levels grow in one call: text 4 makes the list five long, and condition 2 gives
        // that text three conditions. The conditions 0 and 1 in between hold defaults.
        item.setTextConditionValue(4, 2, QStringLiteral("v"));
        QCOMPARE(item.textCount(), 5);
        QCOMPARE(item.textConditionCount(4), 3);
        QCOMPARE(item.textConditionValue(4, 2), QStringLiteral("v"));
        QCOMPARE(item.textConditionOp(4, 0), 0);
        QCOMPARE(item.textConditionParam(4, 1), QString());
        // Conditions grow in the addressed text alone. Text 3 came into being on the way and has
        // none.
        QCOMPARE(item.textConditionCount(3), 0);
        QCOMPARE(item.textString(1), QStringLiteral("second"));
        // Texts created by growing have the theme's default colour and no background.
        QCOMPARE(item.textColor(3), QColor(255, 255, 255));
        QVERIFY(!item.textBgColor(3).isValid());
        QCOMPARE(item.textFontSize(3), 0);

        ItemProperties pictures;
        pictures.setImageWidth(3, 40);
        QCOMPARE(pictures.imageCount(), 4);
        QCOMPARE(pictures.imageWidth(0), 0);
        QCOMPARE(pictures.imageWidth(2), 0);
        QCOMPARE(pictures.imageWidth(3), 40);
        QVERIFY(pictures.imagePixmap(3).isNull());
        pictures.setImageConditionParam(1, 1, QStringLiteral("P"));
        QCOMPARE(pictures.imageConditionCount(1), 2);
        QCOMPARE(pictures.imageConditionParam(1, 1), QStringLiteral("P"));
    }

    void negativeIndexesWriteNothing()
    {
        ItemProperties item;
        item.setImageWidth(-1, 5);
        item.setTextString(-1, QStringLiteral("x"));
        item.setTextConditionOp(-1, 0, 1);
        // Image 0 would be a valid place to grow to, but the condition index is negative. Both
        // indexes must be checked before the first list grows, or an empty image would stay behind
        // and imageCount() would be 1.
        item.setImageConditionValue(0, -1, QStringLiteral("v"));
        item.setMeasurementText(-2, QStringLiteral("x"));
        item.setMeasConditionParam(-1, QStringLiteral("p"));
        QCOMPARE(item.imageCount(), 0);
        QCOMPARE(item.textCount(), 0);
        QCOMPARE(item.measurementCount(), 0);
        QCOMPARE(item.measConditionCount(), 0);
    }

    // Getters answer a missing entry with a fixed default and add nothing to the lists.
    void absentReads()
    {
        ItemProperties item;
        // No texts: black, not the theme's white that a grown text gets.
        QCOMPARE(item.currentTextColor(), QColor(0, 0, 0));
        QVERIFY(!item.currentTextBgColor().isValid());
        QCOMPARE(item.currentTextString(), QString());
        QCOMPARE(item.currentTextPos(), QPointF());
        QCOMPARE(item.currentTextFontSize(), 0);
        QVERIFY(item.currentImagePixmap().isNull());
        QCOMPARE(item.currentImageWidth(), 0);
        QCOMPARE(item.imageConditionCount(7), 0);
        QCOMPARE(item.textConditionOp(0, 0), 0);
        QCOMPARE(item.measConditionValue(0), QString());
        QCOMPARE(item.measurementParam(3), QString());

        item.setTextString(0, QStringLiteral("t"));
        QCOMPARE(item.currentTextColor(), QColor(255, 255, 255));
        // An index without a text is accepted. The reads then answer as if there were no texts,
        // and the count stays 1.
        item.setCurrentText(4);
        QCOMPARE(item.currentTextColor(), QColor(0, 0, 0));
        QCOMPARE(item.textCount(), 1);
    }

    void removals()
    {
        ItemProperties item;
        item.setImagePixmap(0, picture(10, 10, Qt::blue));
        item.setImageWidth(0, 10);
        item.removeImage(0);
        QCOMPARE(item.imageCount(), 0);
        // With the last image gone the current index is -1, and the getters for the current image
        // must cope with that.
        QCOMPARE(item.currentImage(), -1);
        QVERIFY(item.currentImagePixmap().isNull());
        QCOMPARE(item.currentImageWidth(), 0);

        ItemProperties texts;
        for (int i = 0; i < 3; ++i)
            texts.setTextString(i, QString::number(i));
        texts.setCurrentText(2);
        texts.removeText(0);
        // The index follows the removal from 2 to 1, where the text "2" now stands.
        QCOMPARE(texts.currentText(), 1);
        QCOMPARE(texts.textString(0), QStringLiteral("1"));
        texts.removeText(5);
        texts.removeText(-1);
        QCOMPARE(texts.textCount(), 2);

        // Hides the helper lines() within this test. The current image is set to 3 to show that
        // removing a measurement leaves it alone.
        ItemProperties lines;
        lines.setCurrentImage(3);
        lines.setMeasurementLine(1, QStringLiteral("B"), QStringLiteral("b"));
        lines.removeMeasurement(0);
        QCOMPARE(lines.currentImage(), 3);
        QCOMPARE(lines.measurementCount(), 1);
        // One entry is left, so index 1 is just past the end and nothing is removed.
        lines.removeMeasurement(1);
        QCOMPARE(lines.measurementCount(), 1);

        ItemProperties conditions;
        // Setting condition 1 first grows the list to two, and the next call fills the empty place
        // before it. After the removal "b" has moved from 1 to 0.
        conditions.setImageConditionValue(0, 1, QStringLiteral("b"));
        conditions.setImageConditionValue(0, 0, QStringLiteral("a"));
        conditions.removeImageCondition(0, 0);
        QCOMPARE(conditions.imageConditionCount(0), 1);
        QCOMPARE(conditions.imageConditionValue(0, 0), QStringLiteral("b"));
        // Neither a missing condition nor a missing image is an error for a removal.
        conditions.removeImageCondition(0, 1);
        conditions.removeImageCondition(1, 0);
        QCOMPARE(conditions.imageConditionCount(0), 1);
        conditions.setMeasConditionOp(1, 3);
        conditions.removeMeasCondition(0);
        QCOMPARE(conditions.measConditionCount(), 1);
        QCOMPARE(conditions.measConditionOp(0), 3);
        conditions.removeMeasCondition(1);
        QCOMPARE(conditions.measConditionCount(), 1);
        conditions.setTextConditionOp(0, 0, 2);
        conditions.removeTextCondition(0, 0);
        QCOMPARE(conditions.textConditionCount(0), 0);
    }

    void moveMeasurement_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("result");
        // `to` is the place in the finished list. Taking A out leaves B, C, and putting it in at 2
        // gives B, C, A.
        QTest::newRow("0 to 2") << 0 << 2 << QStringList {"B", "C", "A"};
        QTest::newRow("2 to 0") << 2 << 0 << QStringList {"C", "A", "B"};
        QTest::newRow("1 to 2") << 1 << 2 << QStringList {"A", "C", "B"};
        // With three entries 3 is one past the last place, so the move is refused and not cut back
        // to 2.
        QTest::newRow("1 to 3") << 1 << 3 << QStringList {"A", "B", "C"};
        QTest::newRow("-1 to 0") << -1 << 0 << QStringList {"A", "B", "C"};
        QTest::newRow("1 to 1") << 1 << 1 << QStringList {"A", "B", "C"};
    }
    void moveMeasurement()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, result);
        ItemProperties item;
        item.setMeasurementLine(0, QStringLiteral("A"), QStringLiteral("a"));
        item.setMeasurementLine(1, QStringLiteral("B"), QStringLiteral("b"));
        item.setMeasurementLine(2, QStringLiteral("C"), QStringLiteral("c"));
        item.moveMeasurement(from, to);
        QCOMPARE(lines(item), result);
        // The parameter moves with its text.
        QCOMPARE(item.measurementParam(result.indexOf("A")), QStringLiteral("a"));
    }

    void isAMetaType()
    {
        qRegisterMetaType<ItemProperties>("ItemProperties");
        // The name and the type must lead to one id, as queued connections look the type up by
        // name.
        QCOMPARE(QMetaType::type("ItemProperties"), qMetaTypeId<ItemProperties>());
        const QVariant v = QVariant::fromValue(goldenRecord());
        QCOMPARE(v.value<ItemProperties>().name(), QStringLiteral("Feeder 1"));
    }

    void versionScopeRestores()
    {
        // Starts from 7 and not from the usual 12, so that a scope which restored a fixed default
        // would fail.
        mimicReadVersion = 7;
        {
            const MimicVersionScope scope(mimicReadVersion, 3);
            QCOMPARE(mimicReadVersion, 3);
        }
        QCOMPARE(mimicReadVersion, 7);
        mimicReadVersion = 12;
    }
};

// The tests make QPixmaps, which need a QGuiApplication. This macro creates one when the test is
// built with Qt's gui or widgets module.
QTEST_MAIN(tst_ItemProperties)
#include "tst_itemproperties.moc"
