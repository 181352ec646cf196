#ifndef VIEWERSTARTUP_H
#define VIEWERSTARTUP_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What KXviewer's main() decides before and around the window: the process-wide names and
// edition, the record named on the command line, and where the translations are looked up.
class ViewerStartup
{
    Q_DECLARE_TR_FUNCTIONS(ViewerStartup)
public:
    // Edition, maker and product names, and the application's organisation and name.
    static void setNames();
    // The record to open at start: the first argument when it ends in ".cfg" or ".zip" (in that
    // letter case); empty otherwise. Further arguments are ignored.
    static QString fileToOpen(const QStringList &arguments);
    // Why the first argument opens no record, to tell the user; empty when it opens one or when
    // there is none.
    static QString notOpenedReason(const QStringList &arguments);
    // The folder of the translation files: the program's own folder, since a program started
    // from a shell rarely runs in it. Tests point it elsewhere.
    static QString translationFolder();
    static void setTranslationFolder(const QString &folder);
};

#endif // VIEWERSTARTUP_H
