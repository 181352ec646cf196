/*
 * Reads "logic.txt" and "drec.cfg" from the work directory and goes through them line by line,
 * once to report where the chosen signal is used and once more to remove its uses. Both commands
 * start from chosenSignal(), read through readMember() and cut the text with linesOf(). For
 * "logic.txt" the meaning of a line depends on the last marker line before it, so the lines must
 * be taken in order. Nothing read is kept between commands: each one works on the members as they
 * are on disk at that moment.
 */
#include "signallocator.h"

#include "logicsections.h"
#include "paramdb/paramdatabase.h"
#include "settingsfilelog.h"
#include "textmembers.h"
#include "ui_signallocator.h"

#include <QDebug>

#include <functional>

namespace {

const QString LogicMember = QStringLiteral("logic.txt");
const QString RecorderMember = QStringLiteral("drec.cfg");

// The part of "logic.txt" a line belongs to. It stays None until the first marker, and lines up to
// there count for nothing.
enum class Section { None, Logic, Block, Matrix };

// Marker lines are known by their start, so "#Matrix script: LEDs" is the matrix marker too.
bool isMarker(const QString &line, Section *section)
{
    // `section` is written only when a marker matches, so for other lines the caller's value
    // carries on from the marker above.
    if (line.startsWith(LogicSections::logicMarker()))
        *section = Section::Logic;
    else if (line.startsWith(LogicSections::blockMarker()))
        *section = Section::Block;
    else if (line.startsWith(LogicSections::matrixMarker()))
        *section = Section::Matrix;
    else
        return false;
    return true;
}

// Pulls one line at a time until the source returns false, so only the current line is held
// besides the text itself.
template<typename Each> void forEachLine(const TextLines::Source &lines, Each each)
{
    for (QString line; lines(&line);)
        each(line);
}


} // namespace

SignalLocator::SignalLocator(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SignalLocator)
{
    ui->setupUi(this);
    connect(ui->pushButton_Find, &QPushButton::clicked, this, &SignalLocator::findRequested);
    connect(ui->pushButton_ClearUsage, &QPushButton::clicked, this, &SignalLocator::clearRequested);
    connect(ui->pushButton_Close, &QPushButton::clicked, this, &QWidget::close);
}

SignalLocator::~SignalLocator()
{
    delete ui;
}

// The database is only borrowed. It must be set before setSignalNames(), which looks up the
// display texts as it fills the box.
void SignalLocator::setParamDatabase(ParamDatabase *db)
{
    m_db = db;
}

void SignalLocator::setWorkDirectory(const QString &dir)
{
    m_workDirectory = dir;
}

void SignalLocator::clear()
{
    ui->comboBox_Signals->clear();
    m_names.clear();
}

// The names are replaced but the box entries are appended, so clear() has to come first when the
// box is filled already: chosenSignal() relies on entry i standing for name i.
void SignalLocator::setSignalNames(const QStringList &names)
{
    m_names = names;
    for (const QString &name : names)
        ui->comboBox_Signals->addItem(displayText(name));
}

QString SignalLocator::displayText(const QString &name) const
{
    // Without a database the text is empty, yet the signal still gets its entry and the indexes
    // stay in step.
    return m_db ? m_db->nameOf(m_db->handleByName(name)) : QString();
}

bool SignalLocator::chosenSignal(QString *signal) const
{
    const int index = ui->comboBox_Signals->currentIndex();
    // An empty box has the index -1; `signal` is then left untouched.
    if (index < 0 || index >= m_names.size())
        return false;
    *signal = m_names.at(index);
    return true;
}

bool SignalLocator::readMember(const QString &name, QString *text, QString *error) const
{
    const QString path = TextMembers::memberPath(m_workDirectory, name);
    if (!TextMembers::readFile(path, true, text, error)) {
        // A member the package does not have is no error: it simply names no signal.
        if (!error->isEmpty())
            qCWarning(lcSettingsFile).noquote() << "Cannot read" << path << *error;
        // The text is emptied on failure too, so findRequested() can scan it regardless and simply
        // finds no use.
        text->clear();
        return error->isEmpty();
    }
    return true;
}

TextLines::Source SignalLocator::linesOf(const QString &text) const
{
    return m_lineCutter ? m_lineCutter(text) : LogicSections::source(text);
}

