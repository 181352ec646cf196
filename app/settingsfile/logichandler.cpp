/*
 * Moves logic between the editor on screen and files, either members in the work directory or
 * files the user chooses. One handler serves two kinds of editor: the 41x methods work on the
 * one-page editor with a script and a details text, their counterparts on the tabbed editor with a
 * .kxl stream and the script. One editor is current at a time and m_tabbed tells its kind, so a
 * method meant for the other kind gets a null editor and does nothing. Failed writes are reported
 * by signal, and the package signals follow only a completed save or load.
 */
#include "logichandler.h"

#include "logiceditor.h"
#include "logicsections.h"
#include "packagemembers.h"
#include "base/appglobals.h"
#include "textmembers.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

const QString LogicMember = QStringLiteral("logic.txt");
const QString DetailsMember = QStringLiteral("logicdetails.txt");
const QString StreamMember = QStringLiteral("logic.kxl");

QString member(const QString &name)
{
    return TextMembers::memberPath(workDirectory(), name);
}

// "plant.txt" gives "plantdetails.txt" in the same folder; only the file's own name is changed.
QString detailsPathFor(const QString &scriptPath)
{
    const QFileInfo info(scriptPath);
    // A name without ".txt" just gets the ending: "plant" also gives "plantdetails.txt".
    QString name = info.fileName();
    name.remove(QStringLiteral(".txt"));
    return info.dir().filePath(name + QStringLiteral("details.txt"));
}

// The version at the head of a .kxl stream, read as the editors write it.
qint32 streamVersionOf(const QByteArray &bytes)
{
    QDataStream in(bytes);
    // Too few bytes for a version count as 0, which loadLogicStream() does not take for a newer
    // version and so reports as damage.
    qint32 version = 0;
    in >> version;
    return in.status() == QDataStream::Ok ? version : 0;
}

} // namespace

LogicHandler::LogicHandler(QObject *parent)
    : QObject(parent)
{ }

LogicHandler::~LogicHandler() = default;

// A null editor clears the view only while a tabbed editor is current; otherwise the closing of a
// tabbed editor would throw out a one-page editor set after it. setLogicView41x() keeps the same
// rule the other way round.
void LogicHandler::setLogicView(LogicEditor *editor)
{
    if (!editor && !m_tabbed)
        return;
    m_editor = editor;
    m_editorGuard = editor ? editor->editorObject() : nullptr;
    m_tabbed = editor != nullptr;
}

void LogicHandler::setLogicView41x(LogicEditor *editor)
{
    if (!editor && m_tabbed)
        return;
    m_editor = editor;
    m_editorGuard = editor ? editor->editorObject() : nullptr;
    m_tabbed = false;
}

LogicEditor *LogicHandler::logicView() const
{
    return m_tabbed ? current() : nullptr;
}

LogicEditor *LogicHandler::logicView41x() const
{
    return m_tabbed ? nullptr : current();
}

void LogicHandler::setFileChooser(const FileChooser &chooser)
{
    m_chooser = chooser;
}

LogicEditor *LogicHandler::current() const
{
    // The stored pointer alone does not tell whether the editor still lives; the guard taken from
    // editorObject() decides.
    return m_editorGuard ? m_editor : nullptr;
}

QString LogicHandler::chooseFile(bool save, const QString &caption, const QString &filter) const
{
    if (m_chooser)
        return m_chooser(save, caption, filter);
    return save ? QFileDialog::getSaveFileName(nullptr, caption, QString(), filter)
                : QFileDialog::getOpenFileName(nullptr, caption, QString(), filter);
}

bool LogicHandler::takeScript(LogicEditor *editor, QString *script)
{
    bool ok = false;
    *script = editor->logicScript(&ok);
    return ok;
}

// One-page editor.

void LogicHandler::saveLogicToKxs41x()
{
    LogicEditor *editor = logicView41x();
    QString script;
    // A refused diagram stores nothing: the package keeps its script, details and settings.
    if (!editor || !takeScript(editor, &script))
        return;
    // The details go first and a failed write ends the saving, so the gate parameters are sent and
    // savedToPackage is emitted only when both texts were written.
    if (!saveDetailsText(editor, member(DetailsMember)) || !saveScriptSection(member(LogicMember), script))
        return;
    QStringList names;
    QStringList values;
    LogicSections::timerParameters(editor->timerGates(), &names, &values);
    if (!names.isEmpty())
        emit writeValues(names, values);
    emit savedToPackage();
}

