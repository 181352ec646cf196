/*
 * Reads, cuts up, writes and copies the text files behind the map windows, and turns a table model
 * into lines for an export. On the way in, readBytes takes a bounded number of raw bytes and
 * readLines decodes them and cuts them into lines; splitFields then cuts a single line into a
 * bounded number of fields. On the way out, composeLines makes the bytes and CheckedSave puts them
 * on disk. The functions are static and share no state, so what went wrong comes back as false
 * with a translated text in `error`, which must point to a string.
 */
#include "mapfiles.h"

#include "protocolmapslog.h"

#include "base/checkedsave.h"
#include "base/memberlimits.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTextCodec>

bool MapFiles::readBytes(const QString &path, qint64 maxBytes, const QString &tooLarge, QByteArray *bytes,
    QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("Could not open %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    // Read in blocks up to one byte more than allowed: that tells a file that is too large.
    const qint64 limit = qBound(qint64(0), maxBytes, qint64(1) << 30);
    bytes->clear();
    // With a limit of 10, a 12-byte file gives 11 bytes on the first read, and 11 > 10 refuses it
    // below. The loop condition keeps the length asked for at 1 or more, so an empty block means
    // the end of the file or a read error, not a request for nothing.
    while (bytes->size() <= limit) {
        const QByteArray block = file.read(qMin(qint64(64 * 1024), limit + 1 - bytes->size()));
        if (block.isEmpty())
            break;
        *bytes += block;
    }
    if (bytes->size() > limit) {
        bytes->clear();
        *error = tooLarge.arg(QDir::toNativeSeparators(path), MemberLimits::megabytes(limit));
        return false;
    }
    // The end of the file and a failed read both show as an empty block. The file's error state
    // tells them apart, so that the first part of a file is not handed on as the whole.
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        *error = tr("Could not read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

// `lines` is assigned at the very end, so after a failure it still holds what the caller had in
// it.
bool MapFiles::readLines(const QString &path, qint64 maxBytes, QStringList *lines, QString *error)
{
    QByteArray bytes;
    if (!readBytes(path, maxBytes, tr("%1 is larger than the %2 a map file may have."), &bytes, error))
        return false;
    // A byte-order mark names the encoding (and is no text); without one the file is UTF-8.
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForName("UTF-8"));
    QString text = codec->toUnicode(bytes);
    // A mark that comes through the decoding as a character would otherwise become part of the
    // first field of the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Line by line up to MaxLines, as split() would give them: the line end of the last line ends
    // it and starts no empty line of its own.
    QStringList result;
    const int size = text.size();
    int start = 0;
    // "a\r\nb\n" has 5 characters: the first pass takes "a" and moves start to 3, the second takes
    // "b" and moves it to 5, which ends the loop with two lines. An empty line in the middle is
    // kept as an empty string.
    while (start < size && result.size() < MaxLines) {
        int end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = size;
        QString line = text.mid(start, end - start);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        result << line;
        start = end + 1;
    }
    // Text is left here only when MaxLines stopped the loop. The rest "c\nd" has one line feed and
    // an unterminated last line, so 1 + 1 = 2 lines are reported; "c\nd\n" gives 2 + 0, the same.
    if (start < size) {
        const qint64 left = text.midRef(start).count(QLatin1Char('\n')) + (text.endsWith(QLatin1Char('\n')) ? 0 : 1);
        qCWarning(lcProtocolMaps).noquote()
            << tr("%1 further lines of %2 are not shown: a map keeps its first %3 lines.")
                   .arg(left)
                   .arg(QDir::toNativeSeparators(path))
                   .arg(MaxLines);
    }
    *lines = result;
    return true;
}

// An empty line gives one empty field, so the result has at least one entry and a caller may take
// its first.
QStringList MapFiles::splitFields(const QString &line, QChar separator, bool *cut)
{
    QStringList fields;
    int start = 0;
    for (;;) {
        const int end = line.indexOf(separator, start);
        // Reached with MaxFields fields only when a separator followed the last of them. A line of
        // exactly 64 fields has 63 separators and leaves through the break below, so it does not
        // count as cut.
        if (fields.size() == MaxFields) {
            if (cut)
                *cut = true;
            return fields;
        }
        fields << line.mid(start, end < 0 ? -1 : end - start);
        if (end < 0)
            break;
        start = end + 1;
    }
    if (cut)
        *cut = false;
    return fields;
}

void MapFiles::reportCutLines(const QString &path, int lines)
{
    if (lines > 0)
        qCWarning(lcProtocolMaps).noquote()
            << tr("%1 lines of %2 have more than %3 fields; the fields after those are not shown.")
                   .arg(lines)
                   .arg(QDir::toNativeSeparators(path))
                   .arg(MaxFields);
}

void MapFiles::reportUnread(const QString &path, const QString &error)
{
    // exists() follows a link and is false when the target is gone. The link itself is there,
    // though, so isSymLink() lets a dangling one be reported too.
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        qCDebug(lcProtocolMaps).noquote() << error;
}

QByteArray MapFiles::composeLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

bool MapFiles::writeLines(const QString &path, const QStringList &lines, QString *error)
{
    return CheckedSave::write(path, composeLines(lines), error);
}

bool MapFiles::copyFile(const QString &source, const QString &destination, QString *error)
{
    if (source.isEmpty()) {
        *error = tr("No map file has been opened.");
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = tr("Could not open %1: %2").arg(QDir::toNativeSeparators(source), in.errorString());
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place of the destination on commit. Each
    // return before that drops the temporary file and leaves the old destination as it was.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = tr("Could not write %1: %2").arg(QDir::toNativeSeparators(destination), out.errorString());
        return false;
    }
    for (;;) {
        const QByteArray block = in.read(64 * 1024);
        if (block.isEmpty())
            break;
        // A block the disk takes only in part ends the copy with the disk's own error, the old file kept.
        if (!CheckedSave::write(out, block, error))
            return false;
    }
    if (in.error() != QFileDevice::NoError) {
        // After cancelWriting(), commit() discards the temporary file instead of renaming it, so a
        // source that failed halfway does not replace the destination. Its result is false by
        // design and needs no check.
        out.cancelWriting();
        out.commit();
        *error = tr("Could not read %1: %2").arg(QDir::toNativeSeparators(source), in.errorString());
        return false;
    }
    return CheckedSave::commit(out, error);
}

QString MapFiles::columnTitle(const QStandardItemModel *model, int column)
{
    const QStandardItem *title = model->horizontalHeaderItem(column);
    return title ? title->text() : QString();
}

QStringList MapFiles::exportBlock(const QStandardItemModel *model)
{
    // The object name comes first even for a model without columns, which gives a block of that
    // one line. A model with 2 columns and 3 rows gives 5 lines: name, titles, rows.
    QStringList lines {model->objectName()};
    const int columns = model->columnCount();
    if (columns == 0)
        return lines;
    QStringList titles;
    for (int column = 0; column < columns; ++column)
        titles << columnTitle(model, column);
    lines << titles.join(QLatin1Char('\t'));
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < columns; ++column) {
            // A position that was never filled has no item. It still adds an empty cell, so that
            // the cells after it stay under their titles.
            const QStandardItem *cell = model->item(row, column);
            cells << (cell ? cell->text() : QString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines;
}
