/*
 * Links signals and events to the text parameters that name them. The constructor collects what
 * the database holds and gives each distinct text handle one position in the read list. The caller
 * reads the values for handles() and passes them to apply() in the same order, which spreads them
 * over the signal descriptors and event descriptions through the stored positions.
 */
#include "signaltexts.h"

#include "paramdb/paramdatabase.h"

#include <QHash>

namespace {

// Event codes above this are not the relay's own events.
constexpr quint16 HighestEventCode = 9999;

} // namespace

const QVector<SignalTexts::Family> &SignalTexts::families()
{
    // The number replaces "%1" in both patterns: 3 in the first row pairs "LED_U3" with
    // "LED_U3TXT_1". The two GOOSE rows share one text pattern, so a single text names both the
    // input and its quality signal.
    static const QVector<Family> table = {
        {"LED_U%1", "LED_U%1TXT_1", 1, 16},
        {"BTN_UBTN_LEDG_%1", "BTN_UBTNTXT_%1_1", 1, 12},
        {"LEDX_U%1", "LEDX_U%1TXT_1", 17, 48},
        {"ALARM_SIGNAL%1", "ALARM_TXT%1_1", 1, 128},
        {"DIGI_DI%1", "DIGI_DI%1TXT_1", 1, 115},
        {"RELE_T%1", "RELE_T%1TXT_1", 1, 30},
        {"LOGIC_OUT%1", "LOGIC_OUT%1TXT_1", 1, 64},
        {"LOGIC_IN%1", "LOGIC_IN%1TXT_1", 1, 32},
        {"GOOSE_IN%1", "GOOSE_IN%1TXT_1", 1, 64},
        {"GOOSE_IN%1Q", "GOOSE_IN%1TXT_1", 1, 64},
        {"PCS%1_STATUS", "PCS%1_SWITCHNAME_1", 1, 5},
        {"HSHC_HSO%1", "HSHC_HSO%1TXT_1", 1, 8},
        {"HSHC_HSI%1", "HSHC_HSI%1TXT_1", 1, 11},
    };
    return table;
}

SignalTexts::SignalTexts(const ParamDatabase &db)
{
    // Maps a handle to its place in m_handles, so a text shared by several signals or events is
    // read once. It is needed only while collecting.
    QHash<db_param_handle_t, int> positions;
    const auto positionOf = [&](db_param_handle_t handle) {
        const auto it = positions.constFind(handle);
        if (it != positions.constEnd())
            return *it;
        const int position = add(handle);
        positions.insert(handle, position);
        return position;
    };

    for (const Family &family : families()) {
        const QString signalPattern = QString::fromLatin1(family.signalPattern);
        const QString textPattern = QString::fromLatin1(family.textPattern);
        for (int n = family.first; n <= family.last; ++n) {
            const db_param_handle_t text = db.handleByName(textPattern.arg(n));
            // Handle 0 means the database has no such parameter; the number is skipped and the
            // family goes on.
            if (text == 0)
                continue;
            // Both lists grow together: entry i of m_signalValue belongs to entry i of m_signals.
            m_signals.append(Signal {signalPattern.arg(n), text});
            m_signalValue.append(positionOf(text));
        }
    }

    for (const EventRecord &record : db.eventDescriptions()) {
        if (record.code > HighestEventCode || record.nameParameter.isEmpty())
            continue;
        const db_param_handle_t text = db.handleByName(record.nameParameter);
        const db_param_desc_t *desc = nullptr;
        // The handle must lead to a descriptor that carries the same handle, otherwise the event
        // is left out.
        if (text == 0 || db.descriptor(text, desc) != 0 || !desc || desc->handle != text)
            continue;
        m_events.append(EventText {record.code, text});
        m_eventValue.append(positionOf(text));
    }
}

int SignalTexts::add(db_param_handle_t handle)
{
    m_handles.append(handle);
    return m_handles.size() - 1;
}

QString SignalTexts::displayText(const QString &signalName, const QString &text)
{
    // "GOOSE_IN5Q" with the text "Trip" becomes "Trip quality", while "GOOSE_IN5" stays "Trip".
    if (signalName.endsWith(QLatin1Char('Q')) && signalName.contains(QLatin1String("GOOSE")))
        return text + QLatin1String(" quality");
    return text;
}

bool SignalTexts::apply(ParamDatabase &db, const QList<QString> &values) const
{
    // The length check comes before any write, as every stored position indexes into `values`
    // below.
    if (m_signals.isEmpty() || values.size() != m_handles.size())
        return false;
    for (int i = 0; i < m_signals.size(); ++i) {
        const Signal &signal = m_signals.at(i);
        const db_param_desc_t *desc = nullptr;
        // A signal the relay does not have keeps nothing to rename.
        if (db.descriptorByName(signal.name.toLatin1().constData(), desc) != 0 || !desc)
            continue;
        db.setNameOfDescriptor(desc, displayText(signal.name, values.at(m_signalValue.at(i))));
    }
    // Events take the text as read, without the quality suffix.
    for (int i = 0; i < m_events.size(); ++i)
        db.setEventDescription(m_events.at(i).code, values.at(m_eventValue.at(i)));
    return true;
}
