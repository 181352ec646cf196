/*
 * Edits a Modbus gateway configuration: slaves, each with its own inputs, shown in a tree with an
 * editor beside it. The slave list keeps the order of adding, while every input that has a type
 * group is also held in one of five pools sorted by number, through which free and repeated
 * numbers are found. Edits arrive as change signals after the record has already changed, so the
 * handlers check the new value and either put the old one back or bring pools and tree into line.
 * Handlers disconnect themselves from a record while they write to it. The same CSV text serves
 * the file, the host's package and the relay.
 */
#include "bridgepanel/panel/bridgepanel.h"

#include "bridgepanel/records/slave.h"

#include "checkedsave.h"

#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace gateway {

namespace {

// Serves both as the most slaves that can be added and as the highest number handed out. With
// fewer than 32 slaves at least one number from 1 to 32 is free, so the size check made before
// adding also guarantees a number.
constexpr int maxSlaves = 32;

// Types in one pool share one numbering: a UINT16 and a UINT32 cannot both be number 5, but a
// UINT16 and an INT16 can.
enum Pool { CounterPool, IntegerPool, MeasurementPool, SingleBitPool, DoubleBitPool, NoPool };

// Decides which types compete for numbers. A type without a case gets NoPool; its inputs are
// stored in no pool and get no free number.
Pool poolOf(VirtualInput::DataType type)
{
    switch (type) {
    case VirtualInput::UINT16:
    case VirtualInput::UINT32:
        return CounterPool;
    case VirtualInput::INT16:
    case VirtualInput::INT32:
        return IntegerPool;
    case VirtualInput::FLOAT:
    case VirtualInput::FLOAT_CONV_1:
    case VirtualInput::FLOAT_CONV_2:
    case VirtualInput::FLOAT_CONV_3:
    case VirtualInput::FLOAT_CONV_4:
        return MeasurementPool;
    case VirtualInput::SINGLE_POINT:
    case VirtualInput::SINGLE_POINT_2:
        return SingleBitPool;
    case VirtualInput::DOUBLE_POINT:
    case VirtualInput::DOUBLE_POINT_2:
        return DoubleBitPool;
    }
    return NoPool;
}

// The words are only marked for translation here, in the panel's context. The caller passes them
// through tr() for a message on screen, while parseLine uses them as they stand.
const char *poolWord(Pool pool)
{
    switch (pool) {
    case CounterPool:
        return QT_TRANSLATE_NOOP("gateway::BridgePanel", "Counter");
    case IntegerPool:
        return QT_TRANSLATE_NOOP("gateway::BridgePanel", "Integer");
    case MeasurementPool:
        return QT_TRANSLATE_NOOP("gateway::BridgePanel", "Measurement");
    case SingleBitPool:
        return QT_TRANSLATE_NOOP("gateway::BridgePanel", "Single bit");
    case DoubleBitPool:
        return QT_TRANSLATE_NOOP("gateway::BridgePanel", "Double bit");
    case NoPool:
        break;
    }
    return "";
}

// The lowest number from 1 up that no entry holds, counting what is really there: a repeated number
// does not end the walk early.
template<typename Numbers>
int lowestFree(const Numbers &sortedNumbers, int maximum)
{
    // Needs ascending numbers. For 1, 1, 2, 4 the candidate goes to 2, stays there at the second
    // 1, goes to 3, and the 4 ends the walk: 3 is free. With 1 to 32 all held and a maximum of 32
    // it reaches 33, and the result is -1.
    int candidate = 1;
    for (int number : sortedNumbers) {
        if (number == candidate)
            ++candidate;
        else if (number > candidate)
            break;
    }
    return candidate <= maximum ? candidate : -1;
}

// Index of the first input whose number is not below the given one, or the pool's size if there is
// none. In a pool numbered 2, 3, 3, 5 the number 3 gives 1. The binary search holds only while the
// pool is sorted.
int lowerBound(const QVector<VirtualInput *> &pool, int number)
{
    const auto it = std::lower_bound(pool.begin(), pool.end(), number,
                                     [](const VirtualInput *input, int n) { return input->inputNumber() < n; });
    return int(it - pool.begin());
}

// Index just past the last input with the given number: in 2, 3, 3, 5 the number 3 gives 3.
// Inserting there keeps the pool sorted and puts an equal number after those already present.
int upperBound(const QVector<VirtualInput *> &pool, int number)
{
    const auto it = std::upper_bound(pool.begin(), pool.end(), number,
                                     [](int n, const VirtualInput *input) { return n < input->inputNumber(); });
    return int(it - pool.begin());
}

} // namespace

