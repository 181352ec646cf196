/*
 * Builds a dialog of keys and lamps once, in the constructor, then fits them to the relay's panel
 * type each time showView() runs. A timer tick asks for a frame, and the answer enters through
 * setFrameBufferV1Data() or setFrameBufferV2Data(), which keep the picture in frame for
 * paintEvent(); the second also colours the lamps. Mouse and PC keys meet in the buttons'
 * pressed() and released() signals, from which the key codes go out. setColorSettings() has to run
 * before showView(), or the buttons get neither style nor icons. Closing and rejecting both stop
 * the timer.
 */
#include "hmiview.h"

#include "base/colorsettings.h"

#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTransform>

// Outside the unnamed namespace: the resource's registration function has external linkage.
static void initHmiViewResources()
{
    // The key faces live in this static library; the linker keeps them only when something asks.
    static const bool registered = [] {
        Q_INIT_RESOURCE(hmiview);
        return true;
    }();
    // The variable exists only so that its initialiser runs once, however many views are made.
    Q_UNUSED(registered)
}

namespace {

const int IndicatorSize = 16;
const int ButtonSize = 65;
const int IconSize = 56;

QString keyImage(const char *name)
{
    return QStringLiteral(":/images/buttons/button_%1.svg").arg(QLatin1String(name));
}

} // namespace

HmiView::HmiView(QWidget *parent)
    : QDialog(parent)
{
    initHmiViewResources();
    resize(1025, 661);
    // The dialog itself takes the keyboard focus, since keyPressEvent() turns PC keys into relay
    // keys; the buttons refuse focus for the same reason.
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("QPushButton{min-width: 10px;}"));

    // State 0 has no colour until setColorSettings() adds it; the lamps show a missing state in
    // their own ways, see setLed() and keyIndicatorColor().
    stateColors.insert(1, QColor(0x66BB6A));
    stateColors.insert(2, QColor(0xEF5350));
    stateColors.insert(3, QColor(0xFFA726));
    stateColors.insert(4, QColor(0xFFEE58));
    // Signal to signal: a tick only repeats the request, and the owner of the view does the
    // asking.
    connect(&m_refreshTimer, &QTimer::timeout, this, &HmiView::requestFrameBufferData);

    addKeyButton(QStringLiteral("I"), KeyI, keyImage("1"));
    addKeyButton(QStringLiteral("O"), KeyO, keyImage("0"));
    addDualIndicatorButton(QStringLiteral("L\n\u2015\nR"), KeyLR, keyImage("lr"));
    addKeyButton(QStringLiteral("Ctrl"), KeyCtrl, keyImage("ctrl"));
    addKeyButton(QStringLiteral("\u2B9C"), KeyLeft, keyImage("left"));
    addKeyButton(QStringLiteral("\u2B9D"), KeyUp, keyImage("up"));
    addKeyButton(QStringLiteral("\u2B9F"), KeyDown, keyImage("down"));
    addKeyButton(QStringLiteral("\u2B9E"), KeyRight, keyImage("right"));
    addKeyButton(tr("Back"), KeyBack, keyImage("back"));
    addKeyButton(tr("OK"), KeyOk, keyImage("ok"));
    addKeyButton(tr("Home"), KeyHome, keyImage("home"));
    addKeyButton(tr("Lock"), KeyLock, keyImage("lock"));
    for (int n = 1; n <= 12; ++n)
        addKeyButton(
            QStringLiteral("F%1").arg(n), functionKey(n), QStringLiteral(":/images/buttons/button_f%1.svg").arg(n));

    m_statusLedPanel = new QWidget(this);
    m_statusLedPanel->move(170, 15);
    const QString statusTexts[] = {tr("Power"), tr("Error"), tr("Start"), tr("Trip")};
    // Status lamps come before the user LEDs because a lamp's index is its position in m_leds: 0
    // to 3 here, 4 to 19 below.
    for (int i = 0; i < 4; ++i)
        addLed(m_statusLedPanel, statusTexts[i], i, true);
    m_statusLedPanel->adjustSize();

    m_userLedPanel = new QWidget(this);
    m_userLedPanel->move(15, 86);
    for (int n = 1; n <= 16; ++n)
        addLed(m_userLedPanel, tr("LED%1").arg(n), 3 + n, false);
    m_userLedPanel->adjustSize();

    layoutPanel(800, 480);
    // Power is lit from the start with the colour of state 1; no state byte is read for it.
    setIndicatorColor(m_leds.at(0).first, stateColors.value(1));
}

