/*
 * Drives the gateway panel through its own slots, its tree and its toolbar, then compares tree
 * labels, number pools, editors and configuration text with what each step should leave. Slaves
 * and inputs are addressed by row, and their order in the panel matches the rows of the tree.
 * Message boxes are read from a catcher that init() replaces before each test, so the texts a test
 * sees are its own. Files written by the tests go to one temporary folder that lasts for the whole
 * run, which is why the tests use different file names.
 */
#include "testpaths.h"
#include "fulldisk.h"
#include "messageboxcatcher.h"

#include "bridgepanel/panel/bridgepanel.h"
#include "bridgepanel/records/slave.h"
#include "bridgepanel/records/virtualinput.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using gateway::BridgePanel;
using gateway::Slave;
using gateway::VirtualInput;

class tst_BridgePanel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one; it is
    // not a test itself.
    void init();
    void newPanel();
    void sizeKeptWhenRowsChosen();
    void slaveNumbers();
    void slaveLimit();
    void renumberSlave();
    void inputNumbersAcrossSlaves();
    void poolOverflowToNextType();
    void renumberInput();
    void typeChanges();
    void fullDoubleBitPool();
    void duplicate();
    void duplicateRollsBack();
    void deleteSlaveFreesNumbers();
    void editorNeverOnDeletedObject();
    void textSignals();
    void keys();
    void openFixture();
    void openCrlf();
    void openQuirks();
    void openBad_data();
    void openBad();
    void badReadKeepsLastGood();
    void saveFile();
    void saveFailureReported();
    void saveOnFullDiskKeepsOldFile();

private:
    QString dataFile(const QString &name) const
    {
        return kxTestData("/gateway/") + name;
    }
    // Writes content to a file in the shared temporary folder, replacing one of the same name, and
    // returns its path, or an empty string if the file can't be opened. The local QFile closes on
    // return, so the bytes are on disk before the panel reads them.
    QString writeTemp(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(content);
        return path;
    }
    // Collects the column 1 texts of one level of the tree: the slaves when slaveRow is negative,
    // otherwise the inputs below that slave. Each level ends in a row without text that belongs to
    // no object, so a panel with two slaves gives three texts.
    static QStringList treeTexts(BridgePanel &panel, int slaveRow = -1)
    {
        QStandardItemModel *model = panel.slaveTree()->model();
        const QModelIndex parent = slaveRow < 0 ? QModelIndex() : model->index(slaveRow, 0);
        QStringList texts;
        for (int row = 0; row < model->rowCount(parent); ++row)
            texts << model->index(row, 1, parent).data().toString();
        return texts;
    }

    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;
    // Owned by hand: init() deletes the old catcher before it makes the next.
    MessageBoxCatcher *m_boxes = nullptr;
};

void tst_BridgePanel::init()
{
    // The old catcher goes first, so that two are never alive together. On the first call the
    // pointer is null and delete does nothing.
    delete m_boxes;
    m_boxes = new MessageBoxCatcher;
}

void tst_BridgePanel::newPanel()
{
    BridgePanel panel;
    QCOMPARE(panel.windowTitle(), QStringLiteral("Gateway configuration"));
    QVERIFY(!(panel.windowFlags() & Qt::WindowContextHelpButtonHint));
    // The panel isn't shown here, so isVisible() would be false for any child. isHidden() tells
    // whether the stack itself was hidden.
    QVERIFY(panel.editorStack()->isHidden());
    QCOMPARE(treeTexts(panel), QStringList{QString()});
    QVERIFY(panel.configurationText().isEmpty());
}

// Whichever editor a chosen row shows, and whatever it shows for its object, the window keeps its size.
void tst_BridgePanel::sizeKeptWhenRowsChosen()
{
    BridgePanel panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // A changed layout resizes its window only once the posted layout requests are handled.
    // Without these two calls size() would still give the old value and the comparisons below
    // would prove nothing.
    const auto settledSize = [&panel] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return panel.size();
    };
    const QSize size = settledSize();
    panel.slaveAddClicked();
    QCOMPARE(settledSize(), size);
    panel.virtualInputAddClicked(0);
    QCOMPARE(panel.editorStack()->currentWidget(), panel.virtualInputEditor());
    QCOMPARE(settledSize(), size);
    // The arguments are the slave's row and the input's row within it. (0, -1) is the first slave
    // itself, (0, 0) its first input, and (-1, -1) no object.
    panel.slaveTreeLeftClicked(0, -1);
    QCOMPARE(panel.editorStack()->currentWidget(), panel.slaveEditor());
    QCOMPARE(settledSize(), size);
    // A TCP slave shows its address instead of the serial settings; a converted measurement shows its
    // conversion, a bit of two registers both bit pictures.
    panel.slaves().at(0)->setType(Slave::TCP);
    // Clicking the row again makes the editor show the slave with its new type before the size is
    // taken.
    panel.slaveTreeLeftClicked(0, -1);
    QCOMPARE(settledSize(), size);
    for (VirtualInput::DataType type : {VirtualInput::FLOAT_CONV_4, VirtualInput::SINGLE_POINT_2}) {
        panel.slaves().at(0)->virtualInputs().at(0)->setDataType(type);
        panel.slaveTreeLeftClicked(0, 0);
        QCOMPARE(settledSize(), size);
    }
    panel.slaveTreeLeftClicked(-1, -1);
    QCOMPARE(settledSize(), size);
}

