#ifndef VIEWEREDITION_H
#define VIEWEREDITION_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

// Everything the record viewer does by edition, in one table: the default translation, the
// entries of the Language menu, the About line and the main program's settings name.
class ViewerEdition
{
    Q_DECLARE_TR_FUNCTIONS(ViewerEdition)
public:
    // Base name of the edition's own translation; empty for an unknown edition.
    static QString defaultLanguage(int edition);
    // Translation base names behind English, Suomi and 中文, in that order; entries an edition
    // hides keep the maker's names.
    static QStringList languageData(int edition);
    // Which of the three entries the edition shows.
    static QVector<bool> languageShown(int edition);
    // The rich-text line of the About box that names the maker or the partner.
    static QString aboutLine(int edition);
    // The main program's QSettings application name; empty for an unknown edition.
    static QString mainProgramName(int edition);
};

#endif // VIEWEREDITION_H
