#ifndef SIGNALTEXTS_H
#define SIGNALTEXTS_H

#include "paramdb/paramtypes.h"

#include <QList>
#include <QString>
#include <QVector>

class ParamDatabase;

// The relay's signals whose display name is a text the user gives them (user LEDs, alarms, inputs,
// outputs, logic and GOOSE signals, switching objects, high-speed signals), and the events whose
// description names such a text. Collects which of them the open relay has and what to read for
// them, then writes the read texts into the parameter descriptors and the event descriptions, so
// that everything showing a signal name shows the user's name.
class SignalTexts
{
public:
    // One family: signals first..last, named by the pattern with the number ("%1"), each with the
    // text parameter of its own pattern.
    struct Family
    {
        const char *signalPattern;
        const char *textPattern;
        int first;
        int last;
    };
    // The families in the order they are handled.
    static const QVector<Family> &families();

    struct Signal
    {
        QString name;
        db_param_handle_t textHandle;
    };
    struct EventText
    {
        quint16 code;
        db_param_handle_t textHandle;
    };

    // Collects the signals whose text parameter `db` holds, in family order, and the events (codes
    // 0 to 9999) whose description names a parameter `db` holds.
    explicit SignalTexts(const ParamDatabase &db);

    const QVector<Signal> &signalList() const { return m_signals; }
    const QVector<EventText> &eventTexts() const { return m_events; }
    // What to read, each handle once: the signals' text parameters, then the events' ones.
    const QList<db_param_handle_t> &handles() const { return m_handles; }

    // The display text of a signal for its user text: a GOOSE input's quality signal (a name that
    // contains "GOOSE" and ends with "Q") adds " quality".
    static QString displayText(const QString &signalName, const QString &text);

    // Writes `values`, one per handle in handles() order, into the signals' descriptors and the
    // events' descriptions. Without signals, or with a list of another length, nothing changes
    // and the result is false.
    bool apply(ParamDatabase &db, const QList<QString> &values) const;

private:
    int add(db_param_handle_t handle);

    QVector<Signal> m_signals;
    QVector<int> m_signalValue; // position in m_handles of each signal's text
    QVector<EventText> m_events;
    QVector<int> m_eventValue;
    QList<db_param_handle_t> m_handles;
};

#endif // SIGNALTEXTS_H
