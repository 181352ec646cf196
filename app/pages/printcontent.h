#ifndef PRINTCONTENT_H
#define PRINTCONTENT_H

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The printable content of one page widget, which the print commands lay out. The row lists
// (names, texts, values, rawValues, units) run in parallel, one position per printed line; so do
// blockTitles and blockInputs, images and imageTitles, and the three matrix lists. Every table row
// has as many texts as tableHeaders has entries.
struct PrintContent
{
    QStringList names; // parameter name of each printed line
    QStringList texts; // display text of each printed line
    QStringList values; // printed value of each printed line
    QStringList rawValues; // the value text as read
    QString title; // heading: a group's name; empty from the other producers
    QStringList units; // unit text of each printed line
    QList<QStringList> blockInputs; // per signal selector, the texts of its selected signals
    QStringList blockTitles; // per signal selector, its title
    QStringList matrixInputs; // per connected matrix cell, its input (row)
    QStringList matrixOutputs; // and its output (column)
    QList<int> matrixModes; // and its connection value
    QList<QPixmap> images; // snapshots of a group's graphs
    QStringList imageTitles; // the title of each snapshot
    QStringList tableHeaders; // column headers of a register table
    QList<QStringList> tableRows; // its cells, one list per row

    bool isEmpty() const
    {
        return names.isEmpty() && texts.isEmpty() && title.isEmpty() && blockTitles.isEmpty() && matrixInputs.isEmpty()
            && images.isEmpty() && tableHeaders.isEmpty() && tableRows.isEmpty();
    }
};

#endif // PRINTCONTENT_H
