#include "wizardwritewatch.h"

#include <QMessageBox>

WizardWriteWatch::WizardWriteWatch(QObject *parent)
    : QObject(parent)
{
    m_guard.setSingleShot(true);
    m_guard.setInterval(DefaultGuardMs);
    connect(&m_guard, &QTimer::timeout, this, [this] {
        end(false,
            tr("Writing data to the relay failed: the relay did not confirm the write within %1 s.")
                .arg(m_guard.interval() / 1000.0, 0, 'g', 3));
    });
}

WizardWriteWatch::~WizardWriteWatch() = default;

QString WizardWriteWatch::failedText()
{
    return tr("Writing data to the relay failed.");
}

void WizardWriteWatch::start()
{
    m_pending = true;
    m_refusal.clear();
    m_guard.start();
}

void WizardWriteWatch::finish(bool success)
{
    if (!m_pending)
        return;
    QString message = failedText();
    if (!m_refusal.isEmpty())
        message += QLatin1Char('\n') + m_refusal;
    end(success, message);
}

void WizardWriteWatch::refused(const QStringList &names, const QStringList &values)
{
    if (!m_pending || names.isEmpty())
        return;
    QStringList entries;
    for (int i = 0; i < names.size(); ++i)
        entries << QStringLiteral("%1 = %2").arg(names.at(i), values.value(i));
    m_refusal = tr("The relay did not accept %n setting(s); the details list them.", nullptr, int(names.size()))
        + QLatin1String("\n\n") + entries.join(QLatin1Char('\n'));
}

void WizardWriteWatch::setMessage(QMessageBox *box, const QString &message)
{
    const int cut = message.indexOf(QLatin1String("\n\n"));
    if (cut < 0) {
        box->setText(message);
        return;
    }
    box->setText(message.left(cut));
    box->setDetailedText(message.mid(cut + 2));
}

void WizardWriteWatch::fail(const QString &reason)
{
    if (!m_pending)
        return;
    end(false, reason.isEmpty() ? failedText() : failedText() + QLatin1Char('\n') + reason);
}

void WizardWriteWatch::linkLost()
{
    if (!m_pending)
        return;
    end(false, tr("The connection to the relay was lost during the write: the write was not confirmed."));
}

void WizardWriteWatch::end(bool success, const QString &message)
{
    m_pending = false;
    m_guard.stop();
    m_refusal.clear();
    if (success)
        emit succeeded();
    else
        emit failed(message);
}
