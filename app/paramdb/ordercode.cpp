/*
 * Turns an order code's text into a frame size, card counts and a balance of free slots. The
 * constructor drives it: decodeHardwarePart() walks the dash-separated tokens, hands single
 * characters to setFrame() and setMeasurement() and counts the card letters, then checkLimits()
 * tests the totals. A step that fails stores its reason in m_errorCode and returns false, which
 * ends the decoding, so the first failure is the one reported. checkLimits() subtracts from the
 * slot total that setFrame() stored, so it has to come last.
 */
#include "ordercode.h"

#include "paramdblog.h"

#include <QDebug>

namespace {

// A character's code when it is a Latin-1 character, else 0 (which matches no table entry).
int latin1Code(QChar c)
{
    return c.unicode() <= 0xFF ? c.unicode() : 0;
}

} // namespace

OrderCode::OrderCode(const QString &text)
    : m_text(text)
{
    // Keeping empty parts guarantees at least one element, so first() has something to return even
    // for an empty text. "A++B" gives the hardware part "A" and the options "" and "B".
    const QStringList parts = text.split(QLatin1Char('+'), Qt::KeepEmptyParts);
    m_hardwarePart = parts.first();
    m_softwareOptionList = parts.mid(1);
    m_softwareOptions = m_softwareOptionList.join(QLatin1Char('+'));
    // When decoding fails the limits are not checked: m_valid stays false and m_errorCode keeps
    // the decoding error.
    if (decodeHardwarePart())
        m_valid = checkLimits();
}

// Stores the frame letter and the frame's total slots, which checkLimits() later reduces to the
// free ones. Digits and letters are equivalent: '3' and 'M' both give 'M' with 10 slots. An
// unknown character leaves both values as they were.
bool OrderCode::setFrame(QChar c)
{
    switch (latin1Code(c)) {
    case '0':
    case '1':
    case 'S':
        m_frameSize = 'S';
        m_availableSlots = 6;
        return true;
    case '3':
    case 'M':
        m_frameSize = 'M';
        m_availableSlots = 10;
        return true;
    case '5':
    case 'L':
        m_frameSize = 'L';
        m_availableSlots = 14;
        return true;
    default:
        m_errorCode = BadFrame;
        return false;
    }
}

// Assigns the counts instead of adding to them, so it must run before the card letters are
// counted, or it would overwrite them. It also needs m_is40x to be set already, as that picks the
// meaning of the character.
bool OrderCode::setMeasurement(QChar c)
{
    const int digit = latin1Code(c);
    if (m_is40x) {
        if (digit == '1') {
            m_currentCards = 1;
        } else if (digit == '5') {
            // These are starting values: a 'B' in the card string then raises the DI count to 2.
            m_currentCards = 1;
            m_voltageCards = 1;
            m_diCards = 1;
            m_doCards = 1;
        } else {
            m_errorCode = BadMeasurement;
            return false;
        }
        return true;
    }
    // current, voltage and residual-voltage cards per digit
    static const int cards[10][3] = {{1, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 0, 1}, {0, 0, 0},
                                     {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 1, 0}};
    // Must come before the lookup, since digit - '0' indexes a table of ten rows. A character
    // outside Latin-1 arrives as 0 and is rejected here too.
    if (digit < '0' || digit > '9') {
        m_errorCode = BadMeasurement;
        return false;
    }
    // For example '7' reads {2, 1, 0}: two current cards and one voltage card, five slots in
    // checkLimits().
    m_currentCards = cards[digit - '0'][0];
    m_voltageCards = cards[digit - '0'][1];
    m_u0Cards = cards[digit - '0'][2];
    return true;
}

bool OrderCode::decodeHardwarePart()
{
    // Tokens are recognised by position, so empty ones are kept; dropping them would shift the
    // later tokens into the wrong role.
    QStringList tokens = m_hardwarePart.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    tokens.removeFirst(); // the family prefix
    if (tokens.isEmpty()) {
        m_errorCode = NoDeviceType;
        return false;
    }
    m_deviceType = tokens.takeFirst();
    m_kxOne = m_deviceType == QLatin1String("ONE");
    m_is40x = m_deviceType.contains(QLatin1String("40"));

    if (!m_kxOne) {
        // The characters at indexes 2 and 3 are read below, so four are needed. "4035" gives frame
        // 'M' from '3' and, being a 40x type, one current, voltage, DI and DO card from '5'.
        if (m_deviceType.size() <= 3) {
            m_errorCode = DeviceTypeTooShort;
            return false;
        }
        if (!setFrame(m_deviceType.at(2)) || !setMeasurement(m_deviceType.at(3)))
            return false;
    }

    if (tokens.isEmpty()) {
        m_errorCode = NoOptionString;
        return false;
    }
    const QString options = tokens.takeFirst();
    // This type carries its frame and measurement characters at the start of the options string; a
    // string too short for a field leaves that field at its default.
    if (m_kxOne) {
        if (options.size() > 0 && !setFrame(options.at(0)))
            return false;
        if (options.size() > 1 && !setMeasurement(options.at(1)))
            return false;
        if (options.size() > 7)
            m_cpuDiMode = latin1Code(options.at(7));
    } else if (options.size() > 5) {
        // The mode character is stored unchecked, at index 5 here but index 7 for the "ONE" type.
        m_cpuDiMode = latin1Code(options.at(5));
    }

    // A missing card string is an error, but an empty one after a trailing dash is accepted and
    // adds no cards.
    if (tokens.isEmpty()) {
        m_errorCode = NoCardString;
        return false;
    }
    const QString cards = tokens.takeFirst();
    // Adds to the counts from setMeasurement(). Letters are case-sensitive, characters without a
    // case are skipped, and tokens after this one are not read.
    for (const QChar c : cards) {
        switch (latin1Code(c)) {
        case 'B': ++m_diCards; break;
        case 'C': ++m_doCards; break;
        case 'D': ++m_arcCards; break;
        case 'E': ++m_arcFiberCards; break;
        case 'F': ++m_rtdCards; break;
        case 'G': ++m_ethRj45Cards; break;
        case 'H':
        case 'P': ++m_ethFiberCards; break;
        case 'I': ++m_maOutCards; break;
        case 'J':
        case 'K': ++m_redundantEthCards; break;
        case 'L':
        case 'M':
        case 'N':
        case 'O': ++m_comCards; break;
        case 'Q': ++m_ethSfpCards; break;
        case 'R': ++m_hsoCards; break;
        case 'T': ++m_mainCards; break;
        default: break;
        }
    }
    return true;
}

