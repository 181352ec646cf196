#include "base/colorsettings.h"

#include <QBuffer>
#include <QDataStream>
#include <QVariant>
#include <QtTest>

namespace {

QByteArray themeBytes(const ColorSettings &colors)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << colors;
    return bytes;
}

} // namespace

class tst_ColorSettings : public QObject
{
    Q_OBJECT

private slots:
    // A .kxc theme is exactly the eleven colours in QColor's stream form: 11 bytes each.
    void themeFileLayout()
    {
        ColorSettings colors = ColorSettings::defaults();
        colors[10] = QColor();
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << colors;
        }
        QCOMPARE(bytes.size(), 121);
        QCOMPARE(bytes.at(0), char(1));                   // RGB spec
        QCOMPARE(quint8(bytes.at(3)), quint8(0x00));      // red 0x0000 of #00b9f2
        QCOMPARE(quint8(bytes.at(5)), quint8(0xb9));      // green stored as 0xb9b9
        QCOMPARE(bytes.at(110), char(0));                 // the invalid colour
        ColorSettings back;
        QDataStream in(bytes);
        in >> back;
        QCOMPARE(back, colors);
        QVERIFY(!ColorSettings()[0].isValid());
    }

    // Only a whole theme is read: eleven valid colours of a known kind from a stream without fault.
    void readTheme_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        ColorSettings theme = ColorSettings::defaults();
        theme[3] = QColor::fromHsv(120, 200, 100);
        const QByteArray whole = themeBytes(theme);
        ColorSettings invalid = theme;
        invalid[10] = QColor();
        QByteArray unknownSpec = whole;
        unknownSpec[22] = char(9); // colour 2's spec: no kind of colour
        QTest::newRow("whole theme") << whole << true;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("ten colours") << whole.left(110) << false;
        QTest::newRow("cut in the last colour") << whole.left(120) << false;
        QTest::newRow("an invalid colour") << themeBytes(invalid) << false;
        QTest::newRow("a colour of no kind") << unknownSpec << false;
    }
    void readTheme()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        ColorSettings colors = ColorSettings::defaults();
        colors[0] = QColor(1, 2, 3);
        const ColorSettings before = colors;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(readColorTheme(&buffer, &colors), read);
        QDataStream in(bytes);
        ColorSettings expected;
        in >> expected;
        QVERIFY(colors == (read ? expected : before));
    }

    // The stored "colors" setting as the settings file hands it over: only a whole colour set counts.
    void readStoredColors_data()
    {
        qRegisterMetaTypeStreamOperators<ColorSettings>("ColorSettings");
        QTest::addColumn<QByteArray>("stream"); // a QVariant in the settings' stream form
        QTest::addColumn<bool>("taken");
        ColorSettings colors = ColorSettings::defaults();
        colors[3] = QColor::fromHsv(120, 200, 100);
        QByteArray whole;
        {
            QDataStream out(&whole, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_0);
            out << QVariant::fromValue(colors);
        }
        QByteArray unknownKind = whole;
        unknownKind[unknownKind.size() - 11] = 9;
        QByteArray other;
        {
            QDataStream out(&other, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_4_0);
            out << QVariant(QByteArray("\x01\x02"));
        }
        QTest::newRow("whole") << whole << true;
        QTest::newRow("cut in the seventh colour") << whole.left(whole.size() - 50) << false;
        QTest::newRow("last colour of no known kind") << unknownKind << false;
        QTest::newRow("another type") << other << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void readStoredColors()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, taken);
        QDataStream in(stream);
        in.setVersion(QDataStream::Qt_4_0);
        QVariant stored;
        in >> stored;
        ColorSettings colors = ColorSettings::defaults();
        colors[0] = QColor(1, 2, 3);
        const ColorSettings before = colors;
        QCOMPARE(::readStoredColors(stored, &colors), taken);
        if (taken)
            QCOMPARE(colors[3], QColor::fromHsv(120, 200, 100));
        else
            QVERIFY(colors == before);
    }

    // A colour of no kind QColor knows is never made: it reads as invalid and the stream says so.
    void unknownKindReadsAsInvalid()
    {
        QByteArray bytes = themeBytes(ColorSettings::defaults());
        bytes[4 * 11] = 111;
        QDataStream in(bytes);
        ColorSettings colors;
        in >> colors;
        QCOMPARE(in.status(), QDataStream::ReadCorruptData);
        QVERIFY(!colors[4].isValid());
        QCOMPARE(colors[3], ColorSettings::defaults()[3]);
        QCOMPARE(colors[5], ColorSettings::defaults()[5]);
    }
};

QTEST_GUILESS_MAIN(tst_ColorSettings)
#include "tst_colorsettings.moc"
