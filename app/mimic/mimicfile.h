#ifndef MIMICFILE_H
#define MIMICFILE_H

#include "objectdata.h"

#include <QCoreApplication>
#include <QDomNode>
#include <QList>
#include <QString>
#include <QStringList>

// What the mimic editor writes into mimic.xml: its panel's settings, the 54 cells and the carousel
// element it keeps for the carousel designer.
struct MimicFileContent
{
    int charMap = 0; // 0 IEC, 1 ANSI
    bool voltageGauge = false;
    int voltageGaugeX = 0;
    bool measEnabled = false;
    int measX = 0;
    int measY = 0;
    int measRows = 5;
    QStringList measLabels; // two lines per block row
    QStringList measParams; // parallel to measLabels
    bool showName = false;
    QList<ObjectData> cells; // by place, row * 6 + column
    QList<bool> occupied; // parallel to cells
    QStringList measurementNames; // what a cell's measurement indices point into
    QDomNode carousel; // as last read; the file's own, when it has one, is taken instead
    // The file whose carousel is the newest; when empty, the mimic.xml of the work directory (the
    // target itself without a work directory).
    QString carouselSource;
};

// The writer of the older-series mimic.xml and of its work copy tmp_mimic.xml.
class MimicFile
{
    Q_DECLARE_TR_FUNCTIONS(MimicFile)

public:
    static QString memberName() { return QStringLiteral("mimic.xml"); }
    static QString workCopyName() { return QStringLiteral("tmp_mimic.xml"); }

    // The file's bytes: the declaration, the root with one space of indentation per level, lines
    // ending in CR LF, UTF-8.
    static QByteArray serialise(const MimicFileContent &content);

    // Writes the mimic to `path` in one step: the old file stays until the new one is complete. The
    // carousel is taken from the package's mimic.xml just before the write, so a carousel saved in
    // the meantime is kept and a file written elsewhere gets the package's carousel, not its own. After the write the other spellings of the same file name are removed
    // and, unless `path` is the work copy, the work copy of `workDirectory` too. False, with
    // "Could not write <path>: <reason>" in `error`, when the file could not be written; then
    // nothing has changed on disk.
    static bool write(
        const QString &path, const QString &workDirectory, const MimicFileContent &content, QString *error);

    // The carousel element of the mimic file at `path` (found in any spelling of its name); a null
    // node when the file is missing, unreadable, malformed or has none.
    static QDomNode carouselOf(const QString &path);
};

#endif // MIMICFILE_H
