#ifndef WIZARDPROBLEMLINE_H
#define WIZARDPROBLEMLINE_H

#include <QLabel>
#include <QString>
#include <QStringList>

// The warning line under a wizard window's tool row: what the last calculation could not deliver as computed
// (WizardProblems), one problem a line, hidden while there is none. It also keeps whether one of the problems
// concerns a setting the write-out sends, so that the window refuses to write them.
class WizardProblemLine : public QLabel
{
    Q_OBJECT

public:
    explicit WizardProblemLine(QWidget *parent = nullptr);
    ~WizardProblemLine() override;

    const QStringList &problems() const { return m_problems; }
    bool blocksWrite() const { return m_blocksWrite; }
    // Why a write is refused, for the message; empty while none is.
    QString refusalText() const;

public slots:
    void setProblems(const QStringList &problems, bool blocksWrite);

private:
    QStringList m_problems;
    bool m_blocksWrite = false;
};

#endif // WIZARDPROBLEMLINE_H
