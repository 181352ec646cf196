/*
 * Turns a binary file of validator names and packs, plus an order code, into a map of on/off
 * flags. parse() fills a list of names and a list of packs whose indices are positions in that
 * name list. readValidators() starts with all flags at 0 and calls enableFunctionPack() for the
 * packs the order code asks for. These calls only set flags to 1, so overlapping packs add up and
 * the order of the calls does not change the result.
 */
#include "validatorflags.h"

#include "ordercode.h"
#include "paramdblog.h"

#include <QDebug>
#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <cstdio>
#include <cstring>

namespace {

constexpr int BlockSize = 32;
constexpr int NameSize = 32;

// A bounds-checked reader over the file's bytes.
class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : m_data(data)
    {
    }

    // parse() compares this with the bytes it needs before it reads; at(), u16() and u32() take
    // the offset as given.
    qsizetype remaining() const { return m_data.size() - m_pos; }
    const char *at(qsizetype offset) const { return m_data.constData() + m_pos + offset; }
    void skip(qsizetype n) { m_pos += n; }

    quint32 u32(qsizetype offset) const { return qFromLittleEndian<quint32>(at(offset)); }
    quint16 u16(qsizetype offset) const { return qFromLittleEndian<quint16>(at(offset)); }

    // A 32-byte name field: UTF-8 up to the first NUL; byte 31 never belongs to the name.
    QString name() const { return QString::fromUtf8(at(0), int(qstrnlen(at(0), NameSize - 1))); }

    // A block head: its four-byte tag must match.
    bool tag(const char *expected) const
    {
        if (std::memcmp(at(0), expected, 4) == 0)
            return true;
        // The precision of 4 ends the output there, as a tag in the file has no terminating NUL.
        std::fprintf(stderr, "Expected %.4s section, got '%.4s'\n", expected, at(0));
        return false;
    }

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

// Returns 0, or -1 for a bad file head, -2 for the names and -3 for the packs. After a failure
// both lists may hold the entries read so far, so the caller must drop them.
int parse(const QByteArray &data, QStringList &names, QList<FunctionPack> &packs)
{
    if (data.isEmpty())
        return -1;
    // Three heads of 32 bytes make 96, the size of a file with no validators and no packs; the
    // META reads below rely on this check.
    if (data.size() < 3 * BlockSize) {
        qCWarning(lcParamDb) << "File too small" << data.size() << "bytes";
        return -1;
    }
    Reader in(data);
    if (!in.tag("META"))
        return -1;
    const quint32 version = in.u32(4);
    if (version != 1) {
        qCWarning(lcParamDb) << "Unsupported version" << version;
        return -1;
    }
    in.skip(BlockSize);

    if (in.remaining() < BlockSize || !in.tag("VALD"))
        return -2;
    const quint32 validatorCount = in.u32(4);
    in.skip(BlockSize);
    for (quint32 i = 0; i < validatorCount; ++i) {
        // The count comes from the file, so room is checked for each record: a count too large
        // ends in -2, not in a read past the data.
        if (in.remaining() < NameSize)
            return -2;
        names.append(in.name());
        in.skip(NameSize);
    }

    if (in.remaining() < BlockSize || !in.tag("PACK"))
        return -3;
    const quint32 packCount = in.u32(4);
    in.skip(BlockSize);
    for (quint32 p = 0; p < packCount; ++p) {
        // A pack is a 32-byte name, a 16-bit count and that many 16-bit indices: with 3 validators
        // it takes 32 + 2 + 6 = 40 bytes.
        if (in.remaining() < NameSize + 2)
            return -3;
        FunctionPack pack;
        pack.name = in.name();
        const quint16 n = in.u16(NameSize);
        in.skip(NameSize + 2);
        if (in.remaining() < 2 * qsizetype(n))
            return -3;
        for (quint16 k = 0; k < n; ++k) {
            const quint16 index = in.u16(2 * k);
            // Keeps every stored index within the name list, and so within the flags sized from
            // it.
            if (index >= validatorCount)
                return -3;
            pack.validatorIndices.append(index);
        }
        in.skip(2 * qsizetype(n));
        packs.append(pack);
    }
    return 0;
}

} // namespace

