/*
 * Checks GcbDialog, the editor of a GOOSE control block, through its child widgets: what a field
 * accepts, how its border shows that, what OK refuses, and what survives a load and read-back.
 * Most tests load defaultBlock(), find line edits with field() and buttons with button(), set
 * texts or click, then read style sheets, caught message boxes or gseControl(). Both finders
 * return the first match, so a test that changes a field's text also changes how that field can be
 * found afterwards.
 */
#include "gcbdialog.h"
#include "messageboxcatcher.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace sclpanel;

namespace {

// These values double as lookup keys: tests ask field() for "GSE_CB1" and for the MAC address, so
// a change here has to be repeated there.
GseControl defaultBlock()
{
    Gse gse;
    gse.setLdInst(QStringLiteral("Relay"));
    gse.setAppId(QStringLiteral("0001"));
    gse.setVlanPriority(QStringLiteral("4"));
    gse.setVlanId(QStringLiteral("000"));
    gse.setMacAddress(QStringLiteral("01-0C-CD-01-00-01"));
    gse.setMinTime(200);
    gse.setMaxTime(4000);
    GseControl gcb;
    gcb.setName(QStringLiteral("GSE_CB1"));
    gcb.setAppId(QStringLiteral("GSE_CB_ID"));
    gcb.setConfRev(1);
    // The IED name and its apRef attribute are loaded so that keepsWhatItDoesNotShow() can find
    // them again after the round trip.
    QXmlStreamAttributes attributes;
    attributes.append(QStringLiteral("apRef"), QStringLiteral("AP1"));
    gcb.setIedNames({{QStringLiteral("BAY2"), attributes}});
    gcb.setGse(gse);
    return gcb;
}

// Matches the placeholder or the current text, whichever a child has. A placeholder is the
// steadier key; a text works just as long as the field still holds it. Callers that use the result
// unchecked rely on a match being there.
QLineEdit *field(GcbDialog &d, const QString &placeholderOrName)
{
    for (QLineEdit *e : d.findChildren<QLineEdit *>()) {
        if (e->placeholderText() == placeholderOrName || e->text() == placeholderOrName)
            return e;
    }
    return nullptr;
}

QPushButton *button(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Compares the whole style sheet, so any further style rule on the field makes this false, not
// just another colour.
bool turquoise(const QLineEdit *e)
{
    return e->styleSheet() == QLatin1String("border: 1px solid #26C6DA");
}

} // namespace

class tst_GcbDialog : public QObject
{
    Q_OBJECT

private slots:
    void defaultBlockIsTurquoise();
    void fieldRules_data();
    void fieldRules();
    void typingIsRefused_data();
    void typingIsRefused();
    void okRefusesRedFieldsAndUsedNames();
    void keepsWhatItDoesNotShow();
};

void tst_GcbDialog::defaultBlockIsTurquoise()
{
    GcbDialog d;
    d.setGseControl(defaultBlock());
    int coloured = 0;
    for (QLineEdit *e : d.findChildren<QLineEdit *>()) {
        // The field with this placeholder is expected to carry no border colour even with a loaded
        // value, so it is left out of the count.
        if (e->placeholderText() == QLatin1String("GSE_CB_ID")) {
            QVERIFY(e->styleSheet().isEmpty());
            continue;
        }
        QVERIFY2(turquoise(e), qPrintable(e->text() + ": " + e->styleSheet()));
        ++coloured;
    }
    // Without the count the test would pass on a dialog whose fields were not found. A new
    // coloured line edit raises the number.
    QCOMPARE(coloured, 8);
}

void tst_GcbDialog::fieldRules_data()
{
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    QTest::newRow("APPID of 3") << "0x0000-0xFFFF"
                                << "001" << false;
    QTest::newRow("APPID of 4") << "0x0000-0xFFFF"
                                << "00AF" << true;
    QTest::newRow("VLAN ID of 2") << "0x000-0xFFF"
                                  << "00" << false;
    QTest::newRow("MinTime 1") << "2-59999"
                               << "1" << false;
    QTest::newRow("confRev max") << "1-4294967295"
                                 << "4294967295" << true;
    QTest::newRow("confRev 0") << "1-4294967295"
                               << "0" << false;
    // 4294967296 is 2^32, one more than an unsigned 32-bit number holds; the "confRev max" row is
    // the last value that fits.
    QTest::newRow("confRev above") << "1-4294967295"
                                   << "4294967296" << false;
    // 4009000000 is smaller than 4294967295 and is still expected to be refused, so the accepted
    // set is not a plain numeric range. The nine-digit row below shows that shorter numbers may be
    // all nines.
    QTest::newRow("confRev 9 as 4th digit") << "1-4294967295"
                                            << "4009000000" << false;
    QTest::newRow("confRev nine digits") << "1-4294967295"
                                         << "999999999" << true;
    // Control block names are SCL names: no comma, no other letters than ASCII, a letter first.
    QTest::newRow("name with a comma") << "GSE_CB1"
                                       << "gcbPos,2" << false;
    QTest::newRow("name with an umlaut") << "GSE_CB1"
                                         << "gcb\u00c4" << false;
    QTest::newRow("name with a digit first") << "GSE_CB1"
                                             << "2gcb" << false;
    QTest::newRow("plain name") << "GSE_CB1"
                                << "gcbPos_2" << true;
}

void tst_GcbDialog::fieldRules()
{
    QFETCH(QString, placeholder);
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    GcbDialog d;
    d.setGseControl(defaultBlock());
    QLineEdit *e = field(d, placeholder);
    QVERIFY(e);
    // setText() puts in text that a validator would keep out when typed, which lets the test see
    // an unacceptable value in the field and its red border.
    e->setText(text);
    QCOMPARE(GcbDialog::isAcceptable(e), acceptable);
    QCOMPARE(e->styleSheet(), QStringLiteral("border: 1px solid ") + (acceptable ? "#26C6DA" : "#FF0000"));
}

void tst_GcbDialog::typingIsRefused_data()
{
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");
    QTest::newRow("VLAN priority 8") << "0-7"
                                     << "8"
                                     << "";
    QTest::newRow("lower-case APPID") << "0x0000-0xFFFF"
                                      << "ab"
                                      << "";
}

// Typed keys pass through the field's input checks, unlike setText() in fieldRules(). No block is
// loaded here, so the fields are found by their placeholders.
void tst_GcbDialog::typingIsRefused()
{
    QFETCH(QString, placeholder);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    GcbDialog d;
    QLineEdit *e = field(d, placeholder);
    QVERIFY(e);
    // Starts from an empty field, so that whatever is left afterwards came from the typed keys.
    e->clear();
    QTest::keyClicks(e, typed);
    QCOMPARE(e->text(), result);
}

// Walks one dialog through three refusals and then an accepted OK. Each fault is repaired before
// the next is made, because the expected list holds a single message per click.
void tst_GcbDialog::okRefusesRedFieldsAndUsedNames()
{
    GcbDialog d;
    d.setGseControl(defaultBlock());
    d.setUsedNames({QStringLiteral("GSE_CB2")});
    MessageBoxCatcher boxes;
    QSignalSpy accepted(&d, &QDialog::accepted);

    // A stored MAC address outside the GOOSE range is red, and OK names its field.
    QLineEdit *mac = field(d, QStringLiteral("01-0C-CD-01-00-01"));
    // The pointer is kept because the field is about to lose the text it was found by.
    QVERIFY(mac);
    mac->setText(QStringLiteral("01-0C-CD-02-00-01"));
    QVERIFY(!turquoise(mac));
    button(&d, QStringLiteral("OK"))->click();
    QCOMPARE(boxes.texts, QStringList {"MAC address is not valid."});
    QCOMPARE(boxes.titles, QStringList {"Edit GCB"});
    QCOMPARE(accepted.size(), 0);
    mac->setText(QStringLiteral("01-0C-CD-01-00-02"));

    // Drops the message already checked, so the next comparison sees the box of the next click
    // alone.
    boxes.reset();
    field(d, QStringLiteral("2-59999"))->setText(QStringLiteral("1"));
    button(&d, QStringLiteral("OK"))->click();
    QCOMPARE(boxes.texts, QStringList {"Min time (ms) is not valid: it takes 2-59999."});
    // Found by its current text "1", set just above. field() has to reach the min time field
    // before any other that shows "1", or the minTime() check at the end fails.
    field(d, QStringLiteral("1"))->setText(QStringLiteral("20"));

    boxes.reset();
    field(d, QStringLiteral("GSE_CB1"))->setText(QStringLiteral("GSE_CB2"));
    button(&d, QStringLiteral("OK"))->click();
    QCOMPARE(boxes.texts, QStringList {"GCB name already used."});
    QCOMPARE(accepted.size(), 0);

    // The used names are compared case by case.
    boxes.reset();
    // Found under the name given in the previous step. "gse_CB2" differs from the used "GSE_CB2"
    // in case alone and is therefore free.
    field(d, QStringLiteral("GSE_CB2"))->setText(QStringLiteral("gse_CB2"));
    button(&d, QStringLiteral("OK"))->click();
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(d.gseControl().gse().minTime(), 20u);
    QCOMPARE(d.gseControl().gse().macAddress(), QStringLiteral("01-0C-CD-01-00-02"));
}

// Loads a block and reads it back without touching a widget. The LDevice instance and the IED
// names must come through, as must the values that have fields; losing them would damage a block
// that was merely opened and confirmed.
void tst_GcbDialog::keepsWhatItDoesNotShow()
{
    GcbDialog d;
    const GseControl before = defaultBlock();
    d.setGseControl(before);
    const GseControl after = d.gseControl();
    QCOMPARE(after.gse().ldInst(), QStringLiteral("Relay"));
    QCOMPARE(after.iedNames().size(), 1);
    QCOMPARE(after.iedNames().first().first, QStringLiteral("BAY2"));
    QCOMPARE(after.iedNames().first().second.value(QStringLiteral("apRef")), QStringLiteral("AP1"));
    QCOMPARE(after.name(), before.name());
    QCOMPARE(after.appId(), before.appId());
    QCOMPARE(after.confRev(), before.confRev());
    QCOMPARE(after.gse().appId(), before.gse().appId());
    QCOMPARE(after.gse().vlanPriority(), before.gse().vlanPriority());
    QCOMPARE(after.gse().vlanId(), before.gse().vlanId());
    QCOMPARE(after.gse().maxTime(), before.gse().maxTime());
}

// Widgets need a QApplication, which this main function creates. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_GcbDialog)
#include "tst_gcbdialog.moc"
