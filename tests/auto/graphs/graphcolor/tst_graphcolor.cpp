// The graph colours: the palette, the default sequences, the two presets and the component lookup.

#include "graphs/graphcolor.h"

#include <QMetaEnum>
#include <QtTest>

using C = GraphColor::Component;

// Pins the observable behaviour of GraphColor: the default colour of a sample of components, the
// whole-group lists, both presets, assignment, the enum's names and numbers, and the material
// palette. Qt Test runs the private slots one by one and feeds each row of a _data slot to the
// slot of the same name. Every test builds its own GraphColor objects, so no colour set in one
// reaches another and their order is free.
class tst_GraphColor : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data()
    {
        // The component travels as a plain int, which Qt's meta-type system already knows, and is
        // cast back to the enum in the test body.
        QTest::addColumn<int>("component");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("Circle_1") << int(GraphColor::Circle_1) << QColor("#F44336");
        QTest::newRow("Circle_3") << int(GraphColor::Circle_3) << QColor("#1976D2");
        QTest::newRow("Circle_17") << int(GraphColor::Circle_17) << QColor("#0288D1");
        QTest::newRow("Vector_2") << int(GraphColor::Vector_2) << QColor("#FBC02D");
        QTest::newRow("Vector_17") << int(GraphColor::Vector_17) << QColor("#1976D2");
        QTest::newRow("Polyline_10") << int(GraphColor::Polyline_10) << QColor("#0288D1");
        QTest::newRow("Polyline_17") << int(GraphColor::Polyline_17) << QColor("#1976D2");
        QTest::newRow("Charac") << int(GraphColor::Charac) << QColor("#F44336");
        QTest::newRow("ColCharac_2") << int(GraphColor::ColCharac_2) << QColor("#FFEE58");
        QTest::newRow("SyncAngCharac_2") << int(GraphColor::SyncAngCharac_2) << QColor("#00C853");
        QTest::newRow("SyncCharac_4") << int(GraphColor::SyncCharac_4) << QColor("#FB8C00");
        QTest::newRow("DiffCharac_5") << int(GraphColor::DiffCharac_5) << QColor("#F5F5F5");
        QTest::newRow("VerticalLine") << int(GraphColor::VerticalLine) << QColor("#00C853");
        QTest::newRow("HorizontalLine") << int(GraphColor::HorizontalLine) << QColor("#00C853");
        QTest::newRow("GridLine") << int(GraphColor::GridLine) << QColor("#42A5F5");
        QTest::newRow("Text") << int(GraphColor::Text) << QColor("#FFFFFF");
    }
    void defaults()
    {
        QFETCH(int, component);
        QFETCH(QColor, expected);
        const GraphColor colors;
        QCOMPARE(colors.color(C(component)), expected);
        // QColor equality covers alpha too, but this line states outright that each sampled
        // default is opaque.
        QCOMPARE(colors.color(C(component)).alpha(), 255);
    }

    // Numbers that belong to no component, including gaps between groups and the first one past a
    // group: DiffCharac_6 is 805, so 806 must already miss.
    void notComponents_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("0") << 0;
        QTest::newRow("117") << 117;
        QTest::newRow("450") << 450;
        QTest::newRow("806") << 806;
    }
    void notComponents()
    {
        QFETCH(int, value);
        GraphColor colors;
        QVERIFY(!colors.color(C(value)).isValid());
        QVERIFY(colors.colors(C(value)).isEmpty());
        // The snapshot has to be taken before setColor; afterwards both objects would hold the
        // same change and the loop could not detect it.
        GraphColor before;
        before = colors;
        colors.setColor(C(value), Qt::magenta);
        const QMetaEnum e = QMetaEnum::fromType<GraphColor::Component>();
        // Walks the enum by key index and not by number, because the values have gaps, for example
        // 5 for HorizontalLine and 501 for ColCharac_2.
        for (int i = 0; i < e.keyCount(); ++i)
            QCOMPARE(colors.color(C(e.value(i))), before.color(C(e.value(i))));
    }

    // Any member of a group yields the list of the whole group, so DiffCharac_4 returns all six
    // colours starting with that of the first member. A component outside a group has a colour but
    // an empty list.
    void groupLists()
    {
        const GraphColor colors;
        QVERIFY(colors.colors(GraphColor::Charac).isEmpty());
        QVERIFY(colors.colors(GraphColor::Text).isEmpty());
        const QList<QColor> diff = colors.colors(GraphColor::DiffCharac_4);
        QCOMPARE(diff.size(), 6);
        QCOMPARE(diff.first(), QColor("#FFEE58"));
        QCOMPARE(diff, GraphColor::characSequence());
        QCOMPARE(colors.colors(GraphColor::Vector_9).size(), 17);
        QCOMPARE(colors.colors(GraphColor::Circle_1), GraphColor::circleSequence());
        QCOMPARE(colors.colors(GraphColor::Polyline_5), GraphColor::lineSequence());
        QCOMPARE(colors.colors(GraphColor::ColCharac_1), QList<QColor>({QColor("#F44336"), QColor("#FFEE58")}));
        QCOMPARE(colors.colors(GraphColor::SyncAngCharac_3).size(), 3);
        QCOMPARE(colors.colors(GraphColor::SyncCharac_1).size(), 6);
    }

    // The vector and polyline lists start from the same data; changing one leaves the other.
    void sharedListsDetach()
    {
        GraphColor colors;
        colors.setColor(GraphColor::Vector_1, Qt::cyan);
        QCOMPARE(colors.color(GraphColor::Vector_1), QColor(Qt::cyan));
        QCOMPARE(colors.color(GraphColor::Polyline_1), QColor("#F44336"));
        // Same check for the characteristic groups: a write to the last Diff entry must not show
        // up in the Sync entry at the same position.
        colors.setColor(GraphColor::DiffCharac_6, Qt::blue);
        QCOMPARE(colors.color(GraphColor::SyncCharac_6), QColor("#F44336"));
        // The static default sequence must also survive edits made through an instance.
        QCOMPARE(GraphColor::lineSequence().first(), QColor("#F44336"));
        colors.setColor(GraphColor::Background, Qt::darkGray);
        QCOMPARE(colors.color(GraphColor::Background), QColor(Qt::darkGray));
    }

    // The constructor argument picks the preset, and the two may differ only in Text and
    // Background.
    void presets()
    {
        const GraphColor dark;
        const GraphColor light(1);
        QCOMPARE(dark.isLight(), 0);
        QCOMPARE(light.isLight(), 1);
        // Qt::transparent is a valid colour with alpha 0, so this differs from the invalid colour
        // returned for an unknown component.
        QCOMPARE(dark.color(GraphColor::Background), QColor(Qt::transparent));
        QCOMPARE(dark.color(GraphColor::Text), QColor("#FFFFFF"));
        QCOMPARE(light.color(GraphColor::Background), QColor("#FFFFFF"));
        QCOMPARE(light.color(GraphColor::Text), QColor("#000000"));
        const QMetaEnum e = QMetaEnum::fromType<GraphColor::Component>();
        for (int i = 0; i < e.keyCount(); ++i) {
            const C c = C(e.value(i));
            if (c != GraphColor::Text && c != GraphColor::Background)
                QCOMPARE(light.color(c), dark.color(c));
        }
    }

    void assignment()
    {
        GraphColor source(1);
        source.setColor(GraphColor::Circle_4, Qt::green);
        // Declared before copy so that it is destroyed after it. In the reverse order the parent's
        // destructor would try to delete a child that lives on the stack.
        QObject parent;
        GraphColor copy(0, &parent);
        // The target starts as the dark preset, so the checks below pass only if the preset flag,
        // an edited list entry and a single colour are all carried over. The parent stays the
        // target's own; source has none.
        copy = source;
        QCOMPARE(copy.isLight(), 1);
        QCOMPARE(copy.color(GraphColor::Circle_4), QColor(Qt::green));
        QCOMPARE(copy.color(GraphColor::Background), QColor("#FFFFFF"));
        QCOMPARE(copy.parent(), &parent);
    }

    void keyNames()
    {
        const QMetaEnum e = QMetaEnum::fromType<GraphColor::Component>();
        // The total adds up as 3 x 17 for circles, vectors and polylines, 2 + 3 + 6 + 6 for the
        // characteristic groups, and six single components: 51 + 17 + 6 = 74.
        QCOMPARE(e.keyCount(), 74);
        QCOMPARE(QByteArray(e.valueToKey(GraphColor::Vector_17)), QByteArray("Vector_17"));
        QCOMPARE(QByteArray(e.valueToKey(GraphColor::SyncAngCharac_1)), QByteArray("SyncAngCharac_1"));
        // Names and numbers are both fixed here, so renaming or renumbering a component fails the
        // test.
        QCOMPARE(e.keyToValue("DiffCharac_6"), 805);
        QCOMPARE(e.keyToValue("ColCharac_2"), 501);
        QCOMPARE(e.keyToValue("HorizontalLine"), 5);
    }

    void palette()
    {
        const QVector<GraphColor::Family> palette = GraphColor::materialPalette();
        QCOMPARE(palette.size(), 19);
        const QStringList fifty = {"#FFEBEE", "#FCE4EC", "#F3E5F5", "#EDE7F6", "#E8EAF6", "#E3F2FD", "#E1F5FE",
            "#E0F7FA", "#E0F2F1", "#E8F5E9", "#F1F8E9", "#F9FBE7", "#FFFDE7", "#FFF8E1", "#FFF3E0", "#FBE9E7",
            "#EFEBE9", "#FAFAFA", "#ECEFF1"};
        const QStringList fiveHundred = {"#F44336", "#E91E63", "#9C27B0", "#673AB7", "#3F51B5", "#2196F3", "#03A9F4",
            "#00BCD4", "#009688", "#4CAF50", "#8BC34A", "#CDDC39", "#FFEB3B", "#FFC107", "#FF9800", "#FF5722",
            "#795548", "#9E9E9E", "#607D8B"};
        // Index 0 of a family is shade 50 and index 5 is shade 500. Checking both against ordered
        // lists also fixes the order of the families.
        for (int f = 0; f < 19; ++f) {
            QCOMPARE(palette.at(f)[0], QColor(fifty.at(f)));
            QCOMPARE(palette.at(f)[5], QColor(fiveHundred.at(f)));
        }
        const GraphColor::Family red = GraphColor::materialRed();
        // Indexes 10 to 13 hold the accents, after the regular shades that end at index 9.
        QCOMPARE(red[10], QColor("#FF8A80"));
        QCOMPARE(red[11], QColor("#FF5252"));
        QCOMPARE(red[12], QColor("#FF1744"));
        QCOMPARE(red[13], QColor("#D50000"));
        QCOMPARE(GraphColor::materialBlueGrey()[9], QColor("#263238"));
        // These three families have no accents, yet keep the four slots, filled with
        // default-constructed invalid colours. Code that reads an accent by index must therefore
        // check isValid().
        for (const GraphColor::Family &none :
            {GraphColor::materialBrown(), GraphColor::materialGrey(), GraphColor::materialBlueGrey()}) {
            for (int s = 10; s < 14; ++s) {
                QVERIFY(!none[size_t(s)].isValid());
                QCOMPARE(none[size_t(s)], QColor());
            }
        }
        QCOMPARE(GraphColor::materialWhite(), QColor("#FFFFFF"));
        QCOMPARE(GraphColor::materialBlack(), QColor("#000000"));
        // Every shade of the 16 families with accents is a valid opaque colour.
        for (int f = 0; f < 16; ++f) {
            for (const QColor &c : palette.at(f))
                QVERIFY(c.isValid() && c.alpha() == 255);
        }
    }
};

// QColor is a plain value type, so a core application without a GUI or display is enough.
QTEST_GUILESS_MAIN(tst_GraphColor)
#include "tst_graphcolor.moc"