// At least 40 pixels wide, but the room wins over that. With 33 pixels of room a text 30 pixels
// wide asks for 36, is raised to 40 and ends at 33.
void HmiView::fitStatusLabel(QLabel *label, int room)
{
    // The room the text needs, up to the next lamp.
    label->setFixedSize(qMin(qMax(40, label->fontMetrics().horizontalAdvance(label->text()) + 6), room), 16);
}

// Reads the lamps' current positions and texts, so it has to run again after either changes. The
// fourth lamp has no neighbour and gets 80 - 2 = 78 pixels.
void HmiView::fitStatusLabels()
{
    for (int i = 0; i < 4 && i < m_leds.size(); ++i) {
        QLabel *label = m_leds.at(i).second;
        const int next = i + 1 < 4 && i + 1 < m_leds.size() ? m_leds.at(i + 1).first->x() : label->x() + 80;
        fitStatusLabel(label, qMax(1, next - label->x() - 2));
    }
}

// The parent owns the lamp. It has no colour until setIndicatorColor() gives it a style, whose 8
// pixel radius turns the 16 pixel square into a disc.
QLabel *HmiView::newIndicator(QWidget *parent, int x, int y)
{
    auto *indicator = new QLabel(parent);
    indicator->setFixedSize(IndicatorSize, IndicatorSize);
    indicator->move(x, y);
    return indicator;
}

// The index sets only the place on the panel; the list entry is appended. Calls must therefore
// come in index order without gaps, or setLed() would colour another lamp than the one meant.
void HmiView::addLed(QWidget *panel, const QString &text, int index, bool textRight)
{
    auto *label = new QLabel(text, panel);
    QLabel *indicator;
    if (textRight) {
        indicator = newIndicator(panel, 100 * index, 0);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->move(100 * index + 20, 0);
        fitStatusLabel(label, 78);
    } else {
        // One column for all sixteen: as wide as the widest of their texts ("LED16").
        int width = 40;
        for (int n = 1; n <= 16; ++n)
            width = qMax(width, label->fontMetrics().horizontalAdvance(tr("LED%1").arg(n)) + 6);
        // User LEDs start at index 4, so LED1 lies at y = 0 and LED16, index 19, at y = 375.
        const int y = 25 * (index - 4);
        label->setFixedSize(width, 16);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->move(0, y);
        indicator = newIndicator(panel, width + 4, y);
    }
    m_leds.append(qMakePair(indicator, label));
}

// Makes the button with its hidden lamp and files both under the key, where the layout, the lamp
// states and the PC keys find them. A second call with the same key would replace the entry, while
// the first button stayed a child of the dialog.
void HmiView::addKeyButton(const QString &text, Uint32 key, const QString &imagePath)
{
    auto *button = new QPushButton(text, this);
    button->setFixedSize(ButtonSize, ButtonSize);
    button->setFocusPolicy(Qt::NoFocus);
    // QDialog clicks a default button on Enter; with both flags off, Return works only as the OK
    // key through keyPressEvent().
    button->setAutoDefault(false);
    button->setDefault(false);
    // 65 - 1 - 16 = 48: the lamp sits in the top right corner, one pixel from the edges.
    QLabel *indicator = newIndicator(button, ButtonSize - 1 - IndicatorSize, 1);
    indicator->hide();

    // A press shorter than the hold still reaches the relay whole: the key, then its release.
    connect(button, &QPushButton::pressed, this, [this, button, key] {
        const QPointer<QPushButton> pressed(button);
        // The key goes out 300 ms after the press. Held for 500 ms, it sends the key at 300 and 0
        // at 500. Let go at 100 ms, it sends 0 at once, then the key and another 0 at 300. The
        // context object cancels the call if the view is destroyed first.
        QTimer::singleShot(KeyHoldMs, Qt::PreciseTimer, this, [this, pressed, key] {
            if (!pressed)
                return;
            emit sendKeyEvent(key);
            if (!pressed->isDown())
                emit sendKeyEvent(0);
        });
    });
    connect(button, &QPushButton::released, this, [this] { emit sendKeyEvent(0); });
    m_keyButtons.insert(key, KeyButtonEntry {button, indicator, imagePath});
}

