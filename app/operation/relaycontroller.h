#ifndef RELAYCONTROLLER_H
#define RELAYCONTROLLER_H

#include "slotinfo.h"

#include <QObject>
#include <QStringList>

class OperationHost;

// Turns the slot type parameters and the hardware configuration text into one record per slot
// and one for the base card. It reads the value cache only, so it works offline on an opened
// settings file and never waits for the relay.
class RelayController : public QObject
{
    Q_OBJECT

public:
    explicit RelayController(OperationHost *mainWindow, QObject *parent = nullptr);

    // 0: slots A to F; 1: A to N; 2: A to J.
    void setSlotRange(int caseSize);
    // The case size of a relay: the older series has the small case; the 450 series' SYS_FRAME_SIZE
    // value "1" is the small case too, "2" the middle one, anything else the large one.
    static int caseSizeOf(bool series450, const QString &frameSize);
    int slotRange() const { return caseSize; }

    void readSlots();

signals:
    void addCard(SlotInfo si);

private:
    void readHardwareText(const QString &text);
    void emitSlots(const QStringList &codes);
    // The names made from `format` for the numbers first .. first + count - 1, and the cached texts of
    // the matching text parameters (`textFormat`) as their tool tips.
    void addInputs(SlotInfo *si, const QString &format, const QString &textFormat, int first, int count) const;
    QStringList cachedTexts(const QStringList &names, bool inStep) const;

    OperationHost *mainWindow;
    int diCardLimit = 0;
    int doCardLimit = 0;
    int maOutCardLimit = 0;
    int hsoCardLimit = 0;
    bool twoBaseInputs = false;
    bool voltageDiCards = false;
    bool sTerminals = false;
    bool rTerminals = false;
    int caseSize = 0;
};

#endif // RELAYCONTROLLER_H