bool OrderCode::checkLimits()
{
    const struct
    {
        int count;
        int maximum;
        Error error;
    } limits[] = {
        {m_currentCards, 3, TooManyCurrentCards},   {m_voltageCards, 2, TooManyVoltageCards},
        {m_diCards, 14, TooManyDiCards},            {m_doCards, 5, TooManyDoCards},
        {m_arcCards, 1, TooManyArcCards},           {m_rtdCards, 2, TooManyRtdCards},
        {m_ethRj45Cards, 1, TooManyEthRj45Cards},   {m_ethFiberCards, 1, TooManyEthFiberCards},
        {m_maOutCards, 2, TooManyMaOutCards},       {m_redundantEthCards, 1, TooManyRedundantEthCards},
        {m_comCards, 2, TooManyComCards},           {m_ethSfpCards, 4, TooManyEthSfpCards},
        {m_hsoCards, 3, TooManyHsoCards},           {m_mainCards, 2, TooManyMainCards},
    };
    // The order of the table decides which error is reported when several counts are too high.
    for (const auto &limit : limits) {
        if (limit.count > limit.maximum) {
            m_errorCode = limit.error;
            return false;
        }
    }
    // A current card takes two slots, every other card one.
    const int used = 2 * m_currentCards + m_voltageCards + m_u0Cards + m_diCards + m_doCards + m_arcCards
        + m_arcFiberCards + m_rtdCards + m_ethRj45Cards + m_ethFiberCards + m_ethSfpCards + m_redundantEthCards
        + m_comCards + m_maOutCards + m_mainCards + m_hsoCards;
    // With frame 'M', measurement '7' and cards "BBCT", used is 2 * 2 + 1 + 2 + 1 + 1 = 9, leaving
    // 1 of 10 slots. When the cards do not fit, the negative balance stays in the field.
    m_availableSlots -= used;
    if (m_availableSlots < 0) {
        m_errorCode = NotEnoughSlots;
        return false;
    }
    return true;
}

// Frame size and CPU DI mode are ints, so they appear as character codes: 'S' is logged as 83.
void OrderCode::logFields() const
{
    qCDebug(lcOrderCode) << "is valid:" << m_valid;
    qCDebug(lcOrderCode) << "order code:" << orderCodeText();
    qCDebug(lcOrderCode) << "device type:" << m_deviceType;
    qCDebug(lcOrderCode) << "frame size:" << m_frameSize;
    qCDebug(lcOrderCode) << "is KX-One:" << m_kxOne;
    qCDebug(lcOrderCode) << "is KX-40x:" << m_is40x;
    qCDebug(lcOrderCode) << "available slots:" << m_availableSlots;
    qCDebug(lcOrderCode) << "CPU DI mode:" << m_cpuDiMode;
    qCDebug(lcOrderCode) << "I cards:" << m_currentCards;
    qCDebug(lcOrderCode) << "V cards:" << m_voltageCards;
    qCDebug(lcOrderCode) << "U0 cards:" << m_u0Cards;
    qCDebug(lcOrderCode) << "DI cards:" << m_diCards;
    qCDebug(lcOrderCode) << "DO cards:" << m_doCards;
    qCDebug(lcOrderCode) << "ARC cards:" << m_arcCards;
    qCDebug(lcOrderCode) << "ARC fiber cards:" << m_arcFiberCards;
    qCDebug(lcOrderCode) << "RTD cards:" << m_rtdCards;
    qCDebug(lcOrderCode) << "cheapeth cards rj45:" << m_ethRj45Cards;
    qCDebug(lcOrderCode) << "cheapeth cards fiber:" << m_ethFiberCards;
    qCDebug(lcOrderCode) << "MAOUT cards:" << m_maOutCards;
    qCDebug(lcOrderCode) << "redeth cards:" << m_redundantEthCards;
    qCDebug(lcOrderCode) << "com cards:" << m_comCards;
    qCDebug(lcOrderCode) << "cheapeth cards sfp:" << m_ethSfpCards;
    qCDebug(lcOrderCode) << "HSO cards:" << m_hsoCards;
    qCDebug(lcOrderCode) << "main cards:" << m_mainCards;
    qCDebug(lcOrderCode) << "software options:" << m_softwareOptions;
}
