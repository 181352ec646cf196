/*
 * Drives ConfigurationDialog and checks what its fields show, what mainConfig() returns and what
 * reaches the document. Tests find a field by its label text, change it, and then accept or reject
 * the dialog, often after filling it from sample(). The last two tests go through SclPanel
 * instead: a zero timer set beforehand works the dialog from inside its modal loop, and the
 * document is examined after the panel's handler returns.
 */
#include "configurationdialog.h"
#include "domnode.h"
#include "messageboxcatcher.h"
#include "sclpanel.h"

#include "../common/scltestutil.h"

#include <QApplication>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace sclpanel;

namespace {

// The form field beside the label with this text.
QWidget *field(const ConfigurationDialog &dialog, const QString &label)
{
    // The whole label text has to match, colon included. Null means that no row has the label,
    // which the edition tests use to see that the MAC address row is gone.
    auto *form = dialog.findChild<QFormLayout *>();
    for (int row = 0; row < form->rowCount(); ++row) {
        auto *text = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        if (text && text->text() == label)
            return form->itemAt(row, QFormLayout::FieldRole)->widget();
    }
    return nullptr;
}

QLineEdit *edit(const ConfigurationDialog &dialog, const QString &label)
{
    return qobject_cast<QLineEdit *>(field(dialog, label));
}

QPushButton *okButton(const ConfigurationDialog &dialog)
{
    // The text must be exactly "OK"; with a mnemonic, "&OK", it would not match.
    for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
        if (b->text() == QLatin1String("OK"))
            return b;
    }
    return nullptr;
}

bool isRed(const QLineEdit *e)
{
    // A valid field has a style too, with the colour #26C6DA, so the colour decides and not
    // whether a style is set.
    return e->styleSheet().contains(QLatin1String("#FF0000"));
}

MainConfig sample()
{
    // No field is invalid with these values. The hexadecimal ones are in lower case, which lets
    // the tests see the dialog turn "0a0b" into "0A0B".
    MainConfig c;
    c.setSubNetworkName("N1");
    c.setApName("AP1");
    c.setIedName("REL");
    c.setConfigVersion("1.0");
    c.setApTitle("1,3,9999,23");
    c.setAeQualifier("23");
    c.setPSelector("0a0b");
    c.setSSelector("00ff");
    c.setTSelector("0a");
    c.setIp("192.168.0.10");
    c.setSubnetMask("255.255.255.0");
    c.setGateway("192.168.0.1");
    c.setMacAddress("0a-0b-0c-0d-0e-0f");
    c.setObjectControlModel(ObjectControlModel::SboWithEnhancedSecurity);
    return c;
}

QString pText(const DomNode *root, const QString &type)
{
    for (const DomNode *p : root->findChildNodesRecursively("P")) {
        if (p->attributes().value("type") == type)
            return p->text();
    }
    return QString();
}

} // namespace

class tst_ConfigurationDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void validators_data();
    void validators();
    void emptyFields_data();
    void emptyFields();
    void upperCaseAndTrimmed();
    void cancelRestores();
    void macRowFollowsEdition();
    void okRefusedWhileInvalid_data();
    void okRefusedWhileInvalid();
    void edition1MacIsReadOnly();
    void okWritesDocument();
    void cancelWritesNothing();

private:
    MessageBoxCatcher *boxes = nullptr;
};

// Qt Test calls this before each test function and again before each data row, so the message
// boxes counted in a test are its own.
void tst_ConfigurationDialog::init()
{
    static MessageBoxCatcher catcher;
    catcher.reset();
    boxes = &catcher;
}

