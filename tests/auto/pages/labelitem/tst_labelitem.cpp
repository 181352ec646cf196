// The parameter row: its editors by display format, the edit paths with their pauses, the
// refresh rules, the access-level label and the wheel; writes into the cache offline and to the
// simulated relay in live edit.

#include "onlinetest.h"
#include "valuetable.h"

#include "devicelink/datathread.h"
#include "devicelink/kxtlssocket.h"
#include "devicelink/tunedeskprotocol.h"
#include "pages/binaryselector.h"
#include "pages/labelitem.h"
#include "base/appglobals.h"
#include "shell/mainwindow.h"

#include "linkproxy.h"
#include "simrelay.h"
#include "testca.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using pagestest::FakeHost;

namespace {

const char *const Changed = "#ff6633";

// Accepts the next bit-field dialog with these boxes checked.
void acceptBits(const QList<int> &bits)
{
    QTimer::singleShot(10, [bits] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *selector = qobject_cast<BinarySelector *>(w);
            if (selector && selector->isVisible()) {
                for (int i = 0; i < selector->checkBoxes.size(); ++i)
                    selector->checkBoxes.at(i)->setChecked(bits.contains(i));
                selector->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                return;
            }
        }
        acceptBits(bits);
    });
}

} // namespace

class tst_LabelItem : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_case = 0;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<TestCa> m_ca;
    QList<LabelItem *> m_rows;

    // A row as the groups build it, with the cached value unless one is given.
    LabelItem *row(const char *name, const QString &value = QString(), const QString &saved = QString(),
                   PageHost *host = nullptr)
    {
        PageHost *h = host ? host : m_host.get();
        const db_param_desc_t *d = nullptr;
        h->paramDatabase().descriptorByName(name, d);
        auto *r = new LabelItem;
        m_rows << r;
        r->setMainWindow(h);
        r->setDescriptor(d);
        if (!saved.isNull())
            r->setSavedValue(saved);
        const QString v = value.isNull() ? h->databaseClient()->values({d ? d->handle : 0}).value(0) : value;
        r->buildEditor(d, v, true);
        // A row that hid itself stays hidden, as its group keeps it.
        if (!r->selfHidden())
            r->show();
        return r;
    }
    QString cached(const char *name) const { return m_host->cached(name); }
    static bool marked(const LabelItem *r) { return r->editor()->styleSheet().contains(Changed); }
    static void typeAndReturn(LabelItem *r, const QString &text)
    {
        r->lineEdit()->selectAll();
        QTest::keyClicks(r->lineEdit(), text);
        QTest::keyClick(r->lineEdit(), Qt::Key_Return);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(onlinetest::setUp("KalventoLabelItemTest", m_dir.path(), m_ca));
    }
    void init()
    {
        QSettings(makerName(), productName()).clear();
        LabelItem::setTimings(LabelItem::Timings());
        const QString work = m_dir.filePath(QString("case%1").arg(++m_case));
        QVERIFY(QDir().mkpath(work));
        setWorkDirectory(work);
        QVERIFY(pagestest::copyFile(pagestest::relayDir() + "/values.txt", work + "/values.txt"));
        m_host = std::make_unique<FakeHost>();
        QVERIFY(m_host->loadRelay());
        QVERIFY(m_host->loadValues());
    }
    void cleanup()
    {
        qDeleteAll(m_rows);
        m_rows.clear();
        m_host.reset();
    }

    // --- Building, by format --------------------------------------------------------------------

    void form()
    {
        LabelItem r;
        QCOMPARE(r.objectName(), QString("LabelItem"));
        QCOMPARE(r.size(), QSize(354, 35));
        QCOMPARE(r.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        auto *label = r.findChild<QLabel *>("label_Attribute");
        QVERIFY(label && label->inherits("ShadowLabel"));
        QCOMPARE(label->minimumWidth(), 200);
        QCOMPARE(r.indexTag(), -1);
        // No descriptor builds nothing.
        r.buildEditor(nullptr, "1", true);
        QVERIFY(r.editor() == nullptr);
        QVERIFY(r.editorKind().isEmpty());
    }

    void integerOnTheStepGrid()
    {
        LabelItem *plain = row("DR_PRETRIG", "15");
        QCOMPARE(plain->editorKind(), QString("lineEdit"));
        QCOMPARE(plain->lineEditText(), QString("15"));
        QCOMPARE(plain->savedValue(), QString("15"));
        QVERIFY(!marked(plain));
        QCOMPARE(plain->rangeLabel()->text(), QString("0.. 100 [5]"));
        QCOMPARE(plain->attributeText(), QString("Disturbance recorder pre-trigger"));
        // A held 12 lies between the steps: it is shown as held, not as the 10 that is not held, and
        // the row says so.
        LabelItem *between = row("DR_PRETRIG", "12", "12");
        QCOMPARE(between->lineEditText(), QString("12"));
        QCOMPARE(between->savedValue(), QString("12"));
        QVERIFY(!between->isUnsaved());
        QVERIFY2(between->storedValueProblem().contains("between the steps 10 and 15"),
            qPrintable(between->storedValueProblem()));
    }

    void rangeLabels_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("range");
        QTest::newRow("unsigned") << "DR_MAX_RECORDS" << "0..100 [1]";
        QTest::newRow("signed, with a space") << "DR_HOLDOFF" << "0.. 100 [1]";
        QTest::newRow("decimals") << "OC1_PICKUP_1" << "0.05..40.00 [0.01]";
        QTest::newRow("hexadecimal") << "GOOSE_APPID" << "0x0..0x3FFF [0x1]";
        // clang-format on
    }
    void rangeLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, range);
        LabelItem *r = row(qPrintable(name));
        QVERIFY(r->rangeLabel());
        QCOMPARE(r->rangeLabel()->objectName(), QString("rangeLabel"));
        QCOMPARE(r->rangeLabel()->text(), range);
    }

    void textFormatsStandAlone_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date") << "DEV_CLOCK" << "14/11/2023 22:13:20";
        QTest::newRow("duration ms") << "CB_RECLAIM" << "00:03:00.000";
        QTest::newRow("duration s") << "DEV_UPTIME" << "26:03:04";
        QTest::newRow("text") << "UNIT_NAME_1" << "FEEDER";
        QTest::newRow("address") << "SNTP_ADDR_1" << "192.168.0.1";
        // clang-format on
    }
    void textFormatsStandAlone()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        LabelItem *r = row(qPrintable(name));
        QVERIFY(r->rangeLabel() == nullptr);
        // No number validator; a text row only has the one that counts its bytes, an address row
        // the one that takes digits and dots.
        QVERIFY(!qobject_cast<const QDoubleValidator *>(r->lineEdit()->validator()));
        QCOMPARE(r->lineEdit()->validator() != nullptr, name == "UNIT_NAME_1" || name == "SNTP_ADDR_1");
        QCOMPARE(r->lineEditText(), shown);
        QCOMPARE(r->savedValue(), shown);
    }

    void textLength()
    {
        LabelItem *text = row("UNIT_NAME_1");
        QCOMPARE(text->lineEdit()->maxLength(), 16);
        QVERIFY(text->lineEdit()->minimumWidth() >= 16 * text->lineEdit()->fontMetrics().averageCharWidth());
    }

    void hexShownAgainstASavedNumber()
    {
        LabelItem *r = row("GOOSE_APPID", "255", "255");
        QCOMPARE(r->lineEditText(), QString("0xFF"));
        QCOMPARE(r->savedValue(), QString("0xFF"));
        QVERIFY(!r->isUnsaved());
        // The same after building.
        LabelItem *later = row("GOOSE_APPID", "255");
        later->setSavedValue("255");
        QCOMPARE(later->savedValue(), QString("0xFF"));
    }

    void optionBox()
    {
        // Keys 1, 2 and 4; the default key 2 is drawn bold and italic.
        LabelItem *r = row("DR_RATE", "4");
        QCOMPARE(r->editorKind(), QString("comboBox"));
        QComboBox *box = r->comboBox();
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->currentText(), QString("64/cycle"));
        const QFont font = box->itemData(1, Qt::FontRole).value<QFont>();
        QVERIFY(font.bold() && font.italic());
        QVERIFY(!box->itemData(0, Qt::FontRole).isValid());
        QVERIFY(r->comboWriteTimer());
        // A key outside the list is shown as held, not as the first option.
        QCOMPARE(row("DR_RATE", "3")->comboBox()->currentText(), QString("3 (not an option)"));
        QCOMPARE(m_host->viewUpdates, 0); // building raises no change
    }

    void eventMasks()
    {
        // 11 texts in the overcurrent block: the high half hides itself.
        LabelItem *hidden = row("OC_EVMASKH");
        QVERIFY(hidden->selfHidden());
        QVERIFY(hidden->isHidden());
        QVERIFY(hidden->editor() == nullptr);
        LabelItem *low = row("OC_EVMASKL");
        QCOMPARE(low->editorKind(), QString("binary"));
        QCOMPARE(low->selector()->checkBoxes.size(), 11);
        // 40 texts in the arc block: the high half offers texts 33 to 40.
        LabelItem *high = row("ARC_EVMASKH");
        QVERIFY(!high->selfHidden());
        QCOMPARE(high->selector()->checkBoxes.size(), 8);
        QCOMPARE(high->selector()->checkBoxes.first()->text(), QString("Sensor 17 light"));
        QCOMPARE(high->bitButton()->text(), QString("255"));
        QCOMPARE(high->selector()->windowTitle(), QString("Arc protection events (high)"));
        QCOMPARE(row("ARC_EVMASKL")->selector()->checkBoxes.size(), 32);
        // "%em" alone has no editor.
        LabelItem *plain = row("EVT_MASK_OC");
        QVERIFY(plain->editor() == nullptr);
        QVERIFY(!plain->selfHidden());
    }

    void bitField()
    {
        LabelItem *r = row("DR_TRIG_INPUTS");
        QCOMPARE(r->bitButton()->objectName(), QString("binaryButton"));
        QCOMPARE(r->bitButton()->text(), QString("5"));
        QCOMPARE(r->bitTexts(), QStringList({"DI1", "DI2", "DI3", "DI4", "DI5"}));
        QList<bool> checked;
        for (QCheckBox *box : r->selector()->checkBoxes)
            checked << box->isChecked();
        QCOMPARE(checked, QList<bool>({true, false, true, false, false}));
    }

    void signalShowsItsLowestBit()
    {
        LabelItem *r = row("DI1_STATE", "3");
        QCOMPARE(r->lineEditText(), QString("1"));
    }

    void accessLevel_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stars");
        QTest::newRow("configurator") << "CT_PRI" << "**";
        QTest::newRow("super user") << "TCP_PORT" << "***";
        QTest::newRow("user") << "LANGUAGE" << "-";
        // clang-format on
    }
    void accessLevel()
    {
        QFETCH(QString, name);
        QFETCH(QString, stars);
        LabelItem *r = row(qPrintable(name));
        QCOMPARE(r->uacLabel()->objectName(), QString("uac_label"));
        QCOMPARE(r->uacLabel()->text(), stars);
        QVERIFY(r->uacLabel()->isVisible());
    }

    void fixedThreeDecimals()
    {
        // A relay with the parameters that always show three decimals.
        const QString folder = m_dir.filePath("threedecimals");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(pagestest::writeAll(folder + "/parameters.txt",
            "M1CT1_PRI|1|-|-|FLOAT|100|1|5000|0.5|RW|CONFIG|A|%.1f|-|0|-|1\n"));
        FakeHost host;
        QCOMPARE(host.db->loadParameterFile(folder + "/parameters.txt"), 0);
        LabelItem r;
        r.setMainWindow(&host);
        r.setDescriptor(host.desc("M1CT1_PRI"));
        r.buildEditor(host.desc("M1CT1_PRI"), "100.5", true);
        QCOMPARE(r.format(), QString("%.3f"));
        QCOMPARE(QString(host.desc("M1CT1_PRI")->format), QString("%.3f"));
        QCOMPARE(r.lineEditText(), QString("100.500"));
        QCOMPARE(host.db->formatRawValue(1, host.db->parseValue(1, "2.25")), QString("2.250"));
    }

    // --- Line-edit edits ------------------------------------------------------------------------

    void returnRefusesAValueBetweenSteps()
    {
        LabelItem *r = row("DR_PRETRIG", "15");
        const QString held = cached("DR_PRETRIG");
        // 12 is no value of a parameter in steps of 5: nothing is written, not even a nearby 10.
        typeAndReturn(r, "12");
        QCOMPARE(r->lineEditText(), QString("15"));
        QCOMPARE(cached("DR_PRETRIG"), held);
        QVERIFY2(r->noticeText().contains("12 lies between the steps 10 and 15: not written"),
            qPrintable(r->noticeText()));
        QVERIFY(!r->isWritePaused());
        typeAndReturn(r, "10");
        QCOMPARE(r->lineEditText(), QString("10"));
        QCOMPARE(cached("DR_PRETRIG"), QString("10"));
        QVERIFY(marked(r));
        QVERIFY(r->isUnsaved());
        QVERIFY(r->isWritePaused());
        typeAndReturn(r, "15");
        QCOMPARE(cached("DR_PRETRIG"), QString("15"));
        QVERIFY(!marked(r));
        QVERIFY(!r->isUnsaved());
    }

    void emptyReturnWritesTheDefault()
    {
        LabelItem *r = row("DR_PRETRIG", "15");
        r->lineEdit()->clear();
        QTest::keyClick(r->lineEdit(), Qt::Key_Return);
        QCOMPARE(r->lineEditText(), QString("20"));
        QCOMPARE(cached("DR_PRETRIG"), QString("20"));
        // A text row has no default: nothing is written.
        LabelItem *text = row("UNIT_NAME_1");
        text->lineEdit()->clear();
        QTest::keyClick(text->lineEdit(), Qt::Key_Return);
        QCOMPARE(m_host->cache->values({m_host->h("UNIT_NAME_1")}), QList<QString>({"FEEDER"}));
        QVERIFY(!text->isWritePaused());
    }

    void addressMustRead()
    {
        LabelItem *r = row("SNTP_ADDR_1");
        r->lineEdit()->setText("300.1.1.1");
        QTest::keyClick(r->lineEdit(), Qt::Key_Return);
        // Refused with a note; the field shows the address that stands, which a save keeps.
        QCOMPARE(r->lineEditText(), QString("192.168.0.1"));
        QVERIFY2(r->noticeText().contains("300.1.1.1"), qPrintable(r->noticeText()));
        QCOMPARE(m_host->cache->values({m_host->h("SNTP_ADDR_1")}), QList<QString>({"192.168.0.1"}));
        QVERIFY(!r->isWritePaused());
        QVERIFY(!marked(r));
        emit m_host->pageEvents()->saved();
        QCOMPARE(r->lineEditText(), QString("192.168.0.1"));
        QCOMPARE(r->savedValue(), QString("192.168.0.1"));
        r->lineEdit()->setText("10.0.0.25");
        QTest::keyClick(r->lineEdit(), Qt::Key_Return);
        QCOMPARE(m_host->cache->values({m_host->h("SNTP_ADDR_1")}), QList<QString>({"10.0.0.25"}));
        QVERIFY(marked(r));
    }

    void numbersTakeACommaAndTellAClamp_data()
    {
        // clang-format off
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("told");
        // "Open command pulse", 0.05..10.00 s.
        QTest::newRow("decimal comma") << "CB_OPEN_PULSE" << "1,5" << "1.50" << false;
        QTest::newRow("decimal point") << "CB_OPEN_PULSE" << "2.25" << "2.25" << false;
        QTest::newRow("above the top") << "CB_OPEN_PULSE" << "12" << "10.00" << true;
        QTest::newRow("comma below the bottom") << "CB_OPEN_PULSE" << "0,01" << "0.05" << true;
        QTest::newRow("whole above the top") << "DR_PRETRIG" << "150" << "100" << true;
        // clang-format on
    }
    void numbersTakeACommaAndTellAClamp()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, told);
        const QByteArray name8 = name.toLatin1();
        LabelItem *r = row(name8.constData());
        typeAndReturn(r, typed);
        QCOMPARE(cached(name8.constData()), written);
        QCOMPARE(r->lineEditText(), written);
        // A clamp is not silent: the row says what became of the entry, until the user types again.
        QCOMPARE(!r->noticeText().isEmpty(), told);
        if (told) {
            QVERIFY(r->noticeText().contains(written));
            QVERIFY(r->noticeLabel()->isVisible());
            QTest::keyClick(r->lineEdit(), Qt::Key_Backspace);
            QVERIFY(r->noticeText().isEmpty());
        }
    }

    // In live edit the entry goes to the relay at once: a number outside the limits is refused, not
    // pulled to a bound nobody typed; the note names it and the field shows the value that stands.
    void liveEditRefusesOutOfRange_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::newRow("above the top") << "CB_OPEN_PULSE" << "12";
        QTest::newRow("below the bottom") << "CB_OPEN_PULSE" << "0,01";
        QTest::newRow("whole above the top") << "DR_PRETRIG" << "150";
    }
    void liveEditRefusesOutOfRange()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        const QByteArray name8 = name.toLatin1();
        LabelItem *r = row(name8.constData());
        const QString before = cached(name8.constData());
        m_host->liveEdit = true;
        QSignalSpy writes(m_host->databaseClient(), &DatabaseClient::writeValuesRequested);
        typeAndReturn(r, typed);
        QCOMPARE(writes.count(), 0);
        QCOMPARE(cached(name8.constData()), before);
        QCOMPARE(r->lineEditText(), LabelItem::shownValue(*r->descriptor(), before));
        QVERIFY2(r->noticeText().contains("not written"), qPrintable(r->noticeText()));
        QVERIFY2(r->noticeText().contains(QString(typed).replace(',', '.')), qPrintable(r->noticeText()));
        QVERIFY(!r->isWritePaused());
        // Leaving the field takes nothing either.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(r->lineEdit(), &out);
        QCOMPARE(writes.count(), 0);
        QCOMPARE(cached(name8.constData()), before);
        QVERIFY(r->areUpdatesEnabled());
    }

    // A typed value is taken when the field is left (Tab, a click elsewhere) as on Return; one that
    // cannot be taken is refused with a note, and the field shows the value that stands.
    void leavingTheFieldTakesTheEntry()
    {
        LabelItem *r = row("DR_PRETRIG", "15");
        QApplication::setActiveWindow(r);
        r->lineEdit()->selectAll();
        QTest::keyClicks(r->lineEdit(), "35");
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(r->lineEdit(), &out);
        QCOMPARE(cached("DR_PRETRIG"), QString("35"));
        QVERIFY(marked(r));
        QVERIFY(r->areUpdatesEnabled());
        // Return then leaving writes once.
        QSignalSpy writes(m_host->databaseClient(), &DatabaseClient::pollValues);
        r->updateDisableTimeout();
        typeAndReturn(r, "40");
        QApplication::sendEvent(r->lineEdit(), &out);
        QCOMPARE(cached("DR_PRETRIG"), QString("40"));

        LabelItem *address = row("SNTP_ADDR_1");
        QApplication::setActiveWindow(address);
        address->lineEdit()->selectAll();
        QTest::keyClicks(address->lineEdit(), "300.1.1.1");
        QApplication::sendEvent(address->lineEdit(), &out);
        QCOMPARE(m_host->cache->values({m_host->h("SNTP_ADDR_1")}), QList<QString>({"192.168.0.1"}));
        QVERIFY2(address->noticeText().contains("not an IPv4 address"), qPrintable(address->noticeText()));
        QCOMPARE(address->lineEditText(), QString("192.168.0.1"));
        QVERIFY(!marked(address));
        QVERIFY(address->areUpdatesEnabled());

        // The window losing the focus (another program, the window closing) takes nothing; the text stays.
        LabelItem *other = row("DR_PRETRIG", "15");
        QApplication::setActiveWindow(nullptr);
        other->lineEdit()->selectAll();
        QTest::keyClicks(other->lineEdit(), "55");
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(other->lineEdit(), &away);
        QCOMPARE(cached("DR_PRETRIG"), QString("40"));
        other->setValue("15");
        QCOMPARE(other->lineEditText(), QString("55"));
    }

    // A held value that is none of the parameter's is shown as held, not as a nearby valid one, and the
    // row says what is wrong with it; a valid value clears the note.
    void heldValuesThatAreNoneAreMarked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("valid");
        QTest::addColumn<QString>("validShown");
        QTest::newRow("no option") << "NOM_FREQ" << "7" << "7 (not an option)" << "not one of the parameter's options"
                                   << "1" << "60 Hz";
        QTest::newRow("below the minimum") << "CB_OPEN_PULSE" << "-5" << "-5" << "outside the limits 0.05 ... 10.00"
                                           << "1.50" << "1.50";
        QTest::newRow("above the maximum") << "DR_PRETRIG" << "9999" << "9999" << "outside the limits 0 ... 100"
                                           << "20" << "20";
        QTest::newRow("no number") << "DR_PRETRIG" << "abc" << "abc" << "is not a number" << "20" << "20";
        QTest::newRow("between steps") << "DR_PRETRIG" << "12" << "12" << "between the steps 10 and 15" << "20" << "20";
        QTest::newRow("decimal comma") << "VT_PRI" << "20,5" << "20,5" << "written with a decimal comma" << "20.5"
                                       << "20.5";
        QTest::newRow("point in a whole number") << "CT_PRI" << "600.7" << "600.7" << "is not a whole number" << "600"
                                                 << "600";
        QTest::newRow("infinite") << "CB_OPEN_PULSE" << "inf" << "inf" << "is not a number" << "1.50" << "1.50";
    }
    void heldValuesThatAreNoneAreMarked()
    {
        QFETCH(QString, name);
        QFETCH(QString, held);
        QFETCH(QString, shown);
        QFETCH(QString, why);
        QFETCH(QString, valid);
        QFETCH(QString, validShown);
        const QByteArray name8 = name.toLatin1();
        LabelItem *r = row(name8.constData(), held);
        const auto text = [r] { return r->comboBox() ? r->comboBox()->currentText() : r->lineEditText(); };
        QCOMPARE(text(), shown);
        QVERIFY2(r->storedValueProblem().contains(why), qPrintable(r->storedValueProblem()));
        auto *label = r->findChild<QLabel *>("invalidValueLabel");
        QVERIFY(label && label->isVisible());
        QVERIFY(label->text().contains(why));
        // A refresh with the same value keeps it; with a valid one the note goes.
        r->setValue(held);
        QCOMPARE(text(), shown);
        r->setValue(valid);
        QCOMPARE(text(), validShown);
        QVERIFY(r->storedValueProblem().isEmpty());
        QVERIFY(!label->isVisible());
        if (QComboBox *box = r->comboBox())
            QCOMPARE(box->findText(shown), -1);
        // A row built with a valid value has no note.
        QVERIFY(!row(name8.constData(), valid)->findChild<QLabel *>("invalidValueLabel"));
    }

    // Escape gives up what was typed: the field shows the value that stands, and neither Escape nor
    // leaving the field afterwards writes anything; Return on the field as it stands writes nothing.
    void escapeAndAnUnchangedReturnWriteNothing_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("offline") << false;
        QTest::newRow("live edit") << true;
    }
    void escapeAndAnUnchangedReturnWriteNothing()
    {
        QFETCH(bool, live);
        LabelItem *r = row("DR_PRETRIG", "15");
        QApplication::setActiveWindow(r);
        m_host->liveEdit = live;
        // Another text in the cache than the row shows: any write would be seen.
        m_host->cache->setCurrentValue(int(m_host->h("DR_PRETRIG")), "25");
        r->lineEdit()->setFocus();
        r->lineEdit()->selectAll();
        QTest::keyClicks(r->lineEdit(), "35");
        QTest::keyClick(r->lineEdit(), Qt::Key_Escape);
        QCOMPARE(r->lineEditText(), QString("15"));
        QVERIFY(r->noticeText().isEmpty());
        QVERIFY(r->areUpdatesEnabled());
        QVERIFY(!r->isWritePaused());
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(r->lineEdit(), &out);
        QCOMPARE(cached("DR_PRETRIG"), QString("25"));
        QVERIFY(!marked(r));
        QTest::keyClick(r->lineEdit(), Qt::Key_Return);
        QCOMPARE(cached("DR_PRETRIG"), QString("25"));
        QVERIFY(!r->isWritePaused());
        // What is typed then goes as before.
        typeAndReturn(r, "40");
        QCOMPARE(cached("DR_PRETRIG"), QString("40"));
    }

    // A note on a held value that its parameter cannot hold goes as soon as a valid value is chosen.
    void heldValueNoteGoesWithAValidChoice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("option") << "NOM_FREQ" << "7" << "60 Hz" << "1";
        QTest::newRow("number") << "CB_OPEN_PULSE" << "-5" << "1.50" << "1.50";
    }
    void heldValueNoteGoesWithAValidChoice()
    {
        QFETCH(QString, name);
        QFETCH(QString, held);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        const QByteArray name8 = name.toLatin1();
        LabelItem *r = row(name8.constData(), held);
        auto *label = r->findChild<QLabel *>("invalidValueLabel");
        QVERIFY(label && label->isVisible());
        if (QComboBox *box = r->comboBox())
            box->setCurrentIndex(box->findText(chosen));
        else
            typeAndReturn(r, chosen);
        QCOMPARE(cached(name8.constData()), written);
        QVERIFY(r->storedValueProblem().isEmpty());
        QVERIFY(!label->isVisible());
        if (QComboBox *box = r->comboBox()) {
            QCOMPARE(box->currentText(), chosen);
            QCOMPARE(box->findText(held + " (not an option)"), -1);
        }
    }

    void addressShowsWithoutGaps()
    {
        // The field shows the address as it reads, with no blank places for unused digits, and
        // takes only digits and dots while typing.
        LabelItem *r = row("SNTP_ADDR_1");
        QCOMPARE(r->lineEdit()->displayText(), QString("192.168.0.1"));
        r->lineEdit()->clear();
        QTest::keyClicks(r->lineEdit(), "10.a0.0.1x5");
        QCOMPARE(r->lineEdit()->displayText(), QString("10.0.0.15"));
        // A fifth group or a fourth digit is refused.
        QTest::keyClicks(r->lineEdit(), ".79");
        QCOMPARE(r->lineEdit()->displayText(), QString("10.0.0.157"));
    }

    void addressesAreFourDecimalOctets_data()
    {
        // clang-format off
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // Zero-padded octets are decimal, not octal.
        QTest::newRow("zero padded") << "192.168.010.001" << "192.168.10.1";
        QTest::newRow("padded to eight") << "010.000.000.008" << "10.0.0.8";
        QTest::newRow("plain") << "10.0.0.25" << "10.0.0.25";
        QTest::newRow("highest") << "255.255.255.255" << "255.255.255.255";
        // Fewer than four octets, or one above 255: nothing is written.
        QTest::newRow("three octets") << "1.2.3" << "";
        QTest::newRow("above 255") << "300.1.1.1" << "";
        QTest::newRow("empty octet") << "1..3.4" << "";
        // clang-format on
    }
    void addressesAreFourDecimalOctets()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        LabelItem *r = row("SNTP_ADDR_1");
        r->lineEdit()->setText(typed);
        QTest::keyClick(r->lineEdit(), Qt::Key_Return);
        const QString stored = m_host->cache->values({m_host->h("SNTP_ADDR_1")}).value(0);
        QCOMPARE(stored, written.isEmpty() ? QString("192.168.0.1") : written);
        QCOMPARE(r->isWritePaused(), !written.isEmpty());
        if (!written.isEmpty())
            QCOMPARE(r->lineEditText(), written);
    }

    void textCapacityCountsBytes()
    {
        // UNIT_NAME_1 holds 16 bytes: after 15 letters a two-byte letter does not fit, a one-byte one does.
        LabelItem *r = row("UNIT_NAME_1");
        r->lineEdit()->clear();
        // insert() is validated as typing is.
        QTest::keyClicks(r->lineEdit(), QString(15, 'a'));
        r->lineEdit()->insert(QString::fromUtf8("\xC3\xA4"));
        QCOMPARE(r->lineEditText(), QString(15, 'a'));
        QTest::keyClicks(r->lineEdit(), "b");
        QCOMPARE(r->lineEditText(), QString(15, 'a') + 'b');
        r->lineEdit()->clear();
        r->lineEdit()->insert(QString::fromUtf8("Z\xC3\xBCrich"));
        QTest::keyClick(r->lineEdit(), Qt::Key_Return);
        QCOMPARE(
            m_host->cache->values({m_host->h("UNIT_NAME_1")}), QList<QString>({QString::fromUtf8("Z\xC3\xBCrich")}));
    }

    void textWithoutAWordHandleIsNotWritten()
    {
        // The relay's parameter set renamed the third word of the unit name.
        QVERIFY(pagestest::relayWithRenamedParameter(workDirectory(), "UNIT_NAME_3", "UNIT_NAMEX_3"));
        FakeHost renamed;
        QVERIFY(renamed.loadRelay(workDirectory()));
        QVERIFY(renamed.loadValues());
        const QList<QString> before = renamed.cache->currentValues();
        LabelItem *r = row("UNIT_NAME_1", QString(), QString(), &renamed);
        typeAndReturn(r, "Feeder 12 West");
        QCOMPARE(renamed.cache->currentValues(), before);
        QVERIFY(r->noticeText().contains("UNIT_NAME_3"));
        QVERIFY(marked(r));
        QVERIFY(!r->isWritePaused());
        // The row goes before the host it reads from.
        m_rows.removeOne(r);
        delete r;
    }

    void hexWritesDecimal()
    {
        LabelItem *r = row("GOOSE_APPID");
        typeAndReturn(r, "0xff");
        QCOMPARE(cached("GOOSE_APPID"), QString("255"));
        QCOMPARE(r->lineEditText(), QString("0xFF"));
    }

    void durationsWriteTheirNumbers_data()
    {
        // clang-format off
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("shown form") << "00:05:00.250" << "300250" << "00:05:00.250";
        QTest::newRow("milliseconds") << "1500" << "1500" << "00:00:01.500";
        QTest::newRow("unreadable") << "5 minutes" << "" << "00:03:00.000";
        QTest::newRow("past the limit") << "01:00:00.001" << "" << "00:03:00.000";
        // clang-format on
    }
    void durationsWriteTheirNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, shown);
        LabelItem *r = row("CB_RECLAIM");
        typeAndReturn(r, typed);
        QCOMPARE(r->lineEditText(), shown);
        // Text that does not read back as a value of the parameter is never written: the row says so
        // and shows the value that stands.
        QCOMPARE(cached("CB_RECLAIM"), written.isEmpty() ? QString("180000") : written);
        QCOMPARE(marked(r), !written.isEmpty());
        QCOMPARE(r->noticeText().contains("not written"), written.isEmpty());
    }

    // --- Option-box edits -----------------------------------------------------------------------

    void optionChangesAreWrittenOnce()
    {
        LabelItem::Timings t;
        t.optionPauseMs = 300;
        LabelItem::setTimings(t);
        LabelItem *r = row("DR_RATE", "2");
        QComboBox *box = r->comboBox();
        QCOMPARE(box->currentText(), QString("32/cycle"));
        // The first change is written at once.
        box->setCurrentIndex(2);
        QCOMPARE(cached("DR_RATE"), QString("4"));
        QVERIFY(marked(r));
        QCOMPARE(m_host->viewUpdates, 1);
        // Three quick ones: only the last, 50 ms after it.
        box->setCurrentIndex(0);
        box->setCurrentIndex(2);
        box->setCurrentIndex(1);
        QCOMPARE(cached("DR_RATE"), QString("4"));
        QCOMPARE(r->comboWriteTimer()->interval(), 50);
        QVERIFY(r->comboWriteTimer()->isActive());
        QVERIFY(r->isComboPending());
        QTRY_COMPARE(cached("DR_RATE"), QString("2"));
        QVERIFY(!marked(r)); // back at the saved key
        QVERIFY(r->pendingKeys().isEmpty());
        QVERIFY(r->isWritePaused());
        QTRY_VERIFY(!r->isWritePaused());
        // In live edit the quick changes wait 750 ms.
        m_host->liveEdit = true;
        box->setCurrentIndex(0);
        box->setCurrentIndex(2);
        QCOMPARE(r->comboWriteTimer()->interval(), 750);
    }

    void savedKeyComparesByKey()
    {
        // Saved key 2: A=0, B=2, C=5 by text.
        const QString folder = m_dir.filePath("options");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(pagestest::writeAll(folder + "/English.lan", "TXT_1\t0=A;2=B;5=C\n"));
        QVERIFY(pagestest::writeAll(folder + "/parameters.txt", "MODE|1|-|-|INT32|0|0|5|1|RW|CONFIG|-|%e|TXT_1|0|-|1\n"));
        FakeHost host;
        QCOMPARE(host.db->loadTranslations(folder + "/English.lan"), 0);
        QCOMPARE(host.db->loadParameterFile(folder + "/parameters.txt"), 0);
        LabelItem r;
        r.setMainWindow(&host);
        r.setDescriptor(host.desc("MODE"));
        r.buildEditor(host.desc("MODE"), "2", true);
        QCOMPARE(r.comboBox()->currentText(), QString("B"));
        QVERIFY(!r.isUnsaved());
        QSignalSpy writes(&r, &LabelItem::writeValueRequested);
        r.comboBox()->setCurrentIndex(2);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes.at(0).at(1).toString(), QString("5"));
        QVERIFY(r.isUnsaved());
        r.comboBox()->setCurrentIndex(1);
        r.comboWrite();
        QVERIFY(!r.isUnsaved());
    }

    // --- Bit-field edits ------------------------------------------------------------------------

    void bitDialogWritesTheValue()
    {
        LabelItem *r = row("DR_TRIG_INPUTS");
        acceptBits({0, 3});
        r->bitButton()->click();
        QCOMPARE(r->bitButton()->text(), QString("9"));
        QCOMPARE(cached("DR_TRIG_INPUTS"), QString("9"));
        QVERIFY(marked(r));
        QVERIFY(r->isWritePaused());
        acceptBits({0, 2});
        r->bitButton()->click();
        QCOMPARE(cached("DR_TRIG_INPUTS"), QString("5"));
        QVERIFY(!marked(r));
    }

    // --- Refresh --------------------------------------------------------------------------------

    void refreshShowsAndStyles()
    {
        LabelItem *r = row("DR_PRETRIG", "15");
        r->setValue("15");
        QVERIFY(!marked(r));
        // Offline a refresh with another value turns the text orange; the mark is not set.
        r->setValue("30");
        QCOMPARE(r->lineEditText(), QString("30"));
        QVERIFY(marked(r));
        QVERIFY(!r->isUnsaved());
        r->setValue("15");
        QVERIFY(!marked(r));
    }

    // A value imported or copied from another setting group is marked as a typed one is, on a row
    // built before and on one built after, and the mark goes with the next save.
    void importedValuesAreMarked()
    {
        const db_param_handle_t freq = m_host->paramDatabase().handleByName("NOM_FREQ");
        LabelItem *before = row("NOM_FREQ");
        QVERIFY(!marked(before));
        m_host->databaseClient()->setCurrentValue(int(freq), "1");
        before->setValue("1");
        QCOMPARE(before->comboBox()->currentText(), QString("60 Hz"));
        QVERIFY(marked(before));
        QVERIFY(before->isUnsaved());
        LabelItem *after = row("NOM_FREQ");
        QVERIFY(marked(after));
        QVERIFY(!marked(row("CT_SEC")));

        m_host->databaseClient()->acceptChanges();
        emit m_host->events.saved();
        QVERIFY(!marked(before));
        QVERIFY(!marked(after));
        before->setValue("1");
        QVERIFY(!marked(before));
    }

    void typingAndClicksBlockTheRefresh()
    {
        LabelItem *r = row("DR_PRETRIG", "15");
        r->lineEdit()->setFocus();
        QTest::keyClick(r->lineEdit(), Qt::Key_End);
        QTest::keyClicks(r->lineEdit(), "5");
        QVERIFY(!r->areUpdatesEnabled());
        r->setValue("30");
        QCOMPARE(r->lineEditText(), QString("155"));
        r->enableUpdate();
        r->setValue("30");
        QCOMPARE(r->lineEditText(), QString("30"));
        // A click into the middle of the text stops the refresh too; setting the text does not.
        r->lineEdit()->setCursorPosition(1);
        QVERIFY(!r->areUpdatesEnabled());
        r->enableUpdate();
        r->setValue("40");
        QVERIFY(r->areUpdatesEnabled());
    }

    void pauseAfterReturn()
    {
        LabelItem::Timings t;
        t.writePauseMs = 200;
        LabelItem::setTimings(t);
        LabelItem *r = row("DR_PRETRIG", "15");
        typeAndReturn(r, "25");
        r->setValue("50");
        QCOMPARE(r->lineEditText(), QString("25"));
        QTRY_VERIFY(!r->isWritePaused());
        r->setValue("50");
        QCOMPARE(r->lineEditText(), QString("50"));
    }

    void liveEditRefreshClearsTheMark()
    {
        LabelItem *r = row("DR_PRETRIG", "15");
        typeAndReturn(r, "25");
        QVERIFY(marked(r));
        r->updateDisableTimeout();
        m_host->liveEdit = true;
        r->setValue("35");
        QCOMPARE(r->lineEditText(), QString("35"));
        QVERIFY(!marked(r));
        QCOMPARE(r->savedValue(), QString("35"));
        // In live edit a Return never marks.
        typeAndReturn(r, "45");
        QVERIFY(!marked(r));
    }

    void savedNotificationTakesTheShownValue()
    {
        LabelItem *edited = row("DR_PRETRIG", "15");
        typeAndReturn(edited, "25");
        LabelItem *refreshed = row("DR_HOLDOFF", "0");
        refreshed->setValue("7");
        QVERIFY(marked(refreshed));
        emit m_host->events.saved();
        QCOMPARE(edited->savedValue(), QString("25"));
        QVERIFY(!marked(edited));
        QVERIFY(edited->isUnsaved());
        // Only a row the user changed listens; one that only a refresh turned orange stays orange.
        QVERIFY(marked(refreshed));
    }

    void accessLabelSettings_data()
    {
        // clang-format off
        QTest::addColumn<int>("setting");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("onHover");
        QTest::newRow("shown") << 0 << true << false;
        QTest::newRow("under the mouse") << 1 << false << true;
        QTest::newRow("hidden") << 2 << false << false;
        // clang-format on
    }
    void accessLabelSettings()
    {
        QFETCH(int, setting);
        QFETCH(bool, visible);
        QFETCH(bool, onHover);
        m_host->showUac = setting;
        LabelItem *built = row("CT_PRI");
        QCOMPARE(built->uacLabel()->isVisible(), visible);
        // The same through a settings change.
        m_host->showUac = setting == 0 ? 2 : 0;
        LabelItem *changed = row("CT_PRI");
        m_host->showUac = setting;
        emit m_host->events.settingsChanged();
        QCOMPARE(changed->uacLabel()->isVisible(), visible);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(changed, &enter);
        QCOMPARE(changed->uacLabel()->isVisible(), visible || onHover);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(changed, &leave);
        QCOMPARE(changed->uacLabel()->isVisible(), visible);
    }

    void wheelNeedsTheSetting_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::newRow("not allowed") << false;
        QTest::newRow("allowed") << true;
    }
    void wheelNeedsTheSetting()
    {
        QFETCH(bool, allowed);
        m_host->allowScroll = allowed;
        LabelItem *r = row("DR_RATE", "1");
        QComboBox *box = r->comboBox();
        QCOMPARE(box->currentIndex(), 0);
        const QPoint at = box->rect().center();
        const auto turn = [box, at] {
            QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(box, &wheel);
            // Not taken by the box: the page scrolls.
            return wheel.isAccepted();
        };
        // Without the focus the page scrolls and the choice stays, also when the setting allows it.
        QVERIFY(!turn());
        QCOMPARE(box->currentIndex(), 0);
        QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
        r->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(r->window()));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        turn();
        QCOMPARE(box->currentIndex(), allowed ? 1 : 0);
    }

    // The table of value texts through a row, typed in live edit (where nothing is clamped) and held.
    void valueTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<bool>("held");
        for (const valuetable::Case &c : valuetable::cases())
            QTest::newRow(c.tag) << c.name << c.text << QString(c.taken) << c.held;
    }
    void valueTable()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, taken);
        QFETCH(bool, held);
        const QByteArray name8 = name.toLatin1();
        // Held: the row says whether the value is one of the parameter's, and shows it as held when not.
        LabelItem *kept = row(name8.constData(), text);
        QCOMPARE(kept->storedValueProblem().isEmpty(), held);
        if (!held && kept->lineEdit())
            QCOMPARE(kept->lineEditText(), text);
        // Typed: an option is chosen, not typed; a hexadecimal row takes its shown form, not the value text.
        if (!kept->lineEdit() || kept->format() == "%X")
            return;
        const QString before = m_host->cache->values({m_host->h(name8.constData())}).value(0);
        // Offline the same, but for a number out of range, which is pulled to its limit and said so.
        for (const bool live : {true, false}) {
            m_host->liveEdit = false;
            m_host->cache->writeValue(m_host->h(name8.constData()), before);
            LabelItem *r = row(name8.constData());
            const QString shown = r->lineEditText();
            m_host->liveEdit = live;
            typeAndReturn(r, text);
            const QString after = m_host->cache->values({m_host->h(name8.constData())}).value(0);
            if (!live && r->noticeText().contains("limited to")) {
                QVERIFY(taken.isEmpty());
            } else if (taken.isEmpty()) {
                QCOMPARE(after, before);
                QCOMPARE(r->lineEditText(), shown);
                QVERIFY2(r->noticeText().endsWith(": not written."), qPrintable(r->noticeText()));
            } else {
                QCOMPARE(after, taken);
                QCOMPARE(r->lineEditText(), taken);
                QVERIFY2(r->noticeText().isEmpty(), qPrintable(r->noticeText()));
            }
        }
    }

    // --- Live edit against the simulated relay --------------------------------------------------

    void liveEditWritesToTheRelay()
    {
        onlinetest::Online o;
        QVERIFY(o.start(*m_ca));
        QVERIFY(o.connect());
        MainWindow *w = o.window.get();
        SimRelay *relay = o.relay.get();
        w->live().liveEdit = true;

        LabelItem *ct = row("CT_PRI", QString(), QString(), w);
        typeAndReturn(ct, "650");
        QTRY_COMPARE_WITH_TIMEOUT(relay->valueText("CT_PRI"), QString("650"), 10000);
        QVERIFY(!marked(ct));
        LabelItem *rate = row("DR_RATE", QString(), QString(), w);
        rate->comboBox()->setCurrentIndex(2);
        QTRY_COMPARE_WITH_TIMEOUT(relay->valueText("DR_RATE"), QString("4"), 10000);
        LabelItem *clock = row("CB_RECLAIM", QString(), QString(), w);
        typeAndReturn(clock, "00:01:00.000");
        QTRY_COMPARE_WITH_TIMEOUT(relay->valueText("CB_RECLAIM"), QString("60000"), 10000);
        qDeleteAll(m_rows);
        m_rows.clear();
    }

    // What the field cannot hold exactly never reaches the relay: "1,200" is not 1, "150.6" not 150.
    void liveEditSendsOnlyWhatWasTyped()
    {
        onlinetest::Online o;
        QVERIFY(o.start(*m_ca));
        QVERIFY(o.connect());
        MainWindow *w = o.window.get();
        SimRelay *relay = o.relay.get();
        w->live().liveEdit = true;
        const QString before = relay->valueText("CT_PRI");
        LabelItem *ct = row("CT_PRI", QString(), QString(), w);
        const QString shown = ct->lineEditText();
        relay->clearRequests();
        for (const char *typed : {"1,200", "150.6", "1.200,5", "12a"}) {
            ct->lineEdit()->selectAll();
            QTest::keyClicks(ct->lineEdit(), typed);
            // Every typed character is in the field.
            QCOMPARE(ct->lineEditText(), QString(typed));
            QTest::keyClick(ct->lineEdit(), Qt::Key_Return);
            QCOMPARE(ct->lineEditText(), shown);
            QVERIFY2(ct->noticeText().contains(QString(typed) + "\" is not a whole number: not written")
                    || ct->noticeText().contains(QString(typed) + "\" is not a number: not written"),
                qPrintable(ct->noticeText()));
        }
        // A value the field holds goes out; the relay got it and nothing before it.
        typeAndReturn(ct, "1200");
        QTRY_COMPARE_WITH_TIMEOUT(relay->valueText("CT_PRI"), QString("1200"), 10000);
        QCOMPARE(relay->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).size(), 1);
        QVERIFY(before != "1200");
        qDeleteAll(m_rows);
        m_rows.clear();
    }

    // In live edit the relay gets only what was typed and taken: nothing on Escape, on leaving the field
    // after it, or on Return with the value that stands; a refusal echoes the typed text as it was typed.
    void liveEditSendsNothingUntaken()
    {
        onlinetest::Online o;
        QVERIFY(o.start(*m_ca));
        QVERIFY(o.connect());
        MainWindow *w = o.window.get();
        SimRelay *relay = o.relay.get();
        w->live().liveEdit = true;
        LabelItem *vt = row("VT_PRI", QString(), QString(), w);
        QApplication::setActiveWindow(vt);
        const QString shown = vt->lineEditText();
        const QString held = relay->valueText("VT_PRI");
        relay->clearRequests();

        vt->lineEdit()->setFocus();
        vt->lineEdit()->selectAll();
        QTest::keyClicks(vt->lineEdit(), "1.200,5");
        QCOMPARE(vt->lineEditText(), QString("1.200,5"));
        QTest::keyClick(vt->lineEdit(), Qt::Key_Return);
        QCOMPARE(vt->lineEditText(), shown);
        QVERIFY2(vt->noticeText().contains("\"1.200,5\" is not a number: not written"), qPrintable(vt->noticeText()));
        QVERIFY(!vt->noticeText().contains("1.200.5"));

        vt->lineEdit()->selectAll();
        QTest::keyClicks(vt->lineEdit(), "33.5");
        QTest::keyClick(vt->lineEdit(), Qt::Key_Escape);
        QCOMPARE(vt->lineEditText(), shown);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(vt->lineEdit(), &out);
        vt->lineEdit()->setFocus();
        QTest::keyClick(vt->lineEdit(), Qt::Key_Return);
        QTest::qWait(300);
        QCOMPARE(relay->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).size(), 0);
        QCOMPARE(relay->valueText("VT_PRI"), held);

        // A value typed and taken goes, once.
        typeAndReturn(vt, "33.5");
        QTRY_COMPARE_WITH_TIMEOUT(relay->valueText("VT_PRI"), QString("33.5"), 10000);
        QCOMPARE(relay->requests(TUNEDESK_REQ_WRITE_BY_HANDLE).size(), 1);
        qDeleteAll(m_rows);
        m_rows.clear();
    }

    // --- Over a bad link to the simulated relay -------------------------------------------------

    void liveEditWriteIsMarkedWhileSent_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the relay answers") << "answered";
        QTest::newRow("the write times out") << "timed out";
        QTest::newRow("the link goes") << "offline";
    }

    // From the moment a live-edit write goes to the device link until the relay's answer, its
    // time-out or the end of the link, the field says that its value is being sent.
    void liveEditWriteIsMarkedWhileSent()
    {
        QFETCH(QString, outcome);
        const bool answered = outcome == "answered";
        LabelItem::Timings quick;
        quick.writePauseMs = 50;
        LabelItem::setTimings(quick);
        onlinetest::Online o;
        QVERIFY(o.start(*m_ca));
        LinkProxy proxy;
        QVERIFY(proxy.start(o.relay->port()));
        QVERIFY(o.connect(QString("127.0.0.1:%1").arg(proxy.port())));
        MainWindow *w = o.window.get();
        SimRelay *relay = o.relay.get();
        DataThread *worker = w->dataThread();
        const int timeout = answered ? 5000 : 400;
        QMetaObject::invokeMethod(
            worker, [worker, timeout] { worker->setDirectTimeout(timeout); }, Qt::BlockingQueuedConnection);
        w->live().liveEdit = true;
        w->live().readBackRetryMs = 50;
        const db_param_handle_t handle = w->paramDatabase().handleByName("CT_PRI");
        const QString held = relay->valueText("CT_PRI");
        LabelItem *ct = row("CT_PRI", QString(), QString(), w);
        const QString shown = ct->lineEditText();
        QVERIFY(!ct->isSendingMarked());
        QVERIFY(!ct->lineEdit()->font().italic());
        if (outcome == "timed out") {
            // The relay neither takes the write nor answers it.
            SimRelay::Reply silent;
            silent.noAnswer = true;
            relay->scriptReply(TUNEDESK_REQ_WRITE_BY_HANDLE, silent);
        }

        proxy.setStalled(true);
        typeAndReturn(ct, "650");
        QVERIFY(ct->isSendingMarked());
        QVERIFY(ct->lineEdit()->font().italic());
        QCOMPARE(ct->editor()->toolTip(), QString("Sending to the relay…"));
        QCOMPARE(ct->lineEditText(), QString("650"));
        if (answered) {
            proxy.setStalled(false);
            QTRY_VERIFY_WITH_TIMEOUT(!ct->isSendingMarked(), 10000);
            QCOMPARE(relay->valueText("CT_PRI"), QString("650"));
            QCOMPARE(ct->lineEditText(), QString("650"));
        } else if (outcome == "offline") {
            proxy.reset();
            QTRY_VERIFY_WITH_TIMEOUT(!w->isOnline(), 10000);
            QVERIFY(!ct->isSendingMarked());
        } else {
            // The time-out ends the mark; the value is read back once the link moves again, and the
            // next refresh shows what the relay holds.
            QTRY_VERIFY_WITH_TIMEOUT(!ct->isSendingMarked(), 10000);
            proxy.setStalled(false);
            QTRY_COMPARE_WITH_TIMEOUT(w->databaseClient()->values({handle}), QList<QString>{held}, 10000);
            QTRY_VERIFY((ct->setValue(held), ct->lineEditText() == shown));
            QCOMPARE(relay->valueText("CT_PRI"), held);
        }
        QVERIFY(!ct->lineEdit()->font().italic());
        QVERIFY(!ct->editor()->toolTip().startsWith("Sending"));
        qDeleteAll(m_rows);
        m_rows.clear();
    }

    void stalledLinkMarksTheValues_data()
    {
        QTest::addColumn<bool>("answersAgain");
        QTest::newRow("the relay answers again") << true;
        QTest::newRow("the link goes") << false;
    }

    // While the relay does not answer, every live value shown is marked as not refreshed since
    // its last answer, until it answers again or the window goes offline.
    void stalledLinkMarksTheValues()
    {
        QFETCH(bool, answersAgain);
        onlinetest::Online o;
        QVERIFY(o.start(*m_ca));
        LinkProxy proxy;
        QVERIFY(proxy.start(o.relay->port()));
        QVERIFY(o.connect(QString("127.0.0.1:%1").arg(proxy.port())));
        MainWindow *w = o.window.get();
        DataThread *worker = w->dataThread();
        QMetaObject::invokeMethod(
            worker, [worker] { worker->setDirectTimeout(300); }, Qt::BlockingQueuedConnection);
        w->live().liveEdit = true;
        LabelItem *ct = row("CT_PRI", QString(), QString(), w);
        LabelItem *rate = row("DR_RATE", QString(), QString(), w);
        QVERIFY(!ct->isStaleMarked() && !rate->isStaleMarked());

        proxy.setStalled(true);
        QMetaObject::invokeMethod(worker, [worker] { worker->readEvents(1, 0, false); }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(ct->isStaleMarked() && rate->isStaleMarked(), 10000);
        QVERIFY2(ct->editor()->toolTip().startsWith("Not refreshed since "), qPrintable(ct->editor()->toolTip()));
        QVERIFY(rate->editor()->toolTip().startsWith("Not refreshed since "));
        // A row built meanwhile shows an old value too.
        LabelItem *later = row("CB_RECLAIM", QString(), QString(), w);
        QVERIFY(later->isStaleMarked());

        if (answersAgain) {
            proxy.setStalled(false);
            QMetaObject::invokeMethod(
                worker,
                [worker] {
                    worker->setDirectTimeout(3000);
                    worker->readEvents(1, 0, false);
                },
                Qt::QueuedConnection);
            QTRY_VERIFY_WITH_TIMEOUT(!ct->isStaleMarked(), 10000);
            QVERIFY(w->isOnline());
        } else {
            proxy.reset();
            QTRY_VERIFY_WITH_TIMEOUT(!w->isOnline(), 10000);
            QTRY_VERIFY(!ct->isStaleMarked());
        }
        QVERIFY(!rate->isStaleMarked() && !later->isStaleMarked());
        QVERIFY(ct->editor()->toolTip().isEmpty());
        qDeleteAll(m_rows);
        m_rows.clear();
    }

    // --- A look by hand -------------------------------------------------------------------------

    void picture()
    {
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        Q_INIT_RESOURCE(kalvento);
        QWidget page;
        page.setStyleSheet("QWidget { background: #f4f4f4; }");
        auto *columns = new QHBoxLayout(&page);
        const char *const names[] = {"CT_PRI",      "OC1_PICKUP_1", "UNIT_NAME_1", "SNTP_ADDR_1",   "CB_RECLAIM",
                                     "GOOSE_APPID", "DEV_CLOCK",    "DR_RATE",     "DR_TRIG_INPUTS", "ARC_EVMASKL"};
        for (int marked = 0; marked < 2; ++marked) {
            auto *column = new QVBoxLayout;
            columns->addLayout(column);
            for (const char *name : names) {
                LabelItem *r = row(name);
                r->setParent(&page);
                column->addWidget(r);
                if (marked && r->lineEdit() && !r->lineEdit()->isReadOnly())
                    r->setValue(r->lineEditText() == "0" ? QString("1") : QString("2"));
                else if (marked && r->comboBox())
                    r->comboBox()->setCurrentIndex(0);
                else if (marked && r->bitButton())
                    r->setValue("3");
                if (marked && r->editor() && !r->lineEdit())
                    r->editor()->setStyleSheet(r->changedStyleSheet());
            }
            column->addStretch();
        }
        page.resize(1100, 420);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.grab().save(folder + "/labelitems.png"));
        for (LabelItem *r : m_rows)
            r->setParent(nullptr);
    }
};

QTEST_MAIN(tst_LabelItem)
#include "tst_labelitem.moc"