// A new slave takes the lowest free number but goes to the end of the list. After slave 2 of 1, 2,
// 3 is deleted, the next one is again 2 and the order becomes 1, 3, 2, which leaves 4 as the next
// free number.
void tst_BridgePanel::slaveNumbers()
{
    BridgePanel panel;
    panel.show();
    panel.slaveAddClicked();
    panel.slaveAddClicked();
    panel.slaveAddClicked();
    QCOMPARE(treeTexts(panel), (QStringList{"Slave 1", "Slave 2", "Slave 3", ""}));
    QVERIFY(panel.editorStack()->isVisible());
    QCOMPARE(panel.editorStack()->currentWidget(), panel.slaveEditor());
    // The newest slave, at index 2, is the one the editor shows after an add.
    QCOMPARE(panel.slaveEditor()->slave(), panel.slaves().at(2));

    panel.slaveTree()->deleteClicked(panel.slaveTree()->model()->index(1, 0));
    QCOMPARE(panel.slaves().size(), 2);
    panel.slaveAddClicked();
    QCOMPARE(treeTexts(panel), (QStringList{"Slave 1", "Slave 3", "Slave 2", ""}));
    QCOMPARE(panel.getFirstAvailableSlaveNumber(), 4);
    QVERIFY(m_boxes->texts.isEmpty());
}

void tst_BridgePanel::slaveLimit()
{
    BridgePanel panel;
    for (int i = 0; i < 32; ++i)
        panel.slaveAddClicked();
    // -1 means that all 32 numbers are taken.
    QCOMPARE(panel.getFirstAvailableSlaveNumber(), -1);
    // Adding and duplicating both meet the limit: each shows its own box and leaves the list at
    // 32.
    panel.slaveAddClicked();
    panel.duplicateSlave(0);
    QCOMPARE(panel.slaves().size(), 32);
    QCOMPARE(m_boxes->texts, (QStringList{"Maximum slaves reached (32)", "Maximum slaves reached (32)"}));
    QCOMPARE(m_boxes->titles.first(), QStringLiteral("Gateway configuration"));
}

void tst_BridgePanel::renumberSlave()
{
    BridgePanel panel;
    panel.slaveAddClicked();
    panel.slaveAddClicked();
    panel.slaveAddClicked();
    Slave *third = panel.slaves().at(2);
    // The number is changed on the slave, not through the panel, so the panel has to notice the
    // clash and put the old number back in both object and tree.
    third->setSlaveNumber(1);
    QCOMPARE(m_boxes->texts, QStringList{"Slave 1 already exists"});
    QCOMPARE(third->slaveNumber(), 3);
    QCOMPARE(treeTexts(panel).at(2), QStringLiteral("Slave 3"));

    m_boxes->reset();
    third->setSlaveNumber(9);
    QVERIFY(m_boxes->texts.isEmpty());
    QCOMPARE(treeTexts(panel).at(2), QStringLiteral("Slave 9"));
    // The slaves are now 1, 2 and 9, so the gap at 3 comes before 10.
    QCOMPARE(panel.getFirstAvailableSlaveNumber(), 3);
}

// Input numbers are unique over the whole panel, not per slave: the first input of the second
// slave is Counter 2 because the first slave holds Counter 1.
void tst_BridgePanel::inputNumbersAcrossSlaves()
{
    BridgePanel panel;
    panel.slaveAddClicked();
    panel.slaveAddClicked();
    panel.virtualInputAddClicked(0);
    panel.virtualInputAddClicked(1);
    QCOMPARE(treeTexts(panel, 0), (QStringList{"Counter 1", ""}));
    QCOMPARE(treeTexts(panel, 1), (QStringList{"Counter 2", ""}));
    QCOMPARE(panel.editorStack()->currentWidget(), panel.virtualInputEditor());
    QCOMPARE(panel.virtualInputEditor()->virtualInput(), panel.slaves().at(1)->virtualInputs().at(0));
    // New inputs are UINT16, yet they are found under UINT32 too, since both counter types share
    // one pool.
    QCOMPARE(panel.getInputVector(VirtualInput::UINT32)->size(), 2);
}

