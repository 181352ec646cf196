#ifndef SCLPANEL_GOOSESETTINGS_H
#define SCLPANEL_GOOSESETTINGS_H

#include "goosesetting.h"
#include "sclpanel_global.h"

#include <QVector>

namespace sclpanel {

class SCLPANEL_EXPORT GooseSettings : public QVector<GooseSetting>
{
public:
    // The first setting with that input number; the empty setting when there is none or the number
    // lies outside the relay's inputs.
    GooseSetting findGooseInput(int inputNumber) const;
};

} // namespace sclpanel

#endif // SCLPANEL_GOOSESETTINGS_H
