/*
 * Shows one imported value as a form and writes each edit straight into the bound VirtualInput.
 * Kind and register count are separate controls that together select the stored data type, and
 * each change of either also resets the limits, the lists and the register and bit pictures.
 * Because filling a control fires the same signals as a user's edit, two connections are kept as
 * handles and cut while their controls are reloaded. The constructor relies on a strict order:
 * layout, placeholder, connections, first load.
 */
#include "bridgepanel/widgets/virtualinputeditor.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QMap>
#include <QPainter>
#include <QSpacerItem>
#include <QStyleOption>
#include <QVBoxLayout>

#include <cmath>

namespace gateway {

namespace {

using Bounds = QPair<int, int>;

// Lowest and highest register count for each kind, both inclusive. Every count allowed here must
// have a data type in dataTypeFor, otherwise a choice in the form would leave the old type in
// place.
const QMap<int, Bounds> &registerCountTable()
{
    static const QMap<int, Bounds> table{
        {VirtualInputEditor::COUNTER, {1, 2}},    {VirtualInputEditor::INTEGER, {1, 2}},
        {VirtualInputEditor::MEASUREMENT, {2, 2}}, {VirtualInputEditor::MEASUREMENT_CONVERTED, {1, 4}},
        {VirtualInputEditor::SINGLE_BIT, {1, 2}}, {VirtualInputEditor::DOUBLE_BIT, {1, 2}},
    };
    return table;
}

// The data type of a kind and a register count; false where the pair has none.
bool dataTypeFor(int kind, int count, VirtualInput::DataType *type)
{
    // On false the output is left unset, so callers must test the result before reading it. A
    // count of 2 turns COUNTER into UINT32 and INTEGER into INT32.
    switch (kind) {
    case VirtualInputEditor::COUNTER:
        if (count == 1 || count == 2) {
            *type = count == 1 ? VirtualInput::UINT16 : VirtualInput::UINT32;
            return true;
        }
        return false;
    case VirtualInputEditor::INTEGER:
        if (count == 1 || count == 2) {
            *type = count == 1 ? VirtualInput::INT16 : VirtualInput::INT32;
            return true;
        }
        return false;
    // The count is not looked at, since the bounds table pins this kind to exactly 2 registers.
    case VirtualInputEditor::MEASUREMENT:
        *type = VirtualInput::FLOAT;
        return true;
    case VirtualInputEditor::MEASUREMENT_CONVERTED:
        // Relies on the four FLOAT_CONV values being consecutive: a count of 3 gives FLOAT_CONV_1
        // + 2, which is FLOAT_CONV_3.
        if (count >= 1 && count <= 4) {
            *type = static_cast<VirtualInput::DataType>(VirtualInput::FLOAT_CONV_1 + count - 1);
            return true;
        }
        return false;
    case VirtualInputEditor::SINGLE_BIT:
        *type = count <= 1 ? VirtualInput::SINGLE_POINT : VirtualInput::SINGLE_POINT_2;
        return true;
    case VirtualInputEditor::DOUBLE_BIT:
        *type = count <= 1 ? VirtualInput::DOUBLE_POINT : VirtualInput::DOUBLE_POINT_2;
        return true;
    default:
        return false;
    }
}

} // namespace

VirtualInputEditor::VirtualInputEditor(QWidget *parent)
    : QWidget(parent)
    , m_lowBits(0)
    , m_highBits(16)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);
    // Must run before the placeholder and the connections exist. Filling the controls changes
    // their values, and the connected lambdas would then call through virtualInput(), which is
    // still null here.
    setupLayout();

    // Owned by this widget through its QObject parent, and the fallback target that spares every
    // edit handler a null check.
    m_placeholder = new VirtualInput(this);
    m_input = m_placeholder;

    connect(&m_startAddress, QOverload<int>::of(&QSpinBox::valueChanged), &m_registerRow,
            &RegisterRow::setFirstActiveRegisterNumber);
    connect(&m_swap, &QCheckBox::stateChanged, this,
            [this](int state) { m_registerRow.setSwapped(state != Qt::Unchecked); });
    connect(&m_startBit, QOverload<int>::of(&QSpinBox::valueChanged), this, &VirtualInputEditor::startBitChanged);
    connect(&m_exponent, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &VirtualInputEditor::scalingExponentChanged);
    // Connected ahead of the type update, and Qt calls slots in connection order, so limits and
    // pictures are adjusted before the data type is written.
    connect(&m_registerCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &VirtualInputEditor::registerCountChanged);
    connect(&m_kindList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VirtualInputEditor::virtualInputTypeChanged);
    connectNumberList();
    connectTypeUpdate();
    // Each edit goes to the input bound at the moment it happens.
    connect(&m_holdingButton, &QRadioButton::toggled, this,
            [this](bool checked) { virtualInput()->setHoldingRegister(checked); });
    connect(&m_startAddress, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { virtualInput()->setStartAddress(value); });
    connect(&m_swap, &QCheckBox::stateChanged, this,
            [this](int state) { virtualInput()->setRegisterSwap(state == Qt::Checked); });
    // textEdited fires for typing but not for setText, so loading a description does not write it
    // back.
    connect(&m_description, &QLineEdit::textEdited, this,
            [this](const QString &text) { virtualInput()->setDescription(text); });
    connect(&m_exponent, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { virtualInput()->setScalingExponent(value); });
    connect(&m_startBit, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { virtualInput()->setStartBit(value); });
    // The row is cast directly to ConversionSource, so the order of the list entries has to match
    // that enum. Row -1, meaning no selection, is ignored.
    connect(&m_sourceList, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int row) {
        if (row >= 0)
            virtualInput()->setConversionSource(static_cast<VirtualInput::ConversionSource>(row));
    });

    setVirtualInput(m_placeholder);
}