// The column "shown" is what is left after the field has refused characters, and "valid" judges
// that remainder, not the typed text. Typing goes on after a refused character.
void tst_ConfigurationDialog::validators_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("valid");
    QTest::newRow("AE qualifier 12") << "AE qualifier:"
                                     << "12"
                                     << "12" << true;
    QTest::newRow("AE qualifier 100000") << "AE qualifier:"
                                         << "100000"
                                         << "10000" << true;
    QTest::newRow("AE qualifier letter") << "AE qualifier:"
                                         << "1a"
                                         << "1" << true;
    QTest::newRow("IP with leading zeros") << "IP:"
                                           << "192.168.001.010"
                                           << "192.168.001.010" << true;
    // 25 is accepted, but the final 6 would make 256, so it is dropped and a valid address
    // remains.
    QTest::newRow("IP 256") << "IP:"
                            << "192.168.1.256"
                            << "192.168.1.25" << true;
    // An unfinished address may stand in the field, but it is shown red.
    QTest::newRow("IP three groups") << "Gateway:"
                                     << "192.168.1"
                                     << "192.168.1" << false;
    QTest::newRow("odd P selector") << "P selector:"
                                    << "123"
                                    << "123" << false;
    QTest::newRow("odd S selector") << "S selector:"
                                    << "12345"
                                    << "12345" << false;
    QTest::newRow("even S selector") << "S selector:"
                                     << "0001"
                                     << "0001" << true;
    // The field takes no lower-case letter from the keyboard, so a single "0" remains, and an odd
    // number of digits is red as in the rows above.
    QTest::newRow("lower-case selector") << "P selector:"
                                         << "0a"
                                         << "0" << false;
    QTest::newRow("long T selector") << "T selector:"
                                     << "123456789A"
                                     << "12345678" << true;
    // The semicolon is refused but the 9 after it is not, so it lands behind the 3 and gives 1,39.
    QTest::newRow("AP title") << "AP title:"
                              << "1,3;9"
                              << "1,39" << true;
}

void tst_ConfigurationDialog::validators()
{
    QFETCH(QString, label);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, valid);
    ConfigurationDialog dialog;
    QLineEdit *e = edit(dialog, label);
    QVERIFY(e);
    // Key events pass through the validator one character at a time. A validator does not hold
    // back setText(), which would not show what is refused.
    QTest::keyClicks(e, typed);
    QCOMPARE(e->text(), shown);
    QCOMPARE(isRed(e), !valid);
    QVERIFY(e->styleSheet().startsWith(QLatin1String("border: 1px solid #")));
}

// The selectors may be left empty; the address fields may not.
void tst_ConfigurationDialog::emptyFields_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("red");
    QTest::newRow("AP title") << "AP title:" << true;
    QTest::newRow("AE qualifier") << "AE qualifier:" << true;
    QTest::newRow("P selector") << "P selector:" << false;
    QTest::newRow("S selector") << "S selector:" << false;
    QTest::newRow("T selector") << "T selector:" << false;
    QTest::newRow("IP") << "IP:" << true;
    QTest::newRow("Subnet mask") << "Subnet mask:" << true;
    QTest::newRow("Gateway") << "Gateway:" << true;
}

void tst_ConfigurationDialog::emptyFields()
{
    QFETCH(QString, label);
    QFETCH(bool, red);
    ConfigurationDialog dialog;
    // A new dialog does not mark its empty fields; the colours come with the first configuration.
    QVERIFY(edit(dialog, label)->styleSheet().isEmpty());
    dialog.setMainConfig(MainConfig());
    QCOMPARE(isRed(edit(dialog, label)), red);
    // Five address fields and the MAC address of an empty configuration are red.
    QCOMPARE(dialog.invalidFields(), 6);
    dialog.setMainConfig(sample());
    QCOMPARE(dialog.invalidFields(), 0);
    QCOMPARE(edit(dialog, label)->styleSheet(), QStringLiteral("border: 1px solid #26C6DA"));
}