// The child widgets are member objects that the layouts give a parent. They are destroyed before
// the base class deletes its children, and each leaves its parent as it goes, so nothing is
// deleted twice.
BridgePanel::BridgePanel(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Gateway configuration"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    connect(&m_toolBar, &ToolBar::openFileTriggerred, this, &BridgePanel::openFileActionHandler);
    connect(&m_toolBar, &ToolBar::saveTriggerred, this, &BridgePanel::saveActionHandler);
    connect(&m_toolBar, &ToolBar::saveAsTriggerred, this, &BridgePanel::saveAsActionHandler);
    connect(&m_toolBar, &ToolBar::saveKxsTriggerred, this, &BridgePanel::saveKxsActionHandler);
    connect(&m_toolBar, &ToolBar::sendTriggerred, this, &BridgePanel::sendActionHandler);

    m_slaveTree.setStyleSheet(
        QStringLiteral("QTreeView::item:hover{    color: white;    background: rgba(158, 158, 158, 50);}"
                       "QTreeView::item:selected{    color: white;    background: rgba(189, 189, 189, 50);}"
                       "QTreeView::item:hover:selected{    color: white;    background: rgba(189, 189, 189, 50)}"));

    // The style sheet below selects by this name, so its background applies to this stack and not
    // to other widgets. The two strings must stay the same.
    m_editorStack.setObjectName(QStringLiteral("StackWidgetNameForCssSelector"));
    // Adding makes the stack the parent of both editors. As they are member objects, they have to
    // be destroyed before the stack, which would otherwise delete them as its children.
    m_editorStack.addWidget(&m_virtualInputEditor);
    m_editorStack.addWidget(&m_slaveEditor);
    m_editorStack.setStyleSheet(QStringLiteral(
        "QStackedWidget#StackWidgetNameForCssSelector{    background-color: rgba(189, 189, 189, 50);}"));
    // A hidden widget normally gives up its room in the layout. Keeping it matters because the
    // dialog's size follows its contents, and the window would otherwise jump each time the editor
    // is hidden or shown.
    QSizePolicy policy = m_editorStack.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_editorStack.setSizePolicy(policy);
    m_editorStack.hide();
    reserveEditorRoom();

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(&m_slaveTree, 0, Qt::AlignTop);
    row->addWidget(&m_editorStack, 0);

    auto *layout = new QVBoxLayout(this);
    // The dialog always takes the size its layout asks for and cannot be resized by hand, which is
    // why reserveEditorRoom sets the height in advance.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_toolBar, 0);
    layout->addLayout(row, 0);

    connect(&m_slaveTree, &SlaveTree::rowClicked, this, &BridgePanel::slaveTreeLeftClicked);
    connect(&m_slaveTree, &SlaveTree::slaveAddClicked, this, &BridgePanel::slaveAddClicked);
    connect(&m_slaveTree, &SlaveTree::virtualInputAddClicked, this, &BridgePanel::virtualInputAddClicked);
    connect(&m_slaveTree, &SlaveTree::slaveDeleted, this, &BridgePanel::slaveDeleted);
    connect(&m_slaveTree, &SlaveTree::virtualInputDeleted, this, &BridgePanel::virtualInputDeleted);
    connect(&m_slaveTree, &SlaveTree::treeViewRightClicked, this, &BridgePanel::slaveTreeRightClicked);
}

void BridgePanel::setKxsActionsEnabled(bool enabled)
{
    m_toolBar.setSaveToKxsEnabled(enabled);
}

void BridgePanel::setNetworkActionsEnabled(bool enabled)
{
    m_toolBar.setSendActionsEnabled(enabled);
}

// Returns the pool itself, not a copy, so callers can change it. The result is null for a type
// that belongs to no pool, and callers have to test for that.
QVector<VirtualInput *> *BridgePanel::getInputVector(VirtualInput::DataType type)
{
    switch (poolOf(type)) {
    case CounterPool:
        return &m_counterPool;
    case IntegerPool:
        return &m_integerPool;
    case MeasurementPool:
        return &m_measurementPool;
    case SingleBitPool:
        return &m_singleBitPool;
    case DoubleBitPool:
        return &m_doubleBitPool;
    case NoPool:
        break;
    }
    return nullptr;
}

// The limit applies to the whole pool across all slaves, not to each slave. Both double point
// types share the 32 numbers of their pool.
int BridgePanel::getTypeMaxInputNumber(VirtualInput::DataType type) const
{
    return type == VirtualInput::DOUBLE_POINT || type == VirtualInput::DOUBLE_POINT_2 ? 32 : 128;
}