void SignalLocator::findRequested()
{
    QString signal;
    if (!chosenSignal(&signal))
        return;
    QStringList problems;
    QString error;
    QString text;
    if (!readMember(LogicMember, &text, &error))
        problems << tr("%1 could not be read: %2").arg(LogicMember, error);

    bool inLogic = false;
    bool inMatrix = false;
    QStringList blockInputs;
    Section section = Section::None;
    // Line by line: a list of all lines of a file of short lines would take many times its size.
    forEachLine(linesOf(text), [&](const QString &line) {
        // A marker line only switches the section and is not itself searched for the signal.
        if (isMarker(line, &section))
            return;
        switch (section) {
        case Section::Logic:
            // One hit settles the answer, so later gate lines are no longer taken apart.
            if (!inLogic)
                inLogic = LogicSections::outputOf(line) == signal || LogicSections::inputsOf(line).contains(signal);
            break;
        case Section::Matrix:
            if (!inMatrix)
                inMatrix = LogicSections::outputOf(line) == signal || LogicSections::inputTextOf(line) == signal;
            break;
        // Unlike the two yes/no answers, each matching line counts here: it adds the display text
        // of the block input that takes the signal.
        case Section::Block:
            if (LogicSections::inputTextOf(line) == signal)
                blockInputs << displayText(LogicSections::outputOf(line));
            break;
        case Section::None:
            break;
        }
    });

    if (!readMember(RecorderMember, &text, &error))
        problems << tr("%1 could not be read: %2").arg(RecorderMember, error);
    bool inRecorder = false;
    // The whole line must equal the name: a line "LED_U10" is no use of "LED_U1".
    forEachLine(linesOf(text), [&](const QString &line) { inRecorder = inRecorder || line == signal; });

    const QString yes = tr("Yes");
    const QString no = tr("No");
    QString result = tr("Used in logic: ") + (inLogic ? yes : no) + QLatin1Char('\n');
    result += tr("Used in matrix: ") + (inMatrix ? yes : no) + QLatin1Char('\n');
    result += tr("Used in Drec: ") + (inRecorder ? yes : no) + QLatin1String("\n\n");
    if (!blockInputs.isEmpty()) {
        result += tr("Used in following inputs:\n");
        for (const QString &input : qAsConst(blockInputs))
            result += QLatin1String("    ") + input + QLatin1Char('\n');
    }
    for (const QString &problem : qAsConst(problems))
        result += QLatin1Char('\n') + problem + QLatin1Char('\n');
    // Set as plain text, so characters such as "<" in a display text are shown and not read as
    // markup.
    ui->textBrowser_Result->setPlainText(result);
}

void SignalLocator::clearRequested()
{
    QString signal;
    if (!chosenSignal(&signal))
        return;
    QStringList problems;

    // A member that cannot be read is left as it is: rewriting it from nothing would lose it. One that
    // loses a line is written again without it, and the change is announced.
    const auto removeLines = [&](const QString &member, const std::function<bool(const QString &)> &drop,
                                 void (SignalLocator::*changed)()) {
        QString error;
        QString text;
        if (!readMember(member, &text, &error)) {
            problems << tr("%1 could not be read and was left as it was: %2").arg(member, error);
            return;
        }
        // Kept lines are joined again in their old order, each ended by a line feed, the last one
        // included.
        QString kept;
        bool dropped = false;
        forEachLine(linesOf(text), [&](const QString &line) {
            if (drop(line)) {
                dropped = true;
            } else {
                kept += line;
                kept += QLatin1Char('\n');
            }
        });
        // Without a dropped line the member is neither written nor announced, so a package that
        // lacks it does not gain an empty one.
        if (!dropped)
            return;
        // The change is announced only after the write succeeded, so that receivers find the new
        // content on disk.
        if (TextMembers::write(m_workDirectory, member, kept, true, &error))
            emit(this->*changed)();
        else
            problems << tr("Error opening %1: %2").arg(member, error);
    };

    // Lives outside the lambda because that is called once per line and must remember the marker
    // seen last.
    Section section = Section::None;
    removeLines(
        LogicMember,
        [&](const QString &line) {
            // isMarker() has to be evaluated first: it moves `section` on and also keeps every
            // marker line. Block lines go when their input is the signal, matrix lines when either
            // side is. Lines of the Logic section match neither case and stay.
            return !isMarker(line, &section)
                && ((section == Section::Block && LogicSections::inputTextOf(line) == signal)
                    || (section == Section::Matrix
                        && (LogicSections::outputOf(line) == signal || LogicSections::inputTextOf(line) == signal)));
        },
        &SignalLocator::logicChanged);
    removeLines(
        RecorderMember, [&](const QString &line) { return line == signal; }, &SignalLocator::recorderChanged);

    for (const QString &problem : qAsConst(problems))
        qCDebug(lcSettingsFile) << problem;
    // The result box is replaced only when something went wrong; otherwise it keeps what it
    // showed.
    if (!problems.isEmpty())
        ui->textBrowser_Result->setPlainText(problems.join(QLatin1Char('\n')));
}
