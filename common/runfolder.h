#ifndef RUNFOLDER_H
#define RUNFOLDER_H

#include "kxcommon_global.h"

#include <QString>

// A private folder for what one run of a program keeps only while it runs (the mended copy of a
// settings file that cannot be written again): "<the system's temporary folder>/<prefix>-XXXXXX",
// which only the user may enter. It goes when the run ends in any way the program can see: a return
// from main() or exit(), and every signal that ends the process (SIGTERM, SIGINT, SIGHUP, SIGQUIT and
// the others whose default action ends it, and the crashes SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT),
// after which a handler installed before it (the crash log's) runs as it would have. Each run holds a
// lock on its folders; a run ended by SIGKILL or a power cut leaves them unlocked, and the next
// make() or removeLeftovers() of the same prefix removes them.
//
// On Linux only; elsewhere the folder goes at a normal end alone.
class KXCOMMON_EXPORT RunFolder
{
public:
    // Folders one process may hold at a time.
    static constexpr int MaxFolders = 4;

    // Makes a folder after removing the prefix's leftovers; its path, or an empty text with `error`
    // saying why. "/" in `prefix` stands as "_".
    static QString make(const QString &prefix, QString *error = nullptr);
    // Removes the folders of `prefix` that earlier runs left: the user's own, that no running program
    // holds. Their count.
    static int removeLeftovers(const QString &prefix);
    // Removes a folder of make() at once, before the run ends.
    static void remove(const QString &path);
};

#endif // RUNFOLDER_H