void tst_ConfigurationDialog::upperCaseAndTrimmed()
{
    ConfigurationDialog dialog;
    dialog.setMainConfig(sample());
    QCOMPARE(edit(dialog, "P selector:")->text(), QStringLiteral("0A0B"));
    QCOMPARE(edit(dialog, "MAC address:")->text(), QStringLiteral("0A-0B-0C-0D-0E-0F"));
    QCOMPARE(qobject_cast<QComboBox *>(field(dialog, "Object control model:"))->currentText(),
        QStringLiteral("SBO with enhanced security"));
    // Names are trimmed when they are read back: the field holds "  REL2 " and iedName() gives
    // "REL2". A tab counts as a blank too.
    edit(dialog, "IED name:")->setText("  REL2 ");
    edit(dialog, "Subnetwork name:")->setText("\tN2 ");
    edit(dialog, "Config version:")->setText(" 2.0");
    const MainConfig c = dialog.mainConfig();
    QCOMPARE(c.pSelector(), QStringLiteral("0A0B"));
    QCOMPARE(c.sSelector(), QStringLiteral("00FF"));
    QCOMPARE(c.tSelector(), QStringLiteral("0A"));
    QCOMPARE(c.macAddress(), QStringLiteral("0A-0B-0C-0D-0E-0F"));
    QCOMPARE(c.iedName(), QStringLiteral("REL2"));
    QCOMPARE(c.subNetworkName(), QStringLiteral("N2"));
    QCOMPARE(c.configVersion(), QStringLiteral("2.0"));
    QCOMPARE(c.apName(), QStringLiteral("AP1"));
    QCOMPARE(c.objectControlModel().value(), ObjectControlModel::SboWithEnhancedSecurity);
    // A MAC field left blank is no address.
    dialog.setMainConfig(MainConfig());
    QCOMPARE(dialog.mainConfig().macAddress(), QString());
}

// reject() puts the fields back to the state last stored, either by setMainConfig() or by an
// accepted OK. The test goes through both cases in one dialog.
void tst_ConfigurationDialog::cancelRestores()
{
    ConfigurationDialog dialog;
    dialog.setMainConfig(sample());
    auto *check = dialog.findChild<QCheckBox *>();
    edit(dialog, "IP:")->setText("10.0.0.1");
    edit(dialog, "IED name:")->setText("X");
    qobject_cast<QComboBox *>(field(dialog, "Object control model:"))->setCurrentIndex(0);
    check->setChecked(true);
    dialog.reject();
    QCOMPARE(edit(dialog, "IP:")->text(), QStringLiteral("192.168.0.10"));
    QCOMPARE(edit(dialog, "IED name:")->text(), QStringLiteral("REL"));
    QCOMPARE(qobject_cast<QComboBox *>(field(dialog, "Object control model:"))->currentIndex(), 3);
    QVERIFY(!dialog.isIpConfigToRelayChecked());

    // What OK accepted is what the next Cancel goes back to.
    edit(dialog, "IP:")->setText("10.0.0.2");
    check->setChecked(true);
    dialog.accept();
    edit(dialog, "IP:")->setText("10.0.0.3");
    check->setChecked(false);
    dialog.reject();
    QCOMPARE(edit(dialog, "IP:")->text(), QStringLiteral("10.0.0.2"));
    QVERIFY(dialog.isIpConfigToRelayChecked());
    // A new configuration keeps the check box.
    dialog.setMainConfig(sample());
    QVERIFY(dialog.isIpConfigToRelayChecked());
}

