// The relay's front panel: its layouts for the three panel types, the frames and lamp states the
// simulated relay sends, the keys it receives, the key faces, and the records the view refuses.

#include "relaywindowtest.h"

#include "devicelink/tunedeskprotocol.h"
#include "graphs/hmiview.h"
#include "base/colorsettings.h"
#include "ui_mainwindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The bytes not set here stay 0, the off state, so LED7 and the lower L/R lamp are expected dark.
// The offsets come from HmiView, so the sample follows the view's own order of the state bytes.
const QByteArray SampleStates = [] {
    // F1 4, F12 2, LED1 to LED6 the states 1, 2, 3, 4, 5 (no colour) and 0, ERROR 2, START 3, TRIP 4,
    // I 1, O 5 (no colour), L/R upper 2 and lower 0.
    QByteArray s(36, '\0');
    s[HmiView::FKeyStates] = 4;
    s[HmiView::FKeyStates + 11] = 2;
    // State 5 is in the sample because it is not shown alike everywhere: secondVersionFrame
    // expects black for it on LED5 but the theme's colour 5 on key O.
    const char leds[] = {1, 2, 3, 4, 5, 0};
    for (int i = 0; i < 6; ++i)
        s[HmiView::LedStates + i] = leds[i];
    s[HmiView::ErrorState] = 2;
    s[HmiView::StartState] = 3;
    s[HmiView::TripState] = 4;
    s[HmiView::KeyIState] = 1;
    s[HmiView::KeyOState] = 5;
    s[HmiView::LrTopState] = 2;
    s[HmiView::LrBottomState] = 0;
    return s;
}();

// The colour a lamp's style sheet gives it.
QString lampColor(const QLabel *lamp)
{
    // The text searched for is 18 characters long, so the 7 after it are a colour written as
    // "#rrggbb", the form QColor::name() gives. A lamp that was never coloured yields an empty
    // string, which the tests use to tell "not touched" from "off".
    const QString sheet = lamp->styleSheet();
    const int at = sheet.indexOf(QLatin1String("background-color: "));
    return at < 0 ? QString() : sheet.mid(at + 18, 7);
}

// A picture with a block of its own colour in each corner, an eighth of its smaller side (at least a pixel).
QImage cornerPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(0x202020));
    // An 800 x 480 picture gets blocks of 60 pixels, a 20 x 10 one single pixels (10 / 8 = 1).
    // Four different colours let a test tell a turned picture from an unturned one by its corners.
    const int n = qMax(1, qMin(width, height) / 8);
    QPainter painter(&image);
    painter.fillRect(0, 0, n, n, Qt::red);
    painter.fillRect(width - n, 0, n, n, Qt::green);
    painter.fillRect(0, height - n, n, n, Qt::blue);
    painter.fillRect(width - n, height - n, n, n, Qt::yellow);
    return image;
}

// Builds a second-version record with any size fields, fitting or not. It lives on the heap
// because its pixel area alone holds 384000 pixels of 4 bytes, about 1.5 MB. The indicator bytes
// start at 0, and a test sets those it needs.
std::unique_ptr<tunedesk_fb_rsp_v2_t> record(qint32 width, qint32 height, QRgb fill)
{
    auto r = std::make_unique<tunedesk_fb_rsp_v2_t>();
    std::memset(r.get(), 0, sizeof *r);
    r->fb.width = width;
    r->fb.height = height;
    auto *pixels = reinterpret_cast<quint32 *>(r->fb.pixels);
    // The loop runs over the whole pixel area and never uses width or height, so a record that
    // claims an impossible size is still filled within its bounds. Pixels are stored
    // little-endian.
    for (size_t i = 0; i < sizeof r->fb.pixels / 4; ++i)
        pixels[i] = qToLittleEndian(quint32(fill));
    return r;
}

} // namespace

