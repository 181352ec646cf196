// The older series' carousel designer: its views in the carousel element of mimic.xml, the limit of
// ten views, the warnings, and a mimic.xml that the mimic editor changed or that does not parse.

#include "mimic450/carouseldesigner.h"
#include "mimic450/carouselview.h"
#include "ui_carouseldesigner.h"
#include "ui_carouselview.h"

#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

class tst_CarouselDesigner : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString mimicPath() const { return m_dir.filePath(QStringLiteral("mimic.xml")); }

    void feed(CarouselDesigner &d) const
    {
        d.setWorkDirectory(m_dir.path());
        d.setViewTypes({"Mimic", "Measurements", "Events", "Alarms", "Leds", "Clock", "Favorites"});
        d.setViewTypeValues({"TXT_1", "TXT_2", "TXT_3", "TXT_4", "TXT_5", "TXT_6", "TXT_7"});
        d.setViewTypeTexts({"Mimic view", "Measured values", "Events", "Alarms", "LEDs", "Clock", "Favourites"});
        d.setMeasurementNames({"-", "MEAS_IL1", "MEAS_IL2", "MEAS_U12"});
        d.setMeasurementTexts({"-", "IL1", "IL2", "U12"});
    }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    static QDomDocument document(const QString &path)
    {
        QDomDocument doc;
        doc.setContent(bytes(path));
        return doc;
    }
    static QByteArray mimicWith(const QByteArray &objects, const QByteArray &carousel = QByteArray())
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<mimic charmap=\"0\">\r\n" + objects + carousel
            + "</mimic>\r\n";
    }