void LogicHandler::loadLogicFromKxs41x()
{
    if (loadScriptAndDetails(member(LogicMember), member(DetailsMember)))
        emit loadedFromPackage();
}

void LogicHandler::exportLogic41x()
{
    if (!logicView41x())
        return;
    const QString path = chooseFile(true, tr("Save logic"), tr("Logic") + QStringLiteral(" (*.txt)"));
    // Asked for again, because the dialog runs its own event loop, in which the editor may have
    // been closed or exchanged. The diagram is tested only now, so a cancelled dialog causes no
    // test messages.
    LogicEditor *editor = logicView41x();
    QString script;
    if (path.isEmpty() || !editor || !takeScript(editor, &script))
        return;
    if (saveScriptSection(path, script))
        saveDetailsText(editor, detailsPathFor(path));
}

void LogicHandler::importLogic41x()
{
    if (!logicView41x())
        return;
    const QString scriptPath = chooseFile(false, tr("Load logic"), tr("Logic script") + QStringLiteral(" (*.txt)"));
    if (scriptPath.isEmpty())
        return;
    // Cancelling either question leaves the diagram as it is, since nothing is read before both
    // paths are known.
    const QString detailsPath = chooseFile(false, tr("Load logic"), tr("Logic details") + QStringLiteral(" (*.txt)"));
    if (detailsPath.isEmpty())
        return;
    loadScriptAndDetails(scriptPath, detailsPath);
}

// Tabbed editor.

void LogicHandler::saveLogicToKxs()
{
    LogicEditor *editor = logicView();
    QString script;
    if (!editor || !takeScript(editor, &script))
        return;
    // The stream is written before the old details are removed and the script is merged, so a
    // stream that cannot be saved leaves both as they were.
    if (!saveLogicStream(editor, member(StreamMember)))
        return;
    // A package saved from the tabbed editor carries no details: they would describe another diagram.
    const QString details = member(DetailsMember);
    if (QFileInfo(details).isFile())
        QFile::remove(details);
    if (saveScriptSection(member(LogicMember), script))
        emit savedToPackage();
}

void LogicHandler::loadLogicFromKxs()
{
    if (loadLogicStream(member(StreamMember)))
        emit loadedFromPackage();
}

void LogicHandler::exportLogic()
{
    LogicEditor *editor = logicView();
    if (!editor)
        return;
    const QString path = chooseFile(true, tr("Save logic"), tr("KX Logic") + QStringLiteral(" (*.kxl)"));
    editor = logicView();
    if (!path.isEmpty() && editor)
        saveLogicStream(editor, path);
}

void LogicHandler::importLogic()
{
    if (!logicView())
        return;
    const QString path = chooseFile(false, tr("Load logic"), tr("KX Logic") + QStringLiteral(" (*.kxl)"));
    if (!path.isEmpty())
        loadLogicStream(path);
}

void LogicHandler::exportScript()
{
    if (!current())
        return;
    const QString path = chooseFile(true, tr("Export logic script"), tr("Text file") + QStringLiteral(" (*.txt)"));
    LogicEditor *editor = current();
    QString script;
    if (!path.isEmpty() && editor && takeScript(editor, &script))
        saveScriptSection(path, script);
}

// Files.

bool LogicHandler::saveLogicStream(LogicEditor *editor, const QString &path)
{
    // The stream is collected in memory first, so an editor that fails to write it leaves an
    // existing file untouched.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        editor->writeLogic(out);
        if (out.status() != QDataStream::Ok) {
            emit errorOccurred(tr("Could not save %1: the logic could not be written.").arg(path));
            return false;
        }
    }
    if (!writeBytes(path, bytes, false))
        return false;
    emit actionCompleted(tr("Logic saved."));
    return true;
}

