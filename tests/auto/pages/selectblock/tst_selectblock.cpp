/*
 * Checks SelectBlock, the widget that shows which signals are assigned to an input, an output or
 * the recorder and lets the user change them in a BlockDialog. The assignments live in the work
 * directory, as script lines in logic.txt or as a channel list in drec.cfg. selector() puts a
 * fixture there and sets up a widget of one of four kinds; choose() arranges the answer to the
 * chooser before a click on the edit button opens it. The tests then compare the widget's
 * selection and rows, the bytes of the file, and the host's counters and messages.
 */
#include "pagestest.h"

#include "pages/blockdialog.h"
#include "pages/labelitem.h"
#include "pages/selectblock.h"
#include "paramdb/menurecords.h"
#include "ui_blockdialog.h"
#include "ui_selectblock.h"

#include "fulldisk.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QtTest>

using pagestest::FakeHost;

namespace {

// Ticks exactly these names in the next chooser that shows and accepts it.
void choose(const QStringList &names)
{
    // The click that opens the chooser does not return until the chooser is closed, so the answer
    // has to be scheduled before it and runs in the dialog's event loop. The names are captured by
    // copy because the caller's list may be a temporary.
    QTimer::singleShot(10, [names] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<BlockDialog *>(w);
            // A selector owns its dialog from its setup on, so hidden choosers of other selectors
            // can be among the top-level widgets. Just the one on screen may be answered.
            if (dialog && dialog->isVisible()) {
                // Names outside the list are unticked explicitly, since the chooser opens with the
                // present selection ticked.
                for (QTreeWidgetItem *item : dialog->treeItems())
                    item->setCheckState(0, names.contains(BlockDialog::nameOf(item)) ? Qt::Checked : Qt::Unchecked);
                dialog->form()->buttonBox->button(QDialogButtonBox::Ok)->click();
                return;
            }
        }
        // No chooser is up yet, so look again in 10 ms. There is no limit to this, so a call of
        // choose() must be followed by a click that opens a chooser; otherwise it would wait on
        // and answer a later one.
        choose(names);
    });
}

// This must match the fixture logic.txt byte for byte, as ticksFollowTheSelection() compares the
// copied file with it.
const QByteArray Logic = "#Logic script:\nAND1=AND(SIG_A,SIG_B)\n#Block script:\nIN1=AND(SIG_A)\nIN2=CONNECT(SIG_C)\n"
                         "IN1=CONNECT(SIG_B)\n#Matrix script:\nLED_1=CONNECT(OUT_3)\nLED_2=CONNECT(SIG_A)\n#End\n";

} // namespace

