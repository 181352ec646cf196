#include "exportsettings.h"

#include "logicsections.h"
#include "pages/databaseclient.h"
#include "pages/valuetexts.h"
#include "paramdb/paramdatabase.h"
#include "textmembers.h"

namespace {

const QChar Tab = QLatin1Char('\t');
const QChar Feed = QLatin1Char('\n');
// A note's quote characters and line breaks in the file.
const QString QuoteMark = QStringLiteral(":::");
const QString BreakMark = QStringLiteral("___");

// Decimals of a FLOAT's limits: the number after the display format's last ".", without its "f"s.
int decimalsOf(const char *format)
{
    QString text = QString::fromLatin1(format, int(qstrnlen(format, 8)));
    text = text.mid(text.lastIndexOf(QLatin1Char('.')) + 1);
    text.remove(QLatin1Char('f'));
    bool ok = false;
    const int decimals = text.toInt(&ok);
    return ok ? qBound(0, decimals, 99) : 0;
}

QString limitText(const db_param_desc_t &desc, const db_param_word_t &word)
{
    switch (desc.type()) {
    case PARAM_FLOAT:
        return QString::number(double(word.f), 'f', decimalsOf(desc.format));
    case PARAM_INT32:
        return QString::number(word.i);
    case PARAM_UINT32:
    case PARAM_SIGNAL_IN:
    case PARAM_SIGNAL_OUT:
        return QString::number(word.u);
    default:
        return QString();
    }
}

// Output, type and every input of a script line, one column each; a gate with one input keeps
// the empty Input2 column.
QString logicRow(const QString &line)
{
    QStringList fields {LogicSections::outputOf(line), LogicSections::keywordOf(line)};
    const QStringList inputs = LogicSections::inputsOf(line);
    fields << inputs;
    if (inputs.size() == 1)
        fields << QString();
    return fields.join(Tab) + Feed;
}

} // namespace