// A new input goes to the first pool with room, in the order counters, integers, measurements,
// single bits, double bits. The first four hold 128 each and the last 32, so 4 * 128 + 32 = 544
// inputs fit and the next is refused.
void tst_BridgePanel::poolOverflowToNextType()
{
    BridgePanel panel;
    panel.slaveAddClicked();
    for (int i = 0; i < 128 * 4; ++i)
        panel.virtualInputAddClicked(0);
    QVector<VirtualInput *> inputs = panel.slaves().at(0)->virtualInputs();
    // Indexes 0 to 127 are counters, so index 128 is the first integer and its numbering starts
    // again at 1. Indexes 256 and 384 open the next two pools in the same way.
    QCOMPARE(inputs.at(128)->dataType(), VirtualInput::INT16);
    QCOMPARE(inputs.at(128)->inputNumber(), 1);
    QCOMPARE(inputs.at(256)->dataType(), VirtualInput::FLOAT);
    QCOMPARE(inputs.at(384)->dataType(), VirtualInput::SINGLE_POINT);

    panel.virtualInputAddClicked(0);
    // The local vector is a copy and doesn't see inputs added later, so it has to be fetched
    // again.
    inputs = panel.slaves().at(0)->virtualInputs();
    QCOMPARE(inputs.last()->dataType(), VirtualInput::DOUBLE_POINT);
    QCOMPARE(inputs.last()->inputNumber(), 1);
    // One double bit exists already, so 31 more fill the pool of 32 without a message.
    for (int i = 0; i < 31; ++i)
        panel.virtualInputAddClicked(0);
    QVERIFY(m_boxes->texts.isEmpty());
    panel.virtualInputAddClicked(0);
    QCOMPARE(m_boxes->texts, QStringList{"Maximum inputs reached\n(32 double bits, 128 other types)"});
    QCOMPARE(panel.slaves().at(0)->virtualInputs().size(), 128 * 4 + 32);
}

void tst_BridgePanel::renumberInput()
{
    BridgePanel panel;
    panel.slaveAddClicked();
    for (int i = 0; i < 7; ++i)
        panel.virtualInputAddClicked(0);
    VirtualInput *fifth = panel.slaves().at(0)->virtualInputs().at(4);
    // Index 4 holds Counter 5, while Counter 7 belongs to the input at index 6, so the change is
    // refused and the number stays 5.
    fifth->setInputNumber(7);
    QCOMPARE(m_boxes->texts, QStringList{"Counter 7 already exists"});
    QCOMPARE(fifth->inputNumber(), 5);
    QCOMPARE(treeTexts(panel, 0).at(4), QStringLiteral("Counter 5"));

    // Integer 7 lives in another pool.
    m_boxes->reset();
    // The type change gives up Counter 7 and takes the lowest free integer, 1. Only then can the
    // fifth input become Counter 7, while this one becomes Integer 7 beside it.
    panel.slaves().at(0)->virtualInputs().at(6)->setDataType(VirtualInput::INT16);
    QCOMPARE(panel.slaves().at(0)->virtualInputs().at(6)->inputNumber(), 1);
    panel.slaves().at(0)->virtualInputs().at(6)->setInputNumber(7);
    fifth->setInputNumber(7);
    QVERIFY(m_boxes->texts.isEmpty());
    QCOMPARE(treeTexts(panel, 0).at(4), QStringLiteral("Counter 7"));
    QCOMPARE(treeTexts(panel, 0).at(6), QStringLiteral("Integer 7"));
    // Number 5 came free when the fifth input moved to 7; 6 is still in use.
    QCOMPARE(panel.getFirstAvailableInputNumber(VirtualInput::UINT16), 5);

    // The pool stays sorted: Counter 1, 2, 3, 4, 6, 7.
    QVector<int> numbers;
    for (VirtualInput *in : *panel.getInputVector(VirtualInput::UINT16))
        numbers << in->inputNumber();
    QCOMPARE(numbers, (QVector<int>{1, 2, 3, 4, 6, 7}));
}

