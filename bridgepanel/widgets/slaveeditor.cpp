/*
 * Lets the user edit one slave's connection settings, with separate pages for serial (RTU) and
 * TCP. Loading a slave fills the widgets, and their signals carry each edit back through slave(),
 * which falls back to a placeholder when nothing is bound. The serial choices come from
 * QSerialPort's own enum names, so the combo texts double as lookup keys. The widgets are filled
 * before they are connected, and the placeholder exists before any handler can run.
 */
#include "bridgepanel/widgets/slaveeditor.h"

#include "bridgepanel/records/slave.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QMetaEnum>
#include <QPainter>
#include <QRegExpValidator>
#include <QSerialPort>
#include <QSpacerItem>
#include <QStyleOption>
#include <QVBoxLayout>

namespace gateway {

namespace {

// Works because QSerialPort registers these enums with the meta-object system. A misspelt name
// gives an enumerator without keys, and its combo box would stay empty.
QMetaEnum serialEnum(const char *name)
{
    const QMetaObject &meta = QSerialPort::staticMetaObject;
    return meta.enumerator(meta.indexOfEnumerator(name));
}

// Set the range before the value: a spin box starts with a maximum of 99 and would cut 1000 down
// to that.
void setRange(QSpinBox &box, int minimum, int maximum)
{
    box.setRange(minimum, maximum);
    box.setToolTip(QStringLiteral("%1-%2").arg(minimum).arg(maximum));
}

QGridLayout *pageGrid(QWidget *page)
{
    // Passing the page as parent installs the grid on it and hands over ownership.
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    grid->setColumnMinimumWidth(0, 140);
    grid->setColumnMinimumWidth(1, 240);
    return grid;
}

} // namespace

SlaveEditor::SlaveEditor(QWidget *parent)
    : QWidget(parent)
{
    setupLayout();
    // The placeholder is a child of the form and lives as long as it does. Connecting comes last,
    // so the defaults set in setupLayout() are not written into any slave.
    m_placeholder = new Slave(this);
    m_slave = m_placeholder;
    makeConnections();
}

SlaveEditor::~SlaveEditor()
{
    // The member widgets go before the QObject connections do; keep them from writing on their way out.
    const QList<QWidget *> widgets{&m_slaveAddress, &m_readInterval, &m_timeWait, &m_slaveNumber, &m_ipAddress,
                                   &m_port,         &m_baudRate,     &m_dataBits, &m_parity,      &m_stopBits};
    for (QWidget *widget : widgets)
        widget->blockSignals(true);
}

// m_slave turns null by itself when the bound slave is destroyed, and is null after
// setSlave(nullptr). The handlers can therefore use the result without a null check.
Slave *SlaveEditor::slave() const
{
    return m_slave ? m_slave.data() : m_placeholder;
}

// Run this once only: a second call would append the enum keys to the combo boxes again.
void SlaveEditor::setupLayout()
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

    m_slaveNumber.setObjectName(QStringLiteral("slaveNumber"));
    m_readInterval.setObjectName(QStringLiteral("readInterval"));
    m_timeWait.setObjectName(QStringLiteral("timeWait"));
    m_slaveAddress.setObjectName(QStringLiteral("slaveAddress"));
    m_port.setObjectName(QStringLiteral("port"));
    m_ipAddress.setObjectName(QStringLiteral("ipAddress"));
    m_tcpButton.setObjectName(QStringLiteral("tcpButton"));
    m_rtuButton.setObjectName(QStringLiteral("rtuButton"));
    m_baudRate.setObjectName(QStringLiteral("baudRate"));
    m_dataBits.setObjectName(QStringLiteral("dataBits"));
    m_parity.setObjectName(QStringLiteral("parity"));
    m_stopBits.setObjectName(QStringLiteral("stopBits"));
    m_pages.setObjectName(QStringLiteral("pages"));

