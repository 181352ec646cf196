/*
 * Derives names, text lines and numbers from a package folder, the parameter database and the
 * client's cached values, and sends nothing itself. The functions keep no state between calls. The
 * lines made by changedValueLines have the form in which touchesCommunication can look for address
 * parameters.
 */
#include "writesteps.h"
#include "packagemembers.h"

#include "pages/databaseclient.h"
#include "paramdb/paramdatabase.h"

QStringList WriteSteps::mimicFiles(const QString &folder)
{
    static const char *const members[]
        = {"mimic.xml", "mimic.kxmc", "mimic2.kxmc", "mimic3.kxmc", "mimic4.kxmc", "mimic5.kxmc"};
    QStringList present;
    for (const char *member : members) {
        if (PackageMembers::exists(folder, QLatin1String(member)))
            present << QLatin1String(member);
    }
    return present;
}

namespace {
// Counts up from 1 to the first name whose handle is 0, so a gap ends the row: with _1, _2 and _4
// present the result is 2.
int countInRow(const ParamDatabase &db, const QString &prefix)
{
    int n = 0;
    while (db.handleByName(prefix + QString::number(n + 1)) != 0)
        ++n;
    return n;
}
} // namespace

// Two delays and one counter give DLYHI_1, DLYLO_1, DLYHI_2, DLYLO_2 and CNTRTRIGG_1, each with
// the LOGIC_ prefix.
QStringList WriteSteps::logicTimerNames(const ParamDatabase &db)
{
    const int delays = countInRow(db, QStringLiteral("LOGIC_DLYCNT_"));
    const int counters = countInRow(db, QStringLiteral("LOGIC_CNTRCNT_"));
    QStringList names;
    for (int n = 1; n <= delays; ++n)
        names << QStringLiteral("LOGIC_DLYHI_%1").arg(n) << QStringLiteral("LOGIC_DLYLO_%1").arg(n);
    for (int n = 1; n <= counters; ++n)
        names << QStringLiteral("LOGIC_CNTRTRIGG_%1").arg(n);
    return names;
}

QStringList WriteSteps::changedValueLines(
    const DatabaseClient &cache, const ParamDatabase &db, const QStringList &listed)
{
    const QStringList &names = cache.names();
    const QList<QString> &current = cache.currentValues();
    const QList<QString> &saved = cache.savedValues();
    // The three lists are indexed by the same position, so the shortest one bounds the loop below.
    const int size = qMin(qMin(names.size(), current.size()), saved.size());
    QStringList lines;
    for (const QString &entry : listed) {
        // Just the name is taken from the entry; the value written comes from the cache. Names the
        // database does not know are skipped.
        const QString name = entry.section(QLatin1Char('|'), 0, 0);
        const db_param_desc_t *desc = nullptr;
        if (db.descriptorByName(name.toLatin1().constData(), desc) != 0 || !desc)
            continue;
        // Cache positions are handles; a text parameter spans its words.
        const int first = int(desc->handle);
        // A text at handle 40 with a step of 3 covers positions 40 to 42, and those that differ
        // from the saved value give a line. A one-word parameter gives its line even when both
        // values are equal.
        const int words = desc->type() == PARAM_STRING ? qMax(desc->step.i, 1) : 1;
        for (int i = first; i < first + words && i < size; ++i) {
            if (current.at(i) != saved.at(i) || words == 1)
                lines << names.at(i) + QLatin1Char(' ') + DatabaseClient::escapeValueText(current.at(i));
        }
    }
    return lines;
}

bool WriteSteps::touchesCommunication(const QStringList &lines)
{
    static const char *const addresses[] = {"NCOM1_IP_", "NCOM1_NM_", "NCOM1_GW_", "NCOM1_MAC_"};
    for (const QString &line : lines) {
        for (const char *address : addresses) {
            if (line.contains(QLatin1String(address)))
                return true;
        }
    }
    return false;
}

// 1500 ms since the epoch gives 1 second and 500 milliseconds.
void WriteSteps::syncTimeParts(const QDateTime &time, quint32 *secs, quint32 *msecs)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    const qint64 s = ms / 1000;
    *secs = quint32(s);
    *msecs = quint32(ms - s * 1000);
}
