/*
 * Works out from cached parameter texts which card sits in which slot and sends one SlotInfo per
 * slot through addCard, followed by one for the base card. A read starts in readSlots(), which
 * clears the option flags, lets readHardwareText() set flags and card limits, and hands the slot
 * codes to emitSlots(), which depends on both. setSlotRange() has to come before it, because the
 * case size decides how many slots are asked for. Input numbers run on from card to card, so the
 * order of the slots matters.
 */
#include "relaycontroller.h"

#include "operationhost.h"

#include "pages/databaseclient.h"
#include "paramdb/paramdatabase.h"

// The host is not owned, and cachedTexts() uses it without a null check, so it must be valid
// whenever slots are read.
RelayController::RelayController(OperationHost *mainWindow, QObject *parent)
    : QObject(parent)
    , mainWindow(mainWindow)
{
    // Lets Qt copy a SlotInfo into a queued connection, should addCard be connected that way.
    qRegisterMetaType<SlotInfo>("SlotInfo");
}

// Takes effect at the next readSlots(); nothing is sent again from here.
void RelayController::setSlotRange(int caseSize)
{
    this->caseSize = caseSize;
}

// The text is trimmed before comparing, so " 2 " gives 2 and readSlots() then asks for ten slots.
// An empty or unknown size on the 450 series gives 1, the widest range.
int RelayController::caseSizeOf(bool series450, const QString &frameSize)
{
    if (!series450)
        return 0;
    const QString size = frameSize.trimmed();
    if (size == QLatin1String("1"))
        return 0;
    if (size == QLatin1String("2"))
        return 2;
    return 1;
}

// Without a cache, an inStep call still returns one empty string per name. A plain call returns an
// empty list, which leaves readSlots() with an empty hardware text and makes emitSlots() send
// nothing.
QStringList RelayController::cachedTexts(const QStringList &names, bool inStep) const
{
    DatabaseClient *cache = mainWindow->databaseClient();
    if (names.isEmpty() || !cache) {
        QStringList empty;
        if (inStep)
            empty.reserve(names.size());
        for (int i = 0; inStep && i < names.size(); ++i)
            empty << QString();
        return empty;
    }
    QList<db_param_handle_t> handles;
    handles.reserve(names.size());
    for (const QString &name : names)
        handles << mainWindow->paramDatabase().handleByName(name);
    // The tool tips keep in step with their names, also for a name the relay does not know; the
    // codes and the hardware text are taken as the cache gives them (nothing while it is empty).
    return inStep ? cache->valuesOf(handles) : cache->values(handles);
}

// Example: "X-Y-ABCDEF-BBC" has 'F' at index 5 of its third part, so the base card has two inputs,
// and 'D' at index 3, which turns on both the R and S terminals. Its last part allows two digital
// input cards and one digital output card.
void RelayController::readHardwareText(const QString &text)
{
    diCardLimit = doCardLimit = maOutCardLimit = hsoCardLimit = 0;
    if (text.contains(QLatin1String("K557")))
        voltageDiCards = true;
    // split() returns at least one part even for an empty text, so last() below is valid; the
    // counts are then 0 and the first card of a counted kind is already Surplus.
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() > 2) {
        const QString option = parts.at(2);
        if (option.size() > 5 && QStringLiteral("DEF").contains(option.at(5)))
            twoBaseInputs = true;
        if (option.size() > 3 && (option.at(3) == QLatin1Char('B') || option.at(3) == QLatin1Char('D')))
            rTerminals = true;
        if (option.size() > 3 && (option.at(3) == QLatin1Char('C') || option.at(3) == QLatin1Char('D')))
            sTerminals = true;
    }
    const QString counted = parts.last();
    diCardLimit = counted.count(QLatin1Char('B'));
    doCardLimit = counted.count(QLatin1Char('C'));
    maOutCardLimit = counted.count(QLatin1Char('I'));
    hsoCardLimit = counted.count(QLatin1Char('R'));
    // Replaces only the two digital limits; the counts for the mA outputs and the high speed
    // outputs stay as read.
    if (text.contains(QLatin1String("K549")))
        diCardLimit = doCardLimit = 1;
}

void RelayController::readSlots()
{
    // readHardwareText() only turns these flags on, so without this reset an option from the
    // previous read would stay set.
    twoBaseInputs = voltageDiCards = sTerminals = rTerminals = false;
    const int slotCount = caseSize == 1 ? 14 : caseSize == 2 ? 10 : 6;
    QStringList names;
    for (int i = 0; i < slotCount; ++i)
        names << QStringLiteral("SYS_SLOT_%1_TYPE").arg(QChar(QLatin1Char('A').unicode() + i));
    readHardwareText(cachedTexts({QStringLiteral("DEV_HWCONF_1")}, false).value(0));
    emitSlots(cachedTexts(names, false));
}

