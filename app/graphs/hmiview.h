#ifndef HMIVIEW_H
#define HMIVIEW_H

#include "devicelink/tunedeskprotocol.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QTimer>

struct ColorSettings;
class QLabel;
class QPushButton;
class QWidget;

// The relay's front panel at a distance: its display, refreshed once a second, its status and user LEDs,
// the lamps in some of its keys, and its keys as on-screen buttons and PC keys. The view never talks to
// the relay itself: it asks for frames and sends key codes by signals, and takes the relay's records in
// its two slots. One view lives with the main window, a top-level dialog without a parent.
class HmiView : public QDialog
{
    Q_OBJECT

public:
    struct KeyButtonEntry
    {
        QPushButton *button = nullptr;
        QLabel *indicator = nullptr; // none for the L/R button
        QString imagePath;
    };

    // The relay's keys by the Qt key value each one sends (the PC key of that value works it too).
    enum Key : Uint32 {
        KeyI = 0x31,
        KeyO = 0x30,
        KeyLR = 0x4C,
        KeyCtrl = 0x01000021,
        KeyLeft = 0x01000012,
        KeyUp = 0x01000013,
        KeyDown = 0x01000015,
        KeyRight = 0x01000014,
        KeyBack = 0x01000003,
        KeyOk = 0x01000004,
        KeyHome = 0x01000010,
        KeyLock = 0x01000011,
        KeyF1 = 0x01000030, // F1 to F12 follow in order
    };
    static constexpr Uint32 functionKey(int n) { return KeyF1 + Uint32(n - 1); }

    // The pixel area of a record: 800 x 480 pixels of four bytes.
    static constexpr qint64 PixelAreaBytes = sizeof(tunedesk_fb_rsp_v1_t::pixels);
    // A press held this long counts as held: the relay gets the key at once, 0 at the release.
    static constexpr int KeyHoldMs = 300;
    static constexpr int RefreshMs = 1000;

    // Where the state bytes sit in a version-2 record's tail.
    enum StateByte {
        FKeyStates = 0, // 12 bytes, F1 first
        LedStates = 12, // 16 bytes, LED1 first
        ErrorState = 28,
        StartState = 29,
        TripState = 30,
        KeyIState = 31,
        KeyOState = 32,
        LrTopState = 33,
        LrBottomState = 34,
    };

    explicit HmiView(QWidget *parent = nullptr);

    // The theme colours, not owned; state 0 takes colour 5 lightened. Buttons already styled keep
    // their style until the next showView().
    void setColorSettings(const ColorSettings *settings);
    // Prepares the panel for the connected relay and starts asking for frames.
    void showView();

    void addKeyButton(const QString &text, Uint32 key, const QString &imagePath);
    void addDualIndicatorButton(const QString &text, Uint32 key, const QString &imagePath);
    // Places the keys and status LEDs around an image `a` wide and `b` high.
    void layoutPanel(int a, int b);
    void styleButton(QPushButton *button);
    void applyButtonIcons();

    void setIndicatorColor(QLabel *indicator, const QColor &color);
    void setKeyIndicator(Uint32 key, quint8 state);
    void setDualIndicator(Uint32 key, quint8 top, quint8 bottom);

    // The record's image as a deep copy, or a null image when its sizes are not positive or the image
    // would not fit the record's pixel area.
    static QImage recordImage(const tunedesk_fb_rsp_v1_t &record);

    // What the view shows, for its window and its tests.
    QImage frameImage() const { return frame; }
    QTimer *refreshTimer() { return &m_refreshTimer; }
    const QHash<Uint32, KeyButtonEntry> &keyButtons() const { return m_keyButtons; }
    QPair<QLabel *, QLabel *> dualIndicators(Uint32 key) const { return m_dualIndicators.value(key); }
    // Index 0 POWER, 1 ERROR, 2 START, 3 TRIP, 4 to 19 LED1 to LED16: (indicator, text).
    QPair<QLabel *, QLabel *> led(int index) const { return m_leds.value(index); }
    QWidget *statusLedPanel() const { return m_statusLedPanel; }
    QWidget *userLedPanel() const { return m_userLedPanel; }

signals:
    void requestFrameBufferData();
    void sendKeyEvent(Uint32 key);

public slots:
    void setFrameBufferV1Data(const tunedesk_fb_rsp_v1_t &record);
    void setFrameBufferV2Data(const tunedesk_fb_rsp_v2_t &record);
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // The status lamps' texts as wide as they need, up to the next lamp.
    static void fitStatusLabel(QLabel *label, int room);
    void fitStatusLabels();
    QLabel *newIndicator(QWidget *parent, int x, int y);
    void addLed(QWidget *panel, const QString &text, int index, bool textRight);
    void setLed(int index, quint8 state);
    // The number of function keys the panel type shows.
    static int functionKeyCount(int panelType);
    QColor keyIndicatorColor(quint8 state) const;

    QImage frame;
    QTimer m_refreshTimer;
    QHash<Uint32, KeyButtonEntry> m_keyButtons;
    QList<QPair<QLabel *, QLabel *>> m_leds;
    const ColorSettings *colorSettings = nullptr;
    QColor offColor;
    QHash<quint8, QColor> stateColors;
    QWidget *m_statusLedPanel = nullptr;
    QWidget *m_userLedPanel = nullptr;
    QHash<Uint32, QPair<QLabel *, QLabel *>> m_dualIndicators;
};

#endif // HMIVIEW_H