void tst_ConfigurationDialog::macRowFollowsEdition()
{
    ConfigurationDialog dialog;
    // The field, its label and the row count are fetched while the row is in the form. After
    // setEdition(2) neither field() nor labelForField() could find them.
    QWidget *mac = field(dialog, "MAC address:");
    auto *form = dialog.findChild<QFormLayout *>();
    QWidget *label = form->labelForField(mac);
    const int rows = form->rowCount();
    dialog.setEdition(2);
    QVERIFY(mac->isHidden());
    QVERIFY(label->isHidden());
    QVERIFY(!field(dialog, "IP:")->isHidden());
    // The row is out of the form, so that it leaves no gap; a second call changes nothing.
    QCOMPARE(form->rowCount(), rows - 1);
    QCOMPARE(field(dialog, "MAC address:"), nullptr);
    dialog.setEdition(2);
    QCOMPARE(form->rowCount(), rows - 1);
    // A document of edition 1 after one of edition 2 has its MAC address row again, under the gateway.
    dialog.setEdition(1);
    QVERIFY(!mac->isHidden());
    QVERIFY(!label->isHidden());
    QCOMPARE(form->rowCount(), rows);
    // getWidgetPosition() leaves the row untouched for a widget it does not find. With both rows
    // at -1 the comparison would be -1 against 0 and still fail.
    int macRow = -1;
    int gatewayRow = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(mac, &macRow, &role);
    form->getWidgetPosition(field(dialog, "Gateway:"), &gatewayRow, &role);
    QCOMPARE(macRow, gatewayRow + 1);
    dialog.setEdition(1);
    QCOMPARE(form->rowCount(), rows);
}

// The lists "labels" and "texts" run in parallel. In "named" stand the refused labels without
// their colon, joined as the message joins them.
void tst_ConfigurationDialog::okRefusedWhileInvalid_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("named");
    QTest::newRow("empty AP title") << QStringList {"AP title:"} << QStringList {""} << "AP title";
    QTest::newRow("odd P selector") << QStringList {"P selector:"} << QStringList {"123"} << "P selector";
    QTest::newRow("both") << QStringList {"AP title:", "P selector:"} << QStringList {"", "123"}
                          << "AP title, P selector";
    QTest::newRow("three address groups") << QStringList {"Gateway:"} << QStringList {"10.0.0"} << "Gateway";
}

// OK keeps the dialog open and the stored configuration while a field shown red can be corrected.
void tst_ConfigurationDialog::okRefusedWhileInvalid()
{
    QFETCH(QStringList, labels);
    QFETCH(QStringList, texts);
    QFETCH(QString, named);
    ConfigurationDialog dialog;
    dialog.setEdition(2);
    dialog.setMainConfig(sample());
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    for (int i = 0; i < labels.size(); ++i)
        edit(dialog, labels.at(i))->setText(texts.at(i));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    okButton(dialog)->click();
    QCOMPARE(accepted.count(), 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(boxes->texts.size(), 1);
    // The full stop checks that the list ends here: "AP title." is not found in "AP title, P
    // selector.". Extra names in front are caught by the exact comparison with refusedFields().
    QVERIFY2(boxes->texts.first().contains(named + QLatin1Char('.')), qPrintable(boxes->texts.first()));
    QCOMPARE(dialog.refusedFields().join(QStringLiteral(", ")), named);
    dialog.reject();
    // The refused OK must not have stored anything, so reject() goes back to sample(), whose
    // "0a0b" reads "0A0B" after passing through the field.
    QCOMPARE(dialog.mainConfig().apTitle(), sample().apTitle());
    QCOMPARE(dialog.mainConfig().pSelector(), QStringLiteral("0A0B"));

    // Corrected, the same OK is accepted.
    edit(dialog, "AP title:")->setText("1,2");
    edit(dialog, "P selector:")->setText("12");
    dialog.show();
    okButton(dialog)->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(boxes->texts.size(), 1);
    QCOMPARE(dialog.mainConfig().pSelector(), QStringLiteral("12"));
}

// Edition 1 relays take the MAC address from their hardware: the field shows it and says why it
// cannot be changed; edition 2 hides the row and the note.
void tst_ConfigurationDialog::edition1MacIsReadOnly()
{
    ConfigurationDialog dialog;
    dialog.setEdition(1);
    dialog.setMainConfig(sample());
    QLineEdit *mac = edit(dialog, "MAC address:");
    QVERIFY(mac);
    QVERIFY(mac->isReadOnly());
    QLabel *note = nullptr;
    // The row's own label, "MAC address:", matches as well. The loop keeps the last match, and the
    // check for "hardware" makes sure that it is the note and not the label.
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->text().contains(QLatin1String("MAC address")))
            note = label;
    }
    QVERIFY(note);
    QVERIFY(!note->isHidden());
    QVERIFY(note->text().contains(QLatin1String("hardware")));
    // Not refused for a field the user cannot change.
    mac->setText(QString());
    QVERIFY(dialog.refusedFields().isEmpty());
    dialog.setEdition(2);
    QVERIFY(note->isHidden());
    QVERIFY(mac->isHidden());
}