VirtualInputEditor::~VirtualInputEditor()
{
    // The member widgets go before the QObject connections do; keep them from writing on their way out.
    const QList<QWidget *> widgets{&m_holdingButton, &m_inputButton, &m_startAddress, &m_swap,
                                   &m_description,   &m_kindList,    &m_numberList,   &m_startBit,
                                   &m_sourceList,    &m_registerCount, &m_exponent};
    for (QWidget *widget : widgets)
        widget->blockSignals(true);
}

// m_input is a QPointer, which Qt clears when the object is destroyed. Edits then go to the
// placeholder without any notice being needed, though the controls keep showing the old values
// until setVirtualInput is called again.
VirtualInput *VirtualInputEditor::virtualInput() const
{
    return m_input ? m_input.data() : m_placeholder;
}

// The handle is kept so that code rebuilding the number list can cut just this connection and
// restore it afterwards.
void VirtualInputEditor::connectNumberList()
{
    m_numberListConnection = connect(&m_numberList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                                     &VirtualInputEditor::virtualInputNumberChanged);
}

// Reconnecting puts this slot at the end of the box's list again, so it still runs after
// registerCountChanged.
void VirtualInputEditor::connectTypeUpdate()
{
    m_typeUpdateConnection = connect(&m_registerCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
                                     &VirtualInputEditor::updateVirtualInputType);
}

// The reverse of dataTypeFor with the count dropped: INT16 and INT32 both give INTEGER. The result
// doubles as the row of the kind list. The unsigned types and any type not named here fall to
// COUNTER.
VirtualInputEditor::InputType VirtualInputEditor::getInputType(VirtualInput::DataType data_type) const
{
    switch (data_type) {
    case VirtualInput::INT16:
    case VirtualInput::INT32:
        return INTEGER;
    case VirtualInput::FLOAT:
        return MEASUREMENT;
    case VirtualInput::FLOAT_CONV_1:
    case VirtualInput::FLOAT_CONV_2:
    case VirtualInput::FLOAT_CONV_3:
    case VirtualInput::FLOAT_CONV_4:
        return MEASUREMENT_CONVERTED;
    case VirtualInput::SINGLE_POINT:
    case VirtualInput::SINGLE_POINT_2:
        return SINGLE_BIT;
    case VirtualInput::DOUBLE_POINT:
    case VirtualInput::DOUBLE_POINT_2:
        return DOUBLE_BIT;
    default:
        return COUNTER;
    }
}

