/*
 * Drives the editor through its child widgets and checks what reaches the slave handed to
 * setSlave. Loading must leave the record as it was, and after that most edits are stored as soon
 * as a widget changes. Two fields behave differently: the slave number waits until editing is
 * finished, and the IP address is stored only while the text is a complete address.
 */
#include "bridgepanel/records/slave.h"
#include "bridgepanel/widgets/slaveeditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QtTest>

using gateway::Slave;
using gateway::SlaveEditor;

class tst_SlaveEditor : public QObject
{
    Q_OBJECT

private slots:
    void choicesAndTips();
    void loadShowsPage();
    void slaveNumberOnFinish();
    void ipAddressOnlyWhenComplete();
    void parityStored();

private:
    // Looks a widget up by type and object name, so the object names set in the editor are part of
    // what these tests depend on. Renaming one there means changing it here.
    template<typename T>
    static T *child(SlaveEditor &editor, const char *name)
    {
        return editor.findChild<T *>(QLatin1String(name));
    }
};

void tst_SlaveEditor::choicesAndTips()
{
    SlaveEditor editor;
    QStringList parity;
    for (int i = 0; i < child<QComboBox>(editor, "parity")->count(); ++i)
        parity << child<QComboBox>(editor, "parity")->itemText(i);
    // The extra parentheses keep the commas of the braced list from being taken as separate macro
    // arguments.
    QCOMPARE(parity, (QStringList{"NoParity", "EvenParity", "OddParity"}));
    QCOMPARE(child<QComboBox>(editor, "baudRate")->count(), 8);
    QCOMPARE(child<QComboBox>(editor, "dataBits")->count(), 2);
    QCOMPARE(child<QComboBox>(editor, "stopBits")->count(), 2);
    QCOMPARE(child<QSpinBox>(editor, "slaveNumber")->toolTip(), QStringLiteral("1-32"));
    QCOMPARE(child<QSpinBox>(editor, "readInterval")->toolTip(), QStringLiteral("100-60000"));
    QCOMPARE(child<QSpinBox>(editor, "timeWait")->toolTip(), QStringLiteral("100-10000"));
    QCOMPARE(child<QSpinBox>(editor, "slaveAddress")->toolTip(), QStringLiteral("1-247"));
    QCOMPARE(child<QSpinBox>(editor, "port")->toolTip(), QStringLiteral("0-65535"));
    QCOMPARE(child<QSpinBox>(editor, "readInterval")->text(), QStringLiteral("1000ms"));
}

void tst_SlaveEditor::loadShowsPage()
{
    SlaveEditor editor;
    Slave tcp;
    tcp.setType(Slave::TCP);
    tcp.setIpAddress(QStringLiteral("10.0.0.9"));
    tcp.setPort(1502);
    // A TCP slave has no use for a baud rate, but the editor must load it into the hidden page so
    // that a later switch to RTU shows the right value.
    tcp.setBaudRate(QSerialPort::Baud19200);
    const QString before = tcp.toCsvLine();
    editor.setSlave(&tcp);
    auto *pages = child<QStackedWidget>(editor, "pages");
    QCOMPARE(child<QLineEdit>(editor, "ipAddress")->text(), QStringLiteral("10.0.0.9"));
    QCOMPARE(child<QSpinBox>(editor, "port")->value(), 1502);
    QCOMPARE(child<QComboBox>(editor, "baudRate")->currentText(), QStringLiteral("Baud19200"));
    QVERIFY(pages->currentWidget()->isAncestorOf(child<QLineEdit>(editor, "ipAddress")));
    // Filling the widgets can fire their change signals, and none of that may alter the record.
    // The TCP line contains no baud rate, so that value is checked after the switch below.
    QCOMPARE(tcp.toCsvLine(), before);

    child<QRadioButton>(editor, "rtuButton")->click();
    QCOMPARE(tcp.type(), Slave::RTU);
    QCOMPARE(tcp.baudRate(), QSerialPort::Baud19200);
    QVERIFY(pages->currentWidget()->isAncestorOf(child<QComboBox>(editor, "baudRate")));

    // One step takes 1000 to 1001, and it is stored without leaving the field.
    child<QSpinBox>(editor, "readInterval")->stepUp();
    QCOMPARE(tcp.readInterval(), 1001);
}

void tst_SlaveEditor::slaveNumberOnFinish()
{
    SlaveEditor editor;
    editor.show();
    Slave slave;
    editor.setSlave(&slave);
    QSignalSpy numbers(&slave, &Slave::slaveNumberChanged);
    auto *box = child<QSpinBox>(editor, "slaveNumber");
    box->setFocus();
    // Stepping changes the box but does not finish the edit, so the slave still has number 1 until
    // Return is pressed.
    box->stepUp();
    QCOMPARE(slave.slaveNumber(), 1);
    QVERIFY(numbers.isEmpty());
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(slave.slaveNumber(), 2);
    QCOMPARE(numbers.count(), 1);
    QCOMPARE(numbers.at(0).at(0).toInt(), 1);
    // Finishing again without a change must stay silent. setSlaveNumber signals even for an equal
    // number, so the editor has to compare before it calls it.
    emit box->editingFinished();
    QCOMPARE(numbers.count(), 1);
}

void tst_SlaveEditor::ipAddressOnlyWhenComplete()
{
    SlaveEditor editor;
    editor.show();
    Slave slave;
    slave.setType(Slave::TCP);
    editor.setSlave(&slave);
    auto *ip = child<QLineEdit>(editor, "ipAddress");
    ip->setFocus();
    ip->selectAll();
    // Typing replaces the selected text, and 10.0.0 has just three parts, so the old address stays
    // in the record.
    QTest::keyClicks(ip, QStringLiteral("10.0.0"));
    QCOMPARE(slave.ipAddress(), QStringLiteral("192.168.1.2"));
    QTest::keyClicks(ip, QStringLiteral(".7"));
    QCOMPARE(slave.ipAddress(), QStringLiteral("10.0.0.7"));
    // Two backspaces leave 10.0.0. and then 10.0.0, both incomplete, so the last complete address
    // is kept.
    QTest::keyClick(ip, Qt::Key_Backspace);
    QTest::keyClick(ip, Qt::Key_Backspace);
    QCOMPARE(slave.ipAddress(), QStringLiteral("10.0.0.7"));
    // Finishing with incomplete text puts the stored address back into the field.
    emit ip->editingFinished();
    QCOMPARE(ip->text(), QStringLiteral("10.0.0.7"));
}

void tst_SlaveEditor::parityStored()
{
    SlaveEditor editor;
    Slave slave;
    editor.setSlave(&slave);
    child<QComboBox>(editor, "parity")->setCurrentText(QStringLiteral("EvenParity"));
    // The stored value is the QSerialPort one, where even parity is 2, and not the position in the
    // list, which is 1.
    QCOMPARE(int(slave.parity()), 2);
    child<QComboBox>(editor, "dataBits")->setCurrentText(QStringLiteral("Data7"));
    QCOMPARE(int(slave.dataBits()), 7);
}

QTEST_MAIN(tst_SlaveEditor)
#include "tst_slaveeditor.moc"