// A button that only displays: two lamps, one above the other, kept in m_dualIndicators. Its entry
// in m_keyButtons has a null indicator, so loops over single lamps must test for null.
void HmiView::addDualIndicatorButton(const QString &text, Uint32 key, const QString &imagePath)
{
    auto *button = new QPushButton(text, this);
    button->setFixedSize(ButtonSize, ButtonSize);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setDefault(false);
    QLabel *upper = newIndicator(button, ButtonSize - 1 - IndicatorSize, 1);
    QLabel *lower = newIndicator(button, ButtonSize - 1 - IndicatorSize, 48);
    upper->hide();
    lower->hide();
    m_dualIndicators.insert(key, {upper, lower});
    // Disabled, it takes no clicks, and keyPressEvent() hands its PC key on to QDialog.
    button->setEnabled(false);
    m_keyButtons.insert(key, KeyButtonEntry {button, nullptr, imagePath});
}

// Three layouts share one table: type 1, type 2 and everything else. Coordinates count from the
// image's width and height, so showView() must pass the size at which the frame is drawn.
void HmiView::layoutPanel(int a, int b)
{
    const int panelType = deviceCapabilities().frontPanelKind;
    const bool portrait = panelType == 1 || panelType == 2;
    const int x0 = (a - 440) / 2;
    m_statusLedPanel->move(portrait ? 170 : a - 280, 15);

    struct Place
    {
        Uint32 key;
        QPoint type1, type2, other;
    };
    const Place places[] = {
        {KeyI, {a + 105, 256}, {x0 + 230, b + 61}, {x0 + 45, b + 76}},
        {KeyO, {a + 105, 326}, {x0 + 230, b + 131}, {x0 + 45, b + 146}},
        {KeyLR, {a + 105, 396}, {x0 + 300, b + 61}, {x0 + 170, b + 76}},
        {KeyCtrl, {a + 105, 186}, {x0 + 300, b + 131}, {x0 + 170, b + 146}},
        {KeyBack, {x0 + 250, b + 61}, {a + 35, b + 61}, {x0 + 690, b + 76}},
        {KeyLeft, {x0 + 250, b + 131}, {a + 35, b + 131}, {x0 + 425, b + 146}},
        {KeyUp, {x0 + 320, b + 61}, {a + 105, b + 61}, {x0 + 495, b + 76}},
        {KeyDown, {x0 + 320, b + 131}, {a + 105, b + 131}, {x0 + 495, b + 146}},
        {KeyOk, {x0 + 390, b + 61}, {a + 175, b + 61}, {x0 + 690, b + 146}},
        {KeyRight, {x0 + 390, b + 131}, {a + 175, b + 131}, {x0 + 565, b + 146}},
        {KeyHome, {a + 105, b + 61}, {a + 255, b + 61}, {x0 + 815, b + 76}},
        {KeyLock, {a + 105, b + 131}, {a + 255, b + 131}, {x0 + 815, b + 146}},
    };
    for (const Place &place : places) {
        if (QPushButton *button = m_keyButtons.value(place.key).button)
            button->move(panelType == 1 ? place.type1 : panelType == 2 ? place.type2 : place.other);
    }
    for (int n = 1; n <= 12; ++n) {
        QPushButton *button = m_keyButtons.value(functionKey(n)).button;
        // Keys that the panel type lacks keep their old place; showView() leaves them hidden.
        if (!button || panelType == 1 || (panelType == 2 && n > 6))
            continue;
        // Type 2 has one column, F1 at y = 46 to F6 at y = 396. The other layout has two, and F7
        // starts the second at the height of F1.
        if (panelType == 2)
            button->move(a + 105, 46 + 70 * (n - 1));
        else if (n <= 6)
            button->move(a + 120, 76 + 70 * (n - 1));
        else
            button->move(a + 190, 76 + 70 * (n - 7));
    }

    // The lamps far enough apart for the widest of their texts.
    int widest = 0;
    for (int i = 0; i < 4 && i < m_leds.size(); ++i)
        widest = qMax(widest, m_leds.at(i).second->fontMetrics().horizontalAdvance(m_leds.at(i).second->text()));
    // 20 pixels from lamp to text, the text, then a gap of 10. A widest text of 60 needs 90:
    // portrait takes the 90, landscape stays at its minimum of 100.
    const int spacing = qMax(portrait ? 55 : 100, 20 + widest + 10);
    for (int i = 0; i < 4 && i < m_leds.size(); ++i) {
        m_leds.at(i).first->move(spacing * i, 0);
        m_leds.at(i).second->move(spacing * i + 20, 0);
    }
    // Only now, because the room for each text is measured from the lamp positions just set.
    fitStatusLabels();
    m_statusLedPanel->adjustSize();
}

