/*
 * Checks the form that edits a measurement bar: its defaults and limits, how numbers are written
 * and read back, its display modes, and that one edit by the user gives one change signal. Inner
 * fields are reached by type and position or, for labels, by text, as the helpers below do. The
 * measurement lists are shared by the whole process, not owned by the widget, so init() sets them
 * again before each test, and a widget shows them only after updateMeasurementList().
 */
#include "mimic450/measbarconfwidget.h"
#include "mimic450/mimiceditorlists.h"

#include <QColorDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using Edit = std::function<void(MeasBarConfWidget &)>;
// Lets test data hold an edit as a table column: addColumn() and QFETCH need a type known to
// QVariant.
Q_DECLARE_METATYPE(Edit)

namespace {

template<typename T> QList<T *> children(MeasBarConfWidget &widget)
{
    return widget.findChildren<T *>(QString(), Qt::FindDirectChildrenOnly);
}

// Counts in child order: 0 is the text, 1 the minimum, 2 the maximum. The search is recursive and
// a spin box contains a line edit of its own, so a spin box placed before these would shift the
// numbers.
QLineEdit *lineEdit(MeasBarConfWidget &widget, int i)
{
    return widget.findChildren<QLineEdit *>().at(i);
}

// 0 is the font size, 1 the bar width, 2 the bar height. at() asserts when there are fewer.
QSpinBox *spinBox(MeasBarConfWidget &widget, int i)
{
    return widget.findChildren<QSpinBox *>().at(i);
}

ColorButton *colorButton(MeasBarConfWidget &widget, int i)
{
    return widget.findChildren<ColorButton *>().at(i);
}

// Finds a label by its present text and returns null if none has it. Since a display mode can
// change a text, a caller that needs the label afterwards must look it up first.
QLabel *label(MeasBarConfWidget &widget, const QString &text)
{
    for (QLabel *l : widget.findChildren<QLabel *>())
        if (l->text() == text)
            return l;
    return nullptr;
}

} // namespace

