#include "eventfiles.h"

#include "operationlog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace EventFiles {

namespace {

const QString HistoryText = QStringLiteral("eventhistory.txt");
const QString HistoryData = QStringLiteral("eventhistory.dat");

// Package members are UTF-8 text; CR LF and LF line ends both read as line ends.
void readAsUtf8(QTextStream &stream)
{
    stream.setCodec("UTF-8");
}

// The text after the token's last ":" (the whole token without one).
QString afterLastColon(const QString &token)
{
    return token.mid(token.lastIndexOf(QLatin1Char(':')) + 1);
}

// Reads the file at `path` with `reader`; false, with `result` left alone, when it does not open.
template<typename T, typename Reader> bool readFile(const QString &path, Reader reader, T *result)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *result = reader(file);
    return true;
}

} // namespace

TimerInputs timerInputs(const QStringList &entries)
{
    TimerInputs inputs;
    for (int i = 0; i + 1 < entries.size(); i += 2) {
        inputs.names.append(entries.at(i));
        inputs.texts.append(entries.at(i + 1));
    }
    return inputs;
}

AlarmSelection readAlarmSelection(QIODevice &device, qint64 *omitted)
{
    AlarmSelection selection;
    QTextStream stream(&device);
    readAsUtf8(stream);
    QString line;
    bool popups = false;
    qint64 left = 0;
    while (stream.readLineInto(&line)) {
        if (!popups && line.contains(QLatin1String("#Popups:"))) {
            popups = true;
            continue;
        }
        QStringList &list = popups ? selection.popups : selection.alarms;
        if (list.size() < MaxEventLines)
            list.append(line);
        else
            ++left;
    }
    if (omitted)
        *omitted = left;
    return selection;
}

bool readAlarmSelection(const QString &path, AlarmSelection *selection, qint64 *omitted)
{
    return readFile(path, [omitted](QIODevice &device) { return readAlarmSelection(device, omitted); }, selection);
}

QStringList readEventDefinitions(QIODevice &device, qint64 *omitted)
{
    QStringList definitions;
    QTextStream stream(&device);
    readAsUtf8(stream);
    QString line;
    qint64 left = 0;
    while (stream.readLineInto(&line)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (definitions.size() < MaxEventLines)
            definitions.append(line);
        else
            ++left;
    }
    if (omitted)
        *omitted = left;
    return definitions;
}

bool readEventDefinitions(const QString &path, QStringList *definitions, qint64 *omitted)
{
    return readFile(
        path, [omitted](QIODevice &device) { return readEventDefinitions(device, omitted); }, definitions);
}

QString omittedLinesText(const QString &fileName, qint64 omitted)
{
    return QCoreApplication::translate(
        "EventFiles", "%1 further lines of %2 are not shown: the lists keep the first %3.")
        .arg(omitted)
        .arg(fileName)
        .arg(MaxEventLines);
}

bool parseHistoryLine(const QString &line, db_event_t *event)
{
    if (line.isEmpty())
        return false;
    // Single blanks separate the tokens: two in a row leave an empty token between them. Only the
    // first, the second and the last count: they are found without splitting the whole line, which
    // for a line of blanks would make a string of every one.
    const QChar blank = QLatin1Char(' ');
    const int first = line.indexOf(blank);
    const int second = first < 0 ? -1 : line.indexOf(blank, first + 1);
    if (second < 0)
        return false;
    const QString time = afterLastColon(line.mid(line.lastIndexOf(blank) + 1));
    const int firstPoint = time.indexOf(QLatin1Char('.'));
    // A time without a fraction has none: the seconds are not read twice.
    const QString seconds = firstPoint < 0 ? time : time.left(firstPoint);
    const QString fraction = firstPoint < 0 ? QString() : time.mid(time.lastIndexOf(QLatin1Char('.')) + 1);

    // What does not convert counts as 0.
    *event = db_event_t {};
    event->code = afterLastColon(line.left(first)).toUShort();
    event->idx = afterLastColon(line.mid(first + 1, second - first - 1)).toUShort();
    event->reserved = 0;
    event->msec = fraction.toUInt();
    event->sec = seconds.toUInt();
    return true;
}

namespace {

// Keeps the last MaxHistoryEvents events of a list that grows while a file is read.
void keepNewest(QList<db_event_t> &events, qint64 &omitted)
{
    if (events.size() <= MaxHistoryEvents)
        return;
    events.removeFirst();
    ++omitted;
}

void sayOmitted(qint64 omitted, qint64 *count)
{
    if (omitted > 0)
        qCWarning(lcOperation, "The event history holds %lld events more than the %d shown; the oldest were left out.",
            omitted, MaxHistoryEvents);
    if (count)
        *count = omitted;
}

} // namespace

QList<db_event_t> readHistoryText(QIODevice &device, qint64 *omittedCount)
{
    QList<db_event_t> events;
    QTextStream stream(&device);
    readAsUtf8(stream);
    QString line;
    qint64 omitted = 0;
    while (stream.readLineInto(&line)) {
        db_event_t event;
        if (parseHistoryLine(line, &event)) {
            events.append(event);
            keepNewest(events, omitted);
        }
    }
    sayOmitted(omitted, omittedCount);
    return events;
}

QList<db_event_t> readHistoryData(QIODevice &device, qint64 *omittedCount)
{
    constexpr int RecordSize = int(sizeof(db_event_t));
    QList<db_event_t> events;
    qint64 omitted = 0;
    for (;;) {
        const QByteArray record = device.read(RecordSize);
        if (record.size() < RecordSize)
            break; // the end, or a partial last record
        const auto *p = reinterpret_cast<const uchar *>(record.constData());
        db_event_t event;
        event.code = qFromLittleEndian<quint16>(p);
        event.idx = qFromLittleEndian<quint16>(p + 2);
        event.reserved = qFromLittleEndian<quint32>(p + 4);
        event.msec = qFromLittleEndian<quint32>(p + 8);
        event.sec = qFromLittleEndian<quint32>(p + 12);
        events.append(event);
        keepNewest(events, omitted);
    }
    sayOmitted(omitted, omittedCount);
    return events;
}

QList<db_event_t> readEventHistory(const QString &directory, qint64 *omitted)
{
    const QDir dir(directory);
    const bool text = QFileInfo::exists(dir.filePath(HistoryText));
    QList<db_event_t> events;
    if (omitted)
        *omitted = 0;
    QFile file(dir.filePath(text ? HistoryText : HistoryData));
    if (file.open(QIODevice::ReadOnly))
        events = text ? readHistoryText(file, omitted) : readHistoryData(file, omitted);
    return events;
}

} // namespace EventFiles
