// The graph colour dialog: its component list, colour grid, swatches, choices and presets, on a
// GraphColor of the test's own.

#include "graphs/graphcolor.h"
#include "graphs/graphcolordialog.h"
#include "base/colorsettings.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Returns the group's ids in ascending order, so a whole set can be compared with a literal list
// whatever order buttons() gives.
QList<int> ids(const QButtonGroup *group)
{
    QList<int> out;
    for (QAbstractButton *b : group->buttons())
        out << group->id(b);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Each test builds its own GraphColor and hands the dialog a pointer to it, so a change made
// through the dialog can be read from colors at once. colors is declared before the dialog and
// therefore outlives it.
class tst_GraphColorDialog : public QObject
{
    Q_OBJECT

private slots:
    void componentGroups_data()
    {
        // The column types must match the QFETCH types exactly, which is why the bits are written
        // as unsigned literals.
        QTest::addColumn<unsigned>("bits");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("present");
        QTest::newRow("none") << 0u << 3 << QList<int> {1, 2, 3};
        QTest::newRow("lines") << 0x3u << 5 << QList<int> {4, 5};
        // The counts include the three components offered without any bit: 3 + 17 ids from 100 to
        // 116 make 20.
        QTest::newRow("points give vectors") << 0x8u << 20 << QList<int> {100, 116};
        QTest::newRow("0x800 gives polylines") << 0x800u << 20 << QList<int> {200, 216};
        // Two bits add up: 3 + 17 circle ids + 6 ids from 800 to 805 make 26.
        QTest::newRow("circles and differential") << 0x420u << 26 << QList<int> {300, 316, 800, 805};
        // Four bits at once: 3 + 1 + 2 + 3 + 6 make 15, and the list names the first and last id
        // of each group.
        QTest::newRow("characteristics") << 0x3C0u << 15 << QList<int> {400, 500, 501, 600, 602, 700, 705};
    }
    void componentGroups()
    {
        QFETCH(unsigned, bits);
        QFETCH(int, count);
        QFETCH(QList<int>, present);
        GraphColor colors;
        GraphColorDialog dialog(&colors, bits, ColorSettings::defaults());
        QCOMPARE(dialog.components()->buttons().size(), count);
        for (int id : present)
            QVERIFY(dialog.components()->button(id));
        // Only this row compares the complete id set; the others check the total and the ids at
        // the ends of each group.
        if (bits == 0)
            QCOMPARE(ids(dialog.components()), QList<int>({1, 2, 3}));
        // Key names after two blanks.
        QCOMPARE(dialog.components()->button(GraphColor::Text)->text(), QStringLiteral("  Text"));
        // Nothing chosen at first.
        QVERIFY(!dialog.components()->checkedButton());
        QVERIFY(!dialog.swatches()->checkedButton());
    }

    void grid()
    {
        GraphColor colors;
        GraphColorDialog dialog(&colors, 0, ColorSettings::defaults());
        // 16 families of 14, brown, grey and blue grey of 10, then white, black, transparent.
        QCOMPARE(dialog.swatches()->buttons().size(), 16 * 14 + 3 * 10 + 3);
        // Opaque white as rgba() is 0xFFFFFFFF, which as an int is -1, the value QButtonGroup
        // keeps for "no button". White is therefore found under its value without the alpha bits.
        QVERIFY(dialog.swatches()->button(0x00FFFFFF));
        QVERIFY(dialog.swatches()->button(0)); // transparent
        // An opaque colour has its top bit set, so the id is a negative int; a lookup has to make
        // the same cast.
        QVERIFY(dialog.swatches()->button(int(GraphColor::materialBlack().rgba())));
        QVERIFY(dialog.swatches()->button(int(GraphColor::materialRed()[5].rgba())));
    }

    void colourBeforeComponent()
    {
        GraphColor colors;
        GraphColorDialog dialog(&colors, 0x3, ColorSettings::defaults());
        const QColor text = colors.color(GraphColor::Text);
        const QColor background = colors.color(GraphColor::Background);
        // No component is checked yet, so the click has no target and must leave the colours
        // alone.
        dialog.swatches()->button(int(GraphColor::materialRed()[5].rgba()))->click();
        QCOMPARE(colors.color(GraphColor::Text), text);
        QCOMPARE(colors.color(GraphColor::Background), background);
        QCOMPARE(colors.color(GraphColor::VerticalLine), GraphColor().color(GraphColor::VerticalLine));
    }

    void chooseAndPick()
    {
        GraphColor colors;
        colors.setColor(GraphColor::Text, QColor::fromRgb(0xFFFFFF));
        colors.setColor(GraphColor::GridLine, QColor(1, 2, 3));
        GraphColorDialog dialog(&colors, 0, ColorSettings::defaults());
        // A white component checks "White".
        dialog.components()->button(GraphColor::Text)->click();
        // Choosing a component checks the swatch of its present colour, here by the id without
        // alpha.
        QCOMPARE(dialog.swatches()->checkedId(), 0x00FFFFFF);
        // A colour outside the grid leaves the check where it was.
        dialog.components()->button(GraphColor::GridLine)->click();
        // (1, 2, 3) has no swatch, so the check still shows the colour of Text. The checked swatch
        // therefore need not be the colour of the checked component.
        QCOMPARE(dialog.swatches()->checkedId(), 0x00FFFFFF);
        // A red picked for the grid lines.
        const QColor red = GraphColor::materialRed()[5];
        // The pick goes to the component chosen last, whichever swatch was checked before.
        dialog.swatches()->button(int(red.rgba()))->click();
        QCOMPARE(colors.color(GraphColor::GridLine), red);
        // Transparent: a fully transparent colour and a checkerboard icon.
        dialog.components()->button(GraphColor::Text)->click();
        dialog.swatches()->button(0)->click();
        QCOMPARE(colors.color(GraphColor::Text).alpha(), 0);
        // The three points lie in neighbouring squares of the pattern: (2, 2) and (7, 7) are
        // diagonal and share white, while (7, 2) between them is grey.
        const QImage icon = dialog.components()->button(GraphColor::Text)->icon().pixmap(20, 20).toImage();
        QCOMPARE(icon.pixelColor(2, 2).rgb(), GraphColor::materialWhite().rgb());
        QCOMPARE(icon.pixelColor(7, 2).rgb(), QColor(0xB0, 0xBE, 0xC5).rgb());
        QCOMPARE(icon.pixelColor(7, 7).rgb(), GraphColor::materialWhite().rgb());
        // Opaque white picked writes opaque white.
        dialog.swatches()->button(0x00FFFFFF)->click();
        // The swatch id has zero alpha bits, so this comparison fails if the id is used as the
        // colour without making it opaque.
        QCOMPARE(colors.color(GraphColor::Text), QColor::fromRgb(0xFFFFFF));
    }

    void presets()
    {
        GraphColor colors;
        GraphColorDialog dialog(&colors, 0x20, ColorSettings::defaults());
        dialog.components()->button(GraphColor::Circle_3)->click();
        dialog.lightButton()->click();
        // GraphColor(1) serves as the reference for the light preset and a plain GraphColor() for
        // the dark one. DiffCharac_2 is compared as well because a preset replaces more than the
        // checked component.
        QCOMPARE(colors.isLight(), 1);
        QCOMPARE(colors.color(GraphColor::Circle_3), GraphColor(1).color(GraphColor::Circle_3));
        QCOMPARE(colors.color(GraphColor::DiffCharac_2), GraphColor(1).color(GraphColor::DiffCharac_2));
        // The icons follow; the checked component stays.
        const QImage icon = dialog.components()->button(GraphColor::Background)->icon().pixmap(20, 20).toImage();
        QCOMPARE(icon.pixelColor(10, 10).rgb(), GraphColor(1).color(GraphColor::Background).rgb());
        QCOMPARE(dialog.components()->checkedId(), int(GraphColor::Circle_3));
        dialog.darkButton()->click();
        QCOMPARE(colors.isLight(), 0);
        QCOMPARE(colors.color(GraphColor::Background), GraphColor().color(GraphColor::Background));
    }

    void applyAndCancel()
    {
        GraphColor colors;
        GraphColorDialog dialog(&colors, 0, ColorSettings::defaults());
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        // The dialog is on the stack and is used again after Apply, so accepting it must not
        // delete it.
        dialog.applyButton()->click();
        QCOMPARE(accepted.size(), 1);
        dialog.cancelButton()->click();
        QCOMPARE(rejected.size(), 1);
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the generated .moc has to be included after
// it.
QTEST_MAIN(tst_GraphColorDialog)
#include "tst_graphcolordialog.moc"
