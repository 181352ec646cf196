#ifndef CONNECTIONERRORTRIGGER_H
#define CONNECTIONERRORTRIGGER_H

#include <QObject>

class QTimer;

// Counts value-request time-outs; ten in a row, each within the reset interval of the one
// before, trip maxErrorsReached().
class ConnectionErrorTrigger : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionErrorTrigger(QObject *parent = nullptr);

    void count();
    int errorCount() const { return m_errorCount; }
    int maxErrors() const { return m_maxErrors; }
    // 600,000 ms by default.
    void setResetInterval(int ms) { m_resetInterval = ms; }

signals:
    void maxErrorsReached();

private:
    int m_maxErrors = 10;
    int m_errorCount = 0;
    int m_resetInterval = 600000;
    QTimer *m_resetTimer;
};

#endif // CONNECTIONERRORTRIGGER_H
