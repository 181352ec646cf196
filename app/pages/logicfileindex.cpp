/*
 * Answers questions about a text file from offsets into one held copy of it. Each question first
 * goes through refresh(), which compares the file's path and stamp with those of the last read
 * and, on a difference, drops the text and the sections together. section() then scans the text
 * for a header once and keeps the result, and selection() adds a sorted order to it on first use.
 * Offsets fit only the text they were taken from, so m_text and m_sections must change together.
 */
#include "logicfileindex.h"

#include <QFileInfo>
#include <QStringView>

#include <algorithm>
#include <utility>

#ifndef Q_OS_WIN
#include <QFile>

#include <sys/stat.h>
#endif

LogicFileIndex::LogicFileIndex(std::function<QString()> path, std::function<QString()> read)
    : m_path(std::move(path))
    , m_read(std::move(read))
{
}

void LogicFileIndex::invalidate()
{
    m_valid = false;
    m_text.clear();
    m_sections.clear();
}

LogicFileIndex::Stamp LogicFileIndex::stampOf(const QString &path)
{
    Stamp stamp;
#ifndef Q_OS_WIN
    struct stat info;
    // A missing file keeps the default stamp, which equals itself, so it is not read again on each
    // question.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec);
    // The inode number tells a replaced file from the old one even when size and time agree.
    stamp.file = quint64(info.st_ino);
#else
    const QFileInfo info(path);
    if (!info.exists())
        return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
#endif
    return stamp;
}

void LogicFileIndex::refresh()
{
    const QString file = m_path ? m_path() : QString();
    const Stamp stamp = stampOf(file);
    if (m_valid && file == m_file && stamp == m_stamp)
        return;
    invalidate();
    m_file = file;
    // The stamp was taken before the read, so a change during reading shows as a new stamp at the
    // next question.
    m_stamp = stamp;
    m_text = m_read ? m_read() : QString();
    ++m_reads;
    m_valid = true;
}

LogicFileIndex::Section &LogicFileIndex::section(const QString &header)
{
    refresh();
    auto it = m_sections.find(header);
    if (it != m_sections.end())
        return *it;
    // Stored before the scan, so a header that is not found is remembered as an empty section.
    it = m_sections.insert(header, Section());
    if (header.isEmpty())
        return *it;
    const QString &text = m_text;
    const int size = text.size();
    bool inSection = false;
    for (int start = 0; start < size;) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = size;
        const QStringView line = QStringView(text).mid(start, end - start);
        if (!inSection) {
            // The section begins after the first line that holds its header.
            inSection = line.contains(QStringView(header));
        } else {
            // A '#' anywhere in a line ends the section; blank lines before it are kept as
            // entries.
            if (line.contains(QLatin1Char('#')))
                break;
            Line entry;
            entry.start = start;
            entry.length = int(line.size());
            const int equals = int(line.indexOf(QLatin1Char('=')));
            // For "Q1=AND(I3)" the target is "Q1" (length 2) and the source "I3" (start 7, length
            // 2). Without '=' or without a bracket pair, the whole line serves as that part.
            entry.targetLength = equals < 0 ? entry.length : equals;
            const int open = int(line.lastIndexOf(QLatin1Char('(')));
            const int close = open < 0 ? -1 : int(line.indexOf(QLatin1Char(')'), open));
            entry.sourceStart = close < 0 ? 0 : open + 1;
            entry.sourceLength = close < 0 ? entry.length : close - open - 1;
            it->lines.append(entry);
        }
        start = end + 1;
    }
    return *it;
}

QString LogicFileIndex::text()
{
    refresh();
    return m_text;
}

QStringList LogicFileIndex::lines(const QString &header)
{
    const Section &s = section(header);
    QStringList result;
    result.reserve(s.lines.size());
    for (const Line &line : s.lines)
        result << m_text.mid(line.start, line.length);
    return result;
}

QStringList LogicFileIndex::selection(const QString &header, const QString &element, bool bySource)
{
    Section &s = section(header);
    const QString &text = m_text;
    const auto key = [&s, &text, bySource](int i) {
        const Line &line = s.lines.at(i);
        return bySource ? QStringView(text).mid(line.start + line.sourceStart, line.sourceLength)
                        : QStringView(text).mid(line.start, line.targetLength);
    };
    QVector<int> &order = bySource ? s.bySource : s.byTarget;
    // Differing sizes mean this order is not built yet. Starting from ascending line numbers, the
    // stable sort keeps equal keys in file order.
    if (order.size() != s.lines.size()) {
        order.resize(s.lines.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&key](int a, int b) { return key(a).compare(key(b)) < 0; });
    }
    const QStringView wanted(element);
    // -1 stands for the wanted text, as line numbers start at 0; the comparison must match the
    // sort's.
    const auto range = std::equal_range(order.cbegin(), order.cend(), -1, [&key, wanted](int a, int b) {
        const QStringView left = a < 0 ? wanted : key(a);
        const QStringView right = b < 0 ? wanted : key(b);
        return left.compare(right) < 0;
    });
    QStringList result;
    for (auto it = range.first; it != range.second; ++it) {
        const Line &line = s.lines.at(*it);
        result << (bySource ? text.mid(line.start, line.targetLength)
                            : text.mid(line.start + line.sourceStart, line.sourceLength));
    }
    return result;
}