// A type change inside a pool keeps the number, while a change to another pool gives the old
// number back and takes the lowest free one there. So Counter 4 stays 4 as UINT32 but becomes
// Integer 1 as INT32.
void tst_BridgePanel::typeChanges()
{
    BridgePanel panel;
    panel.slaveAddClicked();
    for (int i = 0; i < 4; ++i)
        panel.virtualInputAddClicked(0);
    VirtualInput *fourth = panel.slaves().at(0)->virtualInputs().at(3);
    fourth->setDataType(VirtualInput::UINT32);
    QCOMPARE(fourth->inputNumber(), 4);
    fourth->setDataType(VirtualInput::INT32);
    QCOMPARE(fourth->inputNumber(), 1);
    QCOMPARE(treeTexts(panel, 0).at(3), QStringLiteral("Integer 1"));
    QCOMPARE(panel.getFirstAvailableInputNumber(VirtualInput::UINT16), 4);
    // This moves the input to the measurements. The converted type in the next step belongs to the
    // same pool, so number 1 stays and only the label gains its suffix.
    fourth->setDataType(VirtualInput::FLOAT);
    fourth->setDataType(VirtualInput::FLOAT_CONV_2);
    QCOMPARE(fourth->inputNumber(), 1);
    QCOMPARE(treeTexts(panel, 0).at(3), QStringLiteral("Measurement 1 (converted)"));
    // INT32 was counted in the pool asked for here as INT16. It is empty again once the input has
    // left, so no stale pointer stays behind.
    QVERIFY(panel.getInputVector(VirtualInput::INT16)->isEmpty());
    QVERIFY(m_boxes->texts.isEmpty());
}

void tst_BridgePanel::fullDoubleBitPool()
{
    BridgePanel panel;
    panel.slaveAddClicked();
    // Each new input starts as a counter and is retyped at once, which frees Counter 1 for the
    // next round. After 32 rounds the double bits are full and the counters are empty.
    for (int i = 0; i < 32; ++i) {
        panel.virtualInputAddClicked(0);
        panel.slaves().at(0)->virtualInputs().last()->setDataType(VirtualInput::DOUBLE_POINT_2);
    }
    panel.virtualInputAddClicked(0);
    VirtualInput *counter = panel.slaves().at(0)->virtualInputs().last();
    QCOMPARE(counter->dataType(), VirtualInput::UINT16);
    QCOMPARE(counter->inputNumber(), 1);
    // There is no 33rd double bit, so the change is undone as a whole: type, number, label and
    // counter pool must all be as before.
    counter->setDataType(VirtualInput::DOUBLE_POINT);
    QCOMPARE(m_boxes->texts, QStringList{"Maximum inputs reached\n(32 double bits, 128 other types)"});
    QCOMPARE(counter->dataType(), VirtualInput::UINT16);
    QCOMPARE(counter->inputNumber(), 1);
    QCOMPARE(treeTexts(panel, 0).at(32), QStringLiteral("Counter 1"));
    QCOMPARE(panel.getInputVector(VirtualInput::UINT16)->size(), 1);
    // The inputs were made as DOUBLE_POINT_2 and are looked up as DOUBLE_POINT, the same pool.
    // None may have been given number 33 on the way.
    for (VirtualInput *in : *panel.getInputVector(VirtualInput::DOUBLE_POINT))
        QVERIFY(in->inputNumber() <= 32);
}

// A copy keeps the settings but gets new numbers and empty descriptions. The source holds Counter
// 1, Counter 2 and, after the retype, Integer 1, so the copy receives Counter 3, Counter 4 and
// Integer 2.
void tst_BridgePanel::duplicate()
{
    BridgePanel panel;
    panel.slaveAddClicked();
    panel.virtualInputAddClicked(0);
    panel.virtualInputAddClicked(0);
    panel.virtualInputAddClicked(0);
    QVector<VirtualInput *> source = panel.slaves().at(0)->virtualInputs();
    source.at(0)->setDescription(QStringLiteral("first"));
    source.at(0)->setStartAddress(40);
    source.at(2)->setDataType(VirtualInput::INT16);
    Slave *original = panel.slaves().at(0);
    original->setType(Slave::TCP);
    original->setIpAddress(QStringLiteral("10.1.2.3"));

    panel.duplicateSlave(0);
    QCOMPARE(panel.slaves().size(), 2);
    Slave *copy = panel.slaves().at(1);
    QCOMPARE(copy->slaveNumber(), 2);
    QCOMPARE(copy->ipAddress(), QStringLiteral("10.1.2.3"));
    QCOMPARE(treeTexts(panel, 1), (QStringList{"Counter 3", "Counter 4", "Integer 2", ""}));
    QVERIFY(copy->virtualInputs().at(0)->description().isEmpty());
    QCOMPARE(copy->virtualInputs().at(0)->startAddress(), 40);
    // The copied inputs must belong to the copied slave, as QObject children are destroyed with
    // their parent. Left with another parent they would outlive the copy or die too early.
    QCOMPARE(copy->virtualInputs().at(0)->parent(), copy);
    QCOMPARE(panel.slaveEditor()->slave(), copy);
    QVERIFY(m_boxes->texts.isEmpty());
}