class tst_SelectBlock : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Counts the calls of init(), which Qt Test makes before each test function and each data row.
    // Every one gets a folder of its own, case1, case2 and so on, so no file written by one run is
    // seen by the next.
    int m_case = 0;
    std::unique_ptr<FakeHost> m_host;

    QString member(const char *name) const { return workDirectory() + '/' + name; }
    QByteArray fileOf(int kind) const
    {
        // The recorder's channels are kept in drec.cfg; the other three kinds share logic.txt.
        return pagestest::readAll(member(kind == SelectBlock::DRInput ? "drec.cfg" : "logic.txt"));
    }
    // A selector of the kind over the fixture `file` (copied to its member name), set up as a group does.
    std::unique_ptr<SelectBlock> selector(int kind, const QString &file, const QStringList &items)
    {
        const char *target = kind == SelectBlock::DRInput ? "drec.cfg" : "logic.txt";
        // An empty file name copies nothing, so a test can write the member itself beforehand or
        // do without one. QVERIFY does not fit a function that returns a value, so a failed copy
        // ends the whole run.
        if (!file.isEmpty() && !pagestest::copyFile(pagestest::blocksDir() + '/' + file, member(target)))
            qFatal("cannot copy %s", qPrintable(file));
        auto s = std::make_unique<SelectBlock>();
        s->setMainWindow(m_host.get());
        // Each kind has its own record type, but they are filled alike: the first name is the
        // element being assigned to, the names after it are the signals on offer, and count covers
        // both.
        switch (kind) {
        case SelectBlock::BlockInput: {
            auto r = std::make_shared<BlockInputStruct>();
            r->names = items;
            r->count = items.size();
            s->setupBlockInput(r);
            break;
        }
        case SelectBlock::SelectInput: {
            auto r = std::make_shared<SelectInputStruct>();
            r->names = items;
            r->count = items.size();
            s->setupSelectInput(r);
            break;
        }
        case SelectBlock::SelectOutput: {
            auto r = std::make_shared<SelectOutputStruct>();
            r->names = items;
            r->count = items.size();
            s->setupSelectOutput(r);
            break;
        }
        default: {
            auto r = std::make_shared<DRInputStruct>();
            r->names = items;
            r->count = items.size();
            s->setupDRInput(r);
            break;
        }
        }
        return s;
    }
    static QStringList rowTexts(const SelectBlock &s)
    {
        QStringList texts;
        for (LabelItem *row : s.rows())
            texts << row->attributeText();
        return texts;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        const QString work = m_dir.filePath(QString("case%1").arg(++m_case));
        QVERIFY(QDir().mkpath(work));
        // The work directory has to be set before loadValues(), which takes no path, and before
        // member() is used, which builds its paths from it.
        setWorkDirectory(work);
        QVERIFY(pagestest::copyFile(pagestest::blocksDir() + "/values.txt", work + "/values.txt"));
        m_host = std::make_unique<FakeHost>();
        QVERIFY(m_host->loadParameters(pagestest::blocksDir()));
        QVERIFY(m_host->loadValues());
    }

    void form()
    {
        SelectBlock s;
        QCOMPARE(s.objectName(), QString("SelectBlock"));
        QCOMPARE(s.size(), QSize(604, 274));
        QCOMPARE(s.windowTitle(), QString("Form"));
        QCOMPARE(s.form()->labelHeader->text(), QString("TextLabel"));
        QCOMPARE(s.form()->pushButtonEdit->text(), QString("Edit"));
        // The dialog comes with the setup call, so a bare widget has none. The texts above are the
        // ones from the form, still to be replaced by the element's.
        QVERIFY(!s.isInitialised());
        QVERIFY(!s.dialog());
    }

    void reading_data()
    {
        // clang-format off
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("title");
        // Two lines for IN1, whatever the function word: both signals count.
        QTest::newRow("block input") << int(SelectBlock::BlockInput) << "logic.txt" << QStringList({"IN1", "SIG_A", "SIG_B", "SIG_C"})
            << QStringList({"SIG_A", "SIG_B"}) << QStringList({"Signal A", "Signal B"}) << "#Block script:" << "Input";
        QTest::newRow("select input") << int(SelectBlock::SelectInput) << "logic.txt" << QStringList({"IN2", "SIG_A", "SIG_C"})
            << QStringList({"SIG_C"}) << QStringList({"Signal C"}) << "#Block script:" << "Select Input";
        // LED_1=CONNECT(OUT_3): the output selector of OUT_3 shows LED_1.
        QTest::newRow("select output") << int(SelectBlock::SelectOutput) << "logic.txt" << QStringList({"OUT_3", "LED_1", "LED_2"})
            << QStringList({"LED_1"}) << QStringList({"LED 1"}) << "#Matrix script:" << "Select Output";
        // "IL1, IL2, #x, y": the channels are the lines before the first "#".
        QTest::newRow("recorder") << int(SelectBlock::DRInput) << "drec.cfg" << QStringList({"IL1", "IL1", "IL2", "IL3"})
            << QStringList({"IL1", "IL2"}) << QStringList({"Current IL1", "Current IL2"}) << "DR script:" << "DR Input";
        // A missing section means an empty selection and no failure. The header is known all the
        // same, since it is needed to add the section on the first save.
        QTest::newRow("no block section") << int(SelectBlock::BlockInput) << "logic_noblock.txt" << QStringList({"IN1", "SIG_A"})
            << QStringList() << QStringList() << "#Block script:" << "Input";
        // A missing file reads like a file without the section.
        QTest::newRow("no file") << int(SelectBlock::BlockInput) << "" << QStringList({"IN1", "SIG_A"})
            << QStringList() << QStringList() << "#Block script:" << "Input";
        // clang-format on
    }
    void reading()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        QFETCH(QStringList, items);
        QFETCH(QStringList, selection);
        QFETCH(QStringList, rows);
        QFETCH(QString, header);
        QFETCH(QString, title);
        auto s = selector(kind, file, items);
        QVERIFY(s->isInitialised());
        QCOMPARE(int(s->kind()), kind);
        QCOMPARE(s->header(), header);
        QCOMPARE(s->selection(), selection);
        QCOMPARE(rowTexts(*s), rows);
        // The rows are for display; a change goes through the chooser.
        for (LabelItem *row : s->rows())
            QVERIFY(!row->isEnabled());
        QCOMPARE(s->dialog()->windowTitle(), title);
        QCOMPARE(s->dialog()->mode(), kind);
        // The dialog gets the full list, with the element itself still in front.
        QCOMPARE(s->dialog()->items(), items);
        QCOMPARE(s->title(), s->form()->labelHeader->text());
        // The two lists agree because all names in these rows are parameters;
        // namesThatAreNoParameters() shows where they part.
        QCOMPARE(s->inputTexts(), rows);
    }

    void choices_data()
    {
        // clang-format off
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QByteArray>("written");
        // No "#Block script:": the header and the line are added at the end.
        QTest::newRow("new section") << int(SelectBlock::BlockInput) << "logic_noblock.txt" << QStringList({"IN1", "SIG_A", "SIG_B"})
            << QStringList({"SIG_A"}) << QByteArray("#Logic script:\nAND1=AND(SIG_A,SIG_B)\n#Block script:\nIN1=CONNECT(SIG_A)\n");
        // Only this input's lines are replaced; the kept lines follow the new one; the other sections pass unchanged.
        QTest::newRow("select input") << int(SelectBlock::SelectInput) << "logic.txt" << QStringList({"IN1", "SIG_A", "SIG_B", "SIG_C"})
            << QStringList({"SIG_C"}) << QByteArray("#Logic script:\nAND1=AND(SIG_A,SIG_B)\n#Block script:\nIN1=CONNECT(SIG_C)\n"
                                                   "IN2=CONNECT(SIG_C)\n#Matrix script:\nLED_1=CONNECT(OUT_3)\nLED_2=CONNECT(SIG_A)\n#End\n");
        // The new lines take the head of the section, one CONNECT line for each signal. IN2's old
        // line with SIG_C is gone, while IN1's two lines follow in their old order and keep their
        // function words AND and CONNECT.
        QTest::newRow("block input, two") << int(SelectBlock::BlockInput) << "logic.txt" << QStringList({"IN2", "SIG_A", "SIG_B", "SIG_C"})
            << QStringList({"SIG_A", "SIG_B"}) << QByteArray("#Logic script:\nAND1=AND(SIG_A,SIG_B)\n#Block script:\nIN2=CONNECT(SIG_A)\n"
                                                            "IN2=CONNECT(SIG_B)\nIN1=AND(SIG_A)\nIN1=CONNECT(SIG_B)\n#Matrix script:\n"
                                                            "LED_1=CONNECT(OUT_3)\nLED_2=CONNECT(SIG_A)\n#End\n");
        // For an output the chosen name stands on the left and the element in the brackets.
        // Choosing LED_2 for OUT_3 drops LED_1=CONNECT(OUT_3) and writes LED_2=CONNECT(OUT_3); the
        // line LED_2=CONNECT(SIG_A) stays, as it does not name OUT_3.
        QTest::newRow("select output") << int(SelectBlock::SelectOutput) << "logic.txt" << QStringList({"OUT_3", "LED_1", "LED_2"})
            << QStringList({"LED_2"}) << QByteArray("#Logic script:\nAND1=AND(SIG_A,SIG_B)\n#Block script:\nIN1=AND(SIG_A)\n"
                                                   "IN2=CONNECT(SIG_C)\nIN1=CONNECT(SIG_B)\n#Matrix script:\nLED_2=CONNECT(OUT_3)\n"
                                                   "LED_2=CONNECT(SIG_A)\n#End\n");
        // Only the channel list at the head is replaced: "#x" and "y" stay.
        QTest::newRow("recorder") << int(SelectBlock::DRInput) << "drec.cfg" << QStringList({"DR", "IL1", "IL2", "IL3"})
            << QStringList({"IL3", "IL1"}) << QByteArray("IL1\nIL3\n#x\ny\n");
        // An emptied selection takes the input's lines away.
        QTest::newRow("emptied") << int(SelectBlock::BlockInput) << "logic.txt" << QStringList({"IN1", "SIG_A", "SIG_B"})
            << QStringList() << QByteArray("#Logic script:\nAND1=AND(SIG_A,SIG_B)\n#Block script:\nIN2=CONNECT(SIG_C)\n"
                                          "#Matrix script:\nLED_1=CONNECT(OUT_3)\nLED_2=CONNECT(SIG_A)\n#End\n");
        // With no channel left, the file starts directly at the first line with a "#".
        QTest::newRow("recorder emptied") << int(SelectBlock::DRInput) << "drec.cfg" << QStringList({"DR", "IL1", "IL2"})
            << QStringList() << QByteArray("#x\ny\n");
        // clang-format on
    }
    void choices()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        QFETCH(QStringList, items);
        QFETCH(QStringList, chosen);
        QFETCH(QByteArray, written);
        auto s = selector(kind, file, items);
        // The plain look before the click makes sure that the changed colour checked below comes
        // from this choice.
        QVERIFY(s->styleSheet().isEmpty());
        choose(chosen);
        // Returns once choose() has accepted the dialog, so the file is already written when the
        // next line reads it.
        s->form()->pushButtonEdit->click();
        QCOMPARE(fileOf(kind), written);
        // Every accepted choice marks the part changed, an emptied one too.
        QCOMPARE(m_host->logicMarks, kind == SelectBlock::DRInput ? 0 : 1);
        // The two counters exclude each other: a recorder change must not mark the logic, nor a
        // logic change the recorder.
        QCOMPARE(m_host->drMarks, kind == SelectBlock::DRInput ? 1 : 0);
        QVERIFY(s->isChanged());
        QCOMPARE(s->styleSheet(), SelectBlock::changedStyleSheet());
        // The SelectInput and SelectOutput kinds show at most one row, the other two a row for
        // each chosen signal. An emptied selection leaves no row.
        QCOMPARE(s->rows().size(), (kind == SelectBlock::SelectInput || kind == SelectBlock::SelectOutput)
                                       ? qMin(1, chosen.size()) : chosen.size());
        // Read again from the file, the choice is what was chosen (in the dialog's order).
        s->reload();
        QStringList expected = chosen;
        // The recorder case ticks IL3 and IL1, but the file lists IL1 first, so the expected order
        // is taken from the written bytes. The emptied recorder case has no such lines and expects
        // an empty list.
        if (kind == SelectBlock::DRInput)
            expected = written.contains("IL1\nIL3") ? QStringList({"IL1", "IL3"}) : QStringList();
        QCOMPARE(s->selection(), expected);
        // The changed colour goes when the logic was sent, for every kind.
        emit m_host->events.logicSent();
        QVERIFY(s->styleSheet().isEmpty());
        QVERIFY(!s->isChanged());
    }

    void ticksFollowTheSelection()
    {
        auto s = selector(SelectBlock::BlockInput, "logic.txt", {"IN1", "SIG_A", "SIG_B", "SIG_C"});
        QStringList ticked;
        // The timer fires while the chooser is open. Capturing by reference is fine because the
        // click below does not return before the lambda has closed the dialog, so ticked and s are
        // still alive.
        QTimer::singleShot(10, [&] {
            for (QTreeWidgetItem *item : s->dialog()->treeItems()) {
                if (item->checkState(0) == Qt::Checked)
                    ticked << BlockDialog::nameOf(item);
            }
            // Without this the click below would not return.
            s->dialog()->reject();
        });
        s->form()->pushButtonEdit->click();
        QCOMPARE(ticked, QStringList({"SIG_A", "SIG_B"}));
        // A rejected chooser changes nothing.
        QCOMPARE(fileOf(SelectBlock::BlockInput), Logic);
        QVERIFY(!s->isChanged());
        // A rejected chooser must not write the file at all, not even with the same content, which
        // the comparison of the bytes alone would not reveal.
        QCOMPARE(m_host->memberWrites, 0);
    }

    void namesThatAreNoParameters()
    {
        // The first line names a signal that the relay does not have, the second one that it has.
        QVERIFY(pagestest::writeAll(member("logic.txt"), "#Block script:\nIN1=CONNECT(NOT_A_SIGNAL)\nIN1=CONNECT(SIG_A)\n"));
        auto s = selector(SelectBlock::BlockInput, QString(), {"IN1", "SIG_A"});
        // The unknown name stays in the selection and gets a row with empty text, so selection and
        // rows keep the same length. Just inputTexts() leaves it out.
        QCOMPARE(s->selection(), QStringList({"NOT_A_SIGNAL", "SIG_A"}));
        QCOMPARE(rowTexts(*s), QStringList({"", "Signal A"}));
        QCOMPARE(s->inputTexts(), QStringList({"Signal A"}));
        // An element that is no parameter keeps the header's text and has no title.
        auto unknown = selector(SelectBlock::BlockInput, QString(), {"UNKNOWN", "SIG_A"});
        QCOMPARE(unknown->form()->labelHeader->text(), QString("TextLabel"));
        QVERIFY(unknown->title().isEmpty());
    }

    void selectInputCondition_data()
    {
        // clang-format off
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("visible");
        // The number in the row names is the condition's value, set to 2 in the test; the value
        // column is what MODE holds when the visibility is worked out.
        QTest::newRow(">= 2 with 1") << "MODE" << ">=" << "1" << false;
        QTest::newRow(">= 2 with 2") << "MODE" << ">=" << "2" << true;
        QTest::newRow(">= 2 with 3") << "MODE" << ">=" << "3" << true;
        QTest::newRow("== 2 with 3") << "MODE" << "==" << "3" << false;
        QTest::newRow("<= 2 with 1") << "MODE" << "<=" << "1" << true;
        QTest::newRow("!= 2 with 2") << "MODE" << "!=" << "2" << false;
        // An operator that is not known sets no condition, so the input stays visible.
        QTest::newRow("other operator") << "MODE" << "<>" << "1" << true;
        // A parameter the relay lacks (handle 0) has no value: the input stays.
        QTest::newRow("unknown parameter, ==") << "" << "==" << "0" << true;
        // MODE holds 0 here, and a missing value read as 0 would fail 0 >= 2 and hide the input.
        // The expected result shows that the comparison is left out.
        QTest::newRow("unknown parameter, >=") << "" << ">=" << "0" << true;
        // clang-format on
    }
    void selectInputCondition()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(bool, visible);
        auto record = std::make_shared<SelectInputStruct>();
        record->names = QStringList({"IN1", "SIG_A"});
        record->hasCondition = true;
        record->conditionHandle = parameter.isEmpty() ? 0 : int(m_host->h("MODE"));
        record->conditionValue = 2;
        record->conditionOperator = op;
        SelectBlock s;
        s.setMainWindow(m_host.get());
        s.setupSelectInput(record);
        // isVisible() is false for a widget that was not shown, so without this call the visible
        // cases could not pass.
        s.show();
        m_host->cache->writeValue(m_host->h("MODE"), value);
        // MODE was written after show(), so the visibility has to be worked out anew before it is
        // checked.
        s.updateVisibility();
        QCOMPARE(s.isVisible(), visible);
    }

    void aFailedSaveKeepsTheOldSelection_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("old");
        QTest::newRow("block input") << int(SelectBlock::BlockInput) << "logic.txt"
                                     << QStringList({"IN1", "SIG_A", "SIG_B", "SIG_C"})
                                     << QStringList({"SIG_A", "SIG_B"});
        QTest::newRow("recorder") << int(SelectBlock::DRInput) << "drec.cfg" << QStringList({"DR", "IL1", "IL2", "IL3"})
                                  << QStringList({"IL1", "IL2"});
    }
    void aFailedSaveKeepsTheOldSelection()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        QFETCH(QStringList, items);
        QFETCH(QStringList, old);
        // Declared before the selector, so that the disk outlives the widget that works on it.
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no tmpfs can be mounted here");
        // Replaces the folder set by init(). The host has already loaded its values from there,
        // and the next init() sets a new folder.
        setWorkDirectory(disk.path());
        // The fixture has to be copied and read while the disk still has room, and the old state
        // noted, before fill() takes the space that the save would need.
        auto s = selector(kind, file, items);
        QCOMPARE(s->selection(), old);
        const QStringList oldRows = rowTexts(*s);
        const QByteArray before = fileOf(kind);
        QVERIFY(disk.fill());
        // The last item, SIG_C or IL3, is not in the old selection, so a choice that was taken
        // over despite the failed save would show.
        choose({items.last()});
        s->form()->pushButtonEdit->click();
        // The member stays as it was, and so does what the widget shows: no change, no mark.
        QCOMPARE(fileOf(kind), before);
        QCOMPARE(s->selection(), old);
        QCOMPARE(rowTexts(*s), oldRows);
        QVERIFY(!s->isChanged());
        QVERIFY(s->styleSheet().isEmpty());
        QCOMPARE(m_host->logicMarks + m_host->drMarks, 0);
        // The failure is told to the user once, not once per line or per retry.
        QCOMPARE(m_host->errors.size(), 1);
    }

    // The selectors of the pages share one read of logic.txt and keep no copy of its sections; a
    // rewrite of the file, by a selector or behind their backs, is read at the next show.
    void selectorsShareOneReadOfTheLogicFile()
    {
        QVERIFY(pagestest::writeAll(member("logic.txt"), Logic));
        // From here on the host offers the shared index, whose own count of reads is compared with
        // the host's below.
        m_host->useLogicIndex();
        std::vector<std::unique_ptr<SelectBlock>> selectors;
        // This makes 60 selectors in a repeating order, so index 3 * i is a block input for IN1, 3
        // * i + 1 a select input for IN2 and 3 * i + 2 an output for OUT_3.
        for (int i = 0; i < 20; ++i) {
            selectors.push_back(selector(SelectBlock::BlockInput, QString(), {"IN1", "SIG_A", "SIG_B", "SIG_C"}));
            selectors.push_back(selector(SelectBlock::SelectInput, QString(), {"IN2", "SIG_A", "SIG_C"}));
            selectors.push_back(selector(SelectBlock::SelectOutput, QString(), {"OUT_3", "LED_1", "LED_2"}));
        }
        for (auto &s : selectors)
            s->show();
        // Setting up and showing 60 widgets costs a single read of the file.
        QCOMPARE(m_host->logicFileReads, 1);
        QCOMPARE(m_host->logicIndex->reads(), 1);
        QCOMPARE(selectors[0]->selection(), QStringList({"SIG_A", "SIG_B"}));
        QCOMPARE(selectors[1]->selection(), QStringList({"SIG_C"}));
        QCOMPARE(selectors[2]->selection(), QStringList({"LED_1"}));
        // The lines of the section come without its header, with those of the other inputs and in
        // the order of the file.
        QCOMPARE(selectors[0]->sectionLines(), QStringList({"IN1=AND(SIG_A)", "IN2=CONNECT(SIG_C)", "IN1=CONNECT(SIG_B)"}));

        choose({"SIG_C"});
        // Calls the slot directly in place of a click; choose() answers the chooser either way.
        selectors[0]->on_pushButtonEdit_clicked();
        QCOMPARE(selectors[0]->selection(), QStringList({"SIG_C"}));
        for (auto &s : selectors)
            s->reload();
        // The save changed the file, so one more read is due, and the 60 selectors share that one
        // too.
        QCOMPARE(m_host->logicFileReads, 2);
        // Selector 3 shows the same input as selector 0 and takes over its new choice. Selector 4
        // shows IN2, whose line was kept in the rewrite.
        QCOMPARE(selectors[3]->selection(), QStringList({"SIG_C"}));
        QCOMPARE(selectors[4]->selection(), QStringList({"SIG_C"}));

        // This write does not pass through a selector, so the index has to notice by itself that
        // the file is another one.
        QVERIFY(pagestest::writeAll(member("logic.txt"), "#Block script:\nIN1=CONNECT(SIG_B)\n#Matrix script:\n#End\n"));
        for (auto &s : selectors)
            s->reload();
        QCOMPARE(m_host->logicFileReads, 3);
        // IN1 now has SIG_B, IN2 has no line left and the matrix section is empty, so selectors 6,
        // 7 and 8 show one signal, none and none.
        QCOMPARE(selectors[6]->selection(), QStringList({"SIG_B"}));
        QCOMPARE(selectors[7]->selection(), QStringList());
        QCOMPARE(selectors[8]->selection(), QStringList());
    }

    void showReadsTheFileAgain()
    {
        auto s = selector(SelectBlock::SelectOutput, "logic.txt", {"OUT_3", "LED_1", "LED_2"});
        // The setup has already read LED_1 from the fixture. The file then changes before the
        // first show, which must not present the older state.
        QVERIFY(pagestest::writeAll(member("logic.txt"), "#Matrix script:\nLED_2=CONNECT(OUT_3)\n"));
        s->show();
        QCOMPARE(s->selection(), QStringList({"LED_2"}));
        QCOMPARE(rowTexts(*s), QStringList({"LED 2"}));
    }

    void followsLanguageChanges()
    {
        auto s = selector(SelectBlock::BlockInput, "logic.txt", {"IN1", "SIG_A", "SIG_B"});
        // This changes the shown text; the name SIG_A, by which the signal is found in the file,
        // stays.
        QCOMPARE(m_host->db->setNameOfDescriptor(m_host->desc("SIG_A"), "Signal Alpha"), 0);
        QCOMPARE(m_host->db->setNameOfDescriptor(m_host->desc("IN1"), "Input one"), 0);
        // The widget looks its texts up again on this signal, for the rows and the header alike.
        // SIG_B was not renamed and keeps its text.
        emit m_host->events.translationChanged();
        QCOMPARE(rowTexts(*s), QStringList({"Signal Alpha", "Signal B"}));
        QCOMPARE(s->form()->labelHeader->text(), QString("Input one"));
    }

    void picture()
    {
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS not set");
        QVERIFY(pagestest::writeAll(member("logic.txt"),
                                    "#Block script:\nIN1=CONNECT(SIG_A)\nIN1=CONNECT(SIG_B)\nIN1=CONNECT(SIG_C)\n"));
        auto s = selector(SelectBlock::BlockInput, QString(), {"IN1", "SIG_A", "SIG_B", "SIG_C", "FILTER_1", "FILTER_2"});
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        QVERIFY(s->grab().save(folder + "/selectblock.png"));
        // The chooser can be pictured just while it is open, so the timer is set before the click
        // and closes the dialog itself after taking the picture.
        QTimer::singleShot(100, [&] {
            s->dialog()->grab().save(folder + "/selectblock_chooser.png");
            s->dialog()->reject();
        });
        s->form()->pushButtonEdit->click();
    }
};

QTEST_MAIN(tst_SelectBlock)
#include "tst_selectblock.moc"