    setRange(m_slaveNumber, 1, 32);
    setRange(m_readInterval, 100, 60000);
    m_readInterval.setValue(1000);
    m_readInterval.setSuffix(QStringLiteral("ms"));
    setRange(m_slaveAddress, 1, 247);
    setRange(m_port, 0, 65535);
    m_port.setValue(502);
    setRange(m_timeWait, 100, 10000);
    m_timeWait.setValue(1200);
    m_timeWait.setSuffix(QStringLiteral("us/octet"));

    // Each of the four parts is limited to 0-255: 25[0-5] covers 250-255, 2[0-4][0-9] covers
    // 200-249, and the last branch covers the rest, leading zeros included. Partial input such as
    // "192.16" can still be typed.
    m_ipAddress.setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral(
            "((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)")),
        &m_ipAddress));

    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(&m_tcpButton);
    group->addButton(&m_rtuButton);
    // Has to agree with the page made current further down; no click handler is connected yet to
    // switch it.
    m_rtuButton.setChecked(true);

    // Each row names a combo box, the enum that fills it and the keys that are not offered. Keys
    // left in the list are used unchanged, as they must match the enum names when read back.
    const struct {
        QComboBox *box;
        const char *enumName;
        QStringList removed;
    } choices[] = {
        {&m_baudRate, "BaudRate", {QStringLiteral("UnknownBaud")}},
        {&m_dataBits, "DataBits", {QStringLiteral("Data5"), QStringLiteral("Data6"), QStringLiteral("UnknownDataBits")}},
        {&m_parity, "Parity", {QStringLiteral("SpaceParity"), QStringLiteral("MarkParity"), QStringLiteral("UnknownParity")}},
        {&m_stopBits, "StopBits", {QStringLiteral("OneAndHalfStop"), QStringLiteral("UnknownStopBits")}},
    };
    for (const auto &choice : choices) {
        QStringList keys = getEnumKeys(serialEnum(choice.enumName));
        for (const QString &key : choice.removed)
            keys.removeOne(key);
        choice.box->addItems(keys);
        choice.box->setEditable(false);
    }

    retranslate();

    // Created without a parent: it and its widgets are adopted by the form when it is added to the
    // outer layout below.
    auto *mainGrid = new QGridLayout;
    mainGrid->setContentsMargins(0, 0, 0, 0);
    mainGrid->setSpacing(10);
    mainGrid->setColumnMinimumWidth(1, 240);
    mainGrid->addWidget(&m_slaveNumberLabel, 0, 0);
    mainGrid->addWidget(&m_slaveNumber, 0, 1);
    mainGrid->addWidget(&m_readIntervalLabel, 1, 0);
    mainGrid->addWidget(&m_readInterval, 1, 1);
    mainGrid->addItem(new QSpacerItem(1, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 2, 0, 1, 2);
    mainGrid->addWidget(&m_tcpLabel, 3, 0);
    mainGrid->addWidget(&m_tcpButton, 3, 1);
    mainGrid->addWidget(&m_rtuLabel, 4, 0);
    mainGrid->addWidget(&m_rtuButton, 4, 1);
    mainGrid->addItem(new QSpacerItem(1, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 5, 0, 1, 2);
    mainGrid->addWidget(&m_slaveAddressLabel, 6, 0);
    mainGrid->addWidget(&m_slaveAddress, 6, 1);
    mainGrid->addWidget(&m_pages, 7, 0, 1, 2);

    QGridLayout *tcpGrid = pageGrid(&m_tcpPage);
    tcpGrid->addWidget(&m_ipAddressLabel, 0, 0);
    tcpGrid->addWidget(&m_ipAddress, 0, 1);
    tcpGrid->addWidget(&m_portLabel, 1, 0);
    tcpGrid->addWidget(&m_port, 1, 1);
    tcpGrid->addItem(new QSpacerItem(1, 1, QSizePolicy::Fixed, QSizePolicy::MinimumExpanding), 2, 0, 1, 2);

    QGridLayout *rtuGrid = pageGrid(&m_rtuPage);
    rtuGrid->addWidget(&m_baudRateLabel, 0, 0);
    rtuGrid->addWidget(&m_baudRate, 0, 1);
    rtuGrid->addWidget(&m_dataBitsLabel, 1, 0);
    rtuGrid->addWidget(&m_dataBits, 1, 1);
    rtuGrid->addWidget(&m_parityLabel, 2, 0);
    rtuGrid->addWidget(&m_parity, 2, 1);
    rtuGrid->addWidget(&m_stopBitsLabel, 3, 0);
    rtuGrid->addWidget(&m_stopBits, 3, 1);
    rtuGrid->addWidget(&m_timeWaitLabel, 4, 0);
    rtuGrid->addWidget(&m_timeWait, 4, 1);
    rtuGrid->addItem(new QSpacerItem(1, 1, QSizePolicy::Fixed, QSizePolicy::MinimumExpanding), 5, 0, 1, 2);

    m_pages.addWidget(&m_rtuPage);
    m_pages.addWidget(&m_tcpPage);
    m_pages.setCurrentWidget(&m_rtuPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(10);
    layout->addLayout(mainGrid, 0);
    layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Fixed, QSizePolicy::MinimumExpanding));
}