// Duplicating is all or nothing. With 5 + 25 = 30 double bits in use only 2 are free, so a copy of
// the first slave, which needs 5, runs out partway and must leave no trace.
void tst_BridgePanel::duplicateRollsBack()
{
    BridgePanel panel;
    panel.slaveAddClicked();
    panel.slaveAddClicked();
    for (int i = 0; i < 5; ++i) {
        panel.virtualInputAddClicked(0);
        panel.slaves().at(0)->virtualInputs().last()->setDataType(VirtualInput::DOUBLE_POINT);
    }
    for (int i = 0; i < 25; ++i) {
        panel.virtualInputAddClicked(1);
        panel.slaves().at(1)->virtualInputs().last()->setDataType(VirtualInput::DOUBLE_POINT);
    }
    const QString before = panel.configurationText();
    panel.duplicateSlave(0);
    QCOMPARE(m_boxes->texts, QStringList{"Maximum inputs reached\n(32 double bits, 128 other types)"});
    QCOMPARE(panel.slaves().size(), 2);
    QCOMPARE(panel.configurationText(), before);
    QCOMPARE(panel.getInputVector(VirtualInput::DOUBLE_POINT)->size(), 30);
    // Numbers 31 and 32 could have been taken for the copy before it failed; 31 being free shows
    // that they were given back.
    QCOMPARE(panel.getFirstAvailableInputNumber(VirtualInput::DOUBLE_POINT), 31);
    // Counts the slaves the panel owns, so an abandoned copy missing from the list would still
    // show up. The search stays at direct children because the slave editor owns a placeholder
    // slave of its own.
    QCOMPARE(panel.findChildren<Slave *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
}

// The first slave holds Counter 1 and 2, the second Counter 3. Deleting the first must free its
// own number and both counters, so 1 is the next free number in each case and one counter is left.
void tst_BridgePanel::deleteSlaveFreesNumbers()
{
    BridgePanel panel;
    panel.show();
    panel.slaveAddClicked();
    panel.slaveAddClicked();
    panel.virtualInputAddClicked(0);
    panel.virtualInputAddClicked(0);
    panel.virtualInputAddClicked(1);
    QSignalSpy deleted(panel.slaveTree(), &gateway::SlaveTree::slaveDeleted);
    panel.slaveTree()->deleteClicked(panel.slaveTree()->model()->index(0, 0));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(panel.getFirstAvailableInputNumber(VirtualInput::UINT16), 1);
    QCOMPARE(panel.getInputVector(VirtualInput::UINT16)->size(), 1);
    QCOMPARE(treeTexts(panel), (QStringList{"Slave 2", ""}));
    QCOMPARE(panel.getFirstAvailableSlaveNumber(), 1);
}

void tst_BridgePanel::editorNeverOnDeletedObject()
{
    BridgePanel panel;
    panel.show();
    panel.slaveAddClicked();
    panel.slaveAddClicked();
    panel.virtualInputAddClicked(0);
    // Show the first slave's input, then select the other slave's row without telling the panel: the tree's
    // selection and the editor's object part ways, as after a click the panel ignored.
    panel.slaveTreeLeftClicked(0, 0);
    // A QPointer becomes null when its object is destroyed, so the test can see the deletion
    // without touching freed memory.
    QPointer<VirtualInput> shown = panel.virtualInputEditor()->virtualInput();
    QVERIFY(shown);
    panel.slaveTree()->view()->selectionModel()->clearSelection();
    panel.slaveTree()->deleteClicked(panel.slaveTree()->model()->index(0, 0));
    QVERIFY(!shown);
    QVERIFY(panel.editorStack()->isHidden());
    // The editor falls back to its own placeholder; edits go nowhere harmful.
    QVERIFY(panel.virtualInputEditor()->virtualInput());
    // The placeholder is a child of the editor, so deleting slaves can't take it away.
    QVERIFY(panel.virtualInputEditor()->virtualInput()->parent() == panel.virtualInputEditor());

    // The second slave has moved up to row 0. The same steps now run with the slave itself in the
    // editor instead of one of its inputs.
    panel.slaveTreeLeftClicked(0, -1);
    QPointer<Slave> slave = panel.slaveEditor()->slave();
    panel.slaveTree()->view()->selectionModel()->clearSelection();
    panel.slaveTree()->deleteClicked(panel.slaveTree()->model()->index(0, 0));
    QVERIFY(!slave);
    QVERIFY(panel.editorStack()->isHidden());
    QVERIFY(panel.slaveEditor()->slave()->parent() == panel.slaveEditor());
}

void tst_BridgePanel::textSignals()
{
    BridgePanel panel;
    QSignalSpy kxs(&panel, &BridgePanel::saveToKxs);
    QSignalSpy send(&panel, &BridgePanel::sendToRelay);
    // Both signals are sent even for an empty panel, with an empty text as their argument.
    panel.saveKxsActionHandler();
    panel.sendActionHandler();
    QCOMPARE(kxs.count(), 1);
    QVERIFY(kxs.at(0).at(0).toString().isEmpty());
    QVERIFY(send.at(0).at(0).toString().isEmpty());

    panel.slaveAddClicked();
    panel.virtualInputAddClicked(0);
    panel.slaveAddClicked();
    panel.toolBar()->saveKxsAction()->trigger();
    panel.toolBar()->sendAction()->trigger();
    QCOMPARE(kxs.count(), 2);
    QCOMPARE(kxs.at(1).at(0).toString(), send.at(1).at(0).toString());
    // Lines are joined by a newline with none at the end, and a slave without inputs is a single
    // line. The MESSAGE line is worked out from the inputs: one UINT16 at register 1 gives start 1
    // and length 1.
    QCOMPARE(kxs.at(1).at(0).toString(),
             QStringLiteral("SLAVE,1,RTU,/dev/ttyS1,9600-8-N-1,1,1000;1200\n"
                            "    MESSAGE,HOLDING_REG,1,1\n"
                            "    INPUT,UINT16,1,HOLDING_REG,1,NO_SWAP\n"
                            "    DESCRIPTION,\n"
                            "SLAVE,2,RTU,/dev/ttyS1,9600-8-N-1,1,1000;1200"));

    // The two switches cover only the actions that send the text out of the panel. Saving to a
    // file of its own must stay possible with both off.
    panel.setKxsActionsEnabled(false);
    panel.setNetworkActionsEnabled(false);
    QVERIFY(!panel.toolBar()->saveKxsAction()->isEnabled());
    QVERIFY(!panel.toolBar()->sendAction()->isEnabled());
    QVERIFY(panel.toolBar()->saveAction()->isEnabled());
}

// In a plain QDialog Escape closes the window and Return can press a default button. Here neither
// key may close the panel.
void tst_BridgePanel::keys()
{
    BridgePanel panel;
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTest::keyClick(&panel, Qt::Key_Escape);
    QTest::keyClick(&panel, Qt::Key_Return);
    QVERIFY(panel.isVisible());
}

// The text of gateway.csv as the panel writes it, so the two must be changed together. MESSAGE
// lines give the register range to read: a counter at register 1 and a two-register FLOAT at 2
// make start 1, length 3. The commas in "Flow, main line" and the negative exponent field check
// that such values survive a round trip.
static const char fixtureText[] = "SLAVE,1,TCP,192.168.1.2,502,1,1000\n"
                                  "    MESSAGE,HOLDING_REG,1,3\n"
                                  "    INPUT,UINT16,1,HOLDING_REG,1,NO_SWAP\n"
                                  "    DESCRIPTION,Pump state\n"
                                  "    INPUT,FLOAT,1,HOLDING_REG,2,SWAP\n"
                                  "    DESCRIPTION,Flow, main line\n"
                                  "SLAVE,2,RTU,/dev/ttyS1,9600-8-N-1,5,2000;1200\n"
                                  "    MESSAGE,INPUT_REG,100,2\n"
                                  "    MESSAGE,HOLDING_REG,20,1\n"
                                  "    MESSAGE,HOLDING_REG,30,3\n"
                                  "    INPUT,SINGLE_POINT_2,1,INPUT_REG,100,17,NO_SWAP\n"
                                  "    DESCRIPTION,Breaker open\n"
                                  "    INPUT,DOUBLE_POINT,1,HOLDING_REG,20,14\n"
                                  "    DESCRIPTION,Disconnector\n"
                                  "    INPUT,FLOAT_CONV_3,2,HOLDING_REG,30,SWAP,FROM_UINT,-2\n"
                                  "    DESCRIPTION,Tank level";

void tst_BridgePanel::openFixture()
{
    BridgePanel panel;
    // This only names the file; openConfigFile() does the reading.
    panel.setCurrentConfigFile(dataFile(QStringLiteral("gateway.csv")));
    QVERIFY(panel.openConfigFile());
    QVERIFY(m_boxes->texts.isEmpty());
    QCOMPARE(panel.configurationText(), QString::fromLatin1(fixtureText));
    QVERIFY(panel.editorStack()->isHidden());
    QCOMPARE(treeTexts(panel, 0), (QStringList{"Counter 1 - Pump state", "Measurement 1 - Flow, main line", ""}));
    // The fixture has Measurement 1 and 2 on different slaves, and the converted one counts as
    // well, so 3 is next. Its single double bit leaves 2.
    QCOMPARE(panel.getFirstAvailableInputNumber(VirtualInput::FLOAT), 3);
    QCOMPARE(panel.getFirstAvailableInputNumber(VirtualInput::DOUBLE_POINT_2), 2);
}

void tst_BridgePanel::openCrlf()
{
    QFile fixture(dataFile(QStringLiteral("gateway.csv")));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray crlf = fixture.readAll();
    // The Windows line ends are made here from the fixture, so both forms are sure to hold the
    // same configuration.
    crlf.replace("\n", "\r\n");
    BridgePanel panel;
    panel.setCurrentConfigFile(writeTemp(QStringLiteral("crlf.csv"), crlf));
    QVERIFY(panel.openConfigFile());
    QCOMPARE(panel.configurationText(), QString::fromLatin1(fixtureText));
    QVERIFY(!panel.configurationText().contains(QLatin1Char('\r')));
}

void tst_BridgePanel::openQuirks()
{
    BridgePanel panel;
    panel.setCurrentConfigFile(writeTemp(QStringLiteral("comments.csv"), "// nothing\n\n   \n// more\n"));
    // A file with nothing but comments and blank lines is a valid, empty configuration, not an
    // error.
    QVERIFY(panel.openConfigFile());
    QVERIFY(panel.configurationText().isEmpty());

    // Oddities that the reader accepts: a description before any input is dropped, the contents of
    // a MESSAGE line don't matter, and the text after a null byte doesn't spoil the last line. The
    // description under slave 2, which has no input, goes to the last input read, that of slave 1.
    static const char quirks[] = "SLAVE,1,TCP,10.0.0.5,502,1,1000\n"
                                 "    DESCRIPTION,ignored\n"
                                 "    MESSAGE,whatever,,\n"
                                 "    INPUT,UINT16,1,HOLDING_REG,1,NO_SWAP\n"
                                 "SLAVE,2,TCP,10.0.0.6,502,1,1000\n"
                                 "    DESCRIPTION,a, b ,c   \n"
                                 "SLAVE,3,TCP,10.0.0.7,502,1,1000\0junk\n";
    // The length is given because the text holds a null byte, at which a plain conversion from
    // const char * would stop. The 1 taken off is the literal's own terminator.
    panel.setCurrentConfigFile(writeTemp(QStringLiteral("quirks.csv"), QByteArray(quirks, sizeof(quirks) - 1)));
    QVERIFY(panel.openConfigFile());
    QVERIFY(m_boxes->texts.isEmpty());
    QCOMPARE(panel.slaves().size(), 3);
    // Commas and inner spaces are part of the description; only the spaces at the end are cut.
    QCOMPARE(panel.slaves().at(0)->virtualInputs().at(0)->description(), QStringLiteral("a, b ,c"));
}

// Each row pairs a file with the message expected for it. Lines count from 1, and the expected
// detail ends in a space, which is part of the comparison.
void tst_BridgePanel::openBad_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("detail");
    QTest::newRow("line 7") << dataFile(QStringLiteral("bad_line7.csv"))
                            << QStringLiteral("At line 7\nStart bit out of range (0-15) ");
    QTest::newRow("same slave twice") << dataFile(QStringLiteral("duplicate_slave.csv"))
                                      << QStringLiteral("At line 2\nSlave 3 already exists ");
    QTest::newRow("same counter twice") << dataFile(QStringLiteral("duplicate_input.csv"))
                                        << QStringLiteral("At line 4\nCounter 4 already exists ");
    // The file is written while the rows are set up and read later by openBad(), which works
    // because m_dir outlives both.
    QTest::newRow("unknown line") << writeTemp(QStringLiteral("unknown.csv"), "SLAVE,1,TCP,10.0.0.5,502,1,1000\nSLAV")
                                  << QStringLiteral("At line 2\nUnrecognized line ");
    QTest::newRow("input first") << writeTemp(QStringLiteral("orphan.csv"), "INPUT,UINT16,1,HOLDING_REG,1,NO_SWAP")
                                 << QStringLiteral("At line 1\nImported value before the first slave ");
}