ExportSettings::ExportSettings(ParamDatabase *db, DatabaseClient *client, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_client(client)
{ }

bool ExportSettings::exportSettings(const QString &fileName, const QString &logic, const QString &details)
{
    QString error;
    if (!TextMembers::writeFile(fileName, exportText(logic, details).toUtf8(), false, &error)) {
        m_error = tr("Could not export settings. %1").arg(error);
        return false;
    }
    return true;
}

QString ExportSettings::exportText(const QString &logic, const QString &details) const
{
    return exportText(LogicSections::source(logic), LogicSections::source(details));
}

QString ExportSettings::exportText(const TextLines::Source &logic, const TextLines::Source &details) const
{
    QString out = QStringLiteral("#Id\tName\tValue\tUnit\tMin\tMax\tStep\tDescription\tEnum description\n");
    const QStringList &names = m_client->names();
    const QList<QString> &values = m_client->currentValues();
    const QList<qint32> &handles = m_client->handles();
    const int count = qMin(names.size(), qMin(values.size(), handles.size()));
    out.reserve(count * 64);
    for (int i = 0; i < count; ++i) {
        const db_param_handle_t handle = db_param_handle_t(handles.at(i));
        const db_param_desc_t *desc = nullptr;
        // The database answers handle 0 with its first record: only a parameter's own record counts.
        if (m_db->descriptor(handle, desc) != 0 || !desc || desc->handle != handle || !desc->exported())
            continue;
        for (const QString &field :
            {QString::number(handle), names.at(i), values.at(i), desc->unitText(), limitText(*desc, desc->minimum),
                limitText(*desc, desc->maximum), limitText(*desc, desc->step), m_db->nameOfDescriptor(desc)}) {
            out += field;
            out += Tab;
        }
        if (desc->optionsText)
            out += desc->optionsText->text;
        out += Feed;
    }

    out += QStringLiteral("\n\n\n#Logic\n#Output\tType\tInput1\tInput2\n");
    // Both texts line by line: a list of all lines of a file of short lines takes many times its size.
    const auto logicLine = [&](const QString &line) {
        if (line.isEmpty())
            return;
        if (line.startsWith(QLatin1Char('#'))) {
            if (line.startsWith(LogicSections::matrixMarker()) || line.startsWith(LogicSections::logicMarker())
                || line.startsWith(LogicSections::blockMarker()))
                out += line + Feed;
            return;
        }
        out += logicRow(line);
    };
    for (QString line; logic(&line);)
        logicLine(line);

    out += QStringLiteral("\n#Logic details\n#Gate pos x\tGate pos y\n");
    bool notes = false;
    // A note whose text has not yet reached its closing quote takes the next lines as they are.
    bool noteOpen = false;
    const auto detailsLine = [&](const QString &line) {
        if (noteOpen) {
            QString text = line;
            text.replace(QLatin1Char('"'), QuoteMark);
            out += BreakMark + text;
            if (text.endsWith(QuoteMark)) {
                out += Feed;
                noteOpen = false;
            }
            return;
        }
        if (line.isEmpty())
            return;
        if (line.startsWith(QLatin1String("#Notes"))) {
            out += QStringLiteral("#Notes\n#Note pos x\tNote pos y\tNote text\n");
            notes = true;
            return;
        }
        if (!notes) {
            // The text before the first "@" and the text after the last one.
            out += line.left(line.indexOf(QLatin1Char('@'))) + Tab + line.mid(line.lastIndexOf(QLatin1Char('@')) + 1)
                + Feed;
            return;
        }
        // A note: x@y@ and its text, which may hold "@" itself and, in the older form, go on over
        // lines up to one that ends with the closing quote. A line without both places is no note.
        const int first = line.indexOf(QLatin1Char('@'));
        const int second = first < 0 ? -1 : line.indexOf(QLatin1Char('@'), first + 1);
        if (second < 0)
            return;
        const QString text = line.mid(second + 1).replace(QLatin1Char('"'), QuoteMark);
        out += line.left(first) + Tab + line.mid(first + 1, second - first - 1) + Tab + text;
        if (text.endsWith(QuoteMark))
            out += Feed;
        else
            noteOpen = true;
    };
    for (QString line; details(&line);)
        detailsLine(line);
    if (noteOpen)
        out += Feed;
    return out;
}

bool ExportSettings::importSettings(const QString &fileName)
{
    QString text;
    QString error;
    if (!TextMembers::readFile(fileName, false, &text, &error)) {
        m_error = tr("Could not import settings. %1").arg(error.isEmpty() ? tr("The file does not exist.") : error);
        return false;
    }
    importText(text);
    return true;
}

bool ExportSettings::importText(const QString &text)
{
    enum Section { Parameters, Script, Matrix, Block, Gates, Notes };
    Section section = Parameters;
    QString logic;
    QString details;
    m_skipped = 0;
    m_refused.clear();
    m_notApplied.clear();
    m_applied = 0;
    m_tookLogic = false;
    int row = 0;
    // A row passed over, named by its line (and its parameter, where it names one).
    const auto skip = [this](const QString &why) {
        ++m_skipped;
        m_notApplied << why;
    };
    const QStringList &names = m_client->names();
    // Line by line without copying the lines: a settings text may hold 80,000 rows.
    int next = 0;
    while (next < text.size()) {
        int end = text.indexOf(Feed, next);
        if (end < 0)
            end = text.size();
        QStringRef line = text.midRef(next, end - next);
        next = end + 1;
        ++row;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            if (line.contains(QLatin1String("#Logic script"))) {
                section = Script;
                logic += LogicSections::logicMarker() + Feed;
            } else if (line.contains(QLatin1String("Matrix script"))) {
                section = Matrix;
                logic += LogicSections::matrixMarker() + Feed;
            } else if (line.contains(QLatin1String("Block script"))) {
                section = Block;
                logic += LogicSections::blockMarker() + Feed;
            } else if (line.contains(QLatin1String("Logic details"))) {
                section = Gates;
            } else if (line.contains(QLatin1String("#Notes"))) {
                section = Notes;
                details += QStringLiteral("#Notes\n");
            }
            continue;
        }
        if (section == Notes) {
            QString note = line.toString();
            note.replace(BreakMark, QString(Feed)).replace(QuoteMark, QStringLiteral("\""));
            const QStringList c = note.split(Tab);
            if (c.size() < 3) {
                skip(tr("line %1: a note row has %n field(s) of its 3", nullptr, c.size()).arg(row));
                continue;
            }
            // A tab inside the note's text is part of it.
            details += c.at(0) + QLatin1Char('@') + c.at(1) + QLatin1Char('@') + c.mid(2).join(Tab) + Feed;
            continue;
        }
        const QVector<QStringRef> c = line.split(Tab);
        const int needed = section == Gates ? 2 : 3;
        if (c.size() < needed) {
            const QString which = section == Parameters && c.size() > 1 && !c.at(1).isEmpty()
                ? tr("%1 (line %2)").arg(c.at(1).toString().left(80), QString::number(row))
                : tr("line %1").arg(row);
            skip(tr("%1: a row of %n field(s), this part of the file needs %2", nullptr, c.size())
                     .arg(which, QString::number(needed)));
            continue;
        }
        switch (section) {
        case Parameters: {
            bool numeric = false;
            const uint id = c.at(0).toUInt(&numeric);
            const QStringRef &name = c.at(1);
            int position = -1;
            // Entry 0 is the cache's own; every other name in it is a parameter of the package.
            if (numeric && id > 0 && id < uint(names.size()) && names.at(int(id)) == name) {
                position = int(id);
            } else if (numeric) {
                const db_param_handle_t handle = m_db->handleByName(name.toString());
                if (handle > 0 && handle < uint(names.size()) && names.at(int(handle)) == name)
                    position = int(handle);
            }
            if (position < 0) {
                const QString which = tr("%1 (line %2)").arg(name.toString().left(80), QString::number(row));
                if (!numeric)
                    skip(tr("%1: the Id \"%2\" is no number").arg(which, c.at(0).toString().left(20)));
                else
                    skip(tr("%1: the open settings file has no such parameter").arg(which));
                break;
            }
            // The value is taken exactly as a page's editor takes a typed one, or not at all: never
            // another number than the row says. The words of a text are taken as they stand.
            QString value = c.at(2).toString();
            const db_param_desc_t *desc = nullptr;
            if (m_db->descriptor(db_param_handle_t(position), desc) == 0 && desc
                && desc->handle == db_param_handle_t(position) && desc->type() != PARAM_STRING) {
                QString normalised;
                const QString problem
                    = ValueTexts::valueProblem(*desc, value, &normalised, ValueTexts::Reading::Entered);
                if (!problem.isEmpty()) {
                    m_refused << tr("%1 (line %2): %3").arg(name.toString()).arg(row).arg(problem);
                    m_notApplied << m_refused.last();
                    break;
                }
                value = ValueTexts::ownForm(*desc, normalised);
            }
            m_client->setCurrentValue(position, value);
            ++m_applied;
            break;
        }
        case Script: {
            // Every input column that follows, so that gates with three inputs and more come back whole.
            int last = c.size() - 1;
            while (last > 2 && c.at(last).isEmpty())
                --last;
            logic += c.at(0) + QLatin1Char('=') + c.at(1) + QLatin1Char('(');
            for (int i = 2; i <= last; ++i) {
                if (i > 2)
                    logic += QLatin1Char(',');
                logic += c.at(i);
            }
            logic += QLatin1String(")\n");
            break;
        }
        case Matrix:
        case Block:
            logic += c.at(0) + QLatin1Char('=') + c.at(1) + QLatin1Char('(') + c.at(2) + QLatin1String(")\n");
            break;
        case Gates:
            details += c.at(0) + QLatin1Char('@') + c.at(1) + Feed;
            break;
        case Notes:
            break;
        }
    }
    // A file without logic leaves the package's logic files as they are.
    if (logic.isEmpty() && details.isEmpty())
        return false;
    m_tookLogic = true;
    emit updateLogic(logic, details);
    return true;
}

ExportSettings::ImportReport ExportSettings::importReport(const QString &fileName) const
{
    ImportReport report;
    const QString rows = m_notApplied.join(Feed);
    if (m_applied == 0 && !m_tookLogic) {
        report.message = m_notApplied.isEmpty()
            ? tr("Settings not imported: %1 holds no settings.").arg(fileName)
            : tr("Settings not imported: none of the %n row(s) of %1 could be applied:", nullptr, m_notApplied.size())
                      .arg(fileName)
                + Feed + rows;
        report.status = tr("No settings imported.");
        return report;
    }
    report.imported = true;
    // Each row that was not applied is named, so that none is lost without a word.
    if (!m_notApplied.isEmpty()) {
        report.message
            = tr("%n row(s) of the imported file were not applied, their parameters keep their values:", nullptr,
                  m_notApplied.size())
            + Feed + rows;
    }
    report.status = tr("Settings imported.");
    if (m_skipped > 0)
        report.status += QLatin1Char(' ') + tr("%n row(s) could not be applied.", nullptr, m_skipped);
    if (!m_refused.isEmpty())
        report.status += QLatin1Char(' ') + tr("%n value(s) not taken.", nullptr, m_refused.size());
    return report;
}
