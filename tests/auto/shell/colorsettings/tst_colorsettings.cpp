/*
 * Pins the stream layout of the colour settings and of the shortcut list, so that data already
 * stored stays readable. Each test writes a filled object to a byte array, checks the raw content,
 * then reads it back and compares it with the original.
 */
#include "shell/base/colorsettings.h"
#include "shell/shortcutlist.h"

#include <QDataStream>
#include <QtTest>

class tst_ColorSettings : public QObject
{
    Q_OBJECT

private slots:
    // A .kxc theme is exactly the eleven colours in QColor's stream form: 11 bytes each.
    void themeFileLayout()
    {
        ColorSettings colors = ColorSettings::defaults();
        // The last colour is made invalid so that the layout of an unset entry is covered too.
        colors[10] = QColor();
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << colors;
        }
        // One colour takes a spec byte and five 16-bit values, 11 bytes, so eleven colours take
        // 121. The last one starts at byte 10 * 11 = 110.
        QCOMPARE(bytes.size(), 121);
        QCOMPARE(bytes.at(0), char(1));                   // RGB spec
        QCOMPARE(quint8(bytes.at(3)), quint8(0x00));      // red 0x0000 of #00b9f2
        QCOMPARE(quint8(bytes.at(5)), quint8(0xb9));      // green stored as 0xb9b9
        QCOMPARE(bytes.at(110), char(0));                 // the invalid colour
        ColorSettings back;
        QDataStream in(bytes);
        in >> back;
        QCOMPARE(back, colors);
        // Unlike defaults(), a plainly constructed object holds no valid first colour.
        QVERIFY(!ColorSettings()[0].isValid());
    }

    void shortcutStreamOrder()
    {
        ShortcutList list;
        for (int i = 0; i < ShortcutList::Count; ++i)
            list[i] = QString::number(i);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << list;
        }
        // Read as plain strings, since reading into a ShortcutList would hide the order. Entry 9
        // is written last, so position 9 holds "10".
        QDataStream raw(bytes);
        QStringList order;
        for (int i = 0; i < ShortcutList::Count; ++i) {
            QString text;
            raw >> text;
            order << text;
        }
        QCOMPARE(order.mid(8, 3), QStringList({"8", "10", "11"}));
        QCOMPARE(order.last(), QString("9"));
        ShortcutList back;
        QDataStream in(bytes);
        in >> back;
        QCOMPARE(back, list);
    }
};

QTEST_GUILESS_MAIN(tst_ColorSettings)
#include "tst_colorsettings.moc"