// Appends to both lists, so several calls can build up one card. With first 6 and count 5 the
// names are OUT6 to OUT10, with the texts of RELE_T6TXT_1 to RELE_T10TXT_1 at the same positions.
void RelayController::addInputs(
    SlotInfo *si, const QString &format, const QString &textFormat, int first, int count) const
{
    QStringList textNames;
    for (int n = first; n < first + count; ++n) {
        si->inputNames << format.arg(n);
        textNames << textFormat.arg(n);
    }
    si->toolTips << cachedTexts(textNames, true);
}

void RelayController::emitSlots(const QStringList &codes)
{
    // Any other number of codes, such as the empty list from an empty cache, sends no signal at
    // all, not even for the base card.
    if (codes.size() != 6 && codes.size() != 10 && codes.size() != 14)
        return;
    const int baseInputs = twoBaseInputs ? 2 : 3;
    int diUsed = 0;
    int diCards = 0;
    int doCards = 0;
    int maOutCards = 0;
    int hsoCards = 0;
    const Card::TerminalType sVariant = sTerminals ? Card::STerminals : Card::BaseTerminals;
    const QString diName = QStringLiteral("DI%1");
    const QString diText = QStringLiteral("DIGI_DI%1TXT_1");
    for (int i = 0; i < codes.size(); ++i) {
        SlotInfo si;
        si.slot = Panel::Slot(i);
        // A text that is no number becomes 0 and falls to the default; the slot is still sent, as
        // NoCard.
        switch (codes.at(i).trimmed().toInt()) {
        case 2:
            si.cardType = Card::Current;
            si.terminalType = rTerminals ? Card::RTerminals : Card::BaseTerminals;
            break;
        case 3:
            si.cardType = Card::Voltage;
            si.terminalType = sVariant;
            break;
        case 4:
        case 12:
            si.cardType = Card::DigitalInputs;
            si.terminalType = sVariant;
            // Numbering goes on after the base inputs and the earlier input cards. With three base
            // inputs, the first eight-input card gets DI4 to DI11 and the next one starts at DI12.
            addInputs(&si, diName, diText, baseInputs + diUsed + 1, 8);
            diUsed += 8;
            // The count is raised before the comparison: with a limit of 1 the first card is
            // Normal and the second Surplus.
            si.state = ++diCards > diCardLimit ? Card::Surplus : Card::Normal;
            break;
        case 5:
            si.cardType = Card::DigitalOutputs;
            si.terminalType = sVariant;
            // doCards still counts only the earlier cards here, so the first one gets OUT6 to
            // OUT10 and the second OUT11 to OUT15; OUT1 to OUT5 belong to the base card.
            addInputs(&si, QStringLiteral("OUT%1"), QStringLiteral("RELE_T%1TXT_1"), 5 * doCards + 6, 5);
            si.state = ++doCards > doCardLimit ? Card::Surplus : Card::Normal;
            break;
        case 6:
            si.cardType = Card::ArcSensor;
            si.terminalType = sVariant;
            break;
        case 7:
            si.cardType = Card::Serial;
            break;
        case 8:
            si.cardType = Card::MaOutput;
            si.terminalType = sVariant;
            si.state = ++maOutCards > maOutCardLimit ? Card::Surplus : Card::Normal;
            break;
        case 9:
            si.cardType = Card::MaInput;
            si.terminalType = sVariant;
            break;
        case 10:
        case 19:
            si.cardType = Card::Rtd;
            break;
        case 13:
            // Without the voltage and input option the slot shows no card.
            if (voltageDiCards) {
                si.cardType = Card::VoltageDigitalInputs;
                addInputs(&si, diName, diText, baseInputs + diUsed + 1, 4);
                diUsed += 4;
            }
            break;
        case 14:
            si.cardType = Card::DoubleLc;
            break;
        case 15:
        case 24:
            si.cardType = Card::OptionG;
            break;
        case 16:
            si.cardType = Card::OptionH;
            break;
        case 18:
            si.cardType = Card::HighSpeedOutputs;
            si.terminalType = sVariant;
            addInputs(&si, QStringLiteral("HSO%1"), QStringLiteral("HSHC_HSO%1TXT_1"), 3 * hsoCards + 1, 3);
            si.state = ++hsoCards > hsoCardLimit ? Card::Surplus : Card::Normal;
            break;
        case 20:
            si.cardType = Card::OptionK;
            break;
        case 23:
            si.cardType = Card::OptionQ;
            break;
        default:
            break;
        }
        emit addCard(si);
    }

    SlotInfo base;
    base.slot = Panel::BaseCard;
    base.cardType = twoBaseInputs ? Card::BaseTwoInputs : Card::BaseThreeInputs;
    base.terminalType = sVariant;
    addInputs(&base, diName, diText, 1, baseInputs);
    addInputs(&base, QStringLiteral("OUT%1"), QStringLiteral("RELE_T%1TXT_1"), 1, 5);
    addInputs(&base, QStringLiteral("HSO%1"), QStringLiteral("HSHC_HSO%1TXT_1"), 1, 3);
    emit addCard(base);
}
