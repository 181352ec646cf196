// The carousel designers in the main window, with the sample package opened, against the simulated relay
// on 127.0.0.1: their lists from the relay's description, Send through the window's upload and mimic
// request, carousel.xml read with the package, and both designers emptied when the package closes.

#include "onlinetest.h"

#include "devicelink/tunedeskprotocol.h"
#include "mimic450/alarmsettingsview.h"
#include "mimic450/carousel450.h"
#include "mimic450/carousel450view.h"
#include "mimic450/carouseldata.h"
#include "mimic450/carouseldesigner.h"
#include "mimic450/carouselpage.h"
#include "mimic450/carouselview.h"
#include "settingsfile/packagearchiver.h"
#include "settingsfile/settingspackage.h"
#include "shell/errordialog.h"
#include "ui_carouseldesigner.h"
#include "ui_carouselview.h"
#include "ui_mainwindow.h"

#include "messageboxcatcher.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Drives a real main window against a simulated relay and checks what both carousel designers
// show, write and send. open() builds the pair, loads the sample package and settles the relay
// series; a test then works through menu actions, designer buttons or the window's load call.
// Results are read from the file on disk, from the requests the relay recorded, or from the error
// history. Window and relay live for one test, while the certificate authority and the temporary
// folder last for the whole run.
class tst_MainWindowCarousel : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last, after the window and the relay that may still use
    // files below it.
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    onlinetest::Online m_online;
    std::unique_ptr<MessageBoxCatcher> m_boxes;

    MainWindow *w() const { return m_online.window.get(); }
    SimRelay *relay() const { return m_online.relay.get(); }
    Carousel450 *designer() const { return w()->dialogs().carousel450; }
    CarouselDesigner *older() const { return w()->dialogs().carouselDesigner; }
    static QString carouselFile() { return workDirectory() + QLatin1String("/carousel.xml"); }

    // The sample package opened (online when asked), switched to the 450 series when asked.
    bool open(bool online, bool series450)
    {
        // Short-circuiting keeps an offline test from connecting: connect() runs only when online
        // is true, and only after start() has succeeded.
        if (!m_online.start(*m_ca) || (online && !m_online.connect()))
            return false;
        // The spy has to exist before openFile(), and wait() only counts a signal that arrives
        // while it runs, so nothing that processes events may come between the two.
        QSignalSpy ended(w()->package(), &SettingsPackage::zipEnded);
        w()->openFile(pagestest::relayDir() + QLatin1String("/sample.kxs"));
        // The end of the archive run is not taken as success; the window must also report the file
        // as open.
        if (!ended.wait(30000) || !w()->isFileOpen())
            return false;
        w()->requests().setWaitMargin(500);
        // The arrow calls the catcher's own reset(); m_boxes.reset() in cleanup() destroys the
        // catcher instead.
        m_boxes->reset();
        // The package's own value is left alone here, so this also checks that the sample does not
        // count as a 450 package by itself.
        if (!series450)
            return w()->applyRelaySeries() != RelaySeries::Series450;
        // The parameter must be in the database before applyRelaySeries() runs, because the series
        // it returns is expected to follow this value.
        w()->databaseClient()->writeValue(w()->paramHandle("MODEL_VALIDATOR"), QStringLiteral("1"));
        return w()->applyRelaySeries() == RelaySeries::Series450;
    }
    QStringList history() const
    {
        QStringList rows;
        for (int i = 0; i < w()->dialogs().errorHistory->messageCount(); ++i)
            rows << w()->dialogs().errorHistory->messageAt(i);
        return rows;
    }
    bool told(const QString &text) const
    {
        for (const QString &row : history()) {
            if (row.contains(text))
                return true;
        }
        return false;
    }
    QStringList setupRequests() const
    {
        QStringList names;
        // The file name is a field of up to 128 bytes starting at byte 8. Passing constData() ends
        // the string at the first zero byte, so "carousel.xml" followed by zeros gives 12
        // characters, not 128.
        for (const QByteArray &r : relay()->requests(TUNEDESK_REQ_SETUP_MIMIC))
            names << QString::fromLatin1(r.mid(8, 128).constData());
        return names;
    }
    // Returns as soon as one request with this code is recorded, or after 5 seconds without a
    // verdict; the caller's comparison reports the failure. A request left from earlier would end
    // the wait at once, so callers use clearRequests() first.
    void settle(qint32 code)
    {
        QElapsedTimer clock;
        clock.start();
        while (relay()->requests(code).isEmpty() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // A page with a Measurements and an Alarms view.
    void designTwoViews()
    {
        designer()->addPage();
        // The new page is expected at the end of the stack, so this works with pages already
        // present.
        CarouselPage *page = designer()->page(designer()->pageStack()->count() - 1);
        page->addView();
        page->addView();
        // The types are looked up in the lists filled from the relay's description, so a package
        // must be open before this is called.
        page->views().at(0)->setTypeIndex(carouselViewTypes().indexOf("Measurements"));
        page->views().at(1)->setTypeIndex(carouselViewTypes().indexOf("Alarms"));
        // Entry 0 is "-", no measurement; entry 1 is MEAS_IL1, which the send test looks for in
        // the file.
        page->views().at(0)->measurementSelector(0)->setCurrentIndex(1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // QSKIP in initTestCase() skips every test of the class, not just this function.
        if (PackageArchiver::defaultProgram().isEmpty())
            QSKIP("7-Zip is not installed");
        QVERIFY(onlinetest::setUp("KalventoCarouselTest", m_dir.path(), m_ca));
    }
    void init()
    {
        // Runs before open() builds the window, so no setting stored by an earlier test reaches
        // it.
        QSettings(makerName(), productName()).clear();
        m_boxes = std::make_unique<MessageBoxCatcher>();
    }
    void cleanup()
    {
        // The window goes while the relay still exists, so closing it is not mixed with a lost
        // link. The catcher outlives both.
        m_online.window.reset();
        m_online.relay.reset();
        m_boxes.reset();
    }

    void listsFromTheRelaysDescription()
    {
        QVERIFY(open(false, true));
        QCOMPARE(carouselViewTypes(),
            QStringList({"Measurements", "Alarms", "Mimic", "Events", "Leds", "Clock", "Favorites"}));
        // Names and texts are parallel lists: entry 4 is named "Leds" and shown as "LEDs". value()
        // gives an empty string beyond the end, so a short list fails the comparison instead of
        // asserting.
        QCOMPARE(carouselViewTypeTexts().value(4), QStringLiteral("LEDs"));
        QCOMPARE(carouselMeasurementNames().value(0), QStringLiteral("-"));
        QCOMPARE(carouselMeasurementNames().value(1), QStringLiteral("MEAS_IL1"));
        QCOMPARE(carouselMeasurementTexts().size(), carouselMeasurementNames().size());
        w()->form()->action450_Carousel_Designer->trigger();
        QVERIFY(designer()->isVisible());
    }

    void sendUploadsTheFileAsWritten()
    {
        QVERIFY(open(true, true));
        w()->form()->action450_Carousel_Designer->trigger();
        QVERIFY(designer()->sendButton()->isEnabled());
        designTwoViews();
        // Drops what connecting may have caused, so that settle() waits for the request of this
        // click.
        relay()->clearRequests();
        designer()->sendButton()->click();
        settle(TUNEDESK_REQ_SETUP_MIMIC);
        // The full list is compared, so a second request or another file name fails too.
        QCOMPARE(setupRequests(), QStringList({"carousel.xml"}));
        const QByteArray written = fileBytes(carouselFile());
        QCOMPARE(relay()->receivedFile("carousel.xml"), written);
        QVERIFY(written.contains("<view width=\"50\">Alarms<columns>8</columns>"));
        QVERIFY(written.contains("<measparam>MEAS_IL1</measparam>"));
    }

    void saveWritesWithoutSending()
    {
        QVERIFY(open(true, true));
        designTwoViews();
        relay()->clearRequests();
        designer()->saveCarousel();
        // The absence of a request cannot be polled for, so a fixed time is allowed for one to
        // turn up.
        QTest::qWait(200);
        QVERIFY(setupRequests().isEmpty());
        QVector<CarouselData> back;
        QString error;
        QVERIFY(CarouselFile::read(carouselFile(), &back, &error));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().viewTypes, QStringList({"Measurements", "Alarms"}));
    }

    void sendIsOffWhileOffline()
    {
        QVERIFY(open(false, true));
        QVERIFY(!designer()->sendButton()->isEnabled());
        QVERIFY(m_online.connect());
        QVERIFY(designer()->sendButton()->isEnabled());
    }

    void nothingIsSentAfterAFailedWrite()
    {
        QVERIFY(open(true, true));
        designTwoViews();
        // A folder where the file should be: it cannot be replaced.
        QVERIFY(QDir().mkpath(carouselFile()));
        relay()->clearRequests();
        designer()->sendButton()->click();
        QTest::qWait(300);
        QVERIFY(setupRequests().isEmpty());
        QVERIFY(relay()->receivedFile("carousel.xml").isEmpty());
        QVERIFY2(told("Could not save carousel: "), qPrintable(history().join('|')));
        // A folder left at this path would stand in the way of later writes to the same file.
        QDir(carouselFile()).removeRecursively();
    }

    void theFileIsLoadedOrRefused()
    {
        QVERIFY(open(false, true));
        designTwoViews();
        designer()->saveCarousel();
        // Emptied first, so the page found below can only come from the file.
        designer()->clear();
        w()->load450Carousel();
        QCOMPARE(designer()->pageStack()->count(), 1);
        QCOMPARE(designer()->page(0)->views().size(), 2);

        QFile file(carouselFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<carousel><page name=\"A\"><view width=\"100\">Clock</view></page><page name=\"B\">");
        file.close();
        w()->load450Carousel();
        QCOMPARE(designer()->pageStack()->count(), 0);
        QVERIFY2(told("Could not load carousel. Line 1"), qPrintable(history().join('|')));
    }

    // The sample's carousel saved with nothing edited: the same bytes, the Alarms view's own colours
    // (none of those the designer offers) included; they are named in the selectors.
    void saveWithoutEditsKeepsTheFile()
    {
        QVERIFY(open(false, true));
        const QByteArray original = fileBytes(pagestest::relayDir() + QLatin1String("/sample450/carousel.xml"));
        // Also proves that the sample was read, since the marker for a missing file does not
        // contain this text.
        QVERIFY(original.contains("<color_inactive>4286940560</color_inactive>"));
        // QFile::copy() does not overwrite, so an existing file must go first.
        QFile::remove(carouselFile());
        QVERIFY(QFile::copy(pagestest::relayDir() + QLatin1String("/sample450/carousel.xml"), carouselFile()));
        // The copy takes over the permissions of its source; from a read-only source tree it could
        // not be saved over.
        QVERIFY(QFile::setPermissions(carouselFile(), QFile::ReadOwner | QFile::WriteOwner));
        w()->load450Carousel();
        w()->form()->action450_Carousel_Designer->trigger();
        QCOMPARE(designer()->pageStack()->count(), 2);
        const Carousel450View *alarms = designer()->page(1)->views().value(0);
        QVERIFY(alarms);
        // 4286940560 in the file is 0xFF858590 in hexadecimal, which is how the selector names it.
        QCOMPARE(alarms->alarmView()->colorSelector(0)->currentText(),
            QStringLiteral("#FF858590 (not offered by the relay)"));
        designer()->saveCarousel();
        QCOMPARE(fileBytes(carouselFile()), original);
    }

    void olderDesignerOnTheOlderSeries()
    {
        QVERIFY(open(false, false));
        QVERIFY(w()->form()->actionCarousel_Designer->isEnabled());
        w()->form()->actionCarousel_Designer->trigger();
        QVERIFY(older()->isVisible());
        older()->form()->toolButton_addView->click();
        QCOMPARE(older()->views().size(), 1);
        QCOMPARE(older()->views().first()->form()->comboBox_viewType->count(), 7);
        older()->form()->pushButton_set->click();
        QDomDocument document;
        QVERIFY(document.setContent(fileBytes(workDirectory() + QLatin1String("/mimic.xml"))));
        // A missing element gives a null one whose text is empty, so a wrong structure fails the
        // comparison below without crashing.
        const QDomElement type = document.documentElement().firstChildElement("carousel").firstChildElement("type");
        QCOMPARE(type.text(), QStringLiteral("Measurements"));
        QVERIFY(type.attribute("name").startsWith(QLatin1String("TXT_")));
    }

    void closingEmptiesBothDesigners()
    {
        QVERIFY(open(false, true));
        designTwoViews();
        older()->form()->toolButton_addView->click();
        QCOMPARE(older()->views().size(), 1);
        QVERIFY(w()->closeFile(false));
        QCOMPARE(designer()->pageStack()->count(), 0);
        QCOMPARE(designer()->pageModel()->rowCount(), 0);
        QVERIFY(older()->views().isEmpty());
        QVERIFY(carouselViewTypes().isEmpty() && carouselViewTypeTexts().isEmpty()
            && carouselMeasurementNames().isEmpty() && carouselMeasurementTexts().isEmpty());
        // A view added after closing finds no types to offer, which shows that the older designer
        // fills its box from the emptied lists.
        older()->form()->toolButton_addView->click();
        QCOMPARE(older()->views().first()->form()->comboBox_viewType->count(), 0);
    }
};

QTEST_MAIN(tst_MainWindowCarousel)
#include "tst_mainwindowcarousel.moc"