void tst_BridgePanel::openBad()
{
    QFETCH(QString, file);
    QFETCH(QString, detail);
    BridgePanel panel;
    panel.setCurrentConfigFile(file);
    QVERIFY(!panel.openConfigFile());
    QCOMPARE(m_boxes->texts.size(), 1);
    QCOMPARE(m_boxes->texts.first(),
             QStringLiteral("Error handling %1\n\n").arg(QFileInfo(file).absoluteFilePath()) + detail);
    QVERIFY(panel.slaves().isEmpty());
    QVERIFY(panel.configurationText().isEmpty());
    QCOMPARE(treeTexts(panel), QStringList{QString()});
}

void tst_BridgePanel::badReadKeepsLastGood()
{
    const QString good = writeTemp(QStringLiteral("good.csv"), QByteArray(fixtureText));
    const QString bad = m_dir.filePath(QStringLiteral("bad.csv"));
    // Works on a copy, so a save to the wrong path would damage only a temporary file.
    QVERIFY(QFile::copy(dataFile(QStringLiteral("bad_line7.csv")), bad));
    QFile badFile(bad);
    QVERIFY(badFile.open(QIODevice::ReadOnly));
    const QByteArray badContent = badFile.readAll();
    badFile.close();

    BridgePanel panel;
    panel.setCurrentConfigFile(good);
    QVERIFY(panel.openConfigFile());
    panel.setCurrentConfigFile(bad);
    QVERIFY(!panel.openConfigFile());
    QCOMPARE(m_boxes->texts.size(), 1);
    QCOMPARE(panel.configurationText(), QString::fromLatin1(fixtureText));
    QCOMPARE(treeTexts(panel).size(), 3);
    QCOMPARE(panel.getInputVector(VirtualInput::UINT16)->size(), 1);
    // The file name goes back together with the contents. If it stayed on the bad file, the save
    // below would overwrite that file with the good configuration.
    QCOMPARE(panel.currentConfigFile(), good);

    QSignalSpy kxs(&panel, &BridgePanel::saveToKxs);
    panel.saveKxsActionHandler();
    QCOMPARE(kxs.at(0).at(0).toString(), QString::fromLatin1(fixtureText));
    panel.saveActionHandler();
    QVERIFY(badFile.open(QIODevice::ReadOnly));
    // The bad file must still be byte for byte what it was, so the user can repair it.
    QCOMPARE(badFile.readAll(), badContent);

    // Loaded from the package after clear(): nothing to go back to, so Save must ask for a name.
    panel.clear();
    panel.setCurrentConfigFile(bad);
    QVERIFY(!panel.openConfigFile());
    QVERIFY(panel.currentConfigFile().isEmpty());
    QVERIFY(panel.slaves().isEmpty());
}