// Gives -1 both when the pool is full and when the type has no pool. It needs no sort, since
// insertIntoPool keeps the pool in order. The number is not reserved: until the input is inserted,
// a second call returns the same one.
int BridgePanel::getFirstAvailableInputNumber(VirtualInput::DataType type)
{
    const QVector<VirtualInput *> *pool = getInputVector(type);
    if (!pool)
        return -1;
    QVector<int> numbers;
    numbers.reserve(pool->size());
    for (const VirtualInput *input : *pool)
        numbers.append(input->inputNumber());
    return lowestFree(numbers, getTypeMaxInputNumber(type));
}

// The new input is neither connected nor in a pool yet; the caller does both. Setting the type and
// number before connecting keeps the change handlers out of it. The panel is the parent at first,
// but inputRow and the handlers expect a Slave there once the input is in use.
VirtualInput *BridgePanel::createVirtualInputOfType(VirtualInput::DataType type)
{
    const int number = getFirstAvailableInputNumber(type);
    if (number == -1)
        return nullptr;
    auto *input = new VirtualInput(this);
    input->setDataType(type);
    input->setInputNumber(number);
    return input;
}

VirtualInput *BridgePanel::createVirtualInput()
{
    // One type stands for each pool, tried in this order, so a new input is a UINT16 until the
    // counters run out. Null comes back only when all pools are full, at 4 × 128 + 32 = 544
    // inputs.
    for (VirtualInput::DataType type : {VirtualInput::UINT16, VirtualInput::INT16, VirtualInput::FLOAT,
                                        VirtualInput::SINGLE_POINT, VirtualInput::DOUBLE_POINT}) {
        if (VirtualInput *input = createVirtualInputOfType(type))
            return input;
    }
    return nullptr;
}

int BridgePanel::getFirstAvailableSlaveNumber() const
{
    QVector<int> numbers;
    numbers.reserve(m_slaves.size());
    for (const Slave *slave : m_slaves)
        numbers.append(slave->slaveNumber());
    // The slave list is in order of adding, not of number, and lowestFree needs ascending numbers.
    // Slaves 3, 1, 2 would otherwise end the walk at the 3 and give 1, which is taken.
    std::sort(numbers.begin(), numbers.end());
    return lowestFree(numbers, maxSlaves);
}

void BridgePanel::showMessage(const QString &text)
{
    QMessageBox::information(this, tr("Gateway configuration"), text, QMessageBox::Ok);
}

void BridgePanel::connectInput(VirtualInput *input)
{
    connect(input, &VirtualInput::descriptionChanged, this, &BridgePanel::virtualInputDescriptionChanged);
    connect(input, &VirtualInput::dataTypeChanged, this, &BridgePanel::virtualInputTypeChanged);
    connect(input, &VirtualInput::inputNumberChanged, this, &BridgePanel::virtualInputNumberChanged);
}

// Called before the panel itself writes to a slave or fills the editor from it, so that the number
// check does not run on the panel's own change. Only this one connection is cut; other listeners
// still hear the slave.
void BridgePanel::suspendSlave(Slave *slave)
{
    disconnect(slave, &Slave::slaveNumberChanged, this, &BridgePanel::slaveNumberChanged);
}

// Must be paired with suspendSlave: connecting twice would run the handler twice for each change.
void BridgePanel::resumeSlave(Slave *slave)
{
    connect(slave, &Slave::slaveNumberChanged, this, &BridgePanel::slaveNumberChanged);
}

// The description stays connected, since its handler only refreshes the tree row and never writes
// to the input.
void BridgePanel::suspendInput(VirtualInput *input)
{
    disconnect(input, &VirtualInput::dataTypeChanged, this, &BridgePanel::virtualInputTypeChanged);
    disconnect(input, &VirtualInput::inputNumberChanged, this, &BridgePanel::virtualInputNumberChanged);
}

void BridgePanel::resumeInput(VirtualInput *input)
{
    connect(input, &VirtualInput::inputNumberChanged, this, &BridgePanel::virtualInputNumberChanged);
    connect(input, &VirtualInput::dataTypeChanged, this, &BridgePanel::virtualInputTypeChanged);
}

void BridgePanel::insertIntoPool(VirtualInput *input)
{
    QVector<VirtualInput *> *pool = getInputVector(input->dataType());
    if (pool)
        pool->insert(upperBound(*pool, input->inputNumber()), input);
}

// The type is passed separately because after a type change the input already names its new pool
// while it still sits in the old one. The search is by pointer, so it works whatever number the
// input has now.
void BridgePanel::removeFromPool(VirtualInput *input, VirtualInput::DataType type)
{
    QVector<VirtualInput *> *pool = getInputVector(type);
    if (pool)
        pool->removeOne(input);
}

// Walks the run of equal numbers from its first entry, so the pool must be sorted when this is
// called. The input in except does not count as a clash with itself; null is passed for an input
// that is not in the pool yet.
bool BridgePanel::isNumberTaken(VirtualInput::DataType type, int number, VirtualInput *except)
{
    const QVector<VirtualInput *> *pool = getInputVector(type);
    if (!pool)
        return false;
    for (int i = lowerBound(*pool, number); i < pool->size() && pool->at(i)->inputNumber() == number; ++i) {
        if (pool->at(i) != except)
            return true;
    }
    return false;
}

