#ifndef MKMENU_H
#define MKMENU_H

#include "validatorflags.h"

#include <QString>

// Results of mkmenu().
enum MkmenuResult {
    MkmenuDone = 0,
    MkmenuLocked = 1,         // another run holds the lock
    MkmenuNoTemplate = 2,     // the template cannot be read
    MkmenuOutputFailed = 3,   // the output cannot be written
};

// The lock file that lets one mkmenu() run at a time on the machine.
QString mkmenuLockPath();

// Filters a menu template like MenuTemplate::generate (one high-speed count serves the HSI and
// HSO requirements), and also leaves out comment lines, menu items whose "<prefix>_VALIDATOR" is
// off and "$VAL_START:name$" ... "$VAL_END:name$" blocks whose validator is off. Returns an
// MkmenuResult; the reason of a failure is appended to `errorText` when given. The output is
// replaced only by a complete file.
int mkmenu(int di, int dout, int arc, int hs, const QString &templatePath, const QString &outputPath,
           const ValidatorFlags *validators, QString *errorText = nullptr);

#endif // MKMENU_H
