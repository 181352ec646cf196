#ifndef HARDWARECONFIGWRITER_H
#define HARDWARECONFIGWRITER_H

#include "ordercode.h"
#include "validatorflags.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// Rewrites a package's values.txt for one relay: slot card types, frame size, RTD and mA card
// positions, communication options, function-pack validators and the version, hardware and
// software texts. Only lines already in the file are replaced; none is added or removed.
class HardwareConfigWriter
{
    Q_DECLARE_TR_FUNCTIONS(HardwareConfigWriter)

public:
    // `packageDirectory` ends with a path separator; `orderCode` must be valid.
    HardwareConfigWriter(const QString &packageDirectory, const OrderCode &orderCode);

    // Reads values.txt of the package and writes the rewritten lines to `outputPath` (replaced
    // only when the whole file was written). `validators` receives the flags read for the
    // order code. Failures are appended to `errorText` as one line each.
    void writeValues(const QString &outputPath, ValidatorFlags &validators, QString *errorText,
                     const QString &firmwareVersion) const;

    // Nine values of four packed characters each ("\00" stands for a missing character).
    static QStringList chunkList(const QString &text);
    // The slot type codes from slot A on: measurement slots, then the option cards.
    static QList<int> slotCodes(const OrderCode &code);

private:
    QString m_packageDirectory;
    OrderCode m_orderCode;
};

#endif // HARDWARECONFIGWRITER_H
