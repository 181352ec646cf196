#ifndef WIZARDPROBLEMS_H
#define WIZARDPROBLEMS_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What one run of a wizard calculator could not deliver as computed: results it left out because they
// could not be computed (a zero divisor, a value that is not finite; the model keeps their earlier values),
// and results the model had to store at a limit of their field. Every calculator collects one record per
// run and, at the run's end, keeps it and emits `problemsChanged(messages())`, an empty list when nothing
// went wrong. The window shows the texts and refuses to write to the relay while `blocksWrite()`: one of
// the problems concerns a setting the write-out sends, which the relay would get stale or cut off.
class WizardProblems
{
    Q_DECLARE_TR_FUNCTIONS(WizardProblems)

public:
    // `what` names the result for the user ("Slope 1"), `why` says what stood in the way, without a
    // closing full stop.
    void notComputed(const QString &name, const QString &what, const QString &why, bool sent)
    {
        add(name, tr("%1 cannot be computed: %2.").arg(what, why), sent);
    }

    // The model stored `stored`, a limit of the field, for the `computed` value (both texts with units).
    void clamped(const QString &name, const QString &what, const QString &computed, const QString &stored, bool sent)
    {
        add(name, tr("%1 is %2, outside the range of its field: it is stored as %3.").arg(what, computed, stored),
            sent);
    }

    // A result computed and stored as it is, which the user should still look at before writing (a setting
    // that lies where it may not do its job). It never blocks the write and is no problem of the run: it is
    // kept apart from messages() and names(). `text` is the whole sentence.
    void warning(const QString &text) { m_warnings << text; }
    const QStringList &warnings() const { return m_warnings; }
    // What the window's problem line shows: the problems, then the warnings.
    QStringList shown() const { return m_messages + m_warnings; }

    bool isEmpty() const { return m_messages.isEmpty(); }
    // One text per problem, in the order the run met them.
    const QStringList &messages() const { return m_messages; }
    // The parameter names of the results concerned, in the same order.
    const QStringList &names() const { return m_names; }
    bool blocksWrite() const { return m_blocksWrite; }

private:
    void add(const QString &name, const QString &message, bool sent)
    {
        m_names << name;
        m_messages << message;
        m_blocksWrite = m_blocksWrite || sent;
    }

    QStringList m_names;
    QStringList m_messages;
    QStringList m_warnings;
    bool m_blocksWrite = false;
};

#endif // WIZARDPROBLEMS_H
