#ifndef RELAYCARD_H
#define RELAYCARD_H

#include "slotinfo.h"

#include <QObject>

// One card of the rear-panel model. It keeps only its type: its texts, state and picture variant
// travel to its widget as signals.
class RelayCard : public QObject
{
    Q_OBJECT

public:
    explicit RelayCard(int cardType, QObject *parent = nullptr);

    int cardType() const { return m_cardType; }

signals:
    void inputNameschanged(const QStringList &inputNames);
    void toolTipsChanged(const QStringList &toolTips);
    void stateChanged(Card::CardState state);
    void terminalTypeChanged(Card::TerminalType terminalType);

private:
    const int m_cardType;
};

#endif // RELAYCARD_H
