#ifndef VALIDATORSBUILDER_H
#define VALIDATORSBUILDER_H

// Writes auto_validators.bin files for tests: "META" (version), "VALD" (names), "PACK" (function
// packs of validator indices); every block head is 32 bytes, integers little-endian.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QtEndian>

struct ValidatorsBuilder
{
    quint32 version = 1;
    QStringList validators;
    QList<QPair<QString, QList<quint16>>> packs;

    static QByteArray u32(quint32 v)
    {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    }
    static QByteArray u16(quint16 v)
    {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    }
    // A 32-byte name field; a name of 32 bytes or more fills it without a terminator.
    static QByteArray name(const QString &text)
    {
        QByteArray b = text.toUtf8().left(32);
        b.append(QByteArray(32 - b.size(), '\0'));
        return b;
    }
    static QByteArray head(const char *tag, quint32 value) { return QByteArray(tag, 4) + u32(value) + QByteArray(24, '\0'); }

    QByteArray build() const
    {
        QByteArray out = head("META", version) + head("VALD", quint32(validators.size()));
        for (const QString &v : validators)
            out += name(v);
        out += head("PACK", quint32(packs.size()));
        for (const auto &pack : packs) {
            out += name(pack.first) + u16(quint16(pack.second.size()));
            for (quint16 index : pack.second)
                out += u16(index);
        }
        return out;
    }
};

#endif // VALIDATORSBUILDER_H