// Gives -1 for a null slave or one that is not in the list.
int BridgePanel::slaveRow(Slave *slave) const
{
    return m_slaves.indexOf(slave);
}

// The slave is found through the input's parent, so the answer is -1 for an input whose parent is
// still the panel.
int BridgePanel::inputRow(VirtualInput *input) const
{
    auto *slave = qobject_cast<Slave *>(input->parent());
    return slave ? slave->virtualInputs().indexOf(input) : -1;
}

void BridgePanel::reserveEditorRoom()
{
    // The input editor grows with what its input shows (bit pictures, the conversion panel); the
    // editor area keeps room for the tallest, so that choosing a row never resizes the window.
    m_editorStack.ensurePolished();
    m_editorStack.setMinimumHeight(qMax(m_slaveEditor.sizeHint().height(), m_virtualInputEditor.tallestHeight()));
}

void BridgePanel::showEvent(QShowEvent *event)
{
    // The host's style sheet may have changed the fonts since construction.
    reserveEditorRoom();
    // Applies the new minimum height at once, so that the window already has its final size when
    // it appears.
    layout()->activate();
    QDialog::showEvent(event);
}

void BridgePanel::slaveTreeLeftClicked(int slave_index, int virtual_input_index)
{
    // Hidden first, so that an index out of range leaves no editor showing a row that is not the
    // chosen one.
    m_editorStack.hide();
    if (slave_index < 0 || slave_index >= m_slaves.size())
        return;
    Slave *slave = m_slaves.at(slave_index);
    // The tree reports -1 as the input index when the row is a slave's own.
    if (virtual_input_index == -1) {
        // The editor is filled with the number handler disconnected, so a value written back while
        // filling is not taken for an edit by the user.
        suspendSlave(slave);
        m_slaveEditor.setSlave(slave);
        resumeSlave(slave);
        m_editorStack.setCurrentWidget(&m_slaveEditor);
    } else {
        const QVector<VirtualInput *> inputs = slave->virtualInputs();
        if (virtual_input_index < 0 || virtual_input_index >= inputs.size())
            return;
        VirtualInput *input = inputs.at(virtual_input_index);
        suspendInput(input);
        m_virtualInputEditor.setVirtualInput(input);
        resumeInput(input);
        m_editorStack.setCurrentWidget(&m_virtualInputEditor);
    }
    m_editorStack.show();
}

void BridgePanel::slaveAddClicked()
{
    if (m_slaves.size() >= maxSlaves) {
        showMessage(tr("Maximum slaves reached (%1)").arg(maxSlaves));
        return;
    }
    auto *slave = new Slave(this);
    // Set before the connection is made and before the slave joins the list, so the new slave
    // neither runs the duplicate check nor counts among the numbers in use.
    slave->setSlaveNumber(getFirstAvailableSlaveNumber());
    connect(slave, &Slave::slaveNumberChanged, this, &BridgePanel::slaveNumberChanged);
    // The list comes before the tree: the tree selects a row it gains, and the click handler then
    // looks the slave up in the list by its index.
    m_slaves.append(slave);
    m_slaveTree.appendSlave(slave);
}

void BridgePanel::virtualInputAddClicked(int slave_index)
{
    if (slave_index < 0 || slave_index >= m_slaves.size())
        return;
    VirtualInput *input = createVirtualInput();
    if (!input) {
        showMessage(tr("Maximum inputs reached\n(32 double bits, 128 other types)"));
        return;
    }
    connectInput(input);
    // The slave must hold the input before the tree gains its row, because selecting that row
    // looks the input up in the slave's list.
    m_slaves.at(slave_index)->addVirtualInput(input);
    m_slaveTree.appendVirtualInput(slave_index, input);
    insertIntoPool(input);
}

// The slave already carries the new number here, and the signal brings the old one. If slave 3 is
// changed to 5 while another slave is 5, it goes back to 3 and the editor is filled again;
// otherwise only the tree row needs a refresh.
void BridgePanel::slaveNumberChanged(int old_slave_number)
{
    auto *slave = qobject_cast<Slave *>(sender());
    if (!slave)
        return;
    suspendSlave(slave);
    // Kept in a variable because the slave's own number may be put back before the message names
    // the refused one.
    const int wanted = slave->slaveNumber();
    bool taken = false;
    for (Slave *other : qAsConst(m_slaves)) {
        if (other != slave && other->slaveNumber() == wanted) {
            taken = true;
            break;
        }
    }
    if (taken) {
        slave->setSlaveNumber(old_slave_number);
        m_slaveEditor.setSlave(slave);
        showMessage(tr("Slave %1 already exists").arg(wanted));
    } else {
        m_slaveTree.changeSlave(slaveRow(slave), slave);
    }
    resumeSlave(slave);
}

