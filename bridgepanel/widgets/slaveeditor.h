/*
 * Declares a form that edits one slave in place and has no separate apply step. The slave is
 * watched, not owned, and a private placeholder takes the edits while none is bound. Widgets are
 * held by value, although layouts also make them children of one another, so their order of
 * declaration matters.
 */
#ifndef GATEWAY_SLAVEEDITOR_H
#define GATEWAY_SLAVEEDITOR_H

#include "bridgepanel/bridgepanel_global.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QWidget>

class QMetaEnum;

namespace gateway {

class Slave;

// The form of one slave; every change goes straight into the bound slave.
class BRIDGEPANEL_EXPORT SlaveEditor : public QWidget
{
    Q_OBJECT

public:
    explicit SlaveEditor(QWidget *parent = nullptr);
    ~SlaveEditor() override;

    void setSlave(gateway::Slave *slave);
    // The slave the form writes into: the placeholder once the bound slave is gone.
    gateway::Slave *slave() const;

    void setupLayout();
    // These three translate between enum values and the key texts in the combo boxes.
    QString getEnumKey(int value, const QMetaEnum &meta_enum) const;
    QStringList getEnumKeys(const QMetaEnum &meta_enum) const;
    int stringToEnumValue(const QString &text, const QMetaEnum &meta_enum) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void makeConnections();

    // Becomes null when the slave is destroyed elsewhere, which switches slave() to the
    // placeholder.
    QPointer<Slave> m_slave;
    // The stack comes before its pages, and the pages before their fields. Members are destroyed
    // in reverse, so each child is gone before its parent could try to delete it.
    QStackedWidget m_pages;
    QWidget m_rtuPage;
    QWidget m_tcpPage;
    QSpinBox m_slaveAddress;
    QSpinBox m_readInterval;
    QSpinBox m_timeWait;
    QRadioButton m_tcpButton;
    QRadioButton m_rtuButton;
    QSpinBox m_slaveNumber;
    QLineEdit m_ipAddress;
    QSpinBox m_port;
    QComboBox m_baudRate;
    QComboBox m_dataBits;
    QComboBox m_parity;
    QComboBox m_stopBits;
    QLabel m_ipAddressLabel;
    QLabel m_portLabel;
    QLabel m_baudRateLabel;
    QLabel m_dataBitsLabel;
    QLabel m_parityLabel;
    QLabel m_stopBitsLabel;
    QLabel m_timeWaitLabel;
    QLabel m_slaveNumberLabel;
    QLabel m_readIntervalLabel;
    QLabel m_tcpLabel;
    QLabel m_rtuLabel;
    QLabel m_slaveAddressLabel;
    Slave *m_placeholder = nullptr;
};

} // namespace gateway

#endif // GATEWAY_SLAVEEDITOR_H
