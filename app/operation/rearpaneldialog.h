#ifndef REARPANELDIALOG_H
#define REARPANELDIALOG_H

#include "slotinfo.h"

#include <QDialog>

class Relay;
class RelayView;

// The back of the relay: the case in its size with the cards the settings describe.
class RearPanelDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RearPanelDialog(QWidget *parent = nullptr);

    // A settings package was loaded: the case size, and no cards until the panel is read again.
    void reset(int caseSize);

    Relay *relay() const { return m_relay; }
    RelayView *relayView() const { return m_view; }

public slots:
    void setCardData(SlotInfo si);

private:
    Relay *m_relay;
    RelayView *m_view;
};

#endif // REARPANELDIALOG_H
