#include "mimicreadings.h"

#include "mimichost.h"

namespace MimicReadings {

QStringList values(MimicHost *host, const QList<db_param_handle_t> &handles, QVector<bool> *present)
{
    QStringList texts;
    QVector<bool> answered(handles.size(), false);
    for (int i = 0; i < handles.size(); ++i)
        texts << QString();
    if (host) {
        // Only the parameters with a descriptor get an entry in the answer: ask for those alone, so
        // that the answer's positions are theirs.
        QList<db_param_handle_t> known;
        QVector<int> positions;
        for (int i = 0; i < handles.size(); ++i) {
            const db_param_handle_t handle = handles.at(i);
            if (handle != 0 && host->paramDescriptor(handle)) {
                known << handle;
                positions << i;
            }
        }
        if (!known.isEmpty()) {
            const QList<QString> answer = host->cachedValues(known);
            // An answer of another length cannot be matched to the question: nothing of it is used.
            if (answer.size() == known.size()) {
                for (int k = 0; k < known.size(); ++k) {
                    texts[positions.at(k)] = answer.at(k);
                    answered[positions.at(k)] = true;
                }
            }
        }
    }
    if (present)
        *present = answered;
    return texts;
}

QStringList valuesByName(MimicHost *host, const QStringList &names, QVector<bool> *present)
{
    QList<db_param_handle_t> handles;
    for (const QString &name : names)
        handles << (host ? host->paramHandle(name) : 0);
    return values(host, handles, present);
}

QString value(MimicHost *host, const QString &name)
{
    return valuesByName(host, {name}).value(0);
}

int number(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    return ok ? n : 0;
}

QMap<int, QString> optionNames(const QString &options)
{
    QMap<int, QString> names;
    const QStringList entries = options.split(QLatin1Char(';'));
    for (const QString &entry : entries) {
        const int first = entry.indexOf(QLatin1Char('='));
        if (first < 0)
            continue;
        bool ok = false;
        const int key = entry.left(first).trimmed().toInt(&ok, 10);
        if (!ok || names.contains(key))
            continue;
        names.insert(key, entry.mid(entry.lastIndexOf(QLatin1Char('=')) + 1));
    }
    return names;
}

} // namespace MimicReadings
