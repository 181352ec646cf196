#ifndef EVENTFILES_H
#define EVENTFILES_H

#include "devicelink/tunedeskprotocol.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

// Readers of the event files of an unpacked settings package: the alarm and pop-up selection
// ("alarms.txt"), the event definitions ("events.txt") and the stored event history
// ("eventhistory.txt", else "eventhistory.dat"). Plain functions: the main window hands what they
// read to the alarm, event-list and event dialogs.
namespace EventFiles {

// The relay's timer inputs as the logic description lists them, in pairs: the input's key, then
// the name of its parameter. `names` holds the keys, `texts` the parameter names.
struct TimerInputs
{
    QStringList names;
    QStringList texts;
};
// A last name without its text is left out.
TimerInputs timerInputs(const QStringList &entries);

// "alarms.txt": the alarm lines up to the first line that contains "#Popups:", the pop-up lines
// after it. Lines as read, without their line ends, empty ones too.
struct AlarmSelection
{
    QStringList alarms;
    QStringList popups;
};
// Event codes are 16 bits wide, so a relay defines at most this many events. The readers of
// alarms.txt and events.txt keep the first this many lines of each list and count the rest: every
// line becomes a row of the alarm and event-list windows, and a file of millions of short lines
// would take the memory and the time of millions of rows.
constexpr int MaxEventLines = 65536;

// `omitted`, when given, is set to the number of lines left out beyond MaxEventLines (alarm and
// pop-up lines together).
AlarmSelection readAlarmSelection(QIODevice &device, qint64 *omitted = nullptr);
// False when the file does not open; `selection` is then left alone.
bool readAlarmSelection(const QString &path, AlarmSelection *selection, qint64 *omitted = nullptr);

// "events.txt": every line that is not empty and does not start with "#", up to MaxEventLines.
QStringList readEventDefinitions(QIODevice &device, qint64 *omitted = nullptr);
bool readEventDefinitions(const QString &path, QStringList *definitions, qint64 *omitted = nullptr);

// "120 further lines of events.txt are not shown: the lists keep the first 65536."
QString omittedLinesText(const QString &fileName, qint64 omitted);

// One "eventhistory.txt" line: blank-separated tokens, of which the first gives the event code, the
// second the sequence number and the last the time ("seconds.fraction"), each counted after its
// last ":". False for an empty line or one of fewer than three tokens.
bool parseHistoryLine(const QString &line, db_event_t *event);
// The readers keep the last this many events of a history (far more than a relay stores); the older ones
// are left out while reading, with a warning that counts them (in `omitted` too, when given).
constexpr int MaxHistoryEvents = 100000;
QList<db_event_t> readHistoryText(QIODevice &device, qint64 *omitted = nullptr);
// "eventhistory.dat": 16-byte event records; a partial last record is dropped.
QList<db_event_t> readHistoryData(QIODevice &device, qint64 *omitted = nullptr);
// The history of the package in `directory`: "eventhistory.txt" when it exists (even when it
// cannot be read), else "eventhistory.dat"; empty when neither gives an event.
QList<db_event_t> readEventHistory(const QString &directory, qint64 *omitted = nullptr);

} // namespace EventFiles

#endif // EVENTFILES_H
