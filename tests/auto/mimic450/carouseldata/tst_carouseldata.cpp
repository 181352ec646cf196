// carousel.xml of the 450 series: what is written reads back as it was, the layout the relay reads,
// and files that are malformed, cut short or too large are refused whole.

#include "testpaths.h"
#include "mimic450/carouseldata.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_CarouselData : public QObject
{
    Q_OBJECT

private:
    static QVector<CarouselData> roundTrip(const QVector<CarouselData> &data)
    {
        QVector<CarouselData> back;
        QString error;
        if (!CarouselFile::parse(CarouselFile::serialise(data), &back, &error))
            qWarning() << error;
        return back;
    }
    static CarouselData onePage(const QString &type)
    {
        CarouselData page;
        page.name = QStringLiteral("Page 1");
        page.viewTypes << type;
        page.viewWidths << 100;
        page.measurements.append(qMakePair(QStringList(), QStringList()));
        page.alarmSettings << CarouselAlarmSettings();
        return page;
    }
    static QVector<CarouselData> parsed(const QByteArray &bytes, bool *ok = nullptr, QString *error = nullptr)
    {
        QVector<CarouselData> data;
        const bool read = CarouselFile::parse(bytes, &data, error);
        if (ok)
            *ok = read;
        return data;
    }

private slots:
    void noPagesIsTheRootAlone()
    {
        const QByteArray bytes = CarouselFile::serialise({});
        // Qt's auto-formatting puts a line break before the root when no declaration precedes it.
        QCOMPARE(bytes, QByteArray("\n<carousel/>\n"));
        bool ok = false;
        QVERIFY(parsed(bytes, &ok).isEmpty());
        QVERIFY(ok);
    }

    void pageWithoutViews()
    {
        CarouselData page;
        page.name = QStringLiteral("Empty");
        const QVector<CarouselData> back = roundTrip({page});
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first(), page);
    }

    void alarmsReadBackWhole()
    {
        CarouselData page = onePage(QStringLiteral("Alarms"));
        CarouselAlarmSettings &a = page.alarmSettings[0];
        a.columns = 4;
        a.rows = 16;
        a.colorInactive = 0x00FFFFFF;
        a.colorActive = 0xFF32C832;
        a.colorActiveCleared = 0xFFFFF532;
        a.colorInactiveUncleared = 0x00CC001C;
        a.activeMode = true;
        a.inactiveUnclearedMode = true;
        a.zoomPopupEnabled = true;
        a.blinkTime = 750;
        a.pages = 3;
        const QVector<CarouselData> back = roundTrip({page});
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first(), page);
    }

    void missingAlarmElementsAreDefaults()
    {
        const QVector<CarouselData> back = parsed("<carousel><page name=\"A\"><view width=\"100\">Alarms"
                                                  "<rows>4</rows><unknown>7</unknown></view></page></carousel>");
        QCOMPARE(back.size(), 1);
        CarouselAlarmSettings expected;
        expected.rows = 4;
        QCOMPARE(back.first().alarmSettings.value(0), expected);
        QCOMPARE(expected.columns, 8);
        QCOMPARE(expected.colorInactive, 0xFF858590u);
        QCOMPARE(expected.blinkTime, 2000);
        QCOMPARE(expected.pages, 1);
    }

    void measurementRowsReadBack()
    {
        CarouselData page = onePage(QStringLiteral("Measurements"));
        for (int i = 0; i < 16; ++i) {
            page.measurements[0].first << (i % 3 == 0 ? QString() : QStringLiteral("Row <%1> & co").arg(i));
            page.measurements[0].second << (i % 4 == 1 ? QStringLiteral("-") : QStringLiteral("MEAS_%1").arg(i));
        }
        page.measurements[0].second[5].clear();
        const QVector<CarouselData> back = roundTrip({page});
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first(), page);
        QCOMPARE(back.first().measurements.first().first.size(), 16);
    }

    void otherTypesCarryNoSettings()
    {
        CarouselData page = onePage(QStringLiteral("Clock"));
        page.alarmSettings[0].rows = 3; // not written for a Clock view
        page.measurements[0].second << QStringLiteral("MEAS_IL1");
        const QByteArray bytes = CarouselFile::serialise({page});
        QVERIFY(bytes.contains("<view width=\"100\">Clock</view>"));
        const QVector<CarouselData> back = parsed(bytes);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().viewTypes, QStringList {QStringLiteral("Clock")});
        QCOMPARE(back.first().measurements.value(0), qMakePair(QStringList(), QStringList()));
        QCOMPARE(back.first().alarmSettings.value(0), CarouselAlarmSettings());
    }

    void coloursAreUnsigned32Bit()
    {
        CarouselData page = onePage(QStringLiteral("Alarms"));
        page.alarmSettings[0].colorInactive = 0x00FFFFFF;
        page.alarmSettings[0].colorActive = 0xFF32C832;
        const QByteArray bytes = CarouselFile::serialise({page});
        QVERIFY(bytes.contains("<color_inactive>16777215</color_inactive>"));
        QVERIFY(bytes.contains("<color_active>4281518130</color_active>"));
        const QVector<CarouselData> back = parsed(bytes);
        QCOMPARE(back.value(0).alarmSettings.value(0).colorInactive, 16777215u);
        QCOMPARE(back.value(0).alarmSettings.value(0).colorActive, 4281518130u);
    }

    void goldenFile()
    {
        CarouselData page;
        page.name = QStringLiteral("Feeder");
        page.viewTypes << QStringLiteral("Measurements") << QStringLiteral("Alarms");
        page.viewWidths << 60 << 40;
        page.measurements.append(qMakePair(QStringList {QStringLiteral("IL1"), QString()},
            QStringList {QStringLiteral("MEAS_IL1"), QStringLiteral("-")}));
        page.measurements.append(qMakePair(QStringList(), QStringList()));
        CarouselAlarmSettings alarms;
        alarms.colorInactive = 0x00FFFFFF;
        alarms.blinkTime = 750;
        alarms.pages = 2;
        page.alarmSettings << CarouselAlarmSettings() << alarms;
        CarouselData second;
        second.name = QStringLiteral("Clock");
        second.viewTypes << QStringLiteral("Clock");
        second.viewWidths << 100;
        second.measurements.append(qMakePair(QStringList(), QStringList()));
        second.alarmSettings << CarouselAlarmSettings();

        QFile golden(kxTestData("/mimic450/carousel/carousel.xml"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QByteArray expected = golden.readAll();
        QCOMPARE(CarouselFile::serialise({page, second}), expected);
        QCOMPARE(parsed(expected), QVector<CarouselData>({page, second}));
    }

    void refusedWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = "<carousel><page name=\"A\"><view width=\"50\">Alarms<rows>4</rows></view></page>"
                                "<page name=\"B\"/></carousel>";
        QTest::newRow("truncated") << good.left(good.indexOf("<page name=\"B\""));
        QTest::newRow("cut in a view") << good.left(good.indexOf("</view>"));
        QTest::newRow("mismatched tag") << QByteArray("<carousel><page name=\"A\"></view></carousel>");
        QTest::newRow("two roots") << (good + "<carousel/>");
        QTest::newRow("view before any page") << QByteArray("<carousel><view width=\"5\">Clock</view></carousel>");
        QTest::newRow("not XML") << QByteArray("\x01\x02 carousel");
    }
    void refusedWhole()
    {
        QFETCH(QByteArray, bytes);
        QVector<CarouselData> data {onePage(QStringLiteral("Kept"))};
        QString error;
        QVERIFY(!CarouselFile::parse(bytes, &data, &error));
        QVERIFY2(error.startsWith(QLatin1String("Line ")), qPrintable(error));
        QCOMPARE(data.size(), 1);
        QCOMPARE(data.first().viewTypes, QStringList {QStringLiteral("Kept")});
    }

    void numbersThatAreNotNumbersReadAsZero()
    {
        const QVector<CarouselData> back = parsed("<carousel><page><view width=\"wide\">Alarms<columns>x</columns>"
                                                  "<color_active>-1</color_active><active_mode>2</active_mode>"
                                                  "</view></page></carousel>");
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().name, QString());
        QCOMPARE(back.first().viewWidths, QVector<int> {0});
        QCOMPARE(back.first().alarmSettings.value(0).columns, 0);
        QCOMPARE(back.first().alarmSettings.value(0).colorActive, 0u);
        QVERIFY(back.first().alarmSettings.value(0).activeMode);
    }

    void fileOnDisk()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("carousel.xml"));
        QString error;
        QVERIFY(CarouselFile::write(path, {onePage(QStringLiteral("Alarms"))}, &error));
        QVector<CarouselData> back;
        QVERIFY(CarouselFile::read(path, &back, &error));
        QCOMPARE(back, QVector<CarouselData> {onePage(QStringLiteral("Alarms"))});

        const qint64 cap = CarouselFile::maximumSize;
        CarouselFile::maximumSize = 16;
        back.clear();
        QVERIFY(!CarouselFile::read(path, &back, &error));
        CarouselFile::maximumSize = cap;
        QVERIFY(error.contains(QLatin1String("16")));
        QVERIFY(back.isEmpty());

        QVERIFY(!CarouselFile::read(dir.filePath(QStringLiteral("none.xml")), &back, &error));
        QVERIFY(!CarouselFile::write(dir.filePath(QStringLiteral("no/such/carousel.xml")), {}, &error));
    }

    void listsAreStoredAndCleared()
    {
        setCarouselViewTypes({QStringLiteral("Measurements")});
        setCarouselViewTypeTexts({QStringLiteral("Measured values")});
        setCarouselMeasurementNames({QStringLiteral("-"), QStringLiteral("MEAS_IL1")});
        setCarouselMeasurementTexts({QStringLiteral("-"), QStringLiteral("IL1")});
        QCOMPARE(carouselViewTypes(), QStringList {QStringLiteral("Measurements")});
        QCOMPARE(carouselMeasurementTexts().value(1), QStringLiteral("IL1"));
        clearCarouselLists();
        QVERIFY(carouselViewTypes().isEmpty() && carouselViewTypeTexts().isEmpty()
            && carouselMeasurementNames().isEmpty() && carouselMeasurementTexts().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_CarouselData)
#include "tst_carouseldata.moc"
