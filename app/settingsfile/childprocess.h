#ifndef CHILDPROCESS_H
#define CHILDPROCESS_H

#include <QProcess>

// A QProcess whose program ends with this one: should this program die, however it dies, the system
// stops the child too (on Linux through the parent-death signal), so that no 7-Zip goes on writing
// a package for a program that is gone.
class ChildProcess : public QProcess
{
    Q_OBJECT

public:
    explicit ChildProcess(QObject *parent = nullptr);

protected:
    void setupChildProcess() override;

private:
    // Taken before the fork: in the child a parent that has died already shows as another process.
    qint64 m_parentPid = 0;
};

#endif // CHILDPROCESS_H