class tst_MeasBarConfWidget : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Names and texts belong together by index, so both are set, with the same length and
        // order. valuesRoundTrip() leaves them changed.
        setMimicMeasurementNames({QStringLiteral("MEAS_IL1"), QStringLiteral("MEAS_IL2"), QStringLiteral("MEAS_U12")});
        setMimicMeasurementTexts({QStringLiteral("IL1"), QStringLiteral("IL2"), QStringLiteral("U12")});
    }

    void startsEmpty()
    {
        MeasBarConfWidget widget;
        QVERIFY(widget.text().isEmpty());
        QCOMPARE(widget.minimum(), 0.0);
        QCOMPARE(widget.fontSize(), 0);
        // The bar starts with size 1, while the font size starts at 0.
        QCOMPARE(widget.barWidth(), 1);
        QCOMPARE(widget.barHeight(), 1);
        // An invalid colour stands for none chosen yet.
        QVERIFY(!widget.fontColor().isValid());
        QVERIFY(!widget.backgroundColor().isValid());
        QVERIFY(!widget.barColor().isValid());
        QVERIFY(widget.measurement().isEmpty());
        QCOMPARE(lineEdit(widget, 0)->minimumWidth(), 100);
        QCOMPARE(spinBox(widget, 0)->maximum(), 100);
        QCOMPARE(spinBox(widget, 1)->maximum(), 800);
        QCOMPARE(spinBox(widget, 2)->maximum(), 400);
        // The colour-wheel icon comes with the base layer, which is all this test links of the shell.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!colorButton(widget, i)->icon().pixmap(16).isNull());
        for (const char *text : {"Text:", "Minimum value:", "Maximum value:", "Font size:", "Font/Border color:",
                 "BG color:", "Bar color:", "Bar width:", "Bar height:"})
            QVERIFY2(label(widget, QString::fromLatin1(text)), text);
    }

    void scaleFormsAndReads_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0.1") << 0.1 << "0.1";
        // Six significant digits are shown, so 1234567 becomes 1.23457e+06.
        QTest::newRow("1234567") << 1234567.0 << "1.23457e+06";
        QTest::newRow("-12.5") << -12.5 << "-12.5";
    }

    void scaleFormsAndReads()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        MeasBarConfWidget widget;
        widget.setMinimum(value);
        widget.setMaximum(value);
        QCOMPARE(lineEdit(widget, 1)->text(), shown);
        QCOMPARE(lineEdit(widget, 2)->text(), shown);
        // The value read back is that of the shown text: 1234570 for an input of 1234567.
        // Comparing with the input would fail.
        QCOMPARE(widget.minimum(), shown.toDouble());
        QCOMPARE(widget.maximum(), shown.toDouble());
    }

    void textThatIsNoNumberReadsAsZero()
    {
        MeasBarConfWidget widget;
        // setText() does not consult the validator, so text that could not be typed gets in and
        // the reading has to cope with it.
        lineEdit(widget, 1)->setText(QStringLiteral("abc"));
        lineEdit(widget, 2)->setText(QStringLiteral("1,5"));
        QCOMPARE(widget.minimum(), 0.0);
        QCOMPARE(widget.maximum(), 0.0);
        // The validator takes the numbers as they are read back, whatever the locale.
        QLocale::setDefault(QLocale(QLocale::German));
        // validate() takes its text and position by reference, hence the variables. German writes
        // a decimal comma, yet the point must be accepted.
        QString typed = QStringLiteral("12.25");
        int at = 0;
        QCOMPARE(lineEdit(widget, 1)->validator()->validate(typed, at), QValidator::Acceptable);
        // The default locale holds for the whole process and must not stay German for the tests
        // that follow.
        QLocale::setDefault(QLocale::c());
        // Two decimals were acceptable above, in 12.25; a third is refused.
        QString tooFine = QStringLiteral("1.234");
        QCOMPARE(lineEdit(widget, 1)->validator()->validate(tooFine, at), QValidator::Invalid);
    }

    void valuesRoundTrip()
    {
        MeasBarConfWidget widget;
        // Fills the selector; without entries setMeasurement() would have nothing to select.
        widget.updateMeasurementList();
        widget.setText(QStringLiteral("Load"));
        widget.setFontSize(14);
        widget.setBarWidth(180);
        widget.setBarHeight(24);
        widget.setFontColor(Qt::black);
        widget.setBackgroundColor(QColor(1, 2, 3, 4));
        widget.setBarColor(Qt::green);
        widget.setMeasurement(QStringLiteral("MEAS_U12"));
        QCOMPARE(widget.text(), QStringLiteral("Load"));
        QCOMPARE(widget.fontSize(), 14);
        QCOMPARE(widget.barWidth(), 180);
        QCOMPARE(widget.barHeight(), 24);
        QCOMPARE(widget.fontColor(), QColor(Qt::black));
        QCOMPARE(widget.backgroundColor(), QColor(1, 2, 3, 4));
        QCOMPARE(widget.barColor(), QColor(Qt::green));
        QCOMPARE(widget.measurement(), QStringLiteral("MEAS_U12"));
        // An unknown name keeps the selection.
        widget.setMeasurement(QStringLiteral("meas_il1"));
        QCOMPARE(widget.measurement(), QStringLiteral("MEAS_U12"));
        // Refilling shows the texts in list order.
        setMimicMeasurementTexts({QStringLiteral("a"), QStringLiteral("b")});
        widget.updateMeasurementList();
        QComboBox *selector = widget.findChild<QComboBox *>();
        QCOMPARE(selector->count(), 2);
        QCOMPARE(selector->itemText(1), QStringLiteral("b"));
        // Names the selector does not hold (the lists out of step) select nothing.
        widget.setMeasurement(QStringLiteral("MEAS_U12"));
        QCOMPARE(selector->currentIndex(), 0);
        // Entry 0 is still selected but no longer has a name, so the result must be empty and not
        // read past the list.
        setMimicMeasurementNames({});
        QVERIFY(widget.measurement().isEmpty());
    }

    void displayModes()
    {
        MeasBarConfWidget widget;
        // Needed for the checks below: isVisible() is false for any child of a window that is not
        // shown.
        widget.show();
        // Looked up once and kept, because modes 1 and 2 change the very text it is found by.
        QLabel *colour = label(widget, "Font/Border color:");
        QWidget *textRow = lineEdit(widget, 0)->parentWidget();
        QLabel *fontSize = label(widget, "Font size:");
        auto captionShown
            = [&] { return textRow->isVisible() && fontSize->isVisible() && spinBox(widget, 0)->isVisible(); };
        QVERIFY(captionShown());

        widget.setDisplayMode(1);
        QVERIFY(!textRow->isVisible() && !fontSize->isVisible() && !spinBox(widget, 0)->isVisible());
        QCOMPARE(colour->text(), QStringLiteral("Border color:"));
        widget.setDisplayMode(2);
        QVERIFY(!textRow->isVisible());
        QCOMPARE(colour->text(), QStringLiteral("Border color:"));
        widget.setDisplayMode(0);
        QVERIFY(captionShown());
        QCOMPARE(colour->text(), QStringLiteral("Font/Border color:"));
        // A mode outside the known values behaves like mode 0.
        widget.setDisplayMode(-1);
        QVERIFY(captionShown());
    }

    void oneSignalPerEdit_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("text typed") << Edit([](MeasBarConfWidget &w) { QTest::keyClick(lineEdit(w, 0), Qt::Key_A); });
        QTest::newRow("minimum typed") << Edit(
            [](MeasBarConfWidget &w) { QTest::keyClick(lineEdit(w, 1), Qt::Key_5); });
        QTest::newRow("maximum typed") << Edit(
            [](MeasBarConfWidget &w) { QTest::keyClick(lineEdit(w, 2), Qt::Key_7); });
        // The selector starts at entry 0, MEAS_IL1; choosing entry 1 is a real change. The spin
        // box rows likewise use values other than the current ones, since an equal value would
        // signal nothing.
        QTest::newRow("measurement chosen") << Edit([](MeasBarConfWidget &w) { w.setMeasurement("MEAS_IL2"); });
        QTest::newRow("font size") << Edit([](MeasBarConfWidget &w) { spinBox(w, 0)->stepUp(); });
        QTest::newRow("bar width") << Edit([](MeasBarConfWidget &w) { spinBox(w, 1)->setValue(300); });
        QTest::newRow("bar height") << Edit([](MeasBarConfWidget &w) { spinBox(w, 2)->setValue(30); });
        for (int i = 0; i < 3; ++i) {
            // The button number is captured by value, as the edit runs long after this loop has
            // ended.
            QTest::addRow("colour button %d", i) << Edit([i](MeasBarConfWidget &w) {
                // showDialog() does not return until the dialog closes, so the answer is queued
                // beforehand and runs in the dialog's own event loop.
                QTimer::singleShot(0, [] {
                    if (auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget())) {
                        dialog->setCurrentColor(Qt::magenta);
                        dialog->accept();
                    }
                });
                colorButton(w, i)->showDialog();
            });
        }
    }

    void oneSignalPerEdit()
    {
        QFETCH(Edit, edit);
        MeasBarConfWidget widget;
        widget.updateMeasurementList();
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Attached only after the list is filled and the window shown, so that just the edit is
        // counted.
        QSignalSpy spy(&widget, &MeasBarConfWidget::measBarConfChanged);
        edit(widget);
        QCOMPARE(spy.count(), 1);
    }

    void settersWhileBlockedEmitNothing()
    {
        MeasBarConfWidget widget;
        QSignalSpy spy(&widget, &MeasBarConfWidget::measBarConfChanged);
        {
            // Blocks the signals of the widget itself, not those of its fields, whose changes
            // still reach the widget. The inner braces end the blocking before the setters below.
            const QSignalBlocker blocker(widget);
            widget.updateMeasurementList();
            widget.setText(QStringLiteral("Load"));
            widget.setMeasurement(QStringLiteral("MEAS_IL2"));
            widget.setMinimum(1);
            widget.setMaximum(2);
            widget.setFontSize(10);
            widget.setFontColor(Qt::red);
            widget.setBackgroundColor(Qt::red);
            widget.setBarColor(Qt::red);
            widget.setBarWidth(10);
            widget.setBarHeight(10);
            widget.setDisplayMode(1);
        }
        QCOMPARE(spy.count(), 0);
        // Programmatic text and colour setters never emit, blocked or not.
        widget.setText(QStringLiteral("Other"));
        widget.setMinimum(3);
        widget.setBarColor(Qt::blue);
        QCOMPARE(spy.count(), 0);
    }
};

QTEST_MAIN(tst_MeasBarConfWidget)
#include "tst_measbarconfwidget.moc"
