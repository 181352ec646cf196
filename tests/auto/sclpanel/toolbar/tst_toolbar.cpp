/*
 * Checks a tool bar whose actions are found by their visible text, and the options dialog shown
 * for saving under another name. Triggering an action must emit its one signal, with the edition
 * number where there is one, and each enabling call must change only its own group of actions.
 * Most cases build a fresh tool bar, so no enabled state or icon carries over. The texts and
 * signal names here must match the tool bar's exactly, including their spelling.
 */
#include "saveasdialog.h"
#include "toolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

using namespace sclpanel;

class tst_ToolBar : public QObject
{
    Q_OBJECT

private slots:
    void entryEmitsItsSignal_data();
    void entryEmitsItsSignal();
    void enablingTouchesOnlyItsActions_data();
    void enablingTouchesOnlyItsActions();
    void editionIndicator();
    void saveAsOptions();
};

namespace {

QAction *actionNamed(const ToolBar &bar, const QString &text)
{
    // The search covers nested children too, so actions owned by a menu inside the bar are found.
    // The text must match in full; null means there is no such action.
    for (QAction *action : bar.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

const QStringList allTexts = {"Existing SCL file", "Empty edition 1 .CID file", "Empty edition 2 .CID file",
    "Edition 1 .ICD file", "Edition 2 .ICD file", "Save SCL file", "Save to .kxs", "Save SCL file as..",
    "Export datasets info", "Export logical nodes info", "Edit configurations", "Edit datasets", "Edit logical nodes",
    "Send to relay", "GOOSE subscriptions", "Create default edition 1 .CID file", "Create default edition 2 .CID file"};

} // namespace

void tst_ToolBar::entryEmitsItsSignal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("signal");
    // An argument of -1 means that only the emission is checked. Entries that exist per edition
    // share one signal and are told apart by the value 1 or 2.
    QTest::addColumn<int>("argument");
    QTest::newRow("existing") << "Existing SCL file"
                              << "openExistingFileTriggerred" << -1;
    QTest::newRow("empty 1") << "Empty edition 1 .CID file"
                             << "openEmptyFileTriggered" << 1;
    QTest::newRow("empty 2") << "Empty edition 2 .CID file"
                             << "openEmptyFileTriggered" << 2;
    QTest::newRow("icd 1") << "Edition 1 .ICD file"
                           << "openIcdFileTriggered" << 1;
    QTest::newRow("icd 2") << "Edition 2 .ICD file"
                           << "openIcdFileTriggered" << 2;
    QTest::newRow("save") << "Save SCL file"
                          << "saveTriggerred" << -1;
    QTest::newRow("kxs") << "Save to .kxs"
                         << "saveKxsTriggerred" << -1;
    QTest::newRow("save as") << "Save SCL file as.."
                             << "saveAsTriggerred" << -1;
    QTest::newRow("export ds") << "Export datasets info"
                               << "exportDatasetTriggerred" << -1;
    QTest::newRow("export ln") << "Export logical nodes info"
                               << "exportLogicalNodeTriggerred" << -1;
    QTest::newRow("configuration") << "Edit configurations"
                                   << "editConfigurationTriggerred" << -1;
    QTest::newRow("datasets") << "Edit datasets"
                              << "editDatasetTriggerred" << -1;
    QTest::newRow("logical nodes") << "Edit logical nodes"
                                   << "editLogicalNodeTriggerred" << -1;
    QTest::newRow("send") << "Send to relay"
                          << "sendToRelayTriggerred" << -1;
    QTest::newRow("goose") << "GOOSE subscriptions"
                           << "gooseSetttingTriggerred" << -1;
    QTest::newRow("default 1") << "Create default edition 1 .CID file"
                               << "getDefaultFileTriggerred" << 1;
    QTest::newRow("default 2") << "Create default edition 2 .CID file"
                               << "getDefaultFileTriggerred" << 2;
}

void tst_ToolBar::entryEmitsItsSignal()
{
    QFETCH(QString, text);
    QFETCH(QString, signal);
    QFETCH(int, argument);
    ToolBar bar;
    // A spy on every signal of the tool bar's own meta-object.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    QStringList names;
    const QMetaObject *meta = &ToolBar::staticMetaObject;
    // Starting at methodOffset leaves out signals inherited from the base classes, such as those
    // of QToolBar, which may fire for reasons of their own.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        names << QString::fromLatin1(method.name());
        // QSignalSpy cannot be copied or moved, hence the pointers. Names and spies grow together,
        // so one index serves both lists below.
        spies.push_back(std::make_unique<QSignalSpy>(&bar, method));
    }
    // Equals the number of different signal names in the data rows. A signal added to the tool bar
    // makes this fail until it is counted here, and it should then get a row as well.
    QCOMPARE(names.size(), 14);
    QAction *action = actionNamed(bar, text);
    QVERIFY(action);
    action->trigger();
    for (int i = 0; i < names.size(); ++i) {
        // Signals other than the expected one must stay at zero, so an action wired to two signals
        // fails too.
        const int expected = names.at(i) == signal ? 1 : 0;
        QCOMPARE(spies.at(i)->count(), expected);
        if (expected && argument >= 0)
            QCOMPARE(spies.at(i)->at(0).at(0).toInt(), argument);
    }
}

