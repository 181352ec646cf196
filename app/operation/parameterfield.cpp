/*
 * Shows one device value as a labelled row that can be read and written. The row does no
 * communication itself: its buttons only emit requests carrying the command numbers given at
 * construction. Typed text becomes a raw unsigned number on the way out, and setValueText turns a
 * raw decimal number back into display text, so both conversions must agree on format and divisor.
 */
#include "parameterfield.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

ParameterField::ParameterField(
    const QString &description, uint readCmd, uint writeCmd, int format, uint div, QWidget *parent)
    : QWidget(parent)
    , edit(new QLineEdit(this))
    , format(format)
    , divisor(div)
    , m_description(description)
    , m_readButton(new QPushButton(tr("Read"), this))
    , m_writeButton(new QPushButton(tr("Write"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setAlignment(Qt::AlignLeft);
    auto *label = new QLabel(description, this);
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    edit->setFixedWidth(200);
    m_readButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_writeButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(m_readButton);
    layout->addWidget(m_writeButton);
    connect(m_readButton, &QPushButton::clicked, this, [this, readCmd] { emit readRequest(readCmd); });
    // Command 0 marks a row that can only be read, so its write button is hidden and never
    // connected.
    if (writeCmd != 0)
        connect(m_writeButton, &QPushButton::clicked, this, [this, writeCmd] { writePressed(writeCmd); });
    else
        m_writeButton->hide();
}

bool ParameterField::valueToSend(uint *value) const
{
    const QString text = edit->text().trimmed();
    bool ok = false;
    switch (format) {
    case Unsigned:
        *value = text.toUInt(&ok, 10);
        return ok;
    case Scaled: {
        // With divisor 100, "1.25" becomes 125; digits beyond the divisor's resolution are cut,
        // not rounded.
        const double number = text.toDouble(&ok);
        // A row without a divisor shows and sends its values unscaled.
        const double product = std::trunc(number * (divisor == 0 ? 1 : divisor));
        // The bound lies just under 2^63, because converting a larger double to qint64 is
        // undefined.
        if (!ok || !std::isfinite(product) || std::fabs(product) >= 9.2e18)
            return false;
        *value = uint(quint64(qint64(product)) & 0xFFFFFFFFu);
        return true;
    }
    case Hexadecimal:
        *value = text.toUInt(&ok, 16);
        return ok;
    // Any other format sends 0 whatever the field holds.
    default:
        *value = 0;
        return true;
    }
}

QString ParameterField::shownText(uint value) const
{
    switch (format) {
    case Scaled: {
        if (divisor == 0)
            return QString::number(value);
        // The divisor's power of ten sets the decimals: 100 gives 2, so 1234 shows as "12.34".
        const int decimals = int(std::log10(double(divisor)));
        return QString::number(double(value) / divisor, 'f', decimals);
    }
    case Hexadecimal:
        return QString::number(value, 16).toUpper();
    default:
        return QString::number(value);
    }
}

void ParameterField::setValueText(const QString &text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    // Text that is no unsigned decimal number is shown unchanged.
    edit->setText(ok ? shownText(value) : text);
}

void ParameterField::writePressed(uint writeCmd)
{
    uint value = 0;
    if (!valueToSend(&value)) {
        // Sent as 0 it would overwrite the accessory's value with one the user never typed.
        QMessageBox::critical(
            this, tr("VB-70 Configurator"), tr("%1: \"%2\" is not a valid value.").arg(m_description, edit->text()));
        return;
    }
    emit writeRequest(writeCmd, value);
}
