/*
 * Drives VirtualInputEditor through its child widgets and checks that the widgets and the bound
 * VirtualInput stay in step. A test binds a record with setVirtualInput(), changes the widgets as
 * a user would, and reads the result from the record, or loads records and checks that nothing in
 * them changed. The position in the kind list (0 counter, 1 integer, 2 measurement, 3 converted, 4
 * single bit, 5 double bit) and the register count together choose the data type. Without a bound
 * record the editor works on a placeholder of its own.
 */
#include "bridgepanel/records/virtualinput.h"
#include "bridgepanel/widgets/virtualinputeditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

using gateway::VirtualInput;
using gateway::VirtualInputEditor;

class tst_VirtualInputEditor : public QObject
{
    Q_OBJECT

private slots:
    void placeholder();
    void kindAndCount_data();
    void kindAndCount();
    void startBits_data();
    void startBits();
    void scalingFactor();
    void numberList();
    void loadKeepsValues();
    void editsReachBoundInput();

private:
    // Finds a child by type and object name. The names are set in the editor and repeated here as
    // plain text; findChild() gives null when name or type does not fit, so a renamed widget has
    // to be renamed in these tests too.
    template<typename T>
    static T *child(VirtualInputEditor &editor, const char *name)
    {
        return editor.findChild<T *>(QLatin1String(name));
    }
};

void tst_VirtualInputEditor::placeholder()
{
    VirtualInputEditor editor;
    editor.show();
    QCOMPARE(child<QComboBox>(editor, "kindList")->currentText(), QStringLiteral("Counter"));
    QCOMPARE(child<QComboBox>(editor, "numberList")->currentText(), QStringLiteral("Counter 1"));
    QCOMPARE(child<QSpinBox>(editor, "registerCount")->value(), 1);
    QCOMPARE(child<QSpinBox>(editor, "startAddress")->toolTip(), QStringLiteral("1-65535"));
    // One register has no second word to swap with.
    QVERIFY(!child<QCheckBox>(editor, "swap")->isEnabled());
    QVERIFY(child<QWidget>(editor, "conversionPanel")->isHidden());
    QVERIFY(editor.lowBitPicture().isHidden());
    // The picture shows the first register in cell 2, labelled with the start address 1; with a
    // count of one, cell 3 is already inactive.
    QCOMPARE(editor.registerPicture().cellTopText(2), QStringLiteral("1"));
    QVERIFY(editor.registerPicture().isCellActive(2));
    QVERIFY(!editor.registerPicture().isCellActive(3));
    QCOMPARE(child<QComboBox>(editor, "kindList")->itemData(0, Qt::ToolTipRole).toString(),
             QStringLiteral("Treats 1/2 registers as an unsigned integer"));
}

void tst_VirtualInputEditor::kindAndCount_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("shownCount");
    QTest::newRow("counter 1") << 0 << 1 << int(VirtualInput::UINT16) << 1;
    QTest::newRow("counter 2") << 0 << 2 << int(VirtualInput::UINT32) << 2;
    QTest::newRow("integer 1") << 1 << 1 << int(VirtualInput::INT16) << 1;
    QTest::newRow("integer 2") << 1 << 2 << int(VirtualInput::INT32) << 2;
    // Asks for one register but ends with two, because a FLOAT has a fixed count of two.
    QTest::newRow("measurement") << 2 << 1 << int(VirtualInput::FLOAT) << 2;
    QTest::newRow("converted 1") << 3 << 1 << int(VirtualInput::FLOAT_CONV_1) << 1;
    QTest::newRow("converted 3") << 3 << 3 << int(VirtualInput::FLOAT_CONV_3) << 3;
    QTest::newRow("converted 4") << 3 << 4 << int(VirtualInput::FLOAT_CONV_4) << 4;
    QTest::newRow("single 2") << 4 << 2 << int(VirtualInput::SINGLE_POINT_2) << 2;
    QTest::newRow("double 1") << 5 << 1 << int(VirtualInput::DOUBLE_POINT) << 1;
    // Asks for four; the spin box cuts this to two, the most a double bit allows.
    QTest::newRow("double 2 capped") << 5 << 4 << int(VirtualInput::DOUBLE_POINT_2) << 2;
}