// Most tests call open(), which starts a simulated relay, connects a window and opens the view,
// and then compare what the view shows with what the relay was given or received. refusedRecords
// and icons use a bare HmiView without a link. In the relay's request log, 50 is the request for a
// first-version record and 69 the one for a second-version record.
class tst_HmiView : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Made once in initTestCase and used by every relay that open() starts.
    std::unique_ptr<TestCa> m_ca;
    // Holds the relay and the window of the running test; cleanup empties both, so a view returned
    // by open() is meant for that one test.
    onlinetest::Online m_online;

    // The window connected to the sample relay reporting `panelType` and the protocol level that sends
    // lamp states (71) or not (65), showing `picture`; the HMI view opened from its command.
    HmiView *open(int panelType, bool v2, const QImage &picture = cornerPicture(800, 480))
    {
        // Capabilities, picture and lamp states are set before connect(), so the window meets the
        // wanted panel from its first exchange with the relay. A step that fails returns null,
        // which the caller's QVERIFY(view) reports.
        if (!m_online.start(*m_ca))
            return nullptr;
        // The fourth number is the protocol level and the sixth the panel type; the rest is the
        // same in every test.
        m_online.relay->setCapabilities({5, 5, 3, v2 ? 71 : 65, 1, panelType, 0});
        if (!m_online.relay->setPanelImage(picture))
            return nullptr;
        m_online.relay->setPanelStates(SampleStates);
        if (!m_online.connect())
            return nullptr;
        MainWindow *w = m_online.window.get();
        // Checked after connecting, because triggering a disabled action does nothing and the view
        // would then seem to be at fault.
        if (!w->form()->actionHMI_View->isEnabled())
            return nullptr;
        w->form()->actionHMI_View->trigger();
        HmiView *view = w->dialogs().hmiView;
        // Every test that goes through here also checks that the view is a top-level window at its
        // fixed place (50, 20).
        if (!view->isVisible() || view->pos() != QPoint(50, 20) || view->parent())
            return nullptr;
        return view;
    }

    // value() returns a copy of the entry, but the pointer in it is the view's own button, so
    // clicks and geometry are the real ones.
    QPushButton *button(HmiView *view, Uint32 key) { return view->keyButtons().value(key).button; }
    // An entry may have no indicator, hence the null check in firstVersionFrame. The two lamps of
    // L/R are reached through dualIndicators() instead.
    QLabel *indicator(HmiView *view, Uint32 key) { return view->keyButtons().value(key).indicator; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(relaywindowtest::prepare("KalventoHmiViewTest", m_dir.path(), &m_ca));
    }
    void cleanup()
    {
        // The window goes first, so that its link is closed while the relay still exists. The
        // device capabilities are shared by the whole process: without putting them back, the
        // frameBufferV2 that refusedRecords sets would carry over into the next test.
        m_online.window.reset();
        m_online.relay.reset();
        setDeviceCapabilities(DeviceCapabilities());
    }

    void layout_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QList<QPoint>>("places"); // I, Back, OK, F1, F7
        QTest::addColumn<bool>("f1Shown");
        QTest::addColumn<bool>("f7Shown");
        QTest::addColumn<QStringList>("ledTexts");
        // A lower limit for the distance between status lamps, not an exact value, since the width
        // of the texts depends on the font.
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QPoint>("iLamp");
        const QStringList shortTexts = {"PWR", "ERR", "ST", "TR"};
        // F7 on a portrait panel is hidden where the landscape layout of the view's construction put it.
        QTest::newRow("portrait 1") << 1 << 490 << QSize(288, 480)
                                    << QList<QPoint> {{393, 256}, {174, 541}, {314, 541}, {920, 76}, {990, 76}} << false
                                    << false << shortTexts << 55 << QPoint(48, 1);
        QTest::newRow("portrait 2") << 2 << 690 << QSize(288, 480)
                                    << QList<QPoint> {{154, 541}, {323, 541}, {463, 541}, {393, 46}, {990, 76}} << true
                                    << false << shortTexts << 55 << QPoint(48, 48);
        QTest::newRow("landscape") << 0 << 1100 << QSize(800, 480)
                                   << QList<QPoint> {{225, 556}, {870, 556}, {870, 626}, {920, 76}, {990, 76}} << true
                                   << true << QStringList {"POWER", "ERROR", "START", "TRIP"} << 100 << QPoint(48, 1);
    }
    void layout()
    {
        QFETCH(int, type);
        QFETCH(int, windowWidth);
        QFETCH(QSize, frame);
        QFETCH(QList<QPoint>, places);
        QFETCH(bool, f1Shown);
        QFETCH(bool, f7Shown);
        QFETCH(QStringList, ledTexts);
        QFETCH(int, spacing);
        QFETCH(QPoint, iLamp);
        // The second protocol level is needed here: the lamps show and a portrait panel's picture
        // is made smaller just with those records.
        HmiView *view = open(type, true);
        QVERIFY(view);
        QCOMPARE(view->size(), QSize(windowWidth, 720));
        // The picture comes over the link through the event loop, so it has to be waited for. On a
        // portrait panel the 800 x 480 picture, turned, is 480 x 800; scaled by 0.6 to a height of
        // 480 it becomes 288 wide.
        QTRY_VERIFY(!view->frameImage().isNull());
        QCOMPARE(view->frameImage().size(), frame);
        const Uint32 keys[]
            = {HmiView::KeyI, HmiView::KeyBack, HmiView::KeyOk, HmiView::functionKey(1), HmiView::functionKey(7)};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(button(view, keys[i])->pos(), places.at(i));
        QCOMPARE(button(view, HmiView::functionKey(1))->isVisible(), f1Shown);
        QCOMPARE(button(view, HmiView::functionKey(7))->isVisible(), f7Shown);
        QCOMPARE(indicator(view, HmiView::functionKey(1))->isVisible(), f1Shown);
        // Evenly spaced, at least `spacing` apart, further where the texts need it.
        const int step = view->led(1).first->x();
        QVERIFY(step >= spacing);
        // Lamp 0 stands at 0, so the x of lamp 1 is the step for all four. With a step of 55 the
        // lamps are at 0, 55, 110 and 165 and their texts at 20, 75, 130 and 185.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(view->led(i).second->text(), ledTexts.at(i));
            QCOMPARE(view->led(i).first->pos(), QPoint(step * i, 0));
            QCOMPARE(view->led(i).second->pos(), QPoint(step * i + 20, 0));
        }
        // Every lamp text has the room it needs, short of the next lamp.
        for (int i = 0; i < 4; ++i) {
            QLabel *text = view->led(i).second;
            QVERIFY2(text->width() >= text->fontMetrics().horizontalAdvance(text->text()), qPrintable(text->text()));
            // right() is the last pixel inside the label, so a text may end directly before the
            // next lamp: with a step of 55, a 35 pixel text from 20 ends at 54. The last lamp has
            // no neighbour to run into.
            if (i < 3)
                QVERIFY(text->geometry().right() < view->led(i + 1).first->x());
        }
        // The panel's labels are lamps and captions alike. The prefix picks the captions, and each
        // is then held against every other label at the same height, lamps included.
        for (QLabel *text : view->userLedPanel()->findChildren<QLabel *>()) {
            if (!text->text().startsWith(QLatin1String("LED")))
                continue;
            QVERIFY2(text->width() >= text->fontMetrics().horizontalAdvance(text->text()), qPrintable(text->text()));
            for (QLabel *other : view->userLedPanel()->findChildren<QLabel *>()) {
                if (other != text && other->y() == text->y())
                    QVERIFY(!other->geometry().intersects(text->geometry()));
            }
        }
        QCOMPARE(view->statusLedPanel()->pos(), type == 0 ? QPoint(520, 15) : QPoint(170, 15));
        QCOMPARE(indicator(view, HmiView::KeyI)->pos(), iLamp);
        QVERIFY(indicator(view, HmiView::KeyI)->isVisible());
        QVERIFY(view->dualIndicators(HmiView::KeyLR).second->isVisible());
        QVERIFY(view->userLedPanel()->isVisible());
        // L/R is a display of two lamps rather than a key to press; keys() checks that its PC key
        // sends nothing either.
        QVERIFY(!button(view, HmiView::KeyLR)->isEnabled());
    }

    // The first record version is drawn as it comes, whatever the panel; nothing else shows.
    void firstVersionFrame_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("landscape") << 0;
        QTest::newRow("portrait") << 1;
    }
    void firstVersionFrame()
    {
        QFETCH(int, type);
        // At 20 x 10 the corner blocks are single pixels, so a picture that was scaled, turned or
        // moved by one pixel would miss the places checked below.
        HmiView *view = open(type, false, cornerPicture(20, 10));
        QVERIFY(view);
        QTRY_VERIFY(!view->frameImage().isNull());
        QCOMPARE(view->frameImage(), cornerPicture(20, 10));
        const QImage shot = view->grab().toImage();
        // The picture covers x 90 to 109 and y 46 to 55 of the view, the same on the portrait
        // panel. The pixel at (89, 45), just outside, must not be red, or the picture would have
        // been enlarged or shifted.
        QCOMPARE(shot.pixelColor(90, 46), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(109, 46), QColor(Qt::green));
        QCOMPARE(shot.pixelColor(90, 55), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(109, 55), QColor(Qt::yellow));
        QCOMPARE(shot.pixelColor(100, 50), QColor(0x202020));
        QVERIFY(shot.pixelColor(89, 45) != QColor(Qt::red));
        // At protocol level 65 the view must ask with the first request alone. That record carries
        // no lamp states, so the lamps stay hidden instead of showing a state nobody sent.
        QVERIFY(m_online.relay->requests(69).isEmpty());
        QVERIFY(!m_online.relay->requests(50).isEmpty());
        QVERIFY(view->statusLedPanel()->isHidden());
        QVERIFY(view->userLedPanel()->isHidden());
        for (const HmiView::KeyButtonEntry &entry : view->keyButtons()) {
            if (entry.indicator)
                QVERIFY(entry.indicator->isHidden());
        }
        QVERIFY(view->dualIndicators(HmiView::KeyLR).first->isHidden());
    }

    // The second version on a portrait panel: made smaller and turned; its lamps take the state colours.
    void secondVersionFrame_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<bool>("fKeyLamps");
        QTest::newRow("portrait 1") << 1 << QSize(288, 480) << false;
        QTest::newRow("landscape") << 0 << QSize(800, 480) << true;
    }
    void secondVersionFrame()
    {
        QFETCH(int, type);
        QFETCH(QSize, frame);
        QFETCH(bool, fKeyLamps);
        HmiView *view = open(type, true);
        QVERIFY(view);
        // Picture and lamp states travel in one record, so once the image is there the lamps can
        // be read without a further wait.
        QTRY_VERIFY(!view->frameImage().isNull());
        QVERIFY(m_online.relay->requests(50).isEmpty());
        QCOMPARE(view->frameImage().size(), frame);
        if (type == 1) {
            // Turned a quarter to the left: the picture's top-right corner comes to the top left.
            const QImage f = view->frameImage();
            // A turn to the right would bring blue to the top left and green to the bottom right.
            // The limits are loose because scaling can blend the colours near a corner.
            QVERIFY(f.pixelColor(1, 1).green() > 150 && f.pixelColor(1, 1).red() < 100);
            QVERIFY(f.pixelColor(286, 478).blue() > 150 && f.pixelColor(286, 478).red() < 100);
        }
        const ColorSettings &theme = m_online.window->options().colorSettings;
        // A lamp that is off takes a lighter shade of the theme's colour 5, while key O in state 5
        // takes that colour itself.
        const QString off = theme[5].lighter(150).name();
        const QString colour5 = theme[5].name();
        // The first four lamps are the status lamps. The sample sets no byte for the power lamp,
        // yet it shows the colour of state 1; the other three follow their states 2, 3 and 4.
        QCOMPARE(lampColor(view->led(0).first), QString("#66bb6a"));
        QCOMPARE(lampColor(view->led(1).first), QString("#ef5350"));
        QCOMPARE(lampColor(view->led(2).first), QString("#ffa726"));
        QCOMPARE(lampColor(view->led(3).first), QString("#ffee58"));
        // The user LEDs follow the status lamps, so LED1 is lamp 4. The seventh entry is LED7,
        // whose byte the sample leaves at 0.
        const QStringList leds = {"#66bb6a", "#ef5350", "#ffa726", "#ffee58", "#000000", off, off};
        for (int i = 0; i < leds.size(); ++i)
            QCOMPARE(lampColor(view->led(4 + i).first), leds.at(i));
        QCOMPARE(lampColor(indicator(view, HmiView::KeyI)), QString("#66bb6a"));
        QCOMPARE(lampColor(indicator(view, HmiView::KeyO)), colour5);
        QCOMPARE(lampColor(view->dualIndicators(HmiView::KeyLR).first), QString("#ef5350"));
        QCOMPARE(lampColor(view->dualIndicators(HmiView::KeyLR).second), off);
        // Panel type 1 shows no function keys, and their lamps are not coloured there even though
        // the record carries states for them. Ctrl gets no colour on either panel.
        QCOMPARE(lampColor(indicator(view, HmiView::functionKey(1))), fKeyLamps ? QString("#ffee58") : QString());
        QCOMPARE(lampColor(indicator(view, HmiView::functionKey(12))), fKeyLamps ? QString("#ef5350") : QString());
        QVERIFY(lampColor(indicator(view, HmiView::KeyCtrl)).isEmpty());
    }

    // A record whose sizes do not fit its pixel area is dropped whole: the last image and lamps stay.
    void refusedRecords_data()
    {
        QTest::addColumn<qint32>("width");
        QTest::addColumn<qint32>("height");
        // The area holds 800 x 480 = 384000 pixels; this row asks for 384480 and the next for
        // 384800.
        QTest::newRow("one column too many") << 801 << 480;
        QTest::newRow("one row too many") << 800 << 481;
        QTest::newRow("zero width") << 0 << 480;
        QTest::newRow("zero height") << 800 << 0;
        QTest::newRow("negative") << -800 << 480;
        // The product of the two is 1, so a check of the product alone would let this through; the
        // signs have to be checked too.
        QTest::newRow("both negative") << -1 << -1;
        // 65536 x 65536 is 2^32, which is 0 in 32 bits. In the next row the product is 1 modulo
        // 2^32, so 32-bit arithmetic would take it for a single pixel.
        QTest::newRow("product wraps to 0") << 65536 << 65536;
        QTest::newRow("largest") << 2147483647 << 2147483647;
        // The product, about 3.75e18, still fits a signed 64-bit number, but the byte count, four
        // times that, does not.
        QTest::newRow("four times the product overflows") << 1936945924 << 1936946035;
    }
    void refusedRecords()
    {
        QFETCH(qint32, width);
        QFETCH(qint32, height);
        // No relay is connected here to report its capabilities, so they are set by hand, before
        // the view is built.
        DeviceCapabilities relay;
        relay.frameBufferV2 = true;
        setDeviceCapabilities(relay);
        HmiView view;
        ColorSettings colors = ColorSettings::defaults();
        view.setColorSettings(&colors);
        QVERIFY(HmiView::recordImage(record(width, height, 0xff112233)->fb).isNull());
        auto good = record(800, 480, 0xff445566);
        // A known picture and lamp state come first, so that "nothing changed" can be told from
        // "nothing was ever shown".
        good->indicators[HmiView::ErrorState] = 2;
        view.setFrameBufferV2Data(*good);
        QCOMPARE(view.frameImage().size(), QSize(800, 480));
        auto bad = record(width, height, 0xff112233);
        // State 3 would turn the ERROR lamp to #ffa726. The lamp still being #ef5350, state 2,
        // proves that the lamp bytes of a refused record are dropped with its picture.
        bad->indicators[HmiView::ErrorState] = 3;
        view.setFrameBufferV2Data(*bad);
        // The same frame also goes in through the first version's entry, which has to refuse it as
        // well.
        view.setFrameBufferV1Data(bad->fb);
        QCOMPARE(view.frameImage().size(), QSize(800, 480));
        QCOMPARE(view.frameImage().pixel(0, 0), 0xff445566u);
        QCOMPARE(lampColor(view.led(1).first), QString("#ef5350"));
        // The largest image that fits is read whole.
        QCOMPARE(HmiView::recordImage(record(1, 384000, 0xff010203)->fb).size(), QSize(1, 384000));
    }

    // The same through the device link: the relay's malformed record leaves the picture it sent before.
    void refusedRecordFromRelay()
    {
        HmiView *view = open(0, true, cornerPicture(30, 20));
        QVERIFY(view);
        QTRY_COMPARE(view->frameImage().size(), QSize(30, 20));
        m_online.relay->setPanelRawSize(801, 480);
        // Counted after the size was changed, so the requests beyond this number are answered with
        // the malformed record. The relay gets a request after it has answered the one before, as
        // slowRelay shows, so when the third arrives two such answers have gone out.
        const int asked = m_online.relay->requests(69).size();
        view->refreshTimer()->setInterval(20);
        QTRY_VERIFY(m_online.relay->requests(69).size() >= asked + 3);
        QCOMPARE(view->frameImage(), cornerPicture(30, 20));
    }

    // While the relay holds its answer, the ticks of the view queue one request behind it, no more; the
    // close stops them.
    void slowRelay()
    {
        HmiView *view = open(0, true);
        QVERIFY(view);
        QTRY_VERIFY(!view->frameImage().isNull());
        // The counts below start from zero, without the requests that brought the first picture.
        m_online.relay->clearRequests();
        // Held until released: however slow the machine, the ticks below all come while it holds.
        m_online.relay->holdAnswers(69);
        // The signal fires at each tick whether or not a request goes out, so 15 signals against
        // one received request show that the ticks do not pile up at the relay.
        QSignalSpy ticks(view, &HmiView::requestFrameBufferData);
        view->refreshTimer()->setInterval(20);
        QTRY_VERIFY(!m_online.relay->requests(69).isEmpty());
        QTRY_VERIFY(ticks.count() >= 15);
        QCOMPARE(m_online.relay->requests(69).size(), 1);
        view->close();
        QVERIFY(!view->refreshTimer()->isActive());
        m_online.relay->releaseAnswers(69);
        // The two are the held request and the single one queued behind it; the other ticks left
        // no request of their own.
        QTRY_COMPARE_WITH_TIMEOUT(m_online.relay->requests(69).size(), 2, 5000);
        // Ten intervals of 20 ms: a timer still running after the close would have added a request
        // by now.
        QTest::qWait(200);
        QCOMPARE(m_online.relay->requests(69).size(), 2);
    }

    void leaving_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close button") << false;
    }
    void leaving()
    {
        QFETCH(bool, escape);
        HmiView *view = open(0, true);
        QVERIFY(view);
        QVERIFY(view->refreshTimer()->isActive());
        // The interval in normal use; other tests shorten it to 20 ms to save time. Both ways out
        // must stop the timer, or a hidden view would go on asking the relay for pictures.
        QCOMPARE(view->refreshTimer()->interval(), 1000);
        if (escape)
            QTest::keyClick(view, Qt::Key_Escape);
        else
            view->close();
        QVERIFY(!view->isVisible());
        QVERIFY(!view->refreshTimer()->isActive());
    }

    void keys_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("action");
        QTest::addColumn<Uint32>("key");
        QTest::addColumn<QList<quint32>>("codes");
        const Uint32 ok = HmiView::KeyOk;
        // Code 0 means released. A click ends before the hold time, so its release goes out first;
        // the key follows once the press is 300 ms old, and a second 0 ends it. A press held long
        // enough gives just the key and one 0.
        QTest::newRow("short click") << 0 << "click" << ok << QList<quint32> {0, ok, 0};
        QTest::newRow("long press") << 0 << "hold" << ok << QList<quint32> {ok, 0};
        QTest::newRow("PC key held") << 0 << "pc key" << Uint32(HmiView::KeyUp) << QList<quint32> {HmiView::KeyUp, 0};
        QTest::newRow("PC key F12") << 0 << "pc key" << HmiView::functionKey(12)
                                    << QList<quint32> {HmiView::functionKey(12), 0};
        // From here on nothing may be sent: L/R is disabled, and the other two function keys are
        // hidden on their panel types.
        QTest::newRow("L") << 0 << "pc key" << Uint32(HmiView::KeyLR) << QList<quint32>();
        QTest::newRow("F7 on type 2") << 2 << "pc key" << HmiView::functionKey(7) << QList<quint32>();
        QTest::newRow("F1 on type 1") << 1 << "pc key" << HmiView::functionKey(1) << QList<quint32>();
    }
    void keys()
    {
        QFETCH(int, type);
        QFETCH(QString, action);
        QFETCH(Uint32, key);
        QFETCH(QList<quint32>, codes);
        HmiView *view = open(type, true);
        QVERIFY(view);
        QList<QPair<quint32, qint64>> sent;
        QElapsedTimer clock;
        connect(view, &HmiView::sendKeyEvent, this, [&](Uint32 code) { sent.append({code, clock.elapsed()}); });
        QPushButton *b = button(view, key);
        // Started just before the press, so a time measured here is never shorter than the age of
        // the press.
        clock.start();
        if (action == "click") {
            QTest::mouseClick(b, Qt::LeftButton);
        } else if (action == "hold") {
            QTest::mousePress(b, Qt::LeftButton);
            // Waiting for the key's own signal guarantees that the release comes after the hold
            // time, however slow the machine.
            QTRY_COMPARE(sent.size(), 1);
            QTest::mouseRelease(b, Qt::LeftButton);
        } else {
            const auto keyEvent = [&](QEvent::Type type, bool repeat) {
                // The view's key codes double as Qt key codes, so the same number serves as the PC
                // key and as the code expected at the relay. The event goes straight to the view
                // and needs no keyboard focus.
                QKeyEvent event(type, int(key), Qt::NoModifier, QString(), repeat);
                QCoreApplication::sendEvent(view, &event);
            };
            keyEvent(QEvent::KeyPress, false);
            // A held PC key repeats as pairs of release and press marked as auto-repeat. They must
            // neither release the key nor start a new press: three pairs still give one key code.
            for (int i = 0; i < 3; ++i) {
                keyEvent(QEvent::KeyRelease, true);
                keyEvent(QEvent::KeyPress, true);
            }
            // Where a code is expected, the release waits for it. Where none is, the key is held
            // 100 ms past the hold time, so that a wrongly accepted press would have shown itself.
            if (!codes.isEmpty())
                QTRY_COMPARE(sent.size(), 1);
            else
                QTest::qWait(HmiView::KeyHoldMs + 100);
            keyEvent(QEvent::KeyRelease, false);
        }
        QTRY_COMPARE(m_online.relay->keyCodes(), codes);
        // The comparison before this can succeed too early, at once for an empty list; the pause
        // gives surplus codes time to arrive before comparing again.
        QTest::qWait(50);
        QCOMPARE(m_online.relay->keyCodes(), codes);
        QCOMPARE(sent.size(), codes.size());
        // The key itself reaches the relay once the press is 300 ms old, not before (how much later
        // is the event loop's matter, not the view's).
        for (const auto &event : qAsConst(sent)) {
            if (event.first != 0)
                QVERIFY2(event.second >= HmiView::KeyHoldMs - 5, qPrintable(QString::number(event.second)));
        }
    }

    // The key faces are tinted with the theme's colour 0; a face that is no SVG leaves the key's text.
    void icons()
    {
        HmiView view;
        ColorSettings colors = ColorSettings::defaults();
        // A colour of the test's own, so that a match below can come from tinting with colour 0
        // alone.
        colors[0] = QColor(0x123456);
        view.setColorSettings(&colors);
        const QString broken = m_dir.filePath("broken.svg");
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The markup breaks off inside the rect element, so the file exists and can be read but is
        // not valid SVG.
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect fill=\"#ffffff\"");
        file.close();
        // Both keys are added before showView(), so that they go through the same preparation as
        // the view's own.
        view.addKeyButton("Broken", 0x7001, broken);
        view.addKeyButton("Missing", 0x7002, ":/images/buttons/none.svg");
        view.showView();
        for (const HmiView::KeyButtonEntry &entry : view.keyButtons()) {
            if (entry.imagePath.startsWith(":/images/buttons/button_")) {
                // A key whose face was loaded shows no text, or the text would stand beside the
                // picture.
                QVERIFY2(entry.button->text().isEmpty(), qPrintable(entry.imagePath));
                QCOMPARE(entry.button->iconSize(), QSize(56, 56));
                // The frame of every face crosses its top edge's middle.
                QCOMPARE(entry.button->icon().pixmap(56, 56).toImage().pixelColor(28, 3), QColor(0x123456));
            }
        }
        // 24 keys of the view itself and the two added above.
        QCOMPARE(view.keyButtons().size(), 26);
        QCOMPARE(button(&view, 0x7001)->text(), QString("Broken"));
        QVERIFY(button(&view, 0x7001)->icon().isNull());
        QCOMPARE(button(&view, 0x7002)->text(), QString("Missing"));
        // A key left with its text has no drawn frame, so the style sheet gives it a border in the
        // same colour 0.
        QVERIFY(button(&view, 0x7002)->styleSheet().contains("border: 2px solid #123456;"));
    }
};

// The macro makes the application object that widgets need. The moc file is included below because
// the test class, with its Q_OBJECT, is defined in this source file and not in a header.
QTEST_MAIN(tst_HmiView)
#include "tst_hmiview.moc"