// Keeps the pointer, so the settings must outlive their use here. Null turns off styling and
// icons, but state 0 keeps the colour it had.
void HmiView::setColorSettings(const ColorSettings *settings)
{
    colorSettings = settings;
    if (!settings)
        return;
    offColor = (*settings)[5].lighter(150);
    stateColors.insert(0, offColor);
}

void HmiView::styleButton(QPushButton *button)
{
    if (!colorSettings || !button)
        return;
    const ColorSettings &c = *colorSettings;
    button->setStyleSheet(
        QStringLiteral("QPushButton{    background-color: %2;    border: 2px solid %1;    color: %1;"
                       "    font: bold;    padding: 4px;    border-radius: 12px;}"
                       "QPushButton:hover{    background-color: %3;}"
                       "QPushButton:pressed{    background-color: %4;}"
                       "QPushButton:disabled{    color: %5;}")
            .arg(c[0].name(), c[5].name(), c[5].darker(110).name(), c[5].darker(120).name(), c[9].name()));
}

// Loads each SVG afresh, because the tint replaces the white in its text and an already tinted
// copy would have none left for the next theme. When a file cannot be read or rendered, the button
// keeps the text or icon it has.
void HmiView::applyButtonIcons()
{
    if (!colorSettings)
        return;
    const QByteArray tint = (*colorSettings)[0].name().toLatin1();
    for (const KeyButtonEntry &entry : qAsConst(m_keyButtons)) {
        if (!entry.button || entry.imagePath.isEmpty())
            continue;
        QFile file(entry.imagePath);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray svg = file.readAll();
        // An exact match: only white written as lower-case #ffffff is tinted, not #FFFFFF, #fff or
        // the word white.
        svg.replace("#ffffff", tint);
        QSvgRenderer renderer(svg);
        if (!renderer.isValid())
            continue;
        QPixmap face(IconSize, IconSize);
        face.fill(Qt::transparent);
        QPainter painter(&face);
        renderer.render(&painter);
        // Painting must end before the pixmap is handed to the icon.
        painter.end();
        const QIcon icon(face);
        if (icon.isNull())
            continue;
        // The text is a stand-by, removed only once an icon is ready to take its place.
        entry.button->setText(QString());
        entry.button->setIcon(icon);
        entry.button->setIconSize(QSize(IconSize, IconSize));
    }
}

int HmiView::functionKeyCount(int panelType)
{
    return panelType == 1 ? 0 : panelType == 2 ? 6 : 12;
}

