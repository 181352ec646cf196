/*
 * Edits one MainConfig in a form and remembers the last stored state, so that Cancel can return to
 * it. setMainConfig keeps the configuration and fills the fields; mainConfig lays the field texts
 * over the kept copy. Accepting runs store and rejecting runs restore, both through the dialog's
 * signals. Whether a field is valid is recorded in its style sheet: colour sets the border on each
 * text change, and refusedFields looks for the invalid colour when accept decides whether the
 * dialog may close. setEdition moves the MAC address row in and out of the form.
 */
#include "configurationdialog.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace sclpanel {

namespace {

// Both must stay seven characters long, as colour overwrites exactly seven. InvalidColour is also
// the mark by which a field is recognised as invalid, so a field's style sheet must not use it for
// anything else.
const char ValidColour[] = "#26C6DA";
const char InvalidColour[] = "#FF0000";

// The validator matches the whole text, so the expressions need no anchors. The parent owns the
// validator.
QValidator *pattern(const QString &expression, QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(expression), parent);
}

// A masked field shows its separators even when nothing was typed; that is an empty value.
QString maskedText(const QLineEdit &edit)
{
    const QString text = edit.text().trimmed();
    // An untouched MAC address field reads "-----": five hyphens in five characters, hence empty.
    // With 0A typed it reads "0A-----", five hyphens in seven characters, and the text is kept as
    // it stands.
    return text.count(QLatin1Char('-')) == text.size() ? QString() : text;
}

} // namespace

