#ifndef SEVENZIPLOCATOR_H
#define SEVENZIPLOCATOR_H

#include "kxcommon_global.h"

#include <QString>

// Finds the 7-Zip command-line program that packs, unpacks and tests zip files for both programs:
// the one beside the running program first, else the one on the search path. Where there is no
// "7z", the stand-alone "7zz" of current 7-Zip releases does the same work with the same switches.
class KXCOMMON_EXPORT SevenZipLocator
{
public:
    // The program's file name ("7z", on Windows "7z.exe").
    static QString programName();
    // Its absolute path; empty when there is none.
    static QString program();
};

#endif // SEVENZIPLOCATOR_H
