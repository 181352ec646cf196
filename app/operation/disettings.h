#ifndef DISETTINGS_H
#define DISETTINGS_H

#include <QMetaType>

// The four settings the digital-input dialog writes to each chosen input, in the relay's units.
struct DiSettings
{
    double activationThreshold = 0;
    double releaseThreshold = 0;
    double activationDelay = 0;
    double dropOffTime = 0;
};

Q_DECLARE_METATYPE(DiSettings)

#endif // DISETTINGS_H
