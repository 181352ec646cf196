/*
 * Drives the widgets that show and edit one wizard parameter with simulated mouse and keyboard
 * input, then reads back their labels, signals and model values. Tests of bound rows build a fresh
 * Page, in which an edit travels from the editor or popup through dataChanged to the model's
 * updateValue, and modelUpdated brings it back to the label through updateItem. Tests that click
 * or check isVisible() must call show() first. After wizard.apply() the tests refresh the widgets
 * themselves. The last tests cover ownership: what happens to a leading widget or a side of a
 * division when another takes its place.
 */
#include "genwiztest.h"

#include "genwizard/genwizdivision.h"
#include "genwizard/wizdatawidget.h"
#include "genwizard/wizvaluewidget.h"

#include "wizard/conditionparser.h"
#include "wizard/logicaloperator.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QtTest>

using genwiztest::GenWizard;

namespace {

// A row of one parameter on a shown page, wired to the model as the page wires it.
class Page
{
public:
    // The window owns the row as its parent. setParam() runs before the connections, so nothing
    // emitted while binding can reach the model. Add rows before show(): Qt does not show a child
    // added to a window that is already visible.
    WizDataWidget *addRow(const QString &name)
    {
        auto *row = new WizDataWidget(&window);
        row->setParam(wizard.record(name));
        QObject::connect(row, &WizDataWidget::dataChanged, &wizard.model, &WizardModel::updateValue);
        QObject::connect(&wizard.model, &WizardModel::modelUpdated, row, &WizDataWidget::updateItem);
        row->move(0, 20 * rows++);
        return row;
    }

    // Returns false if the window is not exposed within Qt's default timeout, so callers wrap it
    // in QVERIFY and stop there instead of clicking on a window that is not ready.
    bool show()
    {
        window.resize(300, 300);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    // Parses against this page's own parameters, so a widget given the result follows edits made
    // to this page's model.
    QSharedPointer<LogicalOperator> condition(const QString &text)
    {
        return ConditionParser::parse(text, *wizard.model.parameters());
    }

    // Declared before the window because members are destroyed in reverse order: the window and
    // its rows go first, while the records bound to them still exist.
    GenWizard wizard;
    QWidget window;
    int rows = 0;
};

} // namespace

// Qt Test runs the private slots in order of declaration, and a function with a _data partner once
// per data row. The class has no fields, so no state passes from one test to the next.
class tst_WizDataWidget : public QObject
{
    Q_OBJECT

private slots:
    // When this fails, Qt Test skips the other tests, so wizard data that does not load is
    // reported once, with its error text, rather than as a failure in each test.
    void initTestCase()
    {
        GenWizard wizard;
        QVERIFY2(wizard.loaded, qPrintable(wizard.error));
    }

