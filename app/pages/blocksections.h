#ifndef BLOCKSECTIONS_H
#define BLOCKSECTIONS_H

#include <QString>
#include <QStringList>

// The parts of the package members that the block selectors edit: the "#Block script:" and
// "#Matrix script:" sections of logic.txt (from the line that holds the header up to the next line
// that contains "#") and the channel list at the head of drec.cfg (up to the first line that
// contains "#"). Everything outside the part passes through a rewrite unchanged.
class BlockSections
{
public:
    // "IN1=AND(SIG_A)": the target is the text before the first "=", the source the text between
    // the last "(" and the first ")" after it; a line without them is its own target or source.
    static QString targetOf(const QString &line);
    static QString sourceOf(const QString &line);

    // The lines of the section under `header`, or with an empty header the lines at the head of
    // the text; blank lines at the head are skipped. Empty when the header is missing.
    static QStringList lines(const QString &text, const QString &header);
    // The text with the section's lines whose target (or, with `bySource`, source) equals
    // `element` replaced by `newLines`, which stand first; the other lines of the section follow.
    // A missing section is added at the end. With an empty header the whole list at the head is
    // replaced.
    static QString rewritten(
        const QString &text, const QString &header, const QString &element, bool bySource, const QStringList &newLines);
};

#endif // BLOCKSECTIONS_H