ConfigurationDialog::ConfigurationDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // At least one character is required here, so an empty AP title is invalid. The selectors
    // below allow zero pairs and may stay empty.
    apTitleEdit.setValidator(pattern(QStringLiteral("[0-9,]+"), this));
    aeQualifierEdit.setValidator(new QIntValidator(0, 99999, this));
    aeQualifierEdit.setPlaceholderText(tr("0-99999"));
    // Whole pairs only: 0A1 can be typed as a step on the way to 0A1B, but is not acceptable yet
    // and shows as invalid.
    pSelectorEdit.setValidator(pattern(QStringLiteral("([0-9A-F]{2}){0,8}"), this));
    sSelectorEdit.setValidator(pattern(QStringLiteral("([0-9A-F]{2}){0,8}"), this));
    tSelectorEdit.setValidator(pattern(QStringLiteral("([0-9A-F]{2}){0,4}"), this));
    // One expression for the three addresses; leading zeros are admitted.
    QValidator *ipv4 = pattern(ipv4Pattern(), this);
    ipEdit.setValidator(ipv4);
    subnetMaskEdit.setValidator(ipv4);
    gatewayEdit.setValidator(ipv4);
    macAddressEdit.setValidator(pattern(QStringLiteral("([0-9A-F]{2}-){5}[0-9A-F]{2}"), this));
    // The > turns typed letters into upper case, which the expression above requires; unfilled
    // places show as underscores.
    macAddressEdit.setInputMask(QStringLiteral(">HH-HH-HH-HH-HH-HH;_"));
    // Creates the four entries without text, because retranslate only sets the text of entries
    // that exist.
    for (int i = 0; i < 4; ++i)
        objectControlModelCombo.addItem(QString());

    okButton.setText(tr("OK"));
    cancelButton.setText(tr("Cancel"));
    titleLabel.setStyleSheet(titleLabel.styleSheet() + QStringLiteral("font-weight: bold;"));
    macAddressNote.setWordWrap(true);
    macAddressNote.setHidden(true);
    retranslate();

    auto *form = new QFormLayout;
    m_form = form;
    form->addRow(&subNetworkNameLabel, &subNetworkNameEdit);
    form->addRow(&apTitleLabel, &apTitleEdit);
    form->addRow(&aeQualifierLabel, &aeQualifierEdit);
    form->addRow(&pSelectorLabel, &pSelectorEdit);
    form->addRow(&sSelectorLabel, &sSelectorEdit);
    form->addRow(&tSelectorLabel, &tSelectorEdit);
    form->addRow(&ipLabel, &ipEdit);
    form->addRow(&subnetMaskLabel, &subnetMaskEdit);
    form->addRow(&gatewayLabel, &gatewayEdit);
    form->addRow(&macAddressLabel, &macAddressEdit);
    form->addRow(&iedNameLabel, &iedNameEdit);
    form->addRow(&objectControlModelLabel, &objectControlModelCombo);
    form->addRow(&configVersionLabel, &configVersionEdit);
    auto *column = new QVBoxLayout;
    column->addWidget(&titleLabel);
    column->addLayout(form);
    column->addWidget(&macAddressNote);
    auto *main = new QHBoxLayout;
    main->setSpacing(10);
    main->addLayout(column);
    auto *check = new QHBoxLayout;
    check->addWidget(&ipToRelayCheckBox);
    check->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(&okButton);
    buttons->addWidget(&cancelButton);
    // The layout makes the dialog the parent of the widgets, which are members of it. Members are
    // destroyed before the QDialog base deletes its children, and each leaves its parent as it
    // goes, so none is deleted twice.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(main);
    layout->addLayout(check);
    layout->addLayout(buttons);

    // QDialog::accept is virtual, so the click arrives in the accept below with its check of the
    // fields.
    connect(&okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(&cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Tied to the signals rather than the buttons, so that leaving by Escape or by closing the
    // window restores the fields too.
    connect(this, &QDialog::accepted, this, &ConfigurationDialog::store);
    connect(this, &QDialog::rejected, this, &ConfigurationDialog::restore);
    for (QLineEdit *field : validatedFields())
        connect(field, &QLineEdit::textChanged, this, [this, field]() { colour(field); });
}

ConfigurationDialog::~ConfigurationDialog()
{
    // The validated fields go before the counter they report to.
    for (QLineEdit *field : validatedFields())
        disconnect(field, nullptr, this, nullptr);
}

// The fields that have a validator. One that is missing here is not coloured as it changes; a new
// one also needs its row in refusedFields to be able to hold back accept.
QList<QLineEdit *> ConfigurationDialog::validatedFields() const
{
    auto *self = const_cast<ConfigurationDialog *>(this);
    return {&self->apTitleEdit, &self->aeQualifierEdit, &self->pSelectorEdit, &self->sSelectorEdit,
        &self->tSelectorEdit, &self->ipEdit, &self->subnetMaskEdit, &self->gatewayEdit, &self->macAddressEdit};
}

void ConfigurationDialog::retranslate()
{
    setWindowTitle(tr("IEC 61850 configurations"));
    ipToRelayCheckBox.setText(tr("Set IP configuration to relay (requires live edit mode)"));
    // The order is fixed: setMainConfig and mainConfig use the position in the list directly as
    // the value of ObjectControlModelEnum.
    objectControlModelCombo.setItemText(0, tr("Direct with normal security"));
    objectControlModelCombo.setItemText(1, tr("SBO with normal security"));
    objectControlModelCombo.setItemText(2, tr("Direct with enhanced security"));
    objectControlModelCombo.setItemText(3, tr("SBO with enhanced security"));
    subNetworkNameLabel.setText(tr("Subnetwork name:"));
    apTitleLabel.setText(tr("AP title:"));
    aeQualifierLabel.setText(tr("AE qualifier:"));
    pSelectorLabel.setText(tr("P selector:"));
    sSelectorLabel.setText(tr("S selector:"));
    tSelectorLabel.setText(tr("T selector:"));
    ipLabel.setText(tr("IP:"));
    subnetMaskLabel.setText(tr("Subnet mask:"));
    gatewayLabel.setText(tr("Gateway:"));
    macAddressLabel.setText(tr("MAC address:"));
    iedNameLabel.setText(tr("IED name:"));
    objectControlModelLabel.setText(tr("Object control model:"));
    configVersionLabel.setText(tr("Config version:"));
    titleLabel.setText(tr("MAIN CONFIG"));
    macAddressNote.setText(tr("The MAC address cannot be edited here: relays of edition 1 take it from their "
                              "hardware."));
    apTitleEdit.setToolTip(tr("The character set shall be limited to 0 to 9 and comma(,)."));
    aeQualifierEdit.setToolTip(tr("No more than 5 characters.\nCharacters shall be limited to 0 to 9"));
    const QString selector = tr("No more than 16 characters.\nThe value shall contain an even number of visible "
                                "characters.\nCharacters shall be limited to 0 to 9 and A to F.");
    pSelectorEdit.setToolTip(selector);
    sSelectorEdit.setToolTip(selector);
    tSelectorEdit.setToolTip(tr("No more than 8 characters.\nThe value shall contain an even number of visible "
                                "characters.\nCharacters shall be limited to 0 to 9 and A to F."));
    macAddressEdit.setToolTip(tr("Shall be 6 groups of 2 visible characters separated by hyphens(\u2013).\n"
                                 "Characters shall be limited to 0 to 9 and A to F."));
}

void ConfigurationDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void ConfigurationDialog::setMainConfig(const MainConfig &config)
{
    storedConfig = config;
    subNetworkNameEdit.setText(config.subNetworkName());
    apTitleEdit.setText(config.apTitle());
    aeQualifierEdit.setText(config.aeQualifier());
    // The expressions admit only capital A to F, so a selector in lower case would be shown as
    // invalid without this.
    pSelectorEdit.setText(config.pSelector().toUpper());
    sSelectorEdit.setText(config.sSelector().toUpper());
    tSelectorEdit.setText(config.tSelector().toUpper());
    ipEdit.setText(config.ip());
    subnetMaskEdit.setText(config.subnetMask());
    gatewayEdit.setText(config.gateway());
    macAddressEdit.setText(config.macAddress().toUpper());
    iedNameEdit.setText(config.iedName());
    objectControlModelCombo.setCurrentIndex(int(config.objectControlModel().value()));
    configVersionEdit.setText(config.configVersion());
    // Needed besides the textChanged connection: setting a text equal to the present one emits
    // nothing, so a field that was empty and stays empty would never get its colour.
    for (QLineEdit *field : validatedFields())
        colour(field);
}

MainConfig ConfigurationDialog::mainConfig() const
{
    // Starting from the kept configuration preserves whatever it holds that has no field here. The
    // texts are taken without checking; that is left to accept.
    MainConfig config = storedConfig;
    config.setSubNetworkName(subNetworkNameEdit.text().trimmed());
    config.setApTitle(apTitleEdit.text().trimmed());
    config.setAeQualifier(aeQualifierEdit.text().trimmed());
    config.setPSelector(pSelectorEdit.text().trimmed());
    config.setSSelector(sSelectorEdit.text().trimmed());
    config.setTSelector(tSelectorEdit.text().trimmed());
    config.setIp(ipEdit.text().trimmed());
    config.setSubnetMask(subnetMaskEdit.text().trimmed());
    config.setGateway(gatewayEdit.text().trimmed());
    config.setMacAddress(maskedText(macAddressEdit));
    config.setIedName(iedNameEdit.text().trimmed());
    config.setObjectControlModel(
        ObjectControlModel(ObjectControlModel::ObjectControlModelEnum(objectControlModelCombo.currentIndex())));
    config.setConfigVersion(configVersionEdit.text().trimmed());
    return config;
}

void ConfigurationDialog::setEdition(int edition)
{
    // Shown again for edition 1, so that a document of edition 2 does not hide it for later ones. A
    // hidden row of a form layout keeps its spacing: the row is taken out of the form instead.
    int row = -1;
    QFormLayout::ItemRole role;
    m_form->getWidgetPosition(&macAddressEdit, &row, &role);
    // The row is -1 when the field is not in the form. Testing it along with the edition makes
    // repeated calls with the same edition harmless: nothing is taken out or inserted twice.
    if (edition != 1 && row >= 0) {
        // The widgets stay the dialog's; only the layout's items for them go.
        const QFormLayout::TakeRowResult taken = m_form->takeRow(row);
        delete taken.labelItem;
        delete taken.fieldItem;
    } else if (edition == 1 && row < 0) {
        int gatewayRow = -1;
        m_form->getWidgetPosition(&gatewayEdit, &gatewayRow, &role);
        // Back to its original place: the gateway is row 8 counted from 0, so the address becomes
        // row 9 again.
        m_form->insertRow(gatewayRow + 1, &macAddressLabel, &macAddressEdit);
    }
    // Taking the row out leaves both widgets as children of the dialog, where they would still be
    // drawn without a place in the layout.
    macAddressLabel.setHidden(edition != 1);
    macAddressEdit.setHidden(edition != 1);
    // What is typed there would not last: the panel sets the address again on every load.
    macAddressEdit.setReadOnly(edition == 1);
    macAddressNote.setHidden(edition != 1);
}

QStringList ConfigurationDialog::refusedFields() const
{
    const QPair<const QLineEdit *, const QLabel *> rows[]
        = {{&apTitleEdit, &apTitleLabel}, {&aeQualifierEdit, &aeQualifierLabel}, {&pSelectorEdit, &pSelectorLabel},
            {&sSelectorEdit, &sSelectorLabel}, {&tSelectorEdit, &tSelectorLabel}, {&ipEdit, &ipLabel},
            {&subnetMaskEdit, &subnetMaskLabel}, {&gatewayEdit, &gatewayLabel}, {&macAddressEdit, &macAddressLabel}};
    QStringList names;
    for (const auto &row : rows) {
        const QLineEdit *field = row.first;
        // A hidden or read-only field cannot be corrected by the user, so it must not block OK.
        // isHidden asks about the field itself, whereas isVisible would also be false while the
        // dialog is not on screen.
        if (field->isHidden() || field->isReadOnly() || !field->styleSheet().contains(QLatin1String(InvalidColour)))
            continue;
        QString name = row.second->text();
        // "IP:" is listed as "IP"; a translation without the colon is left whole.
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        names.append(name);
    }
    return names;
}

void ConfigurationDialog::accept()
{
    // An invalid value would go into the document and from there to the relay as it stands.
    const QStringList refused = refusedFields();
    if (!refused.isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
            tr("These fields are not valid: %1.\nCorrect them, or press Cancel to keep the configuration as it was.")
                .arg(refused.join(QStringLiteral(", "))));
        // Returning before QDialog::accept keeps the dialog open and the accepted signal unsent,
        // so store does not run.
        return;
    }
    QDialog::accept();
}