void tst_ConfigurationDialog::okWritesDocument()
{
    SclPanel panel;
    panel.getDefaultFileHandler(1);
    DomNode *root = panel.document().data();
    for (DomNode *p : root->findChildNodesRecursively("P")) {
        // The selector goes into the document in lower case and is not edited in the dialog. The
        // "0A0B" found at the end shows that OK also writes fields the user left alone.
        if (p->attributes().value("type") == QLatin1String("OSI-PSEL"))
            p->setText("0a0b");
    }
    panel.populateData();
    QString error;
    // The timer is started before editConfigurationHandler(), which does not return until the
    // dialog is closed; its modal loop is what lets the timer fire.
    QTimer::singleShot(0, this, [&error]() {
        auto *dialog = qobject_cast<ConfigurationDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            error = QStringLiteral("no configuration dialog");
            return;
        }
        QCOMPARE(dialog->windowTitle(), QStringLiteral("IEC 61850 configurations"));
        edit(*dialog, "IED name:")->setText(" REL7 ");
        edit(*dialog, "Subnetwork name:")->setText("LAN2");
        edit(*dialog, "IP:")->setText("10.1.2.3");
        qobject_cast<QComboBox *>(field(*dialog, "Object control model:"))->setCurrentIndex(1);
        dialog->accept();
    });
    panel.editConfigurationHandler();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // root was taken before the edit, so these checks also expect the handler to change the
    // existing tree and not to replace it.
    const DomNode *ied = root->firstChildNamedRecursively("IED");
    QCOMPARE(ied->attributes().value("name"), QStringLiteral("REL7"));
    // The IED name stands both on the IED and on its ConnectedAP, and the two must change
    // together. The subnetwork is the parent of the ConnectedAP.
    const DomNode *ap = root->firstChildNamedRecursively("ConnectedAP");
    QCOMPARE(ap->attributes().value("iedName"), QStringLiteral("REL7"));
    QCOMPARE(ap->parentNode()->attributes().value("name"), QStringLiteral("LAN2"));
    QCOMPARE(pText(root, "OSI-PSEL"), QStringLiteral("0A0B"));
    QCOMPARE(pText(root, "IP"), QStringLiteral("10.1.2.3"));
    QCOMPARE(int(panel.objectControlModel().value()), 1);
}

// Saves the document before and after a cancelled edit and compares the files byte for byte, so a
// change anywhere in the saved tree would show.
void tst_ConfigurationDialog::cancelWritesNothing()
{
    SclPanel panel;
    panel.openEmptyFileHandler(2);
    QTemporaryDir dir;
    QString error;
    QVERIFY(panel.document()->saveToFile(dir.filePath("a.cid"), error));
    QTimer::singleShot(0, this, []() {
        auto *dialog = qobject_cast<ConfigurationDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Edition 2: no MAC address row.
        QCOMPARE(field(*dialog, "MAC address:"), nullptr);
        edit(*dialog, "IED name:")->setText("CHANGED");
        dialog->reject();
    });
    panel.editConfigurationHandler();
    QVERIFY(panel.document()->saveToFile(dir.filePath("b.cid"), error));
    QCOMPARE(scltest::readAll(dir.filePath("b.cid")), scltest::readAll(dir.filePath("a.cid")));
}

QTEST_MAIN(tst_ConfigurationDialog)
#include "tst_configurationdialog.moc"