    void inertUntilBound()
    {
        WizValueWidget value;
        QVERIFY(!value.isEnabled());
        value.showValue();
        QCOMPARE(value.text(), QString());
        WizDataWidget row;
        QVERIFY(row.valueWidget()->isHidden());
        QVERIFY(row.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(row.font().pixelSize(), 11);
    }

    void rowShowsCaptionValueAndUnit()
    {
        Page page;
        WizDataWidget *row = page.addRow(QStringLiteral("WIZ2_XD1"));
        QCOMPARE(row->textLabel()->text(), QStringLiteral("  Xd ="));
        QCOMPARE(row->valueWidget()->text(), QStringLiteral("1.946"));
        QCOMPARE(row->unitLabel()->text(), QStringLiteral("pu"));
        // The window is not shown here, so isVisible() would be false for any child. isHidden()
        // tells an explicitly hidden label from one merely waiting for its window.
        QVERIFY(!row->valueWidget()->isHidden());
        QVERIFY(row->valueWidget()->isEnabled());
        // A value the user may change stands out from the schematic.
        QCOMPARE(row->valueWidget()->styleSheet(), QStringLiteral("QLabel{color: #bf3c10;}"));
    }

    void readOnlyValueIgnoresDoubleClicks()
    {
        Page page;
        WizDataWidget *base = page.addRow(QStringLiteral("WIZ2_GMVAB"));
        WizDataWidget *mode = page.addRow(QStringLiteral("WIZ2_MEASMODE"));
        QVERIFY(page.show());
        QSignalSpy changed(base, &WizDataWidget::dataChanged);
        // Both the line editor and the popup are checked on each row, so the result does not
        // depend on which of the two the parameter would open if it were editable.
        for (WizDataWidget *row : {base, mode}) {
            QCOMPARE(row->valueWidget()->styleSheet(), QString());
            QTest::mouseDClick(row->valueWidget(), Qt::LeftButton);
            QVERIFY(row->valueWidget()->editor()->isHidden());
            QVERIFY(!row->valueWidget()->popup()->isVisible());
        }
        QCOMPARE(changed.count(), 0);
    }

    // An option is stored as an index from 0 and shown as the text at that place: index 2 reads
    // "7" here, while other tests find "1" at index 0 and "11" at index 3.
    void optionShowsItsTextAfterUpdate()
    {
        Page page;
        WizDataWidget *group = page.addRow(QStringLiteral("WIZ2_TGROUP"));
        page.wizard.model.updateValue(QStringLiteral("WIZ2_TGROUP"), QStringLiteral("2"));
        QCOMPARE(group->valueWidget()->text(), QStringLiteral("7"));
        QCOMPARE(group->textLabel()->text(), QStringLiteral("(YNd"));
    }

    // Until the first update an option shows its index.
    void optionShowsItsIndexBeforeUpdate()
    {
        Page page;
        WizDataWidget *mode = page.addRow(QStringLiteral("WIZ2_GENGND"));
        QCOMPARE(mode->valueWidget()->text(), QStringLiteral("1"));
        // Calls directly the slot that modelUpdated would trigger. Binding alone leaves the raw
        // index "1" on the label; the option's text is looked up here.
        mode->updateItem();
        QCOMPARE(mode->valueWidget()->text(), QStringLiteral("Resistance grounded (NER)"));
    }

    // An index past the option list, as only a wizard file can bring, shows nothing.
    void optionOutsideTheListShowsNothing_data()
    {
        // The group has four options, indexes 0 to 3, so "4" is the first index past the end.
        QTest::addColumn<QString>("value");
        QTest::newRow("past the end") << "4";
        QTest::newRow("far past the end") << "100000";
        QTest::newRow("negative") << "-1";
    }
    void optionOutsideTheListShowsNothing()
    {
        QFETCH(QString, value);
        Page page;
        WizDataWidget *group = page.addRow(QStringLiteral("WIZ2_TGROUP"));
        page.wizard.apply(QStringLiteral("WIZ2_TGROUP:=") + value, false);
        group->updateItem();
        QCOMPARE(group->valueWidget()->text(), QString());
        // A valid index afterwards must bring the text back, which proves that the empty label was
        // not a lasting state.
        page.wizard.apply(QStringLiteral("WIZ2_TGROUP:=3"), false);
        group->updateItem();
        QCOMPARE(group->valueWidget()->text(), QStringLiteral("11"));
    }

    void returnConfirmsTheEdit()
    {
        Page page;
        WizDataWidget *power = page.addRow(QStringLiteral("WIZ2_GMVA"));
        QVERIFY(page.show());
        WizValueWidget *value = power->valueWidget();
        QTest::mouseDClick(value, Qt::LeftButton);
        QLineEdit *editor = value->editor();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("161.200"));
        QCOMPARE(editor->selectedText(), QStringLiteral("161.200"));
        QCOMPARE(editor->size(), QSize(value->width() - 1, value->height()));

        QSignalSpy changed(power, &WizDataWidget::dataChanged);
        // The editor opens with its whole text selected, so typing replaces it. Without the
        // selection the keys would be added to "161.200" and another number would be sent.
        QTest::keyClicks(editor, QStringLiteral("200"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0), QVariantList({"WIZ2_GMVA", "200"}));
        QVERIFY(editor->isHidden());
        // The label shows what the model stored once the page has been told.
        QCOMPARE(value->text(), QStringLiteral("200.000"));
        // Hiding the editor takes the focus from it, and the model's answer rewrites the label.
        // Neither may send the value a second time.
        QCOMPARE(changed.count(), 1);
    }