void BridgePanel::virtualInputNumberChanged(int old_input_number)
{
    auto *input = qobject_cast<VirtualInput *>(sender());
    if (!input)
        return;
    suspendInput(input);
    const int wanted = input->inputNumber();
    // The pool is still sorted by the old number. With inputs 1, 2, 3 and the 1 changed to 9, the
    // pool would read 9, 2, 3 and the binary search in isNumberTaken could miss a clash. Putting
    // the old number back restores the order before the search.
    input->setInputNumber(old_input_number);
    if (isNumberTaken(input->dataType(), wanted, input)) {
        m_virtualInputEditor.setVirtualInput(input);
        showMessage(tr("%1 %2 already exists").arg(tr(poolWord(poolOf(input->dataType())))).arg(wanted));
    } else {
        // Taken out, renumbered and inserted again, in that order, so that the pool never holds an
        // input at a place that does not fit its number.
        removeFromPool(input, input->dataType());
        input->setInputNumber(wanted);
        insertIntoPool(input);
        auto *slave = qobject_cast<Slave *>(input->parent());
        m_slaveTree.changeVirtualInput(slaveRow(slave), inputRow(input), input);
    }
    resumeInput(input);
}

// A change within one pool, such as UINT16 to UINT32, keeps the number and only refreshes the row.
// A change to another pool takes the lowest free number there: an INT16 numbered 5 that becomes a
// FLOAT gets 3 if the measurements hold 1 and 2.
void BridgePanel::virtualInputTypeChanged(VirtualInput::DataType old_data_type)
{
    auto *input = qobject_cast<VirtualInput *>(sender());
    if (!input)
        return;
    auto *slave = qobject_cast<Slave *>(input->parent());
    const int sRow = slaveRow(slave);
    const int iRow = inputRow(input);
    m_slaveTree.changeVirtualInput(sRow, iRow, input);
    const VirtualInput::DataType newType = input->dataType();
    if (poolOf(old_data_type) == poolOf(newType))
        return;

    suspendInput(input);
    const int number = getFirstAvailableInputNumber(newType);
    if (number == -1) {
        // The input was never taken out of its old pool, so putting the type back is enough to
        // undo the change.
        input->setDataType(old_data_type);
        m_slaveTree.changeVirtualInput(sRow, iRow, input);
        m_virtualInputEditor.setVirtualInput(input);
        showMessage(tr("Maximum inputs reached\n(32 double bits, 128 other types)"));
    } else {
        // The old type has to be given, as the input already reports the new one. The number is
        // set before insertIntoPool, which sorts by it.
        removeFromPool(input, old_data_type);
        input->setInputNumber(number);
        m_slaveTree.changeVirtualInput(sRow, iRow, input);
        insertIntoPool(input);
        m_virtualInputEditor.setVirtualInput(input);
    }
    resumeInput(input);
}

void BridgePanel::virtualInputDescriptionChanged()
{
    auto *input = qobject_cast<VirtualInput *>(sender());
    if (!input)
        return;
    auto *slave = qobject_cast<Slave *>(input->parent());
    m_slaveTree.changeVirtualInput(slaveRow(slave), inputRow(input), input);
}

void BridgePanel::virtualInputDeleted(int slave_index, int virtual_input_index)
{
    if (slave_index < 0 || slave_index >= m_slaves.size())
        return;
    Slave *slave = m_slaves.at(slave_index);
    const QVector<VirtualInput *> inputs = slave->virtualInputs();
    if (virtual_input_index < 0 || virtual_input_index >= inputs.size())
        return;
    VirtualInput *input = inputs.at(virtual_input_index);
    // The editor must not stay on an input that is about to go, whatever row is selected.
    if (m_editorStack.currentWidget() == &m_virtualInputEditor && m_virtualInputEditor.virtualInput() == input)
        m_editorStack.hide();
    // Has to come before the delete: the type is read from the input, and the pool would otherwise
    // keep a pointer to a deleted object.
    removeFromPool(input, input->dataType());
    delete input;
    slave->removeVirtualInput(virtual_input_index);
}

void BridgePanel::slaveDeleted(int slave_index)
{
    if (slave_index < 0 || slave_index >= m_slaves.size())
        return;
    Slave *slave = m_slaves.at(slave_index);
    if (m_editorStack.currentWidget() == &m_slaveEditor && m_slaveEditor.slave() == slave)
        m_editorStack.hide();
    // Index 0 each time, as the list shrinks with every call. This must run while the slave is
    // still in m_slaves at this index, because virtualInputDeleted finds it there; it also clears
    // the inputs out of the pools.
    while (!slave->virtualInputs().isEmpty())
        virtualInputDeleted(slave_index, 0);
    delete slave;
    m_slaves.remove(slave_index);
}