private slots:
    void init() { QFile::remove(mimicPath()); }

    void viewFormRows()
    {
        CarouselView view(nullptr, {"A"}, QString());
        auto *grid = qobject_cast<QGridLayout *>(view.form()->frame_measurements->layout());
        QVERIFY(grid);
        const QList<QLineEdit *> edits {view.form()->lineEdit_1, view.form()->lineEdit_8};
        QCOMPARE(grid->itemAtPosition(0, 0)->widget(), view.form()->lineEdit_1);
        QCOMPARE(grid->itemAtPosition(0, 1)->widget(), view.form()->comboBox_1);
        QCOMPARE(grid->itemAtPosition(7, 0)->widget(), view.form()->lineEdit_8);
        QCOMPARE(grid->itemAtPosition(7, 1)->widget(), view.form()->comboBox_8);
        QCOMPARE(view.form()->comboBox_8->maximumWidth(), 100);
    }

    void eleventhViewRefused()
    {
        CarouselDesigner d;
        feed(d);
        for (int i = 0; i < 11; ++i)
            d.form()->toolButton_addView->click();
        QCOMPARE(d.views().size(), 10);

        QByteArray types;
        for (int i = 0; i < 11; ++i)
            types += "<type name=\"TXT_6\">Clock</type>";
        writeFile(mimicPath(), mimicWith(QByteArray(), "<carousel>" + types + "</carousel>"));
        d.loadCarousel();
        QCOMPARE(d.views().size(), 10);
    }

    void exportEndsOnLoaded()
    {
        CarouselDesigner d;
        feed(d);
        QSignalSpy status(&d, &CarouselDesigner::setStatusMessage);
        d.form()->toolButton_addView->click();
        d.form()->pushButton_set->click();
        QCOMPARE(status.count(), 2);
        QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Carousel saved."));
        QCOMPARE(status.at(1).at(0).toString(), QStringLiteral("Carousel loaded."));
        QCOMPARE(d.views().size(), 1);
        // Nothing read before: the mimic element holds the carousel alone.
        const QDomElement root = document(mimicPath()).documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("mimic"));
        QCOMPARE(root.childNodes().count(), 1);
        QVERIFY(bytes(mimicPath()).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mimic>\n <carousel>"));
    }

    void warnings()
    {
        CarouselDesigner d;
        feed(d);
        writeFile(mimicPath(),
            mimicWith(QByteArray(),
                "<carousel><type name=\"TXT_6\">Clock</type><type name=\"TXT_6\">Clock</type>"
                "<type name=\"TXT_2\">Measurements</type><type name=\"TXT_2\">Measurements</type>"
                "<type name=\"TXT_2\">Measurements</type><type>Gauges</type></carousel>"));
        d.loadCarousel();
        QCOMPARE(d.views().size(), 6); // the type the relay lacks is kept, and named
        QCOMPARE(d.form()->listWidget->count(), 2);
        QCOMPARE(d.form()->listWidget->item(0)->text(), QStringLiteral("Too many \"Clock\"-views selected."));
        QCOMPARE(d.form()->listWidget->item(1)->text(),
            QStringLiteral("The relay does not offer the view type \"Gauges\"; the view is kept as read."));
        d.removeView(d.views().first());
        d.removeView(d.views().last());
        QCOMPARE(d.form()->listWidget->count(), 0);
    }

    // What the relay does not list is shown, named and written back as read, never dropped silently.
    void typesAndMeasurementsTheRelayLacksAreKept()
    {
        CarouselDesigner d;
        feed(d);
        const QByteArray carousel = "<carousel><type name=\"TXT_9\">Gauges</type>"
                                    "<type name=\"TXT_2\">Measurements<meas text=\"Ia\">MEAS_IL1</meas>"
                                    "<meas text=\"Io\">MEAS_IO</meas></type></carousel>";
        writeFile(mimicPath(), mimicWith("<object><id>1</id></object>", carousel));
        QSignalSpy status(&d, &CarouselDesigner::setStatusMessage);
        d.loadCarousel();
        QCOMPARE(d.views().size(), 2);
        QCOMPARE(status.last().first().toString(),
            QStringLiteral("Carousel loaded. Kept as read, not offered by the relay: view type \"Gauges\", "
                           "measurement \"MEAS_IO\"."));
        QCOMPARE(d.views().first()->form()->comboBox_viewType->currentText(),
            QStringLiteral("Gauges (not offered by the relay)"));
        CarouselView *meas = d.views().last();
        QCOMPARE(meas->form()->comboBox_1->currentText(), QStringLiteral("IL1"));
        QCOMPARE(meas->form()->comboBox_2->currentText(), QStringLiteral("MEAS_IO (not offered by the relay)"));
        QCOMPARE(d.form()->listWidget->count(), 2);
        QCOMPARE(d.form()->listWidget->item(1)->text(),
            QStringLiteral("The relay does not offer the measurement \"MEAS_IO\"; it is kept as read."));

        d.setCarousel();
        const QDomElement root = document(mimicPath()).documentElement();
        const QDomElement types = root.firstChildElement("carousel");
        QCOMPARE(types.childNodes().count(), 2);
        const QDomElement gauges = types.firstChildElement("type");
        QCOMPARE(gauges.attribute("name"), QStringLiteral("TXT_9"));
        QCOMPARE(gauges.text(), QStringLiteral("Gauges"));
        const QDomNodeList rows = types.lastChildElement("type").elementsByTagName("meas");
        QCOMPARE(rows.count(), 2);
        QCOMPARE(rows.at(1).toElement().text(), QStringLiteral("MEAS_IO"));
        QCOMPARE(rows.at(1).toElement().attribute("text"), QStringLiteral("Io"));
        // Changed away, the kept type is gone from that view at the next export.
        d.views().first()->form()->comboBox_viewType->setCurrentIndex(5);
        d.setCarousel();
        QVERIFY(!bytes(mimicPath()).contains("Gauges"));
        QCOMPARE(status.last().first().toString(),
            QStringLiteral("Carousel loaded. Kept as read, not offered by the relay: measurement \"MEAS_IO\"."));
    }

    void dashRowsAreDropped()
    {
        CarouselDesigner d;
        feed(d);
        d.form()->toolButton_addView->click();
        CarouselView *view = d.views().first();
        view->form()->comboBox_viewType->setCurrentIndex(1);
        view->form()->lineEdit_1->setText(QStringLiteral("not written"));
        view->form()->lineEdit_2->setText(QStringLiteral("Phase 1"));
        view->form()->comboBox_2->setCurrentIndex(1);
        view->form()->lineEdit_4->setText(QStringLiteral("U <12>"));
        view->form()->comboBox_4->setCurrentIndex(3);
        d.setCarousel();

        const QDomElement type
            = document(mimicPath()).documentElement().firstChildElement("carousel").firstChildElement();
        QCOMPARE(type.attribute("name"), QStringLiteral("TXT_2"));
        QCOMPARE(type.firstChild().nodeValue(), QStringLiteral("Measurements"));
        QCOMPARE(type.elementsByTagName("meas").count(), 2);
        QCOMPARE(type.firstChildElement("meas").attribute("text"), QStringLiteral("Phase 1"));
        QCOMPARE(type.firstChildElement("meas").text(), QStringLiteral("MEAS_IL1"));

        // Read back packed to the top rows.
        CarouselView *back = d.views().first();
        QCOMPARE(back->form()->comboBox_1->currentText(), QStringLiteral("IL1"));
        QCOMPARE(back->form()->lineEdit_1->text(), QStringLiteral("Phase 1"));
        QCOMPARE(back->form()->comboBox_2->currentText(), QStringLiteral("U12"));
        QCOMPARE(back->form()->lineEdit_2->text(), QStringLiteral("U <12>"));
        QCOMPARE(back->form()->comboBox_3->currentIndex(), 0);
    }

    void mimicEditorsChangesSurviveAnExport()
    {
        writeFile(mimicPath(),
            mimicWith("<object><id>1</id></object>\r\n", "<carousel><type name=\"TXT_1\">Mimic</type></carousel>\r\n"));
        CarouselDesigner d;
        feed(d);
        d.loadCarousel();
        QCOMPARE(d.views().size(), 1);
        // The mimic editor saves meanwhile: new objects, and the carousel it kept.
        writeFile(mimicPath(),
            mimicWith("<object><id>2</id></object>\r\n<object><id>3</id></object>\r\n",
                "<carousel><type name=\"TXT_1\">Mimic</type></carousel>\r\n"));
        d.form()->toolButton_addView->click();
        d.setCarousel();

        const QDomElement root = document(mimicPath()).documentElement();
        QCOMPARE(root.attribute("charmap"), QStringLiteral("0"));
        QCOMPARE(root.elementsByTagName("object").count(), 2);
        QCOMPARE(root.firstChildElement("object").firstChildElement("id").text(), QStringLiteral("2"));
        QCOMPARE(root.elementsByTagName("carousel").count(), 1);
        QCOMPARE(root.lastChildElement().tagName(), QStringLiteral("carousel"));
        QCOMPARE(root.firstChildElement("carousel").childNodes().count(), 2);
    }

    void malformedMimicIsReportedAndLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("broken");
        QTest::addColumn<QString>("message");
        QTest::newRow("tag mismatch") << mimicWith("<object><id>1</id></obj>") << "";
        // Deep enough to overflow the stack of the DOM reader: refused before it is built.
        QTest::newRow("nested too deeply")
            << mimicWith(QByteArray("<object>").repeated(25000) + QByteArray("</object>").repeated(25000))
            << "Elements are nested too deeply";
    }
    void malformedMimicIsReportedAndLeftAlone()
    {
        QFETCH(QByteArray, broken);
        QFETCH(QString, message);
        writeFile(mimicPath(), broken);
        CarouselDesigner d;
        feed(d);
        QSignalSpy status(&d, &CarouselDesigner::setStatusMessage);
        QSignalSpy errors(&d, &CarouselDesigner::errorOccurred);
        d.loadCarousel();
        QCOMPARE(status.count(), 0);
        QCOMPARE(errors.count(), 1);
        QVERIFY2(errors.first().first().toString().startsWith(QLatin1String("Could not load carousel. Line 3")),
            qPrintable(errors.first().first().toString()));
        QVERIFY2(errors.first().first().toString().contains(message), qPrintable(errors.first().first().toString()));

        QSignalSpy saveFailures(&d, &CarouselDesigner::saveFailed);
        d.form()->toolButton_addView->click();
        d.setCarousel();
        QCOMPARE(errors.count(), 1);
        QCOMPARE(saveFailures.count(), 1);
        QVERIFY(saveFailures.last().first().toString().startsWith(QLatin1String("Cannot save carousel: ")));
        QCOMPARE(bytes(mimicPath()), broken);
        QCOMPARE(status.count(), 0);
    }

    void unwritableWorkDirectory()
    {
        CarouselDesigner d;
        feed(d);
        d.setWorkDirectory(m_dir.filePath(QStringLiteral("gone/away")));
        QSignalSpy errors(&d, &CarouselDesigner::saveFailed);
        QSignalSpy status(&d, &CarouselDesigner::setStatusMessage);
        d.form()->toolButton_addView->click();
        d.setCarousel();
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.first().first().toString().startsWith(QLatin1String("Cannot save carousel: ")));
        QCOMPARE(status.count(), 0);
        QCOMPARE(d.views().size(), 1);
        QVERIFY(d.keptMimicElement().isNull());
    }

    void clearForgetsEverything()
    {
        writeFile(mimicPath(), mimicWith("<object/>", "<carousel><type name=\"TXT_6\">Clock</type></carousel>"));
        CarouselDesigner d;
        feed(d);
        d.loadCarousel();
        QVERIFY(!d.keptMimicElement().isNull());
        QVERIFY(d.keptMimicElement().firstChildElement("carousel").isNull());
        d.clear();
        QVERIFY(d.views().isEmpty());
        QVERIFY(d.keptMimicElement().isNull());
        d.form()->toolButton_addView->click(); // no types any more: a view with none
        QCOMPARE(d.views().first()->form()->comboBox_viewType->count(), 0);
    }
};

QTEST_MAIN(tst_CarouselDesigner)
#include "tst_carouseldesigner.moc"
