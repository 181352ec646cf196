/*
 * Declares a value object that decodes an order code on construction and afterwards only hands out
 * the results. The private steps run from the constructor and fill the fields, and the public
 * methods are const, so the results change only when the whole object is assigned. Callers should
 * check isValid() before relying on the counts, because a failed decoding leaves a mix of decoded
 * values and defaults.
 */
#ifndef ORDERCODE_H
#define ORDERCODE_H

#include <QString>
#include <QStringList>

// A relay's order code, decoded once in the constructor: hardware part
// "<family>-<device type>-<options>-<cards>[-...]" followed by "+"-separated software options.
// An invalid code keeps what was decoded before the failure; errorCode() says why it failed.
class OrderCode
{
public:
    // Values are negative, including the one for success, so a result must be compared with
    // NoError and not with zero.
    enum Error {
        NoDeviceType = -9999,
        NoOptionString = -9998,
        NoCardString = -9997,
        DeviceTypeTooShort = -9996,
        BadFrame = -9995,
        BadMeasurement = -9994,
        TooManyCurrentCards = -9993,
        TooManyVoltageCards = -9992,
        TooManyDiCards = -9991,
        TooManyDoCards = -9990,
        TooManyArcCards = -9989,
        TooManyRtdCards = -9987,
        TooManyEthRj45Cards = -9986,
        TooManyEthFiberCards = -9985,
        TooManyMaOutCards = -9984,
        TooManyRedundantEthCards = -9983,
        TooManyComCards = -9982,
        TooManyEthSfpCards = -9981,
        TooManyHsoCards = -9980,
        TooManyMainCards = -9978,
        NotEnoughSlots = -9977,
        NoError = -9976,
    };

    // The default argument makes an object without a code; it has no device type token, so it is
    // invalid with NoDeviceType.
    explicit OrderCode(const QString &text = QString());

    // Rebuilt from the two parts, with the '+' present even when there are no software options:
    // "A-B" comes back as "A-B+", while text() returns the input unchanged.
    QString orderCodeText() const { return m_hardwarePart + QLatin1Char('+') + m_softwareOptions; }
    QString text() const { return m_text; }
    QString hardwarePart() const { return m_hardwarePart; }
    QString softwareOptions() const { return m_softwareOptions; }
    QStringList softwareOptionList() const { return m_softwareOptionList; }
    QString deviceType() const { return m_deviceType; }
    bool isValid() const { return m_valid; }
    bool isKxOne() const { return m_kxOne; }
    bool is40x() const { return m_is40x; }
    // A character code, 'S', 'M' or 'L', not a number of slots.
    int frameSize() const { return m_frameSize; }
    int cpuDiMode() const { return m_cpuDiMode; }
    // Slots left over after the cards when the code is valid. If decoding or a card maximum
    // failed, nothing has been subtracted yet; after NotEnoughSlots the value is negative.
    int availableSlots() const { return m_availableSlots; }
    int errorCode() const { return m_errorCode; }
    int currentCards() const { return m_currentCards; }
    int voltageCards() const { return m_voltageCards; }
    int u0Cards() const { return m_u0Cards; }
    int diCards() const { return m_diCards; }
    int doCards() const { return m_doCards; }
    int arcCards() const { return m_arcCards; }
    int arcFiberCards() const { return m_arcFiberCards; }
    int rtdCards() const { return m_rtdCards; }
    int ethRj45Cards() const { return m_ethRj45Cards; }
    int ethFiberCards() const { return m_ethFiberCards; }
    int ethSfpCards() const { return m_ethSfpCards; }
    int redundantEthCards() const { return m_redundantEthCards; }
    int comCards() const { return m_comCards; }
    int maOutCards() const { return m_maOutCards; }
    int mainCards() const { return m_mainCards; }
    int hsoCards() const { return m_hsoCards; }

    // Writes the decoded fields to the debug log, one labelled value a line.
    void logFields() const;

private:
    // This and the three helpers below return false on failure, with m_errorCode already set.
    bool decodeHardwarePart();
    bool setFrame(QChar c);
    bool setMeasurement(QChar c);
    bool checkLimits();

    QString m_text;
    QString m_hardwarePart;
    QString m_softwareOptions;
    QStringList m_softwareOptionList;
    QString m_deviceType;
    int m_frameSize = 'S';
    // Also a character code; 'A' stands when the options string is too short to hold the mode, and
    // 0 is stored for a character outside Latin-1.
    int m_cpuDiMode = 'A';
    // Holds the frame's total after setFrame() and the remainder after checkLimits().
    int m_availableSlots = 0;
    int m_errorCode = NoError;
    int m_currentCards = 0;
    int m_voltageCards = 0;
    int m_u0Cards = 0;
    int m_diCards = 0;
    int m_doCards = 0;
    int m_arcCards = 0;
    // Has no maximum of its own in checkLimits(), and neither has m_u0Cards; both count only
    // towards the slots used.
    int m_arcFiberCards = 0;
    int m_rtdCards = 0;
    int m_ethRj45Cards = 0;
    int m_ethFiberCards = 0;
    int m_ethSfpCards = 0;
    int m_redundantEthCards = 0;
    int m_comCards = 0;
    int m_maOutCards = 0;
    int m_mainCards = 0;
    int m_hsoCards = 0;
    // Becomes true only when both the decoding and the limit check succeed.
    bool m_valid = false;
    bool m_kxOne = false;
    bool m_is40x = false;
};

#endif // ORDERCODE_H