void BridgePanel::slaveTreeRightClicked(const QModelIndex &index)
{
    // An index with a parent is an input row, and only slaves can be duplicated.
    if (index.parent().isValid())
        return;
    QMenu menu(this);
    menu.setWindowFlag(Qt::NoDropShadowWindowHint);
    QAction *duplicate = menu.addAction(tr("Duplicate"));
    // The row number is copied for the action instead of the index. duplicateSlave checks its
    // range again, so a click outside the rows, which gives -1, does nothing.
    const int row = index.row();
    connect(duplicate, &QAction::triggered, this, [this, row] { duplicateSlave(row); });
    menu.exec(QCursor::pos());
}

// Copies the slave and its inputs by writing them as CSV lines and reading these back. Slave and
// inputs get new free numbers, since the originals keep theirs. Nothing reaches the slave list or
// the tree until all inputs are copied; before that, a failure drops the whole copy.
void BridgePanel::duplicateSlave(int slave_index)
{
    if (slave_index < 0 || slave_index >= m_slaves.size())
        return;
    if (m_slaves.size() >= maxSlaves) {
        showMessage(tr("Maximum slaves reached (%1)").arg(maxSlaves));
        return;
    }
    Slave *source = m_slaves.at(slave_index);
    std::unique_ptr<Slave> copy;
    try {
        copy.reset(Slave::fromCsvLine(source->toCsvLine()));
    } catch (const std::invalid_argument &error) {
        showMessage(QString::fromStdString(error.what()));
        return;
    }
    copy->setParent(this);
    copy->setSlaveNumber(getFirstAvailableSlaveNumber());

    QVector<VirtualInput *> copies;
    // Takes the finished copies out of the pools before the slave copy is destroyed, since the
    // pools would otherwise point at deleted inputs. The input being worked on when a failure
    // occurs is not in a pool yet.
    const auto undo = [this, &copies] {
        for (VirtualInput *input : qAsConst(copies))
            removeFromPool(input, input->dataType());
    };
    const QVector<VirtualInput *> inputs = source->virtualInputs();
    for (VirtualInput *sourceInput : inputs) {
        std::unique_ptr<VirtualInput> inputCopy;
        try {
            inputCopy.reset(VirtualInput::fromCsvLine(sourceInput->toCsvLines().first()));
        } catch (const std::invalid_argument &error) {
            undo();
            showMessage(QString::fromStdString(error.what()));
            return;
        }
        const int number = getFirstAvailableInputNumber(inputCopy->dataType());
        if (number == -1) {
            undo();
            showMessage(tr("Maximum inputs reached\n(32 double bits, 128 other types)"));
            return; // the slave copy takes the input copies made so far with it
        }
        inputCopy->setInputNumber(number);
        connectInput(inputCopy.get());
        // Inserted before the next round, so that the next input of the same pool gets a different
        // number.
        insertIntoPool(inputCopy.get());
        copies.append(inputCopy.get());
        copy->addVirtualInput(inputCopy.release());
    }

    // From here on the panel, set as parent above, owns the slave.
    Slave *slave = copy.release();
    connect(slave, &Slave::slaveNumberChanged, this, &BridgePanel::slaveNumberChanged);
    m_slaves.append(slave);
    m_slaveTree.appendSlave(slave);
}

QString BridgePanel::configurationText() const
{
    QStringList texts;
    texts.reserve(m_slaves.size());
    for (const Slave *slave : m_slaves)
        texts.append(slave->toCsvText());
    return texts.join(QLatin1Char('\n'));
}

void BridgePanel::saveKxsActionHandler()
{
    emit saveToKxs(configurationText());
}

// Compares texts instead of keeping a flag, so an edit that is taken back counts as saved again.
// Opening or saving a CSV file does not touch the stored text, so a configuration read from a file
// counts as unsaved for the package unless it is the same.
bool BridgePanel::hasUnsavedPackageWork() const
{
    return configurationText() != m_packageText;
}

QString BridgePanel::packageEditorName() const
{
    return tr("Modbus Gateway");
}

bool BridgePanel::takeInPackageWork()
{
    // The host stores the text and marks it saved; a write it could not make (and has told) leaves it unsaved.
    saveKxsActionHandler();
    // Relies on the host having handled the signal before emit returns, as a direct connection
    // does. With a queued one this comparison would come too early.
    return !hasUnsavedPackageWork();
}

void BridgePanel::markPackageWorkSaved()
{
    m_packageText = configurationText();
}