// Each handler asks slave() when its signal arrives, so binding another slave needs no
// reconnecting. Spin box and combo signals also fire when code changes a value, whereas clicked
// and textEdited do not react to setChecked() and setText().
void SlaveEditor::makeConnections()
{
    // Turns the chosen text back into its enum value and passes it to the setter: "Baud9600"
    // arrives as 9600. The enum name is captured as a bare pointer, so it has to be a string
    // literal or something that lives as long.
    const auto comboWriter = [this](QComboBox &box, const char *enumName, auto setter) {
        connect(&box, &QComboBox::currentTextChanged, this, [this, enumName, setter](const QString &text) {
            const int value = stringToEnumValue(text, serialEnum(enumName));
            // Zero has to pass, because NoParity is 0; -1 means that the text matched no key.
            if (value >= 0)
                setter(slave(), value);
        });
    };
    comboWriter(m_baudRate, "BaudRate",
                [](Slave *s, int v) { s->setBaudRate(static_cast<QSerialPort::BaudRate>(v)); });
    comboWriter(m_dataBits, "DataBits",
                [](Slave *s, int v) { s->setDataBits(static_cast<QSerialPort::DataBits>(v)); });
    comboWriter(m_parity, "Parity", [](Slave *s, int v) { s->setParity(static_cast<QSerialPort::Parity>(v)); });
    comboWriter(m_stopBits, "StopBits",
                [](Slave *s, int v) { s->setStopBits(static_cast<QSerialPort::StopBits>(v)); });

    connect(&m_timeWait, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { slave()->setTimeWait(value); });
    // The handler sets both the visible page and the slave's type, which is why setSlave() clicks
    // the button instead of merely checking it.
    connect(&m_tcpButton, &QRadioButton::clicked, this, [this] {
        m_pages.setCurrentWidget(&m_tcpPage);
        slave()->setType(Slave::TCP);
    });
    connect(&m_rtuButton, &QRadioButton::clicked, this, [this] {
        m_pages.setCurrentWidget(&m_rtuPage);
        slave()->setType(Slave::RTU);
    });
    // Only a complete address is stored: the relay cannot use a half-typed one.
    connect(&m_ipAddress, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited reports typing only, so the setText() in setSlave() does not come back
        // through here.
        if (isCompleteIpv4Address(text))
            slave()->setIpAddress(text);
    });
    connect(&m_ipAddress, &QLineEdit::editingFinished, this, [this] {
        if (!isCompleteIpv4Address(m_ipAddress.text()))
            m_ipAddress.setText(slave()->ipAddress());
    });
    connect(&m_port, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { slave()->setPort(value); });
    connect(&m_slaveAddress, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { slave()->setSlaveAddress(value); });
    // The number is taken when editing ends, not at each keystroke; typing 12 would otherwise
    // renumber the slave to 1 on the way. editingFinished also comes when the field just loses
    // focus, hence the comparison.
    connect(&m_slaveNumber, &QSpinBox::editingFinished, this, [this] {
        Slave *target = slave();
        if (m_slaveNumber.value() != target->slaveNumber())
            target->setSlaveNumber(m_slaveNumber.value());
    });
    connect(&m_readInterval, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { slave()->setReadInterval(value); });
}

