// The gauge panels: the properties panel's rows and editors, its measurement-text setter, the settings
// panel's drawing area, and the properties record's fields.

#include "graphs/gaugeproperties.h"
#include "graphs/gaugepropertiesview.h"
#include "graphs/gaugesettingsview.h"

#include <QLabel>
#include <QtTest>

// Builds the gauge panels and the properties record directly and compares their widgets, by
// pointer where identity matters, with expected values written out in the cases. Qt Test runs each
// private slot as a case of its own, and each builds its own objects, so no case depends on
// another. Captions, editor order and sizes are literals here, so a deliberate change to the
// panels' layout needs the same change in these lists.
class tst_GaugePropertiesView : public QObject
{
    Q_OBJECT

private slots:
    void rows()
    {
        GaugePropertiesView view;
        QGridLayout *grid = view.gridLayout();
        QCOMPARE(view.layout(), grid);
        QCOMPARE(grid->rowCount(), 6);
        const QStringList captions = {"Measurement text:", "Measurement parameter:", "Background color:", "Tick color:",
            "Needle color:", "Text color:"};
        // Runs parallel to the captions: the entry at index 2 must be the editor beside
        // "Background color:". Reorder both lists together.
        const QList<QWidget *> editors = {view.measurementTextEdit(), view.measurementParameterBox(),
            view.backgroundColorButton(), view.tickColorButton(), view.needleColorButton(), view.textColorButton()};
        for (int row = 0; row < 6; ++row) {
            auto *caption = qobject_cast<QLabel *>(grid->itemAtPosition(row, 0)->widget());
            // The cast gives null for anything but a label, and a failed check returns from the
            // case before the pointer is used.
            QVERIFY(caption);
            QCOMPARE(caption->text(), captions.at(row));
            QCOMPARE(grid->itemAtPosition(row, 1)->widget(), editors.at(row));
            QCOMPARE(editors.at(row)->parentWidget(), &view);
        }
        // The text colour has the text wheel, the others the fill wheel.
        const QImage fill = QIcon(":/images/colorwheel.png").pixmap(16, 16).toImage();
        const QImage text = QIcon(":/images/textcolorwheel.png").pixmap(16, 16).toImage();
        // Two missing images would both be null and compare equal, so this keeps the icon checks
        // below from passing on nothing.
        QVERIFY(fill != text);
        for (ColorButton *button : {view.backgroundColorButton(), view.tickColorButton(), view.needleColorButton()})
            QCOMPARE(button->icon().pixmap(16, 16).toImage(), fill);
        QCOMPARE(view.textColorButton()->icon().pixmap(16, 16).toImage(), text);
    }

    void measurementText()
    {
        GaugePropertiesView view;
        view.setMeasurementText("IL1 RMS");
        QCOMPARE(view.measurementTextEdit()->text(), QString("IL1 RMS"));
        // A null string must clear the text set before it, not leave it standing.
        view.setMeasurementText(QString());
        QVERIFY(view.measurementTextEdit()->text().isEmpty());
    }

    // A panel on a parent goes with it; its own editors leave nothing behind.
    void destroyedWithParent()
    {
        auto *parent = new QWidget;
        // The guarded pointer turns null when the panel is destroyed, which the last check relies
        // on. The settings pointer is a plain one and must not be used after the parent is
        // deleted.
        QPointer<GaugePropertiesView> properties = new GaugePropertiesView(parent);
        auto *settings = new GaugeSettingsView(parent);
        QCOMPARE(settings->graphicsView()->size(), QSize(780, 460));
        QCOMPARE(settings->graphicsView()->scene(), settings->graphicsScene());
        QCOMPARE(settings->graphicsScene()->sceneRect(), QRectF(settings->graphicsView()->frameRect()));
        // Without a parent widget the view is not deleted through the panel's child widgets, so
        // its lifetime needs separate care.
        QVERIFY(!settings->graphicsView()->parentWidget());
        delete parent;
        QVERIFY(!properties);
    }

    void recordStartsEmpty()
    {
        GaugeProperties p;
        QVERIFY(p.measurementText().isEmpty() && p.measurementParameter().isEmpty());
        // A default QColor is invalid, which tells a colour never set from a real one such as
        // black.
        QVERIFY(!p.backgroundColor().isValid() && !p.tickColor().isValid() && !p.needleColor().isValid()
            && !p.textColor().isValid());
        p.setNeedleColor(Qt::red);
        p.setMeasurementParameter("MEAS_IL1");
        QCOMPARE(p.needleColor(), QColor(Qt::red));
        QCOMPARE(p.measurementParameter(), QString("MEAS_IL1"));
    }
};

// Supplies the main function with the application object that widgets need before any case runs.
QTEST_MAIN(tst_GaugePropertiesView)
#include "tst_gaugepropertiesview.moc"