void BridgePanel::sendActionHandler()
{
    emit sendToRelay(configurationText());
}

void BridgePanel::keyPressEvent(QKeyEvent *event)
{
    // No key closes the panel or presses a default button.
    event->accept();
}

void BridgePanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(tr("Gateway configuration"));
    QWidget::changeEvent(event);
}

// ---- Files ----

void BridgePanel::setCurrentConfigFile(const QString &path)
{
    // Only notes the path. This is the file that opening and saving act on, while m_configSource
    // is the one the shown configuration was last read from or written to.
    m_currentConfigFile = path;
}

// The pools hold plain pointers to inputs that go with their slaves, so they are emptied together
// with the list. The empty package text matches the text of no slaves, so a cleared panel has no
// unsaved work.
void BridgePanel::clear()
{
    m_editorStack.hide();
    m_slaveTree.clear();
    qDeleteAll(m_slaves);
    m_slaves.clear();
    m_counterPool.clear();
    m_integerPool.clear();
    m_measurementPool.clear();
    m_singleBitPool.clear();
    m_doubleBitPool.clear();
    m_configSource.clear();
    m_packageText.clear();
}

// Does not check for a repeated number; parseLine does that before it hands the slave over.
void BridgePanel::takeInSlave(Slave *slave)
{
    slave->setParent(this);
    connect(slave, &Slave::slaveNumberChanged, this, &BridgePanel::slaveNumberChanged);
    m_slaves.append(slave);
    m_slaveTree.appendSlave(slave);
}

// Takes in one line, or throws std::invalid_argument with the reason, which openConfigFile shows
// beside the line number. A record is held by a unique_ptr until its checks have passed, so a
// refused one is freed. lastInput carries the latest input from call to call, for the description
// line that follows it.
void BridgePanel::parseLine(const QString &line, VirtualInput **lastInput)
{
    if (line.startsWith(QLatin1String("SLAVE"))) {
        std::unique_ptr<Slave> slave(Slave::fromCsvLine(line));
        for (const Slave *other : qAsConst(m_slaves)) {
            if (other->slaveNumber() == slave->slaveNumber())
                throw std::invalid_argument(
                    QStringLiteral("Slave %1 already exists").arg(slave->slaveNumber()).toStdString());
        }
        takeInSlave(slave.release());
    } else if (line.startsWith(QLatin1String("INPUT"))) {
        if (m_slaves.isEmpty())
            throw std::invalid_argument("Imported value before the first slave");
        std::unique_ptr<VirtualInput> input(VirtualInput::fromCsvLine(line));
        // No exception is passed, because the new input is not in a pool yet. The pools span all
        // slaves, so the same number under an earlier slave is refused too.
        if (isNumberTaken(input->dataType(), input->inputNumber(), nullptr))
            throw std::invalid_argument(QStringLiteral("%1 %2 already exists")
                                            .arg(QLatin1String(poolWord(poolOf(input->dataType()))))
                                            .arg(input->inputNumber())
                                            .toStdString());
        VirtualInput *taken = input.release();
        *lastInput = taken;
        // An input line belongs to the nearest slave line above it.
        Slave *slave = m_slaves.last();
        connectInput(taken);
        slave->addVirtualInput(taken);
        m_slaveTree.appendVirtualInput(m_slaves.size() - 1, taken);
        insertIntoPool(taken);
    } else if (line.startsWith(QLatin1String("DESCRIPTION"))) {
        // The text may itself hold commas: "DESCRIPTION,pump,left" is split into three parts,
        // loses the first and is joined again to "pump,left".
        QStringList parts = line.split(QLatin1Char(','));
        parts.removeFirst();
        if (*lastInput)
            (*lastInput)->setDescription(parts.join(QLatin1Char(',')));
    } else if (line.startsWith(QLatin1String("MESSAGE"))) {
        // Read requests are computed anew from the inputs on every write.
    } else {
        throw std::invalid_argument("Unrecognized line");
    }
}

