/*
 * Turns a stored setting into a bounded limit; the fallback itself is returned without a range
 * check.
 */
#include "limitsetting.h"

#include <QSettings>
#include <QString>

qint64 limitSetting(const QSettings &settings, const QString &key, qint64 largest, qint64 fallback)
{
    bool ok = false;
    const qint64 value = settings.value(key).toLongLong(&ok);
    return ok && value >= 1 && value <= largest ? value : fallback;
}