void VirtualInputEditor::setupLayout()
{
    // Object names are what findChild and style sheet id selectors match, so renaming one can
    // break a lookup elsewhere.
    m_holdingButton.setObjectName(QStringLiteral("holdingButton"));
    m_inputButton.setObjectName(QStringLiteral("inputButton"));
    m_startAddress.setObjectName(QStringLiteral("startAddress"));
    m_swap.setObjectName(QStringLiteral("swap"));
    m_description.setObjectName(QStringLiteral("description"));
    m_kindList.setObjectName(QStringLiteral("kindList"));
    m_numberList.setObjectName(QStringLiteral("numberList"));
    m_startBit.setObjectName(QStringLiteral("startBit"));
    m_sourceList.setObjectName(QStringLiteral("sourceList"));
    m_registerCount.setObjectName(QStringLiteral("registerCount"));
    m_exponent.setObjectName(QStringLiteral("exponent"));
    m_factor.setObjectName(QStringLiteral("factor"));

    m_conversionPanel = new QWidget(this);
    m_conversionPanel->setObjectName(QStringLiteral("conversionPanel"));
    m_conversionPanel->setFixedWidth(400);

    // The form starts as COUNTER, which uses neither the bit controls nor the conversion panel, so
    // they begin hidden.
    m_startBitCaption.setText(tr("Start bit"));
    m_startBitCaption.hide();
    m_lowBits.hide();
    m_highBits.hide();
    m_startBit.hide();
    m_conversionPanel->hide();

    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(&m_inputButton);
    group->addButton(&m_holdingButton);
    m_holdingButton.setChecked(true);

    // The order must follow InputType, because the row number is cast to that enum. The tips
    // below, and the same list in changeEvent, depend on it too.
    const QString kinds[] = {tr("Counter"), tr("Integer"), tr("Measurement"), tr("Measurement (converted)"),
                             tr("Single bit"), tr("Double bit")};
    const QString tips[] = {
        tr("Treats 1/2 registers as an unsigned integer"),
        tr("Treats 1/2 registers as an signed integer"),
        tr("Treats 2 registers as a floating point value"),
        tr("Treats 2/3/4 registers as a (un)singned value, multiplies with the scaling factor and stores as a "
           "floating point value"),
        tr("Treats 1 bit in 1 register as an unsigned integer"),
        tr("Treats 2 consecutive bits in 1 register as an unsigned integer"),
    };
    for (int i = 0; i < 6; ++i)
        m_kindList.addItem(kinds[i], tips[i]);
    // addItem stored the tip under the default user role; it is copied to the tooltip role so that
    // the list shows it on hover.
    for (int i = 0; i < m_kindList.count(); ++i)
        m_kindList.setItemData(i, m_kindList.itemData(i), Qt::ToolTipRole);

    // The form is 400 pixels wide; long entries must not push the captions out of it.
    for (QComboBox *list : {&m_kindList, &m_numberList, &m_sourceList}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(8);
    }
    m_description.setMaxLength(31);
    setSpinboxMinimum(m_startAddress, 1);
    setSpinboxMinimum(m_startBit, 0);
    setSpinboxMinimum(m_registerCount, 1);

    // No signals are connected yet, so the pictures, texts and limits that normally follow a
    // change are set by hand from here to the COUNTER calls. The factor 1 matches an exponent of
    // 0.
    m_registerRow.setFirstActiveRegisterNumber(1);
    m_factor.setText(QStringLiteral("1"));

    registerCountChanged(m_registerCount.value());
    updateInputNumberForType(COUNTER);
    updateBitEditorForType(COUNTER);
    updateMaxRegisterCountForType(COUNTER);

    auto *form = new QWidget(this);
    form->setFixedWidth(400);
    retranslateCaptions();
    // Adding the member widgets to this grid makes them children of the form. That causes no
    // double delete: members are destroyed before the QWidget base deletes its children, and each
    // one leaves its parent as it goes.
    auto *grid = new QGridLayout(form);
    grid->setSpacing(10);
    grid->setContentsMargins(10, 0, 10, 0);
    grid->addWidget(&m_inputRegistersCaption, 0, 0);
    grid->addWidget(&m_inputButton, 0, 1);
    grid->addWidget(&m_holdingRegistersCaption, 1, 0);
    grid->addWidget(&m_holdingButton, 1, 1);
    grid->addWidget(&m_startAddressCaption, 2, 0);
    grid->addWidget(&m_startAddress, 2, 1);
    grid->addItem(new QSpacerItem(1, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 3, 0, 1, 2);
    grid->addWidget(&m_kindCaption, 4, 0);
    grid->addWidget(&m_kindList, 4, 1);
    grid->addWidget(&m_numberCaption, 5, 0);
    grid->addWidget(&m_numberList, 5, 1);
    grid->addWidget(&m_registerCountCaption, 6, 0);
    grid->addWidget(&m_registerCount, 6, 1);
    grid->addWidget(&m_swapCaption, 7, 0);
    grid->addWidget(&m_swap, 7, 1);
    grid->addWidget(&m_descriptionCaption, 8, 0);
    grid->addWidget(&m_description, 8, 1);
    grid->addWidget(&m_startBitCaption, 9, 0);
    grid->addWidget(&m_startBit, 9, 1);

    // Gives scaling factors from 0.001 to 1000.
    m_exponent.setRange(-3, 3);
    m_sourceList.addItem(tr("Signed integer"));
    m_sourceList.addItem(tr("Unsigned integer"));

    auto *conversionGrid = new QGridLayout(m_conversionPanel);
    conversionGrid->setSpacing(10);
    conversionGrid->setContentsMargins(10, 0, 10, 0);
    conversionGrid->setColumnMinimumWidth(1, 240);
    conversionGrid->addWidget(&m_sourceCaption, 0, 0);
    conversionGrid->addWidget(&m_sourceList, 0, 1);
    conversionGrid->addWidget(&m_exponentCaption, 1, 0);
    conversionGrid->addWidget(&m_exponent, 1, 1);
    conversionGrid->addWidget(&m_factorCaption, 2, 0);
    conversionGrid->addWidget(&m_factor, 2, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(&m_registerRow, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(&m_lowBits, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(&m_highBits, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addSpacing(20);
    layout->addWidget(form, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addSpacing(20);
    layout->addWidget(m_conversionPanel, 0, Qt::AlignLeft | Qt::AlignTop);
    // Takes up the spare height, so the form stays at the top when the editor is stretched.
    layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Fixed, QSizePolicy::MinimumExpanding));
}

int VirtualInputEditor::tallestHeight()
{
    // Measured through the layout rather than added up, so that its spacing and the start-bit row of
    // the form count as they do on screen. The widgets' own states are put back afterwards.
    QWidget *const bitWidgets[] = {&m_startBitCaption, &m_startBit, &m_lowBits, &m_highBits};
    // The four bit widgets plus the conversion panel: everything whose visibility depends on the
    // kind or count.
    QWidget *const optional[] = {&m_startBitCaption, &m_startBit, &m_lowBits, &m_highBits, m_conversionPanel};
    bool hidden[5];
    // isHidden reads the widget's own flag. isVisible would be false for all of them while the
    // editor itself is not on screen, and the restore would then hide them wrongly.
    for (int i = 0; i < 5; ++i)
        hidden[i] = optional[i]->isHidden();
    QWidget *const form = m_startBit.parentWidget();
    const auto relayout = [this, form] {
        // The editor's layout keeps the form's size until the form says it changed.
        form->layout()->invalidate();
        form->updateGeometry();
        layout()->invalidate();
    };
    // Bit widgets and conversion panel belong to different kinds and never show together, so each
    // is measured with the other hidden. Every call sets all five widgets, which makes the order
    // of the two calls irrelevant.
    const auto heightShowing = [&](bool bits) {
        for (QWidget *widget : bitWidgets)
            widget->setHidden(!bits);
        m_conversionPanel->setHidden(bits);
        relayout();
        return sizeHint().height();
    };
    const int tallest = qMax(heightShowing(true), heightShowing(false));
    for (int i = 0; i < 5; ++i)
        optional[i]->setHidden(hidden[i]);
    // The layouts cache their sizes, so they must be invalidated once more after the restore or
    // they would keep those of the last measurement.
    relayout();
    return tallest;
}

// Binds the form to an input and loads its values; null selects the placeholder. The input is not
// owned. It is bound before any control changes, so signals fired by the loading reach the new
// input and not the previous one.
void VirtualInputEditor::setVirtualInput(VirtualInput *input)
{
    m_input = input;
    VirtualInput *target = virtualInput();

    // While the count loads, the kind list still shows the previous input's kind; the pair of the two
    // would overwrite the new input's type.
    disconnect(m_typeUpdateConnection);
    // The limits must come before the value: going from COUNTER, with a maximum of 2, to a
    // 4-register conversion, setValue(4) would otherwise be cut to 2.
    updateMaxRegisterCountForType(getInputType(target->dataType()));
    m_registerCount.setValue(target->registerCount());
    connectTypeUpdate();

    const int number = target->inputNumber();
    // When the kind differs this runs virtualInputTypeChanged, which rebuilds the number list and
    // writes the data type from the count loaded above. For an unchanged kind no signal fires, so
    // the number row still has to be set below.
    m_kindList.setCurrentIndex(getInputType(target->dataType()));
    m_sourceList.setCurrentIndex(target->conversionSource());
    m_exponent.setValue(target->scalingExponent());
    m_startBit.setValue(target->startBit());
    if (!target->holdingRegister())
        m_inputButton.setChecked(true);
    if (target->holdingRegister())
        m_holdingButton.setChecked(true);
    m_startAddress.setValue(target->startAddress());
    // Numbers start at 1 and rows at 0, so number 7 is row 6.
    m_numberList.setCurrentIndex(number - 1);
    m_swap.setChecked(target->registerSwap());
    m_description.setText(target->description());
}

void VirtualInputEditor::virtualInputTypeChanged(int kind)
{
    // Clearing and refilling the list moves its row to -1 and then 0. Still connected, the second
    // move would store number 1 in the input, and its real number would be lost before the next
    // lines can select it again.
    disconnect(m_numberListConnection);
    updateInputNumberForType(static_cast<InputType>(kind));
    m_numberList.setCurrentIndex(virtualInput()->inputNumber() - 1);
    connectNumberList();
    updateBitEditorForType(static_cast<InputType>(kind));
    // May change the count, as from COUNTER with 1 register to MEASUREMENT, whose minimum is 2;
    // registerCountChanged then runs inside this call.
    updateMaxRegisterCountForType(static_cast<InputType>(kind));
    m_conversionPanel->setVisible(kind == MEASUREMENT_CONVERTED);
    // Needed although the count box also triggers it: going from COUNTER to INTEGER with 2
    // registers leaves the count alone, yet the type must change from UINT32 to INT32.
    updateVirtualInputType();
}

void VirtualInputEditor::virtualInputNumberChanged(int row)
{
    // Row -1 appears when the list is empty or nothing is selected, and must not be stored as
    // number 0.
    if (row >= 0)
        virtualInput()->setInputNumber(row + 1);
}

void VirtualInputEditor::registerCountChanged(int count)
{
    // A single register has no partner to swap with.
    m_swap.setEnabled(count != 1);
    m_registerRow.setActiveLength(count);
    // Keeps the last register at or below 65535: with 4 registers the highest start is 65532, and
    // 65532 + 3 = 65535.
    setSpinboxMaximum(m_startAddress, 65536 - count);
    // One or two registers decide how far the start bit may go and whether the upper bit row
    // shows.
    updateBitEditorForType(static_cast<InputType>(m_kindList.currentIndex()));
}

void VirtualInputEditor::updateVirtualInputType()
{
    VirtualInput::DataType type;
    // A pair without a data type, such as no selected kind, leaves the input's type unchanged.
    if (dataTypeFor(m_kindList.currentIndex(), m_registerCount.value(), &type))
        virtualInput()->setDataType(type);
}

// Redraws the marked cells from nothing. Bits 0 to 15 lie in the low row and 16 upwards in the
// high row, where cell 0 is bit 16. A double bit marks the following bit as well.
void VirtualInputEditor::startBitChanged(int bit)
{
    const bool doubleBit = m_kindList.currentIndex() == DOUBLE_BIT;
    m_lowBits.clear();
    m_highBits.clear();
    if (bit > 15) {
        m_highBits.setCellActive(bit - 16);
        // The following bit in this row's numbering, (bit + 1) - 16: start bit 17 marks cells 1
        // and 2.
        if (doubleBit)
            m_highBits.setCellActive(bit - 15);
    } else {
        m_lowBits.setCellActive(bit);
        if (doubleBit) {
            // The pair straddles both registers: bit 15 is the last cell of the low row and bit 16
            // the first of the high row.
            if (bit == 15)
                m_highBits.setCellActive(0);
            else
                m_lowBits.setCellActive(bit + 1);
        }
    }
}

void VirtualInputEditor::scalingExponentChanged(int exponent)
{
    // Six significant digits are enough for plain notation over the allowed range: -3 shows 0.001
    // and 3 shows 1000.
    m_factor.setText(QString::number(std::pow(10.0, exponent), 'g', 6));
}

// Refills the number list for a kind. This moves the current row, so once the form is connected
// the caller must cut the number connection first and select the input's row afterwards.
void VirtualInputEditor::updateInputNumberForType(const InputType &kind)
{
    QString prefix;
    switch (kind) {
    case COUNTER:
        prefix = tr("Counter");
        break;
    case INTEGER:
        prefix = tr("Integer");
        break;
    case MEASUREMENT:
    // Both measurement kinds carry the same entry texts.
    case MEASUREMENT_CONVERTED:
        prefix = tr("Measurement");
        break;
    case SINGLE_BIT:
        prefix = tr("Single bit");
        break;
    case DOUBLE_BIT:
        prefix = tr("Double bit");
        break;
    default:
        // An unknown kind, such as -1 cast from an empty selection, keeps the present entries.
        return;
    }
    // An input numbered above 32 therefore has no row under DOUBLE_BIT.
    const int count = kind == DOUBLE_BIT ? 32 : 128;
    QStringList entries;
    entries.reserve(count);
    for (int n = 1; n <= count; ++n)
        entries.append(prefix + QLatin1Char(' ') + QString::number(n));
    m_numberList.clear();
    m_numberList.addItems(entries);
}

void VirtualInputEditor::updateBitEditorForType(const InputType &kind)
{
    if (kind != SINGLE_BIT && kind != DOUBLE_BIT) {
        m_startBitCaption.hide();
        m_lowBits.hide();
        m_highBits.hide();
        m_startBit.hide();
        return;
    }
    // The highest start bit is the last bit, 15 or 31, for a single bit, and one less for a double
    // bit, whose second bit must still fit: 14 or 30.
    const bool twoRegisters = m_registerCount.value() > 1;
    const int highest = kind == SINGLE_BIT ? (twoRegisters ? 31 : 15) : (twoRegisters ? 30 : 14);
    setSpinboxMaximum(m_startBit, highest);
    // Called directly because a change of kind may leave the bit number as it is and fire no
    // signal, while the count of marked cells changes.
    startBitChanged(m_startBit.value());
    m_startBitCaption.show();
    m_startBit.show();
    m_lowBits.show();
    m_highBits.setVisible(twoRegisters);
}

void VirtualInputEditor::updateMaxRegisterCountForType(const InputType &kind)
{
    // A kind missing from the table gets 0 to 0, which pins the count box to 0.
    const Bounds bounds = registerCountTable().value(kind, Bounds(0, 0));
    setSpinboxMinimum(m_registerCount, bounds.first);
    setSpinboxMaximum(m_registerCount, bounds.second);
}

void VirtualInputEditor::setSpinboxMaximum(QSpinBox &box, int maximum)
{
    // Qt lowers a value above the new maximum and emits valueChanged within this call, so
    // connected handlers can run, and write to the input, before the tooltip is renewed.
    box.setMaximum(maximum);
    box.setToolTip(QStringLiteral("%1-%2").arg(box.minimum()).arg(box.maximum()));
    if (box.value() > maximum)
        box.setValue(maximum);
}

void VirtualInputEditor::setSpinboxMinimum(QSpinBox &box, int minimum)
{
    // Works like the maximum, raising a value that is too low: the start address goes from the
    // box's initial 0 to 1 during setup.
    box.setMinimum(minimum);
    box.setToolTip(QStringLiteral("%1-%2").arg(box.minimum()).arg(box.maximum()));
    if (box.value() < minimum)
        box.setValue(minimum);
}

// A direct QWidget subclass does not paint style sheet backgrounds and borders by itself; drawing
// PE_Widget through the style makes them appear.
void VirtualInputEditor::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void VirtualInputEditor::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        const QString kinds[] = {tr("Counter"), tr("Integer"), tr("Measurement"), tr("Measurement (converted)"),
                                 tr("Single bit"), tr("Double bit")};
        // Renaming entries in place keeps the selected row, so no kind change is signalled and the
        // input stays untouched.
        for (int i = 0; i < 6 && i < m_kindList.count(); ++i)
            m_kindList.setItemText(i, kinds[i]);
        m_startBitCaption.setText(tr("Start bit"));
        m_sourceList.setItemText(0, tr("Signed integer"));
        m_sourceList.setItemText(1, tr("Unsigned integer"));
        // The number entries contain translated text and are rebuilt, with the same cut and
        // reselection as on a kind change.
        disconnect(m_numberListConnection);
        updateInputNumberForType(static_cast<InputType>(m_kindList.currentIndex()));
        m_numberList.setCurrentIndex(virtualInput()->inputNumber() - 1);
        connectNumberList();
        retranslateCaptions();
    }
    QWidget::changeEvent(event);
}

// Shared by the setup and the language change, so a new caption needs its text set just here.
void VirtualInputEditor::retranslateCaptions()
{
    m_inputRegistersCaption.setText(tr("Input registers"));
    m_holdingRegistersCaption.setText(tr("Holding registers"));
    m_startAddressCaption.setText(tr("Start data address"));
    m_kindCaption.setText(tr("Imported value type"));
    m_numberCaption.setText(tr("Imported value number"));
    m_registerCountCaption.setText(tr("Register count"));
    m_swapCaption.setText(tr("Register swap"));
    m_descriptionCaption.setText(tr("Description"));
    m_sourceCaption.setText(tr("Convert from"));
    m_exponentCaption.setText(tr("Scaling exponent"));
    m_factorCaption.setText(tr("Scaling factor"));
}

} // namespace gateway
