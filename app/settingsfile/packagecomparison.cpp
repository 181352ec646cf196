#include "packagecomparison.h"

#include "packagemembers.h"
#include "pages/databaseclient.h"

#include <QFile>

namespace {

const QString FloatType = QStringLiteral("FLOAT");
const QString StringType = QStringLiteral("STRING");
const QString EndMark = QStringLiteral("\\00");
const QString EscapedSpace = QStringLiteral("\\20");

QByteArray readMember(const QString &folder, const QString &name)
{
    QFile file(PackageMembers::path(folder, name));
    // Text mode: the line ends of either system compare equal.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QByteArray();
    return file.readAll();
}

// The lines of a member's content without their line ends.
QList<QByteArray> linesOf(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// The number after the last "_" of a word (the whole word when it has none); 0 when it is none.
int numberAfterLastUnderscore(const QString &word)
{
    return word.midRef(word.lastIndexOf(QLatin1Char('_')) + 1).toInt();
}

} // namespace

PackageComparison::Package PackageComparison::readFolder(const QString &folder)
{
    Package package;
    readDefinitions(readMember(folder, QStringLiteral("parameters.txt")), &package);
    readValues(readMember(folder, QStringLiteral("values.txt")), &package);
    readTexts(readMember(folder, QStringLiteral("English.lan")), &package);
    return package;
}

void PackageComparison::readDefinitions(const QByteArray &content, Package *package)
{
    const QList<QByteArray> lines = linesOf(content);
    for (const QByteArray &line : lines) {
        if (line.startsWith('#'))
            continue;
        // The definition file's own rule: a run of "|" separates two fields.
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (fields.size() < DefinitionFields)
            continue;
        bool ok = false;
        const int handle = fields.at(1).toInt(&ok);
        if (!ok || handle < 0 || handle >= HandleLimit)
            continue;
        Definition definition;
        definition.name = fields.at(0);
        definition.handle = handle;
        definition.groupNumber = fields.at(2);
        definition.textId = fields.at(3);
        definition.type = fields.at(4);
        definition.step = fields.at(8);
        definition.access = fields.at(9);
        definition.groupFlag = fields.at(14);
        const int index = package->definitions.size();
        package->definitions.append(definition);
        while (package->byHandle.size() <= handle)
            package->byHandle.append(-1);
        // A later line for the same handle or name replaces the earlier one, as in the database.
        package->byHandle[handle] = index;
        package->byName.insert(definition.name, index);
    }
}

void PackageComparison::readValues(const QByteArray &content, Package *package)
{
    const QList<QByteArray> lines = linesOf(content);
    for (const QByteArray &raw : lines) {
        if (raw.isEmpty())
            continue;
        // Read byte for byte: the table shows the bytes as UTF-8, whatever the file held.
        const QString line = QString::fromLatin1(raw);
        const int blank = line.indexOf(QLatin1Char(' '));
        const QString name = blank < 0 ? line : line.left(blank);
        int start = blank < 0 ? line.size() : blank;
        while (start < line.size() && line.at(start) == QLatin1Char(' '))
            ++start;
        const int index = package->names.size();
        const int definition = package->byName.value(name, -1);
        package->names.append(name);
        package->values.append(DatabaseClient::unescapeValueText(line.mid(start)));
        package->definitionOfLine.append(definition);
        if (definition >= 0 && !package->firstLine.contains(name))
            package->firstLine.insert(name, index);
    }
}

void PackageComparison::readTexts(const QByteArray &content, Package *package)
{
    const QList<QByteArray> lines = linesOf(content);
    for (const QByteArray &raw : lines) {
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        const QString line = QString::fromUtf8(raw);
        package->hasTexts = true;
        const int key = numberAfterLastUnderscore(line.left(line.indexOf(QLatin1Char('\t'))));
        // The file is in order of text number: the first line of a number is its text.
        if (!package->texts.contains(key))
            package->texts.insert(key, line.mid(line.lastIndexOf(QLatin1Char('\t')) + 1));
    }
}

const PackageComparison::Definition *PackageComparison::definitionOfLine(const Package &package, int line)
{
    const int index = package.definitionOfLine.value(line, -1);
    return index < 0 ? nullptr : &package.definitions.at(index);
}

QString PackageComparison::translation(const Package &package, const QString &textId)
{
    if (!package.hasTexts)
        return missingTranslationText();
    const auto found = package.texts.constFind(numberAfterLastUnderscore(textId));
    return found == package.texts.constEnd() ? missingTranslationText() : found.value();
}

QString PackageComparison::label(const Package &package, const Definition &definition)
{
    QString text = translation(package, definition.textId);
    // The setting-group flag as the database reads it: an odd number marks a parameter that
    // exists once per setting group; "-" and even numbers do not.
    const QString &flag = definition.groupFlag;
    if (flag.startsWith(QLatin1Char('-')) || flag.toInt() % 2 == 0)
        return text;
    // The group number stands in the definition, or else ends the name, as the group copy reads it.
    QString group = definition.groupNumber;
    bool numbered = false;
    group.toInt(&numbered);
    if (!numbered) {
        const QString suffix = definition.name.mid(definition.name.lastIndexOf(QLatin1Char('_')) + 1);
        bool ok = false;
        suffix.toInt(&ok);
        if (ok)
            group = suffix;
    }
    return text + QStringLiteral(" (SG ") + group + QLatin1Char(')');
}

bool PackageComparison::isListed(const Definition &definition)
{
    return !definition.type.contains(QLatin1String("SIGNAL"), Qt::CaseInsensitive)
        && definition.access == QLatin1String("RW");
}

int PackageComparison::stringWords(const Definition &definition)
{
    return qMin(definition.step.toInt(), MaxStringWords);
}

void PackageComparison::coverWords(const Definition &definition, QVector<bool> *covered)
{
    const int last = qMin(definition.handle + stringWords(definition), covered->size());
    for (int handle = definition.handle + 1; handle < last; ++handle)
        (*covered)[handle] = true;
}

bool PackageComparison::isCovered(const Definition &definition, const QVector<bool> &covered)
{
    return covered.value(definition.handle, false);
}

QString PackageComparison::normalisedValue(const Package &package, int line)
{
    const Definition *definition = definitionOfLine(package, line);
    const QString value = package.values.value(line);
    if (!definition)
        return value;
    if (definition->type == FloatType) {
        const float number = value.toFloat();
        return QString::number(double(number), 'g', 6);
    }
    if (definition->type != StringType)
        return value;
    // Word k is the value of the handle k after the first: in a file in handle order the line k
    // after it, else the line of the parameter that holds that handle. A missing word ends the text.
    QString text;
    const int words = stringWords(*definition);
    for (int k = 0; k < words; ++k) {
        const int handle = definition->handle + k;
        int wordLine = line + k;
        const Definition *word = definitionOfLine(package, wordLine);
        if (!word || word->handle != handle) {
            const int index = package.byHandle.value(handle, -1);
            wordLine = index < 0 ? -1 : package.firstLine.value(package.definitions.at(index).name, -1);
        }
        if (wordLine < 0)
            break;
        text += package.values.at(wordLine);
        if (text.contains(EndMark))
            break;
    }
    const int end = text.indexOf(EndMark);
    if (end >= 0)
        text.truncate(end);
    return text.replace(EscapedSpace, QStringLiteral(" "));
}

QString PackageComparison::displayText(const QString &value)
{
    return QString::fromUtf8(value.toLatin1());
}

QVector<PackageComparison::Row> PackageComparison::compareParameters(const Package &first, const Package &second)
{
    QVector<Row> rows;
    // The line of `name` in `package`: the same line when it names it, else its first line.
    const auto partnerLine = [](const Package &package, int line, const QString &name) {
        if (line < package.names.size() && package.definitionOfLine.at(line) >= 0 && package.names.at(line) == name)
            return line;
        return package.firstLine.value(name, -1);
    };

    QVector<bool> covered(first.byHandle.size(), false);
    for (int line = 0; line < first.names.size(); ++line) {
        const Definition *definition = definitionOfLine(first, line);
        if (!definition || isCovered(*definition, covered) || !isListed(*definition))
            continue;
        if (definition->type == StringType)
            coverWords(*definition, &covered);
        const QString firstText = normalisedValue(first, line);
        const int partner = partnerLine(second, line, first.names.at(line));
        if (partner < 0) {
            rows.append({label(first, *definition), displayText(firstText), missingValueText()});
            continue;
        }
        const QString secondText = normalisedValue(second, partner);
        if (firstText != secondText)
            rows.append({label(first, *definition), displayText(firstText), displayText(secondText)});
    }

    covered = QVector<bool>(second.byHandle.size(), false);
    for (int line = 0; line < second.names.size(); ++line) {
        const Definition *definition = definitionOfLine(second, line);
        if (!definition || isCovered(*definition, covered) || !isListed(*definition))
            continue;
        if (partnerLine(first, line, second.names.at(line)) >= 0)
            continue;
        if (definition->type == StringType)
            coverWords(*definition, &covered);
        rows.append({label(second, *definition), missingValueText(), displayText(normalisedValue(second, line))});
    }
    return rows;
}

bool PackageComparison::isMemberDifferent(
    const QString &firstFolder, const QString &secondFolder, const QString &member)
{
    return readMember(firstFolder, member) != readMember(secondFolder, member);
}

QStringList PackageComparison::fileDifferences(const QString &firstFolder, const QString &secondFolder)
{
    QStringList messages;
    if (isMemberDifferent(firstFolder, secondFolder, QStringLiteral("logic.txt")))
        messages << tr("Logic is different.");
    if (isMemberDifferent(firstFolder, secondFolder, QStringLiteral("mimic.xml")))
        messages << tr("Mimic is different.");
    if (isMemberDifferent(firstFolder, secondFolder, QStringLiteral("drec.cfg")))
        messages << tr("DR is different.");
    return messages;
}

QString PackageComparison::summaryText(const QStringList &messages)
{
    return messages.isEmpty() ? QString() : messages.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

QString PackageComparison::exportText(
    const QString &firstPath, const QString &secondPath, const QVector<Row> &rows, const QString &summary)
{
    const QChar tab = QLatin1Char('\t');
    const QChar end = QLatin1Char('\n');
    QString text = tab + firstPath + tab + secondPath + end;
    for (const Row &row : rows)
        text += row.label + tab + row.first + tab + row.second + end;
    return text + end + summary;
}
