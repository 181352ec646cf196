/*
 * Drives an RcbDialog through its own widgets and checks what it takes, shows and returns. The
 * lookup helpers find line edits by placeholder or length limit and buttons by caption, since the
 * tests hold nothing but the dialog. A test loads a block with setReportControl, changes widget
 * contents, then reads the outcome from the border colour, from reportControl or, after a click on
 * OK, from the caught message boxes and the accepted signal. Names already in use have to be set
 * before the click that is checked against them.
 */
#include "messageboxcatcher.h"
#include "rcbdialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

using namespace sclpanel;

namespace {

// Takes the first line edit whose placeholder equals the given range text, or null when none has
// it, so rewording a placeholder in the dialog breaks the lookup.
QLineEdit *edit(RcbDialog &d, const QString &placeholder)
{
    for (QLineEdit *e : d.findChildren<QLineEdit *>()) {
        if (e->placeholderText() == placeholder)
            return e;
    }
    return nullptr;
}

QLineEdit *nameEdit(RcbDialog &d)
{
    // The name field is told apart by its limit of 30 characters. That limit has to stay unique
    // among the dialog's line edits, because the first match is returned.
    for (QLineEdit *e : d.findChildren<QLineEdit *>()) {
        if (e->maxLength() == 30)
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

// These must match the dialog's placeholders character for character. The refusal messages for the
// two periods quote the same ranges.
const QString bufTime = QStringLiteral("0-4294967295");
const QString confRev = QStringLiteral("1-4294967295");
const QString intgPd = QStringLiteral("0 or 1000-4294967295");

ReportControl block()
{
    ReportControl rc;
    rc.setName(QStringLiteral("DataSet1RCB"));
    rc.setRptId(QStringLiteral("DataSet1RCB"));
    // A default ReportControl is indexed, so false here proves that a true value read back later
    // comes from the dialog.
    rc.setIndexed(false);
    return rc;
}

} // namespace

class tst_RcbDialog : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void emptyReportIdAndIndexed();
    void maxClientsClamped();
    void okRefusesRedFieldsAndUsedNames();
};

void tst_RcbDialog::typing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("green");
    QTest::newRow("period 0") << intgPd << "0"
                              << "0" << true;
    QTest::newRow("period 1000") << intgPd << "1000"
                                 << "1000" << true;
    // 250 is below 1000 but can still grow into 2500, so the digits stay and only the border turns
    // red.
    QTest::newRow("period 250") << intgPd << "250"
                                << "250" << false;
    // Three treatments of a leading 0: this field drops the digit after it, the revision drops the
    // 0 itself, and the buffering time keeps 007 as typed.
    QTest::newRow("period digit after 0") << intgPd << "05"
                                          << "0" << true;
    QTest::newRow("revision leading 0") << confRev << "07"
                                        << "7" << true;
    QTest::newRow("buffering 007") << bufTime << "007"
                                   << "007" << true;
    QTest::newRow("no eleventh digit") << bufTime << "42949672951"
                                       << "4294967295" << true;
    // The tenth digit would make 4294967296, one above the maximum, so it is refused and nine
    // digits remain.
    QTest::newRow("above the maximum") << confRev << "4294967296"
                                       << "429496729" << true;
    QTest::newRow("letters") << bufTime << "1a2"
                             << "12" << true;
}

void tst_RcbDialog::typing()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(bool, green);
    RcbDialog d;
    d.setReportControl(block());
    QLineEdit *e = edit(d, field);
    QVERIFY(e);
    // Loading the block fills the field, and the keys must start from an empty one. They arrive
    // one at a time, so a refused character is lost while later ones still go in: 1a2 becomes 12.
    e->clear();
    QTest::keyClicks(e, typed);
    QCOMPARE(e->text(), text);
    QCOMPARE(e->styleSheet(), QStringLiteral("border: 1px solid ") + (green ? "#26C6DA" : "#FF0000"));
}

void tst_RcbDialog::emptyReportIdAndIndexed()
{
    RcbDialog d;
    d.setReportControl(block());
    const auto edits = d.findChildren<QLineEdit *>();
    for (QLineEdit *e : edits) {
        // The limit of 129 characters marks the report ID field.
        if (e->maxLength() == 129)
            e->clear();
    }
    const ReportControl rc = d.reportControl();
    QCOMPARE(rc.rptId(), QStringLiteral("DataSet1RCB"));
    QVERIFY(rc.indexed());
    QCOMPARE(rc.bufTime(), 1000u);
    QCOMPARE(rc.confRev(), 1u);
}

void tst_RcbDialog::maxClientsClamped()
{
    RcbDialog d;
    ReportControl rc = block();
    // One value below and one above the range: 0 comes back as 1 and 9 as 5, without an error.
    for (const int shown : {0, 9}) {
        rc.setMaxClients(quint8(shown));
        d.setReportControl(rc);
        QCOMPARE(int(d.reportControl().maxClients()), shown == 0 ? 1 : 5);
    }
}

void tst_RcbDialog::okRefusesRedFieldsAndUsedNames()
{
    RcbDialog d;
    d.setReportControl(block());
    d.setUsedNames({QStringLiteral("DataSet2RCB")});
    MessageBoxCatcher boxes;
    QSignalSpy accepted(&d, &QDialog::accepted);

    // An empty field would be written as 0, a period below 1000 kept: OK names the field instead.
    edit(d, bufTime)->clear();
    button(&d, QStringLiteral("OK"))->click();
    QCOMPARE(boxes.texts, QStringList {"Buffering time (ms) is not valid: it takes 0-4294967295."});
    QCOMPARE(boxes.titles, QStringList {"Edit RCB"});
    edit(d, bufTime)->setText(QStringLiteral("50"));
    boxes.reset();
    ReportControl shown = block();
    // 500 is loaded, not typed, which shows that OK checks the content of the field however it got
    // there.
    shown.setIntgPd(500);
    d.setReportControl(shown);
    button(&d, QStringLiteral("OK"))->click();
    QCOMPARE(boxes.texts, QStringList {"Integrity period (ms) is not valid: it takes 0 or 1000-4294967295."});
    edit(d, intgPd)->setText(QStringLiteral("2000"));
    QCOMPARE(accepted.size(), 0);

    // An empty name or one that is no SCL name is refused.
    for (const char *bad : {"", "rcb,2", "2rcb"}) {
        boxes.reset();
        // QLineEdit::setText does not consult a validator, so the check made on OK has to catch
        // these names.
        nameEdit(d)->setText(QLatin1String(bad));
        button(&d, QStringLiteral("OK"))->click();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().endsWith(QLatin1String("is not valid.")), qPrintable(boxes.texts.first()));
        QCOMPARE(accepted.size(), 0);
    }

    boxes.reset();
    nameEdit(d)->setText(QStringLiteral("DataSet2RCB"));
    button(&d, QStringLiteral("OK"))->click();
    QCOMPARE(boxes.texts, QStringList {"RCB name already used."});
    QCOMPARE(accepted.size(), 0);

    boxes.reset();
    // Differs from the used name in case alone and is accepted, so names are compared
    // case-sensitively.
    nameEdit(d)->setText(QStringLiteral("dataset2RCB"));
    button(&d, QStringLiteral("OK"))->click();
    QVERIFY(boxes.texts.isEmpty());
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(d.reportControl().intgPd(), 2000u);
}

QTEST_MAIN(tst_RcbDialog)
#include "tst_rcbdialog.moc"