    // Typed as the settings pages take a number: "40,5" is 40.5, not the field's minimum; a text that is no
    // number changes nothing, and a value the model holds at a limit says so on the label.
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing sent
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("note");
        QTest::newRow("decimal comma") << "40,5"
                                       << "40.5"
                                       << "40.500"
                                       << "";
        QTest::newRow("decimal point") << "13.8"
                                       << "13.8"
                                       << "13.800"
                                       << "";
        QTest::newRow("letters") << "abc"
                                 << ""
                                 << "161.200"
                                 << "\"abc\" is no number: the value is kept";
        QTest::newRow("grouped") << "1,000.5"
                                 << ""
                                 << "161.200"
                                 << "\"1,000.5\" is no number: the value is kept";
        // The widget sends the number as typed and the model applies the limit: "4000" goes out,
        // 500.000 is stored, and the note names both.
        QTest::newRow("above the maximum") << "4000"
                                           << "4000"
                                           << "500.000"
                                           << "4000 is above the maximum: held at 500.000";
    }
    void typedNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        QFETCH(QString, note);
        Page page;
        WizDataWidget *power = page.addRow(QStringLiteral("WIZ2_GMVA"));
        QVERIFY(page.show());
        WizValueWidget *value = power->valueWidget();
        QTest::mouseDClick(value, Qt::LeftButton);
        QSignalSpy changed(power, &WizDataWidget::dataChanged);
        // setText() replaces the whole text in one step, so each case reaches the Return key
        // exactly as written in its data row.
        value->editor()->setText(typed);
        QTest::keyClick(value->editor(), Qt::Key_Return);
        QCOMPARE(changed.count(), sent.isEmpty() ? 0 : 1);
        if (!sent.isEmpty())
            QCOMPARE(changed.at(0), QVariantList({"WIZ2_GMVA", sent}));
        // Rejected text sends nothing, so no modelUpdated follows it. This refresh checks that the
        // label still agrees with the model, and that the note outlasts an update that changes
        // nothing.
        power->updateItem();
        QCOMPARE(value->text(), shown);
        QCOMPARE(value->note(), note);
        QCOMPARE(value->toolTip(), note);
    }

    // Index 0 is a real choice and must not be taken for "nothing selected". The group starts at
    // index 3, so picking the first entry is a change.
    void firstPopupEntryRequestsZero()
    {
        Page page;
        WizDataWidget *group = page.addRow(QStringLiteral("WIZ2_TGROUP"));
        QVERIFY(page.show());
        WizValueWidget *value = group->valueWidget();
        QTest::mouseDClick(value, Qt::LeftButton);
        QListView *popup = value->popup();
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->width(), 50);
        QCOMPARE(popup->height(), 4 * 18);
        QVERIFY(QTest::qWaitForWindowExposed(popup));

        QSignalSpy changed(group, &WizDataWidget::dataChanged);
        const QModelIndex first = popup->model()->index(0, 0);
        // An item view receives its mouse events on the viewport, and visualRect() is given in
        // viewport coordinates, so the click is sent there and not to the popup itself.
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, popup->visualRect(first).center());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0), QVariantList({"WIZ2_TGROUP", "0"}));
        QVERIFY(!popup->isVisible());
        QCOMPARE(value->text(), QStringLiteral("1"));
    }

    // The list holds the mouse while open: a press beside it, or Escape, closes it without a change.
    void popupClosesWithoutAChoice()
    {
        Page page;
        WizDataWidget *group = page.addRow(QStringLiteral("WIZ2_TGROUP"));
        QVERIFY(page.show());
        WizValueWidget *value = group->valueWidget();
        QListView *popup = value->popup();
        QSignalSpy changed(group, &WizDataWidget::dataChanged);

        QTest::mouseDClick(value, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        // The position is in the popup's own coordinates: 20 pixels left of its edge and 20 below
        // its bottom, hence outside the list although the event is delivered to it.
        QTest::mousePress(popup, Qt::LeftButton, Qt::NoModifier, QPoint(-20, popup->height() + 20));
        QVERIFY(!popup->isVisible());

        QTest::mouseDClick(value, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QTest::keyClick(popup, Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(page.wizard.value(QStringLiteral("WIZ2_TGROUP")), QStringLiteral("3"));
    }

    void emptyTextsHideTheirLabels()
    {
        Page page;
        // No caption and no unit in the text table.
        WizDataWidget *primary = page.addRow(QStringLiteral("M1CT1_PRI"));
        QVERIFY(primary->unitLabel()->isHidden());
        QVERIFY(primary->textLabel()->isHidden());
        primary->setUnitText(QStringLiteral("A"));
        QVERIFY(!primary->unitLabel()->isHidden());
        QCOMPARE(primary->unitLabel()->text(), QStringLiteral("A"));
        primary->setLabelText(QStringLiteral("("));
        QVERIFY(!primary->textLabel()->isHidden());
        primary->setUnitText(QString());
        QVERIFY(primary->unitLabel()->isHidden());
    }

    // Each widget becomes the parent of the one leading it, so the last in the row is the
    // outermost and owns the whole chain. Replacing a leading widget deletes the former one
    // immediately, so plain pointers to it must not be used afterwards.
    void leadingWidgetsChainARow()
    {
        Page page;
        WizDataWidget *accuracy = page.addRow(QStringLiteral("WIZ2_CTACC"));
        WizDataWidget *limit = page.addRow(QStringLiteral("WIZ2_CTALF"));
        WizDataWidget *burden = page.addRow(QStringLiteral("WIZ2_CTPOW"));
        limit->setLeadingWidget(accuracy);
        burden->setLeadingWidget(limit);
        QCOMPARE(accuracy->parentWidget(), limit);
        QCOMPARE(limit->parentWidget(), burden);
        QPointer<QWidget> old = accuracy;
        limit->setLeadingWidget(limit->leadingWidget()); // the same one again stays
        QVERIFY(old);
        limit->setLeadingWidget(new QLabel(QStringLiteral("x")));
        QVERIFY(!old); // the one before is gone at once
    }

    void withoutConditionStaysShown()
    {
        Page page;
        WizDataWidget *plain = page.addRow(QStringLiteral("WIZ2_GMVA"));
        WizDataWidget *unit = page.addRow(QStringLiteral("WIZ2_NER"));
        unit->setVisibilityCondition(page.condition(QStringLiteral("WIZ2_GENGND==1")));
        auto *ratio = new GenWizDivision(&page.window);
        ratio->setLeftWidget(page.addRow(QStringLiteral("M1VT1_PRI13")));
        ratio->setRightWidget(page.addRow(QStringLiteral("M1VT1_SEC13")));
        auto *gated = new GenWizDivision(&page.window);
        gated->setVisibilityCondition(page.condition(QStringLiteral("WIZ2_SYNC==1")));
        // addRow() wires only the rows it creates. A division has to be connected by hand, or its
        // condition would not be evaluated again when the model changes.
        QObject::connect(&page.wizard.model, &WizardModel::modelUpdated, ratio, &GenWizDivision::updateVisibility);
        QObject::connect(&page.wizard.model, &WizardModel::modelUpdated, gated, &GenWizDivision::updateVisibility);
        QVERIFY(page.show());

        // One update reaches every widget. Those without a condition stay visible; the others go,
        // because WIZ2_GENGND is now 0 and WIZ2_SYNC is not 1.
        page.wizard.model.updateValue(QStringLiteral("WIZ2_GENGND"), QStringLiteral("0"));
        QVERIFY(plain->isVisible());
        QVERIFY(ratio->isVisible());
        QVERIFY(!unit->isVisible());
        QVERIFY(!gated->isVisible());
        page.wizard.model.updateValue(QStringLiteral("WIZ2_GENGND"), QStringLiteral("1"));
        QVERIFY(unit->isVisible());
        page.wizard.apply(QStringLiteral("WIZ2_SYNC:=1"), false);
        gated->updateVisibility();
        QVERIFY(gated->isVisible());
    }

    void divisionReplacesItsSides()
    {
        GenWizDivision ratio;
        QVERIFY(ratio.testAttribute(Qt::WA_TranslucentBackground));
        auto *first = new QLabel(QStringLiteral("4.160"));
        ratio.setLeftWidget(first);
        QCOMPARE(first->parentWidget(), &ratio);
        QPointer<QLabel> old = first;
        ratio.setLeftWidget(first);
        // Handles pending deleteLater() calls at once. Without this, a deletion wrongly scheduled
        // by setting the same widget again would go unnoticed, as the pointer would still be
        // valid.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old);
        auto *second = new QLabel(QStringLiteral("0.400"));
        ratio.setLeftWidget(second);
        QCOMPARE(ratio.leftWidget(), second);
        QVERIFY(old); // deleted later, not at once
        // No event loop runs inside the test function, so the deferred deletion of the replaced
        // side takes place only when it is sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!old);
    }
};

// Supplies main() with the QApplication that widgets need. The .moc include below is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_WizDataWidget)
#include "tst_wizdatawidget.moc"