void tst_ToolBar::enablingTouchesOnlyItsActions_data()
{
    // The number selects the setter called in the switch of the test; touched lists the actions
    // that setter has to disable.
    QTest::addColumn<int>("operation");
    QTest::addColumn<QStringList>("touched");
    QTest::newRow("file edit") << 0
                               << QStringList {"Save SCL file", "Save SCL file as..", "Edit configurations",
                                      "Edit datasets", "Edit logical nodes", "Export datasets info",
                                      "Export logical nodes info"};
    QTest::newRow("kxs") << 1 << QStringList {"Save to .kxs"};
    QTest::newRow("send") << 2 << QStringList {"Send to relay"};
    QTest::newRow("goose") << 3 << QStringList {"GOOSE subscriptions"};
}

void tst_ToolBar::enablingTouchesOnlyItsActions()
{
    QFETCH(int, operation);
    QFETCH(QStringList, touched);
    ToolBar bar;
    // Everything must exist and be enabled at the start, so that an action found disabled later
    // can only be the result of the one call made in between.
    for (const QString &text : allTexts)
        QVERIFY2(actionNamed(bar, text) && actionNamed(bar, text)->isEnabled(), qPrintable(text));
    switch (operation) {
    case 0:
        bar.setFileEditActionsEnabled(false);
        break;
    case 1:
        bar.setSaveToKxsEnabled(false);
        QVERIFY(!bar.isSaveToKxsEnabled());
        break;
    case 2:
        bar.setSendToRelayEnabled(false);
        break;
    default:
        bar.setEditGooseEnabled(false);
        break;
    }
    for (const QString &text : allTexts)
        QVERIFY2(actionNamed(bar, text)->isEnabled() == !touched.contains(text), qPrintable(text));
    // Buttons that open a menu stay usable even when entries in their menu are disabled; otherwise
    // the remaining entries could not be reached.
    for (QToolButton *button : bar.findChildren<QToolButton *>()) {
        if (button->menu())
            QVERIFY(button->isEnabled());
    }
}

void tst_ToolBar::editionIndicator()
{
    ToolBar bar;
    QPushButton *indicator = bar.findChild<QPushButton *>();
    QVERIFY(indicator);
    QVERIFY(indicator->icon().isNull());
    // Icons are compared as images rendered at the same size. The two checks that follow make sure
    // the pictures load and differ, without which the comparisons further down would prove
    // nothing.
    const QImage ed1 = QIcon(QStringLiteral(":/icons/switch-ed1.png")).pixmap(80, 24).toImage();
    const QImage ed2 = QIcon(QStringLiteral(":/icons/switch-ed2.png")).pixmap(80, 24).toImage();
    QVERIFY(!ed1.isNull());
    QVERIFY(ed1 != ed2);
    bar.setFileEdition(2);
    QCOMPARE(indicator->icon().pixmap(80, 24).toImage(), ed2);
    // Edition 3 shows the same picture as edition 2. Going back to 1 afterwards proves that the
    // indicator really changes.
    bar.setFileEdition(3);
    QCOMPARE(indicator->icon().pixmap(80, 24).toImage(), ed2);
    bar.setFileEdition(1);
    QCOMPARE(indicator->icon().pixmap(80, 24).toImage(), ed1);
    // Every icon the tool bar names is in the library's resources.
    for (QAction *action : bar.findChildren<QAction *>()) {
        // Separators and actions without text are left out, as they need no icon.
        if (!action->isSeparator() && !action->text().isEmpty())
            QVERIFY2(!action->icon().pixmap(32, 32).isNull(), qPrintable(action->text()));
    }
}

void tst_ToolBar::saveAsOptions()
{
    for (int answer : {QDialog::Accepted, QDialog::Rejected}) {
        // A new dialog for each answer shows that the option starts unchecked every time.
        SaveAsDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Save as options"));
        QCheckBox *option = dialog.findChild<QCheckBox *>();
        QVERIFY(option);
        QCOMPARE(option->text(), QStringLiteral("Remove RptEnabled@max = 1"));
        QVERIFY(!dialog.isRemoveRptEnabledChecked());
        option->setChecked(true);
        QVERIFY(dialog.isRemoveRptEnabledChecked());
        const QString button = answer == QDialog::Accepted ? QStringLiteral("OK") : QStringLiteral("Cancel");
        // Queued before exec, which blocks, and run by the dialog's own event loop. Capturing by
        // reference works because dialog and button outlive that call.
        QTimer::singleShot(0, &dialog, [&] {
            for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
                if (b->text() == button)
                    b->click();
            }
        });
        // The result code of exec tells the two buttons apart: OK must give Accepted and Cancel
        // must give Rejected.
        QCOMPARE(dialog.exec(), answer);
    }
}

QTEST_MAIN(tst_ToolBar)
#include "tst_toolbar.moc"