void tst_VirtualInputEditor::kindAndCount()
{
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(int, type);
    QFETCH(int, shownCount);
    // The editor is declared before the record, so the record is destroyed first, while still
    // bound. The editor has to cope with that, as editsReachBoundInput() checks directly.
    VirtualInputEditor editor;
    VirtualInput input;
    editor.setVirtualInput(&input);
    // The kind goes first because it sets the range of the count, and a spin box cuts a value to
    // the range it has at that moment.
    child<QComboBox>(editor, "kindList")->setCurrentIndex(kind);
    child<QSpinBox>(editor, "registerCount")->setValue(count);
    QCOMPARE(int(input.dataType()), type);
    QCOMPARE(child<QSpinBox>(editor, "registerCount")->value(), shownCount);
    // The last register may not pass 65535: one register can start at 65535, four at 65532 at the
    // latest, filling 65532 to 65535.
    QCOMPARE(child<QSpinBox>(editor, "startAddress")->maximum(), 65536 - shownCount);
    // This editor is never shown, so isVisible() would be false for every child; isHidden() tells
    // whether the panel itself was hidden.
    QCOMPARE(child<QWidget>(editor, "conversionPanel")->isHidden(), kind != 3);
    if (kind == 2)
        QCOMPARE(child<QSpinBox>(editor, "registerCount")->toolTip(), QStringLiteral("2-2"));
}

void tst_VirtualInputEditor::startBits_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("maximum");
    // The cells that have to be active in the two pictures. Bits 0 to 15 belong to the low
    // picture, bits 16 to 31 to the high one at bit minus 16: bit 20 is cell 4 of the high
    // picture, and a double bit starting at 15 takes low cell 15 and high cell 0.
    QTest::addColumn<QVector<int>>("low");
    QTest::addColumn<QVector<int>>("high");
    QTest::newRow("single one register") << 4 << 1 << 3 << 15 << QVector<int>{3} << QVector<int>{};
    QTest::newRow("single two registers high") << 4 << 2 << 20 << 31 << QVector<int>{} << QVector<int>{4};
    QTest::newRow("double one register top") << 5 << 1 << 14 << 14 << QVector<int>{14, 15} << QVector<int>{};
    QTest::newRow("double across registers") << 5 << 2 << 15 << 30 << QVector<int>{15} << QVector<int>{0};
    QTest::newRow("double high") << 5 << 2 << 30 << 30 << QVector<int>{} << QVector<int>{14, 15};
}

void tst_VirtualInputEditor::startBits()
{
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(int, bit);
    QFETCH(int, maximum);
    QFETCH(QVector<int>, low);
    QFETCH(QVector<int>, high);
    VirtualInputEditor editor;
    // isVisible() below is true only when the window around the pictures is shown as well.
    editor.show();
    VirtualInput input;
    editor.setVirtualInput(&input);
    child<QComboBox>(editor, "kindList")->setCurrentIndex(kind);
    child<QSpinBox>(editor, "registerCount")->setValue(count);
    auto *startBit = child<QSpinBox>(editor, "startBit");
    // Set after kind and count, which decide the maximum: 16 bits per register, less one for a
    // single bit and less two for a double bit, such as 32 - 2 = 30.
    startBit->setValue(bit);
    QCOMPARE(startBit->maximum(), maximum);
    QCOMPARE(startBit->toolTip(), QStringLiteral("0-%1").arg(maximum));
    QCOMPARE(input.startBit(), bit);
    QVERIFY(editor.lowBitPicture().isVisible());
    QCOMPARE(editor.highBitPicture().isVisible(), count > 1);
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(editor.lowBitPicture().isCellActive(i), low.contains(i));
        // Also asked while the high picture is hidden: with one register, none of its cells may be
        // active.
        QCOMPARE(editor.highBitPicture().isCellActive(i), high.contains(i));
    }
}

