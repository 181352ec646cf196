#ifndef WIZARDWRITEWATCH_H
#define WIZARDWRITEWATCH_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Follows one write of a wizard's settings to the relay until it has an outcome, so that a wizard window
// reports each write once and truthfully: the device link's completion says whether the relay took every value
// (it comes after failures and time-outs too), a write the relay never confirms ends after a guard time-out, and
// a link that goes down while the write is out ends it unconfirmed. What the relay refused, when the device link
// names it, goes into the failure's message.
class QMessageBox;

class WizardWriteWatch : public QObject
{
    Q_OBJECT

public:
    // Longer than the device link's own time-outs for a whole write, so that normally the link answers first.
    static constexpr int DefaultGuardMs = 180000;

    explicit WizardWriteWatch(QObject *parent = nullptr);
    ~WizardWriteWatch() override;

    bool isPending() const { return m_pending; }
    int guardMs() const { return m_guard.interval(); }
    void setGuardMs(int ms) { m_guard.setInterval(ms); }
    const QTimer &guardTimer() const { return m_guard; }

    static QString failedText();

    // A message of this watch (or of a wizard window) in a message box: what comes before its first empty
    // line is the box's text, the rest (a list of settings, one a line) its scrolling details, so that the
    // box stays small with OK in reach however long the list.
    static void setMessage(QMessageBox *box, const QString &message);

public slots:
    // A write has gone out; an earlier one still pending is forgotten.
    void start();
    // The device link's completion. Without a pending write it is dropped.
    void finish(bool success);
    // The parameters the relay did not take, for the message of the failure that follows.
    void refused(const QStringList &names, const QStringList &values);
    // The write could not go out or failed for `reason` (no relay connected, ...).
    void fail(const QString &reason);
    // The link went down while the write was out.
    void linkLost();

signals:
    void succeeded();
    // The text says what happened, for a message to the user.
    void failed(const QString &message);

private:
    void end(bool success, const QString &message);

    bool m_pending = false;
    QString m_refusal;
    QTimer m_guard;
};

#endif // WIZARDWRITEWATCH_H