bool LogicHandler::loadLogicStream(const QString &path)
{
    LogicEditor *editor = logicView();
    if (!editor)
        return false;
    // A missing file gives no message, so loading from a package without a logic.kxl simply does
    // nothing.
    if (!QFileInfo::exists(path))
        return false;
    QByteArray bytes;
    QString error;
    if (!QFileInfo(path).isFile() || !PackageMembers::readBytes(path, QIODevice::NotOpen, &bytes, &error)) {
        emit errorOccurred(tr("Could not read %1: %2").arg(path, QFileInfo(path).isFile() ? error : QString()));
        return false;
    }
    QDataStream in(bytes);
    QString refusal;
    QString leftOut;
    const bool read = editor->readLogic(in, &refusal, &leftOut);
    // The editor's own reason goes before the checks below, which would call a cleanly read but
    // refused stream damaged.
    if (!read && !refusal.isEmpty()) {
        emit errorOccurred(path + QStringLiteral(": ") + refusal);
        return false;
    }
    if (!read || in.status() != QDataStream::Ok) {
        // The version is read afresh from the first bytes, because `in` has moved on. If the head
        // says 7 and the editor reads up to 5, the message names version 7; with 5 or less the
        // file is called damaged.
        const qint32 version = streamVersionOf(bytes);
        if (version > editor->logicStreamVersion())
            emit errorOccurred(tr("%1 was written by a newer version of the logic editor (%2) and cannot be read. "
                                  "The logic was not loaded.")
                                   .arg(path)
                                   .arg(version));
        else
            emit errorOccurred(tr("%1 is damaged and cannot be read. The logic was not loaded.").arg(path));
        return false;
    }
    // Left-out elements are only a warning: the logic is on screen and counts as loaded.
    if (!leftOut.isEmpty())
        emit warningOccurred(path + QStringLiteral(": ") + leftOut);
    emit actionCompleted(tr("Logic loaded."));
    return true;
}

bool LogicHandler::saveScriptSection(const QString &path, const QString &script)
{
    // A failed read without an error text is let through, and the script is then merged into an
    // empty text.
    QString text;
    QString error;
    // A file that exists but cannot be read is not replaced: its other sections would be lost.
    if (!TextMembers::readFile(path, true, &text, &error) && !error.isEmpty()) {
        emit errorOccurred(tr("Could not read %1: %2").arg(path, error));
        return false;
    }
    if (!writeBytes(path, LogicSections::merged(text, script).toUtf8(), true))
        return false;
    emit actionCompleted(tr("Logic script saved."));
    return true;
}

bool LogicHandler::saveDetailsText(LogicEditor *editor, const QString &path)
{
    if (!writeBytes(path, editor->logicDetails().toUtf8(), false))
        return false;
    emit actionCompleted(tr("Logic saved."));
    return true;
}

bool LogicHandler::loadScriptAndDetails(const QString &scriptPath, const QString &detailsPath)
{
    LogicEditor *editor = logicView41x();
    QString fileText;
    QString detailsText;
    // Both texts are read before the editor is touched, so one unreadable file leaves the diagram
    // alone. After the first failure the || skips the second read and its message.
    if (!editor || !readText(scriptPath, true, &fileText) || !readText(detailsPath, true, &detailsText))
        return false;
    QString error;
    if (!editor->generateLogicFromFiles(
            LogicSections::logicScript(fileText), LogicSections::withLineFeeds(detailsText), &error)) {
        emit errorOccurred(tr("The logic of %1 could not be loaded: %2").arg(scriptPath, error));
        return false;
    }
    return true;
}

bool LogicHandler::readText(const QString &path, bool textMode, QString *text)
{
    QString error;
    if (TextMembers::readFile(path, textMode, text, &error))
        return true;
    // An empty error is a failure without a message; the caller learns of it only by the false
    // returned.
    if (!error.isEmpty())
        emit errorOccurred(tr("Could not read %1: %2").arg(path, error));
    return false;
}

// Reports its own failure, so callers just return; the message of success is left to them, as it
// differs between script and logic.
bool LogicHandler::writeBytes(const QString &path, const QByteArray &bytes, bool textMode)
{
    QString error;
    if (TextMembers::writeFile(path, bytes, textMode, &error))
        return true;
    emit errorOccurred(tr("Could not save %1: %2").arg(path, error));
    return false;
}
