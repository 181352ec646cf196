/*
 * Drives a PropertiesMenu without any view and checks what it stores, shows and signals. A test
 * adds ItemProperties under numeric ids, then works the menu through its methods, its widgets or
 * its selection model, and compares the stored copies with the expected values, often also the
 * signals caught by a QSignalSpy. The menu is built anew for each test, while the name lists
 * behind the choosers are global and filled once before the first menu exists. The global
 * mimicWriteVersion is shared too, so it is set before and reset after each test.
 */
#include "../mimic450test.h"
#include "mimic450/measbarconfwidget.h"
#include "mimic450/mimiceditorlists.h"
#include "mimic450/propertiesmenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace mimic450test;

namespace {

const QSize Frame(800, 480);

// The number of texts doubles as a mark: an item made with three texts can be recognised by three
// rows in the text table.
ItemProperties named(const QString &name, int texts = 0)
{
    ItemProperties p;
    p.setName(name);
    for (int j = 0; j < texts; ++j)
        p.setTextString(j, QStringLiteral("%1 text %2").arg(name).arg(j));
    return p;
}

// Reads the names from the stored properties in row order, not from the labels in the list, so it
// shows whether the data moved along with the rows.
QStringList rowNames(const PropertiesMenu &menu)
{
    QStringList names;
    for (const ItemProperties &p : menu.itemPropertiesList())
        names << p.name();
    return names;
}

// Turns the recorded signals into (id, z) pairs in the order they were emitted. The id is read as
// uintptr_t because toInt() could not hold the upper half of a 64 bit id.
QList<QPair<uintptr_t, int>> zValues(const QSignalSpy &spy)
{
    QList<QPair<uintptr_t, int>> list;
    for (const QList<QVariant> &arguments : spy)
        list.append({arguments.at(0).value<uintptr_t>(), arguments.at(1).toInt()});
    return list;
}

// Gives -1 when nothing is selected. Only the first index is looked at, so a selection of several
// rows would not be noticed here.
int selectedRow(const PropertiesMenu &menu)
{
    const QModelIndexList rows = menu.itemList()->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Goes through the selection model so that the menu's own reaction to a new selection runs.
// ClearAndSelect drops the old row; plain Select would add to it.
void selectRow(PropertiesMenu &menu, int row)
{
    menu.itemList()->selectionModel()->select(menu.items()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

// The row must exist, since QList::at() does not accept an index out of range. The result is a
// copy, so tests call this again after each change instead of keeping an old one.
ItemProperties storedAt(const PropertiesMenu &menu, int row)
{
    return menu.itemPropertiesList().at(row);
}

// A PNG whose noise makes its encoded size grow with its area.
QString noisyPicture(const QString &folder, const QString &name, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // The seed comes from the size, so a size gives the same pixels on each run: 20 x 10 gives
    // 158390 and 40 x 30 gives 316790.
    QRandomGenerator random(quint32(width * 7919 + height));
    // Random colours hardly compress, which keeps the larger picture larger as a PNG. The mask
    // sets the alpha byte, so each pixel is opaque.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    const QString path = folder + QLatin1Char('/') + name;
    // An empty path reports a failed save; the caller has to check for it before using the
    // picture.
    return image.save(path, "PNG") ? path : QString();
}

} // namespace

// Qt Test runs the private slots as tests, except the four with special roles here: initTestCase()
// runs once at the start, init() and cleanup() run around each test, and enableRules_data()
// supplies the rows for enableRules().
class tst_PropertiesMenu : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PropertiesMenu> menu;
    QTemporaryDir dir;

    // Items get ids the way the view gives them: distinct numbers.
    uintptr_t nextId = 0x1000;
    // Returns the id it used, so that a test can find the item in the signals. The counter is not
    // reset between tests, so no id is given out twice in a run.
    uintptr_t add(const ItemProperties &p)
    {
        const uintptr_t id = nextId++;
        menu->addItem(id, p);
        return id;
    }
    // The counterpart of add(): the new item goes below the others, so row numbers follow the
    // order of the calls. Most tests rely on that when they address items by row.
    uintptr_t prepend(const ItemProperties &p)
    {
        const uintptr_t id = nextId++;
        menu->prependItem(id, p);
        return id;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Two inputs share one display text: names are chosen by index.
        setMimicPcsInputNames({"PCS_IN_1", "PCS_IN_2", "PCS_IN_3"});
        // Names and texts are parallel lists: index 1 shows "Input" and stands for PCS_IN_2,
        // although index 0 shows the same text.
        setMimicPcsInputTexts({"Input", "Input", "Third input"});
        setMimicStepInputNames({"STEP_1", "STEP_2"});
        setMimicStepInputTexts({"Step one", "Step two"});
        setMimicWriteObjectNames({"WO_1", "WO_2"});
        setMimicWriteObjectTexts({"Write one", "Write two"});
        setMimicControlObjects({"Object 1", "Object 2", "Object 3"});
        setMimicMeasurementNames({"IL1", "IL2", "U12"});
        setMimicMeasurementTexts({"Current L1", "Current L2", "Voltage U12"});
    }

    // The version is set before the menu is built, so the constructor already sees it. 12 lies
    // above the limits tried in the version tests, 3 and 8.
    void init()
    {
        mimicWriteVersion = 12;
        menu.reset(new PropertiesMenu(Frame));
    }

    // The menu goes first, while the version is still the one its test used. The reset keeps a
    // version lowered by one test from reaching later code.
    void cleanup()
    {
        menu.reset();
        mimicWriteVersion = 0;
    }

    // Row 0 is the top, and the z value in the signal is the row number. Each add reports all rows
    // again from the top: after B come b 0 and a 1, after C come c 0, b 1 and a 2.
    void addPutsItemsOnTop()
    {
        QSignalSpy z(menu.get(), &PropertiesMenu::changeZValue);
        const uintptr_t a = add(named("A"));
        QCOMPARE(zValues(z), (QList<QPair<uintptr_t, int>> {{a, 0}}));
        z.clear();
        const uintptr_t b = add(named("B"));
        const uintptr_t c = add(named("C"));
        QCOMPARE(rowNames(*menu), QStringList({"C", "B", "A"}));
        QCOMPARE(selectedRow(*menu), 0);
        QCOMPARE(zValues(z), (QList<QPair<uintptr_t, int>> {{b, 0}, {a, 1}, {c, 0}, {b, 1}, {a, 2}}));
    }

    void prependPutsItemsBelow()
    {
        QSignalSpy z(menu.get(), &PropertiesMenu::changeZValue);
        const uintptr_t a = prepend(named("A"));
        const uintptr_t b = prepend(named("B"));
        const uintptr_t c = prepend(named("C"));
        QCOMPARE(rowNames(*menu), QStringList({"A", "B", "C"}));
        QCOMPARE(selectedRow(*menu), 2);
        // The three calls report 1, 2 and 3 rows, six signals in all. Skipping the first three
        // leaves just the round caused by C.
        QCOMPARE(zValues(z).mid(3), (QList<QPair<uintptr_t, int>> {{a, 0}, {b, 1}, {c, 2}}));
    }

    // Row 3 of 5 to the top: rows 0..2 go down one, the row's own tables go with it.
    void moveToTopOfRowThree()
    {
        // Item i gets i texts, so the row count of the text table tells which item's tables are on
        // display.
        QList<uintptr_t> ids;
        for (int i = 0; i < 5; ++i)
            ids << prepend(named(QStringLiteral("I%1").arg(i), i));
        selectRow(*menu, 3);
        // Created after the selection, so that only signals from the move are recorded. All five
        // rows are expected, also I4, whose z value stays 4.
        QSignalSpy z(menu.get(), &PropertiesMenu::changeZValue);
        menu->moveToTop();
        QCOMPARE(rowNames(*menu), QStringList({"I3", "I0", "I1", "I2", "I4"}));
        QCOMPARE(selectedRow(*menu), 0);
        QCOMPARE(zValues(z),
            (QList<QPair<uintptr_t, int>> {{ids[3], 0}, {ids[0], 1}, {ids[1], 2}, {ids[2], 3}, {ids[4], 4}}));
        QCOMPARE(menu->textList()->model()->rowCount(), 3);
        // Row 2 now holds I1, which has one text. Had the tables stayed at their old rows, this
        // would show two.
        selectRow(*menu, 2);
        QCOMPARE(menu->textList()->model()->rowCount(), 1);
        selectRow(*menu, 4);
        QCOMPARE(menu->textList()->model()->rowCount(), 4);

        // I4 is selected in row 4 and changes places with I2. The selection follows the item to
        // row 3, which is why moveToBottom() then takes I4 back to row 4.
        menu->moveUp();
        QCOMPARE(rowNames(*menu), QStringList({"I3", "I0", "I1", "I4", "I2"}));
        QCOMPARE(selectedRow(*menu), 3);
        menu->moveToBottom();
        QCOMPARE(rowNames(*menu), QStringList({"I3", "I0", "I1", "I2", "I4"}));
        QCOMPARE(selectedRow(*menu), 4);
        QCOMPARE(menu->textList()->model()->rowCount(), 4);
    }

    void noOpMovesAreSilent()
    {
        for (int i = 0; i < 3; ++i)
            prepend(named(QStringLiteral("I%1").arg(i)));
        // The spies for z values and changed properties are never cleared, so their zero counts
        // cover the two selections as well as the four moves.
        QSignalSpy z(menu.get(), &PropertiesMenu::changeZValue);
        QSignalSpy changed(menu.get(), &PropertiesMenu::propertiesChanged);
        // The signal is overloaded, so qOverload has to name the variant that carries the id.
        // Selecting a row emits it legitimately, hence the clear() after each selectRow().
        QSignalSpy selected(menu.get(), qOverload<uintptr_t>(&PropertiesMenu::itemSelected));
        selectRow(*menu, 0);
        selected.clear();
        menu->moveUp();
        menu->moveToTop();
        selectRow(*menu, 2);
        selected.clear();
        menu->moveDown();
        menu->moveToBottom();
        QCOMPARE(z.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(selected.count(), 0);
        QCOMPARE(rowNames(*menu), QStringList({"I0", "I1", "I2"}));
    }

    // Ids are addresses: two that differ only above bit 31 are two items.
    void idsKeepAllTheirBits()
    {
        // With 32 bit ids the constant for high would be cut to 5 and equal low, leaving nothing
        // to tell apart.
        if (sizeof(uintptr_t) < 8)
            QSKIP("ids have 32 bits here");
        const uintptr_t low = uintptr_t(0x5);
        const uintptr_t high = uintptr_t(0x100000005ULL);
        // high goes in first, to row 0. A search that compared only the lower 32 bits would then
        // stop at row 0 when asked for low, whereas row 1 is expected.
        menu->prependItem(high, named("high"));
        menu->prependItem(low, named("low"));
        menu->selectItem(high);
        QCOMPARE(selectedRow(*menu), 0);
        menu->selectItem(low);
        QCOMPARE(selectedRow(*menu), 1);
        ItemProperties moved = named("low");
        moved.setPos(QPointF(7, 9));
        menu->updateProperties(low, moved);
        QCOMPARE(storedAt(*menu, 0).pos(), QPointF());
        QCOMPARE(storedAt(*menu, 1).pos(), QPointF(7, 9));
        QSignalSpy selected(menu.get(), qOverload<uintptr_t>(&PropertiesMenu::itemSelected));
        selectRow(*menu, 0);
        // QList::value() gives a default for a missing entry, so a signal that never came ends in
        // a failed comparison instead of an access out of range.
        QCOMPARE(selected.value(0).value(0).value<uintptr_t>(), high);
        menu->removeItem(high);
        QCOMPARE(rowNames(*menu), QStringList({"low"}));
        // An id no item has, though its lower 32 bits are also 5. Removing it must leave low in
        // place.
        menu->removeItem(uintptr_t(0x200000005ULL));
        QCOMPARE(rowNames(*menu), QStringList({"low"}));
    }

    // Selecting shows an item and changes nothing in it, also a name its list does not hold.
    void selectingChangesNothing()
    {
        ItemProperties unknown = named("unknown");
        unknown.setToggle(true);
        // This name is not among those set in initTestCase(), so the chooser has no entry for it
        // and must show index -1 while the stored name survives.
        unknown.setToggleParam("PCS_GONE");
        unknown.setRotation(45);
        unknown.setImagePixmap(0, picture(30, 20, Qt::red));
        unknown.setImageWidth(0, 30);
        unknown.setImageHeight(0, 20);
        unknown.setTextString(0, "label");
        unknown.setTextFontSize(0, 20);
        ItemProperties other = named("other");
        other.setStep(true);
        other.setStepParam("STEP_2");
        const uintptr_t id = prepend(unknown);
        prepend(other);
        QSignalSpy changed(menu.get(), &PropertiesMenu::propertiesChanged);
        // Adding the second item left it selected, so this is a real change of selection that
        // loads the first item into the widgets.
        menu->selectItem(id);
        QCOMPARE(selectedRow(*menu), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(menu->toggleBox()->isChecked(), true);
        QCOMPARE(menu->toggleChooser()->currentIndex(), -1);
        QCOMPARE(menu->rotationBox()->value(), 45);
        QCOMPARE(storedAt(*menu, 0).toggleParam(), QString("PCS_GONE"));
        QCOMPARE(storedAt(*menu, 0).rotation(), 45);
        selectRow(*menu, 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(menu->stepChooser()->currentIndex(), 1);
        QCOMPARE(menu->toggleBox()->isChecked(), false);
        // Looks at the item just left: loading the other item into the same widgets must not
        // overwrite it.
        QCOMPARE(storedAt(*menu, 0).toggleParam(), QString("PCS_GONE"));
    }

    // Two parameters share the text "Input": the second is stored as the second.
    void choosersMapByIndex()
    {
        prepend(named("item"));
        menu->toggleBox()->setChecked(true);
        // A lookup by display text would find index 0 first and store PCS_IN_1 here.
        menu->toggleChooser()->setCurrentIndex(1);
        QCOMPARE(storedAt(*menu, 0).toggleParam(), QString("PCS_IN_2"));
        menu->toggleChooser()->setCurrentIndex(0);
        QCOMPARE(storedAt(*menu, 0).toggleParam(), QString("PCS_IN_1"));
    }

    // Checking one box has to uncheck the others, in the widgets and in the stored item alike.
    // Each change is reported by its own signal, with the id as argument 0 and the properties as
    // argument 1.
    void checkBoxesExcludeEachOther()
    {
        prepend(named("item"));
        QSignalSpy changed(menu.get(), &PropertiesMenu::propertiesChanged);
        menu->stepBox()->setChecked(true);
        QVERIFY(storedAt(*menu, 0).step());
        changed.clear();
        menu->toggleBox()->setChecked(true);
        QVERIFY(!menu->stepBox()->isChecked());
        QVERIFY(!storedAt(*menu, 0).step());
        QVERIFY(storedAt(*menu, 0).toggle());
        // Nothing was chosen by hand: checking the box stores the name of the first entry.
        QCOMPARE(storedAt(*menu, 0).toggleParam(), QString("PCS_IN_1"));
        // First comes the signal for step going off, then the one for toggle going on. Each
        // carries the properties as they were at that moment, which the next two lines check.
        QCOMPARE(changed.count(), 2);
        QVERIFY(!changed.at(0).at(1).value<ItemProperties>().step());
        QVERIFY(changed.at(1).at(1).value<ItemProperties>().toggle());

        menu->writeObjectBox()->setChecked(true);
        menu->controlBox()->setChecked(true);
        QVERIFY(!menu->writeObjectBox()->isChecked());
        QVERIFY(!menu->toggleBox()->isChecked());
        QVERIFY(storedAt(*menu, 0).control());
        QVERIFY(!storedAt(*menu, 0).writeObject());
    }

    // The number is the index of the box to check, -1 for none. A checked box stays enabled
    // together with its own inputs, while the other boxes are disabled; with none checked, all
    // boxes are enabled and all inputs disabled.
    void enableRules_data()
    {
        QTest::addColumn<int>("checked");
        // toggle box, control box, step box, write box, then the inputs: toggle, control, step, four write.
        QTest::addColumn<QString>("enabled");
        QTest::newRow("none") << -1 << "1111 000 0000";
        QTest::newRow("toggle") << 0 << "1000 100 0000";
        QTest::newRow("control") << 1 << "0100 010 0000";
        QTest::newRow("step") << 2 << "0010 001 0000";
        QTest::newRow("write object") << 3 << "0001 000 1111";
    }

    void enableRules()
    {
        QFETCH(int, checked);
        QFETCH(QString, enabled);
        prepend(named("item"));
        const QList<QCheckBox *> boxes
            = {menu->toggleBox(), menu->controlBox(), menu->stepBox(), menu->writeObjectBox()};
        if (checked >= 0)
            boxes.at(checked)->setChecked(true);
        // The order must match the flags in the data rows: four boxes, three choosers, then four
        // inputs for the write object.
        const QList<QWidget *> widgets = {boxes[0], boxes[1], boxes[2], boxes[3], menu->toggleChooser(),
            menu->controlObjectChooser(), menu->stepChooser(), menu->writeObjectChooser1(), menu->writeObjectChooser2(),
            menu->writeObjectValueEdit1(), menu->writeObjectValueEdit2()};
        QString state;
        for (int i = 0; i < widgets.size(); ++i) {
            // Puts the blanks where the expected strings have them, before widgets 4 and 7, so
            // eleven flags read as groups of four, three and four, such as "1000 100 0000".
            if (i == 4 || i == 7)
                state += QLatin1Char(' ');
            state += widgets.at(i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        }
        QCOMPARE(state, enabled);
    }

    // Tests both sides of the limit: hidden at 7, shown at 8. isHidden() is used because
    // isVisible() is false for any widget whose window is not on screen, and the test never shows
    // the menu.
    void versionSevenHidesRotation()
    {
        prepend(named("item"));
        mimicWriteVersion = 7;
        menu->decideWidgetsToShow();
        QVERIFY(menu->rotationWidgets()->isHidden());
        mimicWriteVersion = 8;
        menu->decideWidgetsToShow();
        QVERIFY(!menu->rotationWidgets()->isHidden());
    }

    void versionTwoHidesMeasurementConditions()
    {
        ItemProperties measurement = named("measurement");
        measurement.setMeasurement(true);
        ItemProperties bar = named("bar");
        bar.setMeasBar(true);
        prepend(measurement);
        prepend(bar);
        // Both kinds of item are tried on both sides of the limit, since a measurement and a bar
        // each have conditions: hidden at version 2, shown at 3.
        for (int row : {0, 1}) {
            selectRow(*menu, row);
            mimicWriteVersion = 2;
            menu->decideWidgetsToShow();
            QVERIFY(menu->measConditionWidgets()->isHidden());
            QVERIFY(menu->contentWidgets()->isHidden());
            mimicWriteVersion = 3;
            menu->decideWidgetsToShow();
            QVERIFY(!menu->measConditionWidgets()->isHidden());
        }
        // The loop ends with the bar in row 1 selected and version 3, and these two checks depend
        // on that state.
        QVERIFY(!menu->measBarConf()->isHidden());
        QVERIFY(!menu->fromLibrary()->isEnabled());
    }

    // The limit set to the test pictures' sizes: a total equal to it is taken, one byte more refused.
    void pictureLimit()
    {
        const QString small = noisyPicture(dir.path(), "small.png", 20, 10);
        const QString large = noisyPicture(dir.path(), "large.png", 40, 30);
        QVERIFY(!small.isEmpty() && !large.isEmpty());
        // The sizes come from the menu's own function, so the limits below are counted in the same
        // unit as its total and can be set to the exact byte.
        const qint64 s = PropertiesMenu::imageByteSize(QPixmap(small));
        const qint64 l = PropertiesMenu::imageByteSize(QPixmap(large));
        QVERIFY(l > s);
        prepend(named("item"));
        QSignalSpy exceeded(menu.get(), &PropertiesMenu::maxTotalImageSizeExceeded);

        menu->setMaxTotalImageSize(s + l - 1);
        menu->addImageFile(small);
        QCOMPARE(menu->totalImageSize(), s);
        menu->addImageFile(large);
        // A refused picture is reported once and leaves the total, the stored item and the list as
        // they were.
        QCOMPARE(exceeded.count(), 1);
        QCOMPARE(menu->totalImageSize(), s);
        QCOMPARE(storedAt(*menu, 0).imageCount(), 1);
        QCOMPARE(menu->imageList()->model()->rowCount(), 1);

        menu->setMaxTotalImageSize(s + l);
        menu->addImageFile(large);
        QCOMPARE(exceeded.count(), 1);
        QCOMPARE(menu->totalImageSize(), s + l);
        QCOMPARE(storedAt(*menu, 0).imageCount(), 2);

        // The same by replacing: the small picture (row 0) by the large one.
        menu->imageList()->selectionModel()->select(
            menu->imageList()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect);
        // Replacing takes the old picture out of the sum: s + l - s + l = 2l. With s = 600 and l =
        // 3600 the total would go from 4200 to 7200, so 7199 refuses it and 7200 accepts it.
        menu->setMaxTotalImageSize(2 * l - 1);
        menu->changeImageFile(large);
        QCOMPARE(exceeded.count(), 2);
        QCOMPARE(menu->totalImageSize(), s + l);
        // Only the file name is stored, without its folder. It still being the small one shows
        // that the refused change did not touch the item.
        QCOMPARE(storedAt(*menu, 0).imageFileName(0), QString("small.png"));
        menu->setMaxTotalImageSize(2 * l);
        menu->changeImageFile(large);
        QCOMPARE(exceeded.count(), 2);
        QCOMPARE(menu->totalImageSize(), 2 * l);
        QCOMPARE(storedAt(*menu, 0).imageFileName(0), QString("large.png"));

        // And by importing a library item over it.
        ItemProperties library = named("library");
        for (int i = 0; i < 3; ++i) {
            library.setImagePixmap(i, QPixmap(large));
            library.setImageFileName(i, "large.png");
        }
        // The import replaces the item's two pictures, so the new total is 2l - 2l + 3l = 3l.
        // Counting old and new together would give 5l and refuse the import at the limit of 3l
        // below.
        menu->setMaxTotalImageSize(3 * l - 1);
        menu->importItem(library);
        QCOMPARE(exceeded.count(), 3);
        QCOMPARE(menu->totalImageSize(), 2 * l);
        QCOMPARE(storedAt(*menu, 0).name(), QString("item"));
        menu->setMaxTotalImageSize(3 * l);
        menu->importItem(library);
        QCOMPARE(exceeded.count(), 3);
        QCOMPARE(menu->totalImageSize(), 3 * l);
        QCOMPARE(storedAt(*menu, 0).imageCount(), 3);

        // Removing the item gives all of it back.
        menu->removeItem(menu->items()->item(0)->data(PropertiesMenu::IdRole).value<quint64>());
        QCOMPARE(menu->totalImageSize(), 0);
    }

    void aspectLock()
    {
        const QString path = dir.filePath("wide.png");
        QVERIFY(picture(152, 48, Qt::blue).save(path, "PNG"));
        prepend(named("item"));
        menu->addImageFile(path);
        QCOMPARE(menu->imageWidthBox()->value(), 152);
        QCOMPARE(menu->imageHeightBox()->value(), 48);
        QVERIFY(menu->aspectLock()->isChecked());
        menu->imageWidthBox()->setValue(100);
        // 100 * 48 / 152 is 31.57, and the expected 31 shows that the fraction is dropped, not
        // rounded.
        QCOMPARE(menu->imageHeightBox()->value(), 31);
        // The new height must not feed back into the width: 31 * 152 / 48 would turn 100 into 98.
        QCOMPARE(storedAt(*menu, 0).imageWidth(0), 100);
        QCOMPARE(storedAt(*menu, 0).imageHeight(0), 31);
    }

    void newTextsConditionsAndLines()
    {
        prepend(named("item"));
        menu->addText();
        menu->addText();
        QCOMPARE(storedAt(*menu, 0).textString(0), QString("Text_0"));
        QCOMPARE(storedAt(*menu, 0).textString(1), QString("Text_1"));
        // A new text becomes the current one, which is why the condition added next belongs to
        // text 1 and not to text 0.
        QCOMPARE(storedAt(*menu, 0).currentText(), 1);
        menu->addTextCondition();
        QCOMPARE(storedAt(*menu, 0).textConditionCount(1), 1);
        QCOMPARE(storedAt(*menu, 0).textConditionParam(1, 0), QString("-"));
        auto *conditions = qobject_cast<QStandardItemModel *>(menu->textConditionTable()->model());
        // The cast gives null for another kind of model; stopping here keeps the next lines from
        // using a null pointer.
        QVERIFY(conditions);
        QCOMPARE(conditions->item(0, 1)->text(), QString("=="));
        // Setting the cell's text acts like an edit in the table. The operator is stored as a
        // number: "!=" becomes 3, and a text that is no known operator becomes 0.
        conditions->item(0, 1)->setText("!=");
        QCOMPARE(storedAt(*menu, 0).textConditionOp(1, 0), 3);
        conditions->item(0, 1)->setText("~");
        QCOMPARE(storedAt(*menu, 0).textConditionOp(1, 0), 0);

        ItemProperties measurement = named("measurement");
        measurement.setMeasurement(true);
        // This item lands in row 1 and is selected, so the measurement calls below act on it and
        // the stored values are read from row 1.
        prepend(measurement);
        menu->addMeasurement();
        menu->addMeasurement();
        QCOMPARE(storedAt(*menu, 1).measurementText(1), QString("Meas_1"));
        QCOMPARE(storedAt(*menu, 1).measurementParam(0), QString("-"));
        auto *lines = qobject_cast<QStandardItemModel *>(menu->measurementTable()->model());
        lines->item(1, 1)->setText("IL2");
        QCOMPARE(storedAt(*menu, 1).measurementParam(1), QString("IL2"));
        // moveMeasUp() works on the selected line. Afterwards Meas_1 has to be first both in the
        // stored item and in the table.
        menu->measurementTable()->selectionModel()->select(lines->index(1, 0), QItemSelectionModel::ClearAndSelect);
        menu->moveMeasUp();
        QCOMPARE(storedAt(*menu, 1).measurementText(0), QString("Meas_1"));
        QCOMPARE(lines->item(0, 0)->text(), QString("Meas_1"));
    }

    void barWidgetValuesAreCopied()
    {
        ItemProperties bar = named("bar");
        bar.setMeasBar(true);
        prepend(bar);
        MeasBarConfWidget *widget = menu->measBarConf();
        {
            // Keeps the widget from emitting while it is filled, so the values reach the menu
            // through the one explicit signal below. The block has to end before that emit, which
            // would otherwise be suppressed too.
            const QSignalBlocker blocker(widget);
            widget->setText("Load");
            widget->setMeasurement("U12");
            widget->setMinimum(-5.5);
            widget->setMaximum(250);
            widget->setFontSize(17);
            widget->setFontColor(QColor(1, 2, 3));
            widget->setBackgroundColor(QColor(4, 5, 6));
            widget->setBarColor(QColor(7, 8, 9));
            widget->setBarWidth(321);
            widget->setBarHeight(33);
        }
        QSignalSpy changed(menu.get(), &PropertiesMenu::propertiesChanged);
        emit widget->measBarConfChanged();
        QCOMPARE(changed.count(), 1);
        // The values all differ, so a mix-up between two fields would show. Font size, font colour
        // and background are read from the measurement fields, which the bar uses as well.
        const ItemProperties p = storedAt(*menu, 0);
        QCOMPARE(p.measBarText(), QString("Load"));
        QCOMPARE(p.measBarParam(), QString("U12"));
        QCOMPARE(p.measBarMin(), -5.5);
        QCOMPARE(p.measBarMax(), 250.0);
        QCOMPARE(p.measurementFontSize(), 17);
        QCOMPARE(p.measurementColor(), QColor(1, 2, 3));
        QCOMPARE(p.measurementBgColor(), QColor(4, 5, 6));
        QCOMPARE(p.measBarColor(), QColor(7, 8, 9));
        QCOMPARE(p.measBarWidth(), 321);
        QCOMPARE(p.measBarHeight(), 33);
        QCOMPARE(changed.at(0).at(1).value<ItemProperties>().measBarWidth(), 321);
    }

    void renamingStoresTheName()
    {
        const uintptr_t id = prepend(named("old"));
        QSignalSpy changed(menu.get(), &PropertiesMenu::propertiesChanged);
        // Changing the text of the model item stands for an edit in the list. One signal is
        // expected, with the unchanged id and the new name.
        menu->items()->item(0)->setText("new");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).value<uintptr_t>(), id);
        QCOMPARE(changed.at(0).at(1).value<ItemProperties>().name(), QString("new"));
        QCOMPARE(storedAt(*menu, 0).name(), QString("new"));
    }

    void nothingSelectedDoesNothing()
    {
        prepend(named("item"));
        // Adding the item selected it, so the selection has to be cleared first.
        menu->itemList()->selectionModel()->clearSelection();
        QSignalSpy changed(menu.get(), &PropertiesMenu::propertiesChanged);
        bool asked = false;
        // Takes the place of the file dialog and notes whether it was asked. Without a selection
        // addImage() must return before asking for a file.
        menu->setOpenFileFunction([&](QWidget *, const QString &, const QString &, const QString &) {
            asked = true;
            return QString();
        });
        menu->addImage();
        menu->addText();
        menu->addMeasCondition();
        menu->toggleChanged(true);
        menu->updateMeasBar();
        QVERIFY(!asked);
        QCOMPARE(changed.count(), 0);
    }
};

// Supplies a main() with the application object that widgets and pixmaps need. The .moc include
// after it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_PropertiesMenu)
#include "tst_propertiesmenu.moc"