void tst_VirtualInputEditor::scalingFactor()
{
    VirtualInputEditor editor;
    auto *exponent = child<QSpinBox>(editor, "exponent");
    // The text for exponents -3 to 3 at index e + 3, so 0 gives "1" at index 3. No record is bound
    // and the conversion panel does not have to be visible for the label to follow.
    const QStringList expected{"0.001", "0.01", "0.1", "1", "10", "100", "1000"};
    for (int e = -3; e <= 3; ++e) {
        exponent->setValue(e);
        QCOMPARE(child<QLabel>(editor, "factor")->text(), expected.at(e + 3));
    }
}

void tst_VirtualInputEditor::numberList()
{
    VirtualInputEditor editor;
    VirtualInput input;
    input.setDataType(VirtualInput::FLOAT);
    input.setInputNumber(40);
    editor.setVirtualInput(&input);
    auto *numbers = child<QComboBox>(editor, "numberList");
    QCOMPARE(numbers->count(), 128);
    QCOMPARE(numbers->currentText(), QStringLiteral("Measurement 40"));
    child<QComboBox>(editor, "kindList")->setCurrentIndex(3);
    // The count of two registers carries over from FLOAT, which gives FLOAT_CONV_2 and not
    // FLOAT_CONV_1.
    QCOMPARE(input.dataType(), VirtualInput::FLOAT_CONV_2);
    QCOMPARE(numbers->currentText(), QStringLiteral("Measurement 40"));
    QCOMPARE(input.inputNumber(), 40);

    // Lowered first because the double bit list ends at 32 and has no entry for 40.
    input.setInputNumber(3);
    child<QComboBox>(editor, "kindList")->setCurrentIndex(5);
    QCOMPARE(numbers->count(), 32);
    QCOMPARE(numbers->itemText(31), QStringLiteral("Double bit 32"));
}

void tst_VirtualInputEditor::loadKeepsValues()
{
    VirtualInputEditor editor;
    VirtualInput first;
    // Values that hold only together with their type: start bit 29 needs two registers, and 65532
    // is the last start address for four. If loading let widgets write back halfway, or kept the
    // ranges of the record before, such values would be cut.
    first.setDataType(VirtualInput::SINGLE_POINT_2);
    first.setStartBit(29);
    first.setStartAddress(500);
    first.setHoldingRegister(false);
    first.setRegisterSwap(true);
    first.setInputNumber(77);
    first.setDescription(QStringLiteral("Feeder 3"));
    VirtualInput second;
    second.setDataType(VirtualInput::FLOAT_CONV_4);
    second.setStartAddress(65532);
    second.setScalingExponent(-2);
    second.setConversionSource(VirtualInput::FROM_UINT);
    second.setInputNumber(5);
    const QString firstLine = first.toCsvLine();
    const QString secondLine = second.toCsvLine();
    editor.setVirtualInput(&first);
    editor.setVirtualInput(&second);
    // Binding the first record again catches values that leaked into it from the second.
    editor.setVirtualInput(&first);
    QCOMPARE(first.toCsvLine(), firstLine);
    QCOMPARE(second.toCsvLine(), secondLine);
    // Checked separately because toCsvLine() leaves the description out.
    QCOMPARE(first.description(), QStringLiteral("Feeder 3"));
    QCOMPARE(child<QLineEdit>(editor, "description")->text(), QStringLiteral("Feeder 3"));
}

void tst_VirtualInputEditor::editsReachBoundInput()
{
    VirtualInputEditor editor;
    editor.show();
    // On the heap, so that it can be deleted while the editor still has it bound.
    auto *input = new VirtualInput;
    editor.setVirtualInput(input);
    child<QSpinBox>(editor, "startAddress")->setValue(42);
    // Typed key by key, because QLineEdit emits textEdited for typing but not for setText().
    QTest::keyClicks(child<QLineEdit>(editor, "description"), QStringLiteral("Pump"));
    QCOMPARE(input->startAddress(), 42);
    QCOMPARE(input->description(), QStringLiteral("Pump"));
    delete input;
    // The deleted input is not written to; the editor falls back to its own placeholder.
    child<QSpinBox>(editor, "startAddress")->setValue(43);
    QCOMPARE(editor.virtualInput()->startAddress(), 43);
    // The placeholder is a child of the editor and is freed with it.
    QCOMPARE(editor.virtualInput()->parent(), &editor);
}

QTEST_MAIN(tst_VirtualInputEditor)
#include "tst_virtualinputeditor.moc"
