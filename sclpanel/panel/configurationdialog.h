#ifndef SCLPANEL_CONFIGURATIONDIALOG_H
#define SCLPANEL_CONFIGURATIONDIALOG_H

#include "mainconfig.h"
#include "sclpanel_global.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QFormLayout;

namespace sclpanel {

// The relay's communication configuration: subnetwork, OSI selectors, addresses, IED name, version
// and object control model, plus whether sending the document also sets the relay's IP. The panel
// holds one for its lifetime, fills it on every load and writes what OK accepts into the document.
class SCLPANEL_EXPORT ConfigurationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ConfigurationDialog(QWidget *parent = nullptr);
    ~ConfigurationDialog() override;

    void setMainConfig(const MainConfig &config);
    MainConfig mainConfig() const;
    // Edition-2 relays take their MAC address from the hardware: the row is shown for edition 1 only.
    void setEdition(int edition);
    bool isIpConfigToRelayChecked() const;
    // Whether the address fields' validator accepts the text as an IPv4 address.
    static bool isIpv4Address(const QString &text);
    // How many validated fields are shown red now.
    int invalidFields() const { return invalidFieldCount; }
    // The labels of the fields OK refuses: shown red, editable and in the form.
    QStringList refusedFields() const;

public slots:
    // OK: refused, naming the fields, while one that can be edited is shown invalid.
    void accept() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    static QString ipv4Pattern();
    void retranslate();
    void store();
    void restore();
    void colour(QLineEdit *field);
    QList<QLineEdit *> validatedFields() const;

    int invalidFieldCount = 0;
    MainConfig storedConfig;
    Qt::CheckState storedCheckState = Qt::Unchecked;
    QLineEdit subNetworkNameEdit;
    QLineEdit apTitleEdit;
    QLineEdit aeQualifierEdit;
    QLineEdit pSelectorEdit;
    QLineEdit sSelectorEdit;
    QLineEdit tSelectorEdit;
    QLineEdit ipEdit;
    QLineEdit subnetMaskEdit;
    QLineEdit gatewayEdit;
    QLineEdit macAddressEdit;
    QLineEdit iedNameEdit;
    QComboBox objectControlModelCombo;
    QLineEdit configVersionEdit;
    QCheckBox ipToRelayCheckBox;
    QLabel subNetworkNameLabel;
    QLabel apTitleLabel;
    QLabel aeQualifierLabel;
    QLabel pSelectorLabel;
    QLabel sSelectorLabel;
    QLabel tSelectorLabel;
    QLabel ipLabel;
    QLabel subnetMaskLabel;
    QLabel gatewayLabel;
    QLabel macAddressLabel;
    QLabel macAddressNote;
    QFormLayout *m_form = nullptr;
    QLabel iedNameLabel;
    QLabel objectControlModelLabel;
    QLabel configVersionLabel;
    QLabel titleLabel;
    QPushButton okButton;
    QPushButton cancelButton;
};

} // namespace sclpanel

#endif // SCLPANEL_CONFIGURATIONDIALOG_H
