#ifndef GENWIZPROBLEMREPORT_H
#define GENWIZPROBLEMREPORT_H

#include <QString>
#include <QStringList>
#include <QVector>

// What one calculator run could not hand to the model, and what the model had to hold at a limit: one
// sentence per result, with the parameter it concerns, so that the window can tell whether a setting it
// would send is among them.
class GenWizProblemReport
{
public:
    enum Kind {
        NotComputed, // not handed to the model: the parameter keeps its last value
        Clamped, // handed over, and stored at a limit of its table
    };

    void add(const QString &param, Kind kind, const QString &text) { m_entries.append({param, kind, text}); }

    bool isEmpty() const { return m_entries.isEmpty(); }

    QStringList texts() const
    {
        QStringList list;
        for (const Entry &entry : m_entries)
            list << entry.text;
        return list;
    }

    QStringList params(Kind kind) const
    {
        QStringList list;
        for (const Entry &entry : m_entries) {
            if (entry.kind == kind)
                list << entry.param;
        }
        return list;
    }

    bool concernsAny(const QStringList &params) const
    {
        for (const Entry &entry : m_entries) {
            if (params.contains(entry.param))
                return true;
        }
        return false;
    }

private:
    struct Entry
    {
        QString param;
        Kind kind;
        QString text;
    };
    QVector<Entry> m_entries;
};

#endif // GENWIZPROBLEMREPORT_H