void enableFunctionPack(const QString &name, QVector<quint8> &flags, const QList<FunctionPack> &packs)
{
    for (const FunctionPack &pack : packs) {
        if (pack.name != name)
            continue;
        qCDebug(lcParamDb) << "Enabling function pack" << pack.name << "with" << pack.validatorIndices.size()
                           << "validators";
        for (quint16 index : pack.validatorIndices) {
            if (index < flags.size())
                flags[index] = 1;
        }
        return;
    }
    qCWarning(lcParamDb) << "Function pack" << name << "not found";
}

ValidatorFlags readValidators(const QString &path, const OrderCode &code)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcParamDb) << "Error reading validators from file:" << path;
        return ValidatorFlags();
    }
    const QByteArray data = file.readAll();
    file.close();

    QStringList names;
    QList<FunctionPack> packs;
    const int result = parse(data, names, packs);
    if (result != 0) {
        qCWarning(lcParamDb) << "Error parsing validators file:" << result;
        qCDebug(lcParamDb) << "Error reading validators from file:" << path;
        return ValidatorFlags();
    }
    qCDebug(lcParamDb) << "Successfully read validators from file:" << path;
    qCDebug(lcParamDb) << "kxbinary contains:";
    qCDebug(lcParamDb) << "  validator_count:" << names.size();
    qCDebug(lcParamDb) << "  function_pack_count:" << packs.size();

    QVector<quint8> flags(names.size(), 0);
    enableFunctionPack(QStringLiteral("FP_DEFAULT"), flags, packs);
    // An option "X" asks for the pack "FP_X"; one without a pack logs a warning and changes
    // nothing.
    if (code.isKxOne()) {
        for (const QString &option : code.softwareOptionList())
            enableFunctionPack(QStringLiteral("FP_") + option, flags, packs);
    } else {
        // The device type's own pack is optional: no warning when the file has none.
        for (const FunctionPack &pack : qAsConst(packs)) {
            if (pack.name == code.deviceType()) {
                enableFunctionPack(pack.name, flags, packs);
                break;
            }
        }
    }
    // The card packs are cumulative: i = 2 and v = 1 enable FP_DEFAULT2, FP_CT1, FP_CT2, FP_VT1,
    // FP_POW1 and FP_POW2, while i = 1 and v = 0 enable only FP_DEFAULT2 and FP_CT1.
    const int i = code.currentCards();
    const int v = code.voltageCards();
    if (i > 0 || v > 0)
        enableFunctionPack(QStringLiteral("FP_DEFAULT2"), flags, packs);
    if (i > 0)
        enableFunctionPack(QStringLiteral("FP_CT1"), flags, packs);
    if (i > 1)
        enableFunctionPack(QStringLiteral("FP_CT2"), flags, packs);
    if (v > 0)
        enableFunctionPack(QStringLiteral("FP_VT1"), flags, packs);
    if (i > 0 && v > 0)
        enableFunctionPack(QStringLiteral("FP_POW1"), flags, packs);
    if (i > 1 && v > 0)
        enableFunctionPack(QStringLiteral("FP_POW2"), flags, packs);
    if (code.arcCards() > 0)
        enableFunctionPack(QStringLiteral("FP_ARC"), flags, packs);
    if (code.rtdCards() > 0)
        enableFunctionPack(QStringLiteral("FP_RTD1"), flags, packs);
    if (code.maOutCards() > 0)
        enableFunctionPack(QStringLiteral("FP_MAOUT1"), flags, packs);
    if (code.mainCards() > 0)
        enableFunctionPack(QStringLiteral("FP_MAIN1"), flags, packs);

    qCDebug(lcOrderCode) << "Validators for order code" << code.orderCodeText() << ":";
    ValidatorFlags flagsByName;
    // Names and flags match by position. Disabled validators are inserted too, with 0; if a name
    // occurs twice, the later flag replaces the earlier.
    for (int k = 0; k < names.size(); ++k) {
        flagsByName.insert(names.at(k), flags.at(k));
        if (flags.at(k))
            qCDebug(lcOrderCode) << "  " << names.at(k) << "= enabled";
    }
    return flagsByName;
}