QString ConfigurationDialog::ipv4Pattern()
{
    // Within a group, 255 fits the first alternative, 249 the second, 199 and 7 the third, and 256
    // none of them.
    return QStringLiteral("((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
                          "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)");
}

// Uses the validator of the form's address fields, so both judge alike. An unfinished address such
// as 10.0.0 is merely intermediate and gives false. The text is copied because validate takes it
// by non-const reference.
bool ConfigurationDialog::isIpv4Address(const QString &text)
{
    const QRegularExpressionValidator validator {QRegularExpression(ipv4Pattern())};
    QString copy = text;
    int pos = 0;
    return validator.validate(copy, pos) == QValidator::Acceptable;
}

bool ConfigurationDialog::isIpConfigToRelayChecked() const
{
    return ipToRelayCheckBox.isChecked();
}

// Makes the present entries the state that a later Cancel returns to. The check box is kept
// separately, as mainConfig does not include it.
void ConfigurationDialog::store()
{
    storedConfig = mainConfig();
    storedCheckState = ipToRelayCheckBox.checkState();
}

void ConfigurationDialog::restore()
{
    setMainConfig(storedConfig);
    ipToRelayCheckBox.setCheckState(storedCheckState);
}

// Only a fully acceptable text is valid; an unfinished one gets the invalid colour, and so does a
// field without a validator.
void ConfigurationDialog::colour(QLineEdit *field)
{
    QString text = field->text();
    int pos = 0;
    const bool valid = field->validator() && field->validator()->validate(text, pos) == QValidator::Acceptable;
    const QLatin1String colour(valid ? ValidColour : InvalidColour);
    QString sheet = field->styleSheet();
    // The style sheet still shows the previous verdict here, so the counter moves only when the
    // verdict changes. Typing a second wrong character does not count the field twice, and a field
    // not yet coloured counts as valid before.
    const bool wasRed = sheet.contains(QLatin1String(InvalidColour));
    if (wasRed && valid)
        --invalidFieldCount;
    else if (!wasRed && !valid)
        ++invalidFieldCount;
    // The first call finds no border and appends "border: 1px solid #26C6DA" or its invalid
    // counterpart. Later calls find the # after "border:" and replace the seven characters from
    // there, so the sheet does not grow with every keystroke.
    const int border = sheet.indexOf(QLatin1String("border:"));
    const int hash = border < 0 ? -1 : sheet.indexOf(QLatin1Char('#'), border);
    if (hash < 0)
        sheet += QLatin1String("border: 1px solid ") + colour;
    else
        sheet.replace(hash, 7, colour);
    field->setStyleSheet(sheet);
}

} // namespace sclpanel
