#ifndef LIMITSETTING_H
#define LIMITSETTING_H

#include "kxcommon_global.h"

#include <QtGlobal>

class QSettings;
class QString;

// A reader's limit as the user may set it: the whole number stored at `key`, if it lies from 1 to
// `largest`; a missing or unusable value gives `fallback`.
KXCOMMON_EXPORT qint64 limitSetting(const QSettings &settings, const QString &key, qint64 largest, qint64 fallback);

#endif // LIMITSETTING_H