// Hides what depends on the relay first, then shows what this one has, so nothing remains from a
// relay opened earlier. It does not open the window; that is left to the caller.
void HmiView::showView()
{
    setFocus(Qt::OtherFocusReason);
    for (const KeyButtonEntry &entry : qAsConst(m_keyButtons))
        styleButton(entry.button);
    applyButtonIcons();

    const DeviceCapabilities relay = deviceCapabilities();
    const int panelType = relay.frontPanelKind;
    m_statusLedPanel->hide();
    m_userLedPanel->hide();
    for (int n = 1; n <= 12; ++n) {
        const KeyButtonEntry entry = m_keyButtons.value(functionKey(n));
        if (entry.button)
            entry.button->hide();
        // The lamps start from their places each time, so that a relay of another type opened before
        // leaves none where this type has none.
        if (entry.indicator)
            entry.indicator->move(ButtonSize - 1 - IndicatorSize, 1);
    }
    if (QLabel *indicator = m_keyButtons.value(KeyI).indicator)
        indicator->move(ButtonSize - 1 - IndicatorSize, panelType == 2 ? 48 : 1);

    int width = 1100;
    int imageWidth = 800;
    if (panelType == 1 || panelType == 2) {
        width = panelType == 1 ? 490 : 690;
        imageWidth = 288;
    } else {
        // In this layout the function keys carry their lamps in the top left corner.
        for (int n = 1; n <= 12; ++n) {
            if (QLabel *indicator = m_keyButtons.value(functionKey(n)).indicator)
                indicator->move(1, 1);
        }
    }
    const int shownKeys = functionKeyCount(panelType);
    for (int n = 1; n <= shownKeys; ++n) {
        if (QPushButton *button = m_keyButtons.value(functionKey(n)).button)
            button->show();
    }

    const bool landscapeTexts = panelType == 0;
    const QString texts[] = {landscapeTexts ? tr("POWER") : tr("PWR"), landscapeTexts ? tr("ERROR") : tr("ERR"),
        landscapeTexts ? tr("START") : tr("ST"), landscapeTexts ? tr("TRIP") : tr("TR")};
    for (int i = 0; i < 4; ++i)
        m_leds.at(i).second->setText(texts[i]);
    fitStatusLabels();

    // Without the second record version the relay sends no lamp states: every lamp stays hidden.
    for (const KeyButtonEntry &entry : qAsConst(m_keyButtons)) {
        if (entry.indicator)
            entry.indicator->hide();
    }
    for (const auto &pair : qAsConst(m_dualIndicators)) {
        pair.first->hide();
        pair.second->hide();
    }
    // Only I, O, L/R and the shown function keys get lamps, the same ones that
    // setFrameBufferV2Data() colours.
    if (relay.frameBufferV2) {
        m_statusLedPanel->show();
        m_userLedPanel->show();
        for (const auto &pair : qAsConst(m_dualIndicators)) {
            pair.first->show();
            pair.second->show();
        }
        for (Uint32 key : {Uint32(KeyI), Uint32(KeyO)}) {
            if (QLabel *indicator = m_keyButtons.value(key).indicator)
                indicator->show();
        }
        for (int n = 1; n <= shownKeys; ++n) {
            if (QLabel *indicator = m_keyButtons.value(functionKey(n)).indicator)
                indicator->show();
        }
    }

    resize(width, 720);
    // Comes after the new texts are set, since the lamp spacing is measured from them. The height
    // is 480 in both cases, because a portrait frame is turned on its side.
    layoutPanel(imageWidth, 480);
    // Asks for the first frame now; the timer alone would leave the panel without one for a
    // second.
    emit requestFrameBufferData();
    m_refreshTimer.start(RefreshMs);
}

QImage HmiView::recordImage(const tunedesk_fb_rsp_v1_t &record)
{
    // The sizes come from the relay: the image must lie inside the record's pixel area.
    const qint64 width = record.width;
    const qint64 height = record.height;
    // Two 31-bit sizes multiply within 62 bits; times four they need not.
    if (width <= 0 || height <= 0 || width * height > PixelAreaBytes / 4)
        return QImage();
    // This image only borrows the record's memory; the copy lets the frame outlive the record.
    const QImage view(record.pixels, int(width), int(height), int(width * 4), QImage::Format_ARGB32);
    return view.copy();
}

// This record brings a picture only, so the lamps stay untouched. An unusable one leaves the last
// good frame on screen.
void HmiView::setFrameBufferV1Data(const tunedesk_fb_rsp_v1_t &record)
{
    const QImage image = recordImage(record);
    if (image.isNull())
        return;
    frame = image;
    update();
}