void tst_BridgePanel::saveFile()
{
    BridgePanel panel;
    QSignalSpy status(&panel, &BridgePanel::setStatusText);
    const QString path = m_dir.filePath(QStringLiteral("saved.csv"));
    panel.setCurrentConfigFile(path);
    panel.saveActionHandler();
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Gateway configuration file saved."));
    // An empty configuration is written as an empty file and still reported as saved; the next
    // step shows that it can be read back.
    QCOMPARE(QFileInfo(path).size(), 0);

    QVERIFY(panel.openConfigFile());
    panel.setCurrentConfigFile(dataFile(QStringLiteral("gateway.csv")));
    QVERIFY(panel.openConfigFile());
    // Naming another file after loading keeps the loaded configuration, so this acts like saving
    // under a new name.
    panel.setCurrentConfigFile(path);
    panel.saveActionHandler();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray(fixtureText));
    QVERIFY(m_boxes->texts.isEmpty());
}

// The folder in the path doesn't exist, so the file can't be created. One box must report it, and
// the status text that announces success must not be sent.
void tst_BridgePanel::saveFailureReported()
{
    BridgePanel panel;
    panel.slaveAddClicked();
    QSignalSpy status(&panel, &BridgePanel::setStatusText);
    panel.setCurrentConfigFile(m_dir.filePath(QStringLiteral("missing/folder/gateway.csv")));
    panel.saveActionHandler();
    QCOMPARE(status.count(), 0);
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY(m_boxes->texts.first().startsWith(QStringLiteral("Could not save ")));
}