void SlaveEditor::setSlave(Slave *slave)
{
    // The new slave must be bound before any widget is filled. Filling triggers the change
    // handlers, which write to whatever slave() returns; with the old binding they would copy the
    // new slave's values into the old slave.
    m_slave = slave;
    // A null argument loads the placeholder's values into the form.
    Slave *target = this->slave();
    m_slaveNumber.setValue(target->slaveNumber());
    m_slaveAddress.setValue(target->slaveAddress());
    m_readInterval.setValue(target->readInterval());
    m_ipAddress.setText(target->ipAddress());
    m_port.setValue(target->port());
    m_timeWait.setValue(target->timeWait());

    // All four keys are read before the first combo box changes, so no write-back can alter what
    // is still to be shown.
    const QString baud = getEnumKey(target->baudRate(), serialEnum("BaudRate"));
    const QString data = getEnumKey(target->dataBits(), serialEnum("DataBits"));
    const QString parity = getEnumKey(target->parity(), serialEnum("Parity"));
    const QString stop = getEnumKey(target->stopBits(), serialEnum("StopBits"));
    m_baudRate.setCurrentText(baud);
    m_dataBits.setCurrentText(data);
    m_parity.setCurrentText(parity);
    m_stopBits.setCurrentText(stop);

    // click() emits clicked even if the button is already checked, so page and type are set on
    // every load. Any type other than RTU opens the TCP page.
    if (target->type() != Slave::RTU)
        m_tcpButton.click();
    else
        m_rtuButton.click();
}

// Finds the first key with this value, 9600 giving "Baud9600", and returns an empty string when
// there is none.
QString SlaveEditor::getEnumKey(int value, const QMetaEnum &meta_enum) const
{
    for (int i = 0; i < meta_enum.keyCount(); ++i) {
        if (meta_enum.value(i) == value)
            return QString::fromLatin1(meta_enum.key(i));
    }
    return QString();
}

QStringList SlaveEditor::getEnumKeys(const QMetaEnum &meta_enum) const
{
    QStringList keys;
    for (int i = 0; i < meta_enum.keyCount(); ++i)
        keys.append(QString::fromLatin1(meta_enum.key(i)));
    return keys;
}

// The reverse of getEnumKey(). The match is exact and case-sensitive, and -1 reports an unknown
// text.
int SlaveEditor::stringToEnumValue(const QString &text, const QMetaEnum &meta_enum) const
{
    for (int i = 0; i < meta_enum.keyCount(); ++i) {
        if (text == QLatin1String(meta_enum.key(i)))
            return meta_enum.value(i);
    }
    return -1;
}

// A QWidget subclass does not paint a style sheet background by itself; drawing PE_Widget through
// the style makes it appear.
void SlaveEditor::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void SlaveEditor::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed, so the labels change language
    // while the form is open.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Covers the labels only. The combo entries must stay untranslated, since stringToEnumValue()
// looks them up by their text.
void SlaveEditor::retranslate()
{
    m_ipAddressLabel.setText(tr("IP address"));
    m_portLabel.setText(tr("Port"));
    m_baudRateLabel.setText(tr("Baud rate"));
    m_dataBitsLabel.setText(tr("Data bits"));
    m_parityLabel.setText(tr("Parity"));
    m_stopBitsLabel.setText(tr("Stop bits"));
    m_timeWaitLabel.setText(tr("Wait after send"));
    m_slaveNumberLabel.setText(tr("Gateway slave ID"));
    m_readIntervalLabel.setText(tr("Read interval"));
    m_tcpLabel.setText(tr("TCP"));
    m_rtuLabel.setText(tr("RTU"));
    m_slaveAddressLabel.setText(tr("Modbus address"));
}

} // namespace gateway