// Picture and lamp states are taken together: if the image is refused, the state bytes are ignored
// too and the panel keeps its last look.
void HmiView::setFrameBufferV2Data(const tunedesk_fb_rsp_v2_t &record)
{
    QImage image = recordImage(record.fb);
    if (image.isNull())
        return;
    const int panelType = deviceCapabilities().frontPanelKind;
    if (panelType == 1 || panelType == 2) {
        // Portrait panels get the picture smaller and turned a quarter counter-clockwise: 800 x
        // 480 becomes 480 x 288, then 288 x 480, which matches the width showView() gives to
        // layoutPanel().
        image = image
                    .scaled(QSize(int(record.fb.width * 0.6), int(record.fb.height * 0.6)), Qt::KeepAspectRatio,
                        Qt::SmoothTransformation)
                    .transformed(QTransform().rotate(-90), Qt::FastTransformation);
    }
    frame = image;

    const quint8 *states = record.indicators;
    setLed(0, 1);
    setLed(1, states[ErrorState]);
    setLed(2, states[StartState]);
    setLed(3, states[TripState]);
    for (int n = 0; n < 16; ++n)
        setLed(4 + n, states[LedStates + n]);
    setDualIndicator(KeyLR, states[LrTopState], states[LrBottomState]);
    setKeyIndicator(KeyI, states[KeyIState]);
    setKeyIndicator(KeyO, states[KeyOState]);
    const int shownKeys = functionKeyCount(panelType);
    // The bytes start with F1, hence n - 1. Keys beyond the panel's count are skipped, as their
    // lamps are hidden.
    for (int n = 1; n <= shownKeys; ++n)
        setKeyIndicator(functionKey(n), states[FKeyStates + n - 1]);
    update();
}

void HmiView::setIndicatorColor(QLabel *indicator, const QColor &color)
{
    // Lookups by key give null for an unknown key or a button without a single lamp; such calls
    // end here.
    if (!indicator)
        return;
    indicator->setStyleSheet(
        QStringLiteral("background-color: %1;border: 2px solid white;border-radius: 8px;").arg(color.name()));
}

void HmiView::setLed(int index, quint8 state)
{
    // A state without a colour shows black (an invalid colour's name).
    if (index >= 0 && index < m_leds.size())
        setIndicatorColor(m_leds.at(index).first, stateColors.value(state));
}

// Unlike setLed(), a state without a colour takes colour 5, the button's own background, so only
// the lamp's white ring stands out. Without settings the colour is invalid and its name is black.
QColor HmiView::keyIndicatorColor(quint8 state) const
{
    const QColor color = stateColors.value(state);
    if (color.isValid())
        return color;
    return colorSettings ? (*colorSettings)[5] : QColor();
}

void HmiView::setKeyIndicator(Uint32 key, quint8 state)
{
    setIndicatorColor(m_keyButtons.value(key).indicator, keyIndicatorColor(state));
}

void HmiView::setDualIndicator(Uint32 key, quint8 top, quint8 bottom)
{
    const QPair<QLabel *, QLabel *> pair = m_dualIndicators.value(key);
    setIndicatorColor(pair.first, keyIndicatorColor(top));
    setIndicatorColor(pair.second, keyIndicatorColor(bottom));
}

void HmiView::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    if (frame.isNull())
        return;
    QPainter painter(this);
    // The offset leaves room for the user LEDs on the left and the status lamps above. Child
    // widgets are painted after this, so they lie over the picture.
    painter.drawImage(QPointF(90.0, 46.0), frame);
}

void HmiView::closeEvent(QCloseEvent *event)
{
    m_refreshTimer.stop();
    QDialog::closeEvent(event);
}

// Escape arrives here by way of QDialog::keyPressEvent() and not as a close event, so the timer
// has to be stopped here as well.
void HmiView::reject()
{
    m_refreshTimer.stop();
    QDialog::reject();
}

void HmiView::keyPressEvent(QKeyEvent *event)
{
    // A held PC key is one press: its repeats are swallowed.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    // The Qt key value is the lookup key: PC key 1 is 0x31, KeyI. Modifiers are not looked at.
    QPushButton *button = m_keyButtons.value(Uint32(event->key())).button;
    if (!button || button->isHidden() || !button->isEnabled()) {
        QDialog::keyPressEvent(event);
        return;
    }
    // A button already held down, by the mouse for instance, is not pressed a second time.
    if (!button->isDown()) {
        // setDown() changes only the look and emits nothing, so the signal is sent by hand; it
        // starts the same hold timer as a mouse press.
        button->setDown(true);
        emit button->pressed();
    }
    event->accept();
}

void HmiView::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat sends releases as well; letting them through would report 0 to the relay while
    // the key is still held.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    QPushButton *button = m_keyButtons.value(Uint32(event->key())).button;
    if (!button || button->isHidden() || !button->isEnabled()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // A release whose press went elsewhere finds the button up, and no stray 0 is sent.
    if (button->isDown()) {
        button->setDown(false);
        emit button->released();
    }
    event->accept();
}