// Qt's own commit would rename an empty file into place and the panel would call it saved.
void tst_BridgePanel::saveOnFullDiskKeepsOldFile()
{
    FullDisk disk;
    // Mounting needs rights that not every machine gives, so the test is skipped there rather than
    // failed.
    if (!disk.isValid())
        QSKIP("No right to mount a small file system here");
    const QString path = disk.filePath(QStringLiteral("gateway.csv"));
    QVERIFY(QFile::copy(dataFile(QStringLiteral("gateway.csv")), path));
    BridgePanel panel;
    panel.setCurrentConfigFile(path);
    QVERIFY(panel.openConfigFile());
    // Makes the panel differ from the file, so the comparison at the end can tell an untouched
    // file from a rewritten one.
    panel.slaveAddClicked();
    // The disk is filled only after the fixture is copied and loaded, so the save is the step that
    // runs out of space.
    QVERIFY(disk.fill());
    QSignalSpy status(&panel, &BridgePanel::setStatusText);
    panel.saveActionHandler();
    QCOMPARE(status.count(), 0);
    QCOMPARE(m_boxes->texts.size(), 1);
    QVERIFY2(
        m_boxes->texts.first().contains(QStringLiteral("No space left on device")), qPrintable(m_boxes->texts.first()));
    QFile kept(path);
    QFile fixture(dataFile(QStringLiteral("gateway.csv")));
    QVERIFY(kept.open(QIODevice::ReadOnly) && fixture.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), fixture.readAll());
    // Hidden files are listed too, so a temporary file left behind by the failed save would raise
    // the count.
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

QTEST_MAIN(tst_BridgePanel)
#include "tst_bridgepanel.moc"
