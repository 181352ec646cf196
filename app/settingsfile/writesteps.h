#ifndef WRITESTEPS_H
#define WRITESTEPS_H

#include <QDateTime>
#include <QString>
#include <QStringList>

class DatabaseClient;
class ParamDatabase;

// What the write commands compute before they send: the package members of a part, the logic's
// timer and counter settings, the lines of "changedvalues.txt" and the clock of a time sync.
class WriteSteps
{
public:
    // The mimic members present in `folder` in any spelling, in the order they are sent
    // ("carousel.xml" apart).
    static QStringList mimicFiles(const QString &folder);

    // The logic's delay and counter settings as the relay numbers them: "LOGIC_DLYHI_n" and
    // "LOGIC_DLYLO_n" for each delay gate the relay has ("LOGIC_DLYCNT_1", "_2", ... in a row),
    // then "LOGIC_CNTRTRIGG_n" for each counter ("LOGIC_CNTRCNT_n").
    static QStringList logicTimerNames(const ParamDatabase &db);

    // The lines "name value" of "changedvalues.txt" for exactly the entries `listed` names (the
    // "name|old|new" lines the confirmation showed): one line per changed word of a text parameter.
    static QStringList changedValueLines(
        const DatabaseClient &cache, const ParamDatabase &db, const QStringList &listed);

    // Whether written lines change the relay's own network addresses, after which its
    // communication is reconfigured.
    static bool touchesCommunication(const QStringList &lines);

    // Whole seconds since 1970 in UTC and the milliseconds beyond them.
    static void syncTimeParts(const QDateTime &time, quint32 *secs, quint32 *msecs);
};

#endif // WRITESTEPS_H
