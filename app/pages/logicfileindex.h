#ifndef LOGICFILEINDEX_H
#define LOGICFILEINDEX_H

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// logic.txt as the block selectors of the pages ask it: the text is read once, each section found
// once, and the lines of a section are sorted by target and by source once, so that every selector
// finds its own lines without a copy of the file or of the section. A file of a million lines is held
// once, with a few bytes more per line.
//
// The file is read again when it changed on disk (size, time or file), or after invalidate().
class LogicFileIndex
{
public:
    // `path` gives the file's place, asked on each use (the work directory may change); `read` gives its
    // text and reports a failure to read it itself.
    LogicFileIndex(std::function<QString()> path, std::function<QString()> read);

    // The next question reads the file again.
    void invalidate();

    // The file's text, as last read (shared, not copied).
    QString text();
    // The lines of the section under `header`, as BlockSections::lines() gives them.
    QStringList lines(const QString &header);
    // Of the section's lines, in file order: the sources of those whose target is `element`, or with
    // `bySource` the targets of those whose source is `element`.
    QStringList selection(const QString &header, const QString &element, bool bySource);

    // How often the file was read.
    int reads() const { return m_reads; }

private:
    struct Line
    {
        int start;
        int length;
        int targetLength; // the target is the line's start
        int sourceStart; // from the line's start
        int sourceLength;
    };
    struct Section
    {
        QVector<Line> lines;
        // Line numbers sorted by target and by source; equal ones in file order. Made when first asked.
        QVector<int> byTarget;
        QVector<int> bySource;
    };
    struct Stamp
    {
        bool exists = false;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        quint64 file = 0;
        bool operator==(const Stamp &other) const
        {
            return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs
                && file == other.file;
        }
    };
    static Stamp stampOf(const QString &path);
    void refresh();
    Section &section(const QString &header);

    std::function<QString()> m_path;
    std::function<QString()> m_read;
    bool m_valid = false;
    QString m_file;
    Stamp m_stamp;
    QString m_text;
    QHash<QString, Section> m_sections;
    int m_reads = 0;
};

#endif // LOGICFILEINDEX_H