bool BridgePanel::openConfigFile()
{
    // The shown configuration is only replaced by a file that reads through to its end; until then save,
    // save to the settings file and send keep working on it.
    struct Saved {
        // Only pointers are kept. The old slaves and inputs live on with their connections while
        // the file is read, and are deleted once it has been read to its end.
        QVector<Slave *> slaves;
        QVector<VirtualInput *> pools[5];
    } saved;
    saved.slaves = m_slaves;
    saved.pools[0] = m_counterPool;
    saved.pools[1] = m_integerPool;
    saved.pools[2] = m_measurementPool;
    saved.pools[3] = m_singleBitPool;
    saved.pools[4] = m_doubleBitPool;
    // The order must match the indexes used for the saved pools above, since restore copies them
    // back by position.
    QVector<VirtualInput *> *const pools[5] = {&m_counterPool, &m_integerPool, &m_measurementPool, &m_singleBitPool,
                                               &m_doubleBitPool};

    m_editorStack.hide();
    m_slaveTree.clear();
    m_slaves.clear();
    for (QVector<VirtualInput *> *pool : pools)
        pool->clear();
    // The tree selects each row it gains; while a file is read (or the old configuration put back) that would fill
    // the editor for every input in turn, and the editor ends hidden anyway.
    const QSignalBlocker quietTree(&m_slaveTree);

    // Deletes the slaves read so far, then puts the old list and pools back and fills the tree
    // from them. The deletion must come first, while m_slaves still holds the new slaves.
    // Overwriting the pools drops their pointers to the new inputs.
    const auto restore = [&] {
        m_slaveTree.clear();
        qDeleteAll(m_slaves);
        m_slaves = saved.slaves;
        for (int i = 0; i < 5; ++i)
            *pools[i] = saved.pools[i];
        for (Slave *slave : qAsConst(m_slaves))
            m_slaveTree.appendSlave(slave);
        m_editorStack.hide();
        m_slaveTree.view()->clearSelection();
    };

    QFile file(m_currentConfigFile);
    const QString path = QFileInfo(file).absoluteFilePath();
    if (!file.open(QIODevice::ReadOnly)) {
        restore();
        QMessageBox::warning(this, tr("Gateway configuration"),
                             tr("Error handling %1\n\n%2 ").arg(path, file.errorString()), QMessageBox::Ok);
        return false;
    }

    VirtualInput *lastInput = nullptr;
    int lineNumber = 0;
    while (!file.atEnd()) {
        // Counted before blank and comment lines are skipped, so the number in the message matches
        // the line in a text editor.
        ++lineNumber;
        QByteArray bytes = file.readLine();
        const int zero = bytes.indexOf('\0');
        // The rest of a line from a zero byte on is ignored.
        if (zero >= 0)
            bytes.truncate(zero);
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        try {
            parseLine(line, &lastInput);
        } catch (const std::invalid_argument &error) {
            file.close();
            restore();
            // Keep the broken file out of reach of Save: it belongs to no shown configuration.
            m_currentConfigFile = m_configSource;
            QMessageBox::warning(
                this, tr("Gateway configuration"),
                tr("Error handling %1\n\nAt line %2\n%3 ")
                    .arg(path, QString::number(lineNumber), QString::fromStdString(error.what())),
                QMessageBox::Ok);
            return false;
        }
    }
    file.close();
    // The old configuration is given up only now that no line can be refused any more.
    qDeleteAll(saved.slaves);
    m_configSource = m_currentConfigFile;
    m_editorStack.hide();
    // Reading selected each new row in turn; with the editor hidden no row is the chosen one.
    m_slaveTree.view()->clearSelection();
    return true;
}

// Leaves the path untouched and returns false when the dialog is cancelled.
bool BridgePanel::chooseFile(bool save, QString *path)
{
    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setSidebarUrls(
        {QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)),
         QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))});
    // Added to a name typed without a suffix: "station" becomes "station.csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!save)
        dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Comma Separated Values (*.csv)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    *path = dialog.selectedFiles().first();
    return true;
}

void BridgePanel::openFileActionHandler()
{
    QString path;
    if (!chooseFile(false, &path))
        return;
    // Set before reading, because openConfigFile takes its path from here. If a line is refused,
    // it falls back to m_configSource.
    m_currentConfigFile = path;
    if (!path.isEmpty())
        openConfigFile();
}

// Records the path as the configuration's source only after the write has succeeded. Which file
// Save uses next is left to the caller.
bool BridgePanel::writeConfigFile(const QString &path)
{
    QString error;
    if (!CheckedSave::write(path, configurationText().toUtf8(), &error)) {
        QMessageBox::warning(this, tr("Gateway configuration"),
            tr("Could not save %1\n\n%2").arg(QFileInfo(path).absoluteFilePath(), error), QMessageBox::Ok);
        return false;
    }
    m_configSource = path;
    emit setStatusText(tr("Gateway configuration file saved."));
    return true;
}

void BridgePanel::saveActionHandler()
{
    // A configuration that has no file yet is sent through the file dialog.
    if (m_currentConfigFile.isEmpty()) {
        saveAsActionHandler();
        return;
    }
    writeConfigFile(m_currentConfigFile);
}

void BridgePanel::saveAsActionHandler()
{
    QString path;
    if (!chooseFile(true, &path) || path.isEmpty())
        return;
    // Changed only after a successful write, so a failed save under a new name leaves Save on the
    // former file.
    if (writeConfigFile(path))
        m_currentConfigFile = path;
}

} // namespace gateway
