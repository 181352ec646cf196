/*
 * Copies files to and from an FTP server through Qt's network classes, and lists or deletes remote
 * files by scripting the command-line client. Both directions of copying meet in transfer(), which
 * waits in a local event loop. Listing and deleting build script lines, let runScript() feed them
 * to the client, and pass the captured text to checkReplies(). That text decides success, because
 * the client's exit code is not looked at. The login is read once, when the object is constructed,
 * so a session password must be set before that. Every failure returns false and leaves its reason
 * in m_errorString.
 */
#include "ftpclient.h"

#include "base/checkedsave.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

namespace {

const char *const SettingsGroup = "SettingsDialog";
const char *const DefaultLogin = "qxj";
// A transfer that moves no byte for this long is given up (the relay went away mid-transfer).
constexpr int TransferStallTimeout = 60000;

// Guards the two variables below. The flag is kept apart from the text so that an empty session
// password still counts as one that was set.
QMutex g_loginMutex;
QString g_sessionPassword;
bool g_hasSessionPassword = false;

// A line break inside a host or file name would end the command line there and turn the rest into
// a command of its own.
bool hasLineBreakOrNul(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || text.contains(QChar(0));
}

// The command-line client splits its input lines into words; a double-quoted word may hold
// spaces but no quote of its own, and the bytes go over as Latin-1.
bool isScriptWord(const QString &text)
{
    // The round trip finds characters that Latin-1 cannot hold: an e with an accent comes back
    // equal, a Chinese character comes back changed and is refused. An empty text passes, so
    // callers that need a name test for that themselves.
    return !hasLineBreakOrNul(text) && !text.contains(QLatin1Char('"')) && QString::fromLatin1(text.toLatin1()) == text;
}

// Adds no escaping, so the text must have passed isScriptWord() first.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// An entry is created when the client echoes the command and is completed when a final reply
// follows it.
struct Exchange
{
    QString command; // "DELE", "CWD", ...
    QString argument;
    int code = 0; // final reply code, 0 when none came
    QString reply;
};

// The client (run with -d) echoes every command it sends as "---> CMD arg"; the server's
// final reply to it is the next reply line with a code of 200 or more.
QList<Exchange> exchanges(const QString &output)
{
    // The space after the digits matters: "230-Welcome" opens a multi-line reply and is not
    // matched, "230 Done" ends it and is.
    static const QRegularExpression replyRe(QStringLiteral("^(\\d{3}) "));
    QList<Exchange> result;
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String("---> "))) {
            Exchange e;
            // Only the first space separates, so "---> CWD my folder" gives the command "CWD" and
            // the argument "my folder".
            const QString sent = line.mid(5);
            const int space = sent.indexOf(QLatin1Char(' '));
            e.command = (space < 0 ? sent : sent.left(space)).toUpper();
            e.argument = space < 0 ? QString() : sent.mid(space + 1);
            result.append(e);
            continue;
        }
        const QRegularExpressionMatch m = replyRe.match(line);
        // The first final reply wins and later ones cannot overwrite it. For NLST, "150 ..." is
        // passed over because it is below 200, and "226 ..." is then stored. A greeting that
        // precedes the first echo has no entry to go to and is dropped.
        if (m.hasMatch() && !result.isEmpty() && result.last().code == 0) {
            const int code = m.captured(1).toInt();
            if (code >= 200) {
                result.last().code = code;
                result.last().reply = line;
            }
        }
    }
    return result;
}

} // namespace

FtpClient::FtpClient(QObject *parent)
    : QObject(parent)
    , m_manager(this)
    , m_user(loginUser())
    , m_password(loginPassword())
{ }

QString FtpClient::loginUser()
{
    QSettings settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    return settings.value(QStringLiteral("ftpuser"), QLatin1String(DefaultLogin)).toString();
}

QString FtpClient::loginPassword()
{
    {
        // The lock ends with this block, so the settings are read without holding it.
        QMutexLocker lock(&g_loginMutex);
        if (g_hasSessionPassword)
            return g_sessionPassword;
    }
    QSettings settings;
    settings.beginGroup(QLatin1String(SettingsGroup));
    return settings.value(QStringLiteral("ftppassword"), QLatin1String(DefaultLogin)).toString();
}

void FtpClient::setSessionPassword(const QString &password)
{
    // Both values change under one lock; otherwise loginPassword() could see the flag before the
    // text it stands for. Existing FtpClient objects keep the password they copied.
    QMutexLocker lock(&g_loginMutex);
    g_sessionPassword = password;
    g_hasSessionPassword = true;
}

void FtpClient::setHost(const QString &host)
{
    m_host = host;
}

void FtpClient::setPassiveMode(bool passive)
{
    m_passive = passive;
}

void FtpClient::setPort(int port)
{
    m_port = port;
}

bool FtpClient::download(const QString &remotePath, const QString &localPath)
{
    // The whole file is collected in memory first, so a failed transfer never touches the local
    // path.
    QByteArray received;
    if (!transfer(false, QByteArray(), remotePath, &received))
        return false;

    // Written whole or not at all: a failed write keeps whatever file was there before.
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly)) {
        m_errorString = tr("Open error: (%1) ").arg(int(file.error())) + file.errorString();
        return false;
    }
    if (file.write(received) != received.size()) {
        m_errorString = tr("Write error: (%1) ").arg(int(file.error())) + file.errorString();
        // Makes the partial temporary file unusable for a commit, so the file at localPath stays
        // as it was.
        file.cancelWriting();
        return false;
    }
    // A full disk shows only when the buffer is flushed.
    QString error;
    if (!CheckedSave::commit(file, &error)) {
        m_errorString = tr("Write error: (%1) ").arg(int(file.error())) + error;
        return false;
    }
    return true;
}

bool FtpClient::upload(const QByteArray &data, const QString &remotePath)
{
    return transfer(true, data, remotePath, nullptr);
}

bool FtpClient::upload(const std::shared_ptr<QByteArray> &data, const QString &remotePath)
{
    // A null pointer uploads an empty file; it is not reported as an error.
    return transfer(true, data ? *data : QByteArray(), remotePath, nullptr);
}

// Uploads pass null for `received`; for a download it is filled only on success. m_error becomes
// non-zero only for a network error, so the refusals before the request leave it at 0 with just a
// text.
bool FtpClient::transfer(bool isUpload, const QByteArray &data, const QString &remotePath, QByteArray *received)
{
    m_errorString.clear();
    m_error = 0;
    if (hasLineBreakOrNul(m_host) || hasLineBreakOrNul(remotePath)) {
        m_errorString = tr("Invalid character in host, folder or file name");
        return false;
    }

    QUrl url;
    url.setUrl(QStringLiteral("ftp://") + m_host + QLatin1Char('/') + remotePath, QUrl::TolerantMode);
    // The login is set after setUrl(), which replaces every part of the URL. Decoded mode takes
    // the text literally, so a password with "%40" or "@" in it keeps its characters.
    url.setUserName(m_user, QUrl::DecodedMode);
    url.setPassword(m_password, QUrl::DecodedMode);
    url.setPort(m_port);
    if (!url.isValid() || url.host().isEmpty()) {
        m_errorString = tr("Invalid FTP address: %1").arg(url.toString(QUrl::RemoveUserInfo));
        return false;
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(TransferStallTimeout);
    QNetworkReply *reply = isUpload ? m_manager.put(request, data) : m_manager.get(request);
    // A reply that has already finished would not signal again, and the loop would wait forever.
    if (!reply->isFinished()) {
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Clicks and keys are held back so that the user cannot start another operation inside
        // this one. Timers and network events still run, so other code can execute before this
        // returns.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    bool ok = true;
    if (reply->error() != QNetworkReply::NoError) {
        m_error = reply->error();
        QString text = reply->errorString();
        // Qt's texts may quote the URL; the login must not reach a message or a log.
        text.replace(url.toString(), url.toString(QUrl::RemoveUserInfo));
        text.replace(url.toString(QUrl::FullyEncoded), url.toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded));
        // The replacements above need the whole URL to match; this one catches the plain password
        // where the rest of the address is written differently.
        if (!m_password.isEmpty())
            text.replace(QLatin1Char(':') + m_password + QLatin1Char('@'), QStringLiteral("@"));
        m_errorString = tr("Network error: (%1) ").arg(m_error) + text;
        ok = false;
    } else if (received) {
        *received = reply->readAll();
    }
    reply->deleteLater();
    return ok;
}

// True means only that the client ran to a normal end, whatever the server answered; `output` is
// written only then. The actions are joined as whole lines without any check, so callers must vet
// their words beforehand.
bool FtpClient::runScript(const QStringList &actions, QString *output)
{
    QStringList lines;
    lines << QStringLiteral("open ") + m_host + (m_port != 21 ? QStringLiteral(" %1").arg(m_port) : QString());
    // Without auto-login (-n) the client takes the login from one "user" line.
    lines << QStringLiteral("user ") + quoted(m_user) + QLatin1Char(' ') + quoted(m_password);
    if (m_passive)
        lines << QStringLiteral("quote PASV");
    lines << actions;
    lines << QStringLiteral("bye");

    // The script goes to the client's standard input, so the login is never written to disk
    // and never appears on a command line.
    QProcess process;
    // Echoes, server replies and the client's own error lines have to arrive in one text for
    // checkReplies() to pair them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // exchanges() depends on two of these: -v prints the server's replies and -d echoes the
    // commands sent.
    const QStringList arguments = {QStringLiteral("-n"), QStringLiteral("-v"), QStringLiteral("-d"),
        QStringLiteral("-i"), m_passive ? QStringLiteral("-p") : QStringLiteral("-A")};
    QElapsedTimer clock;
    clock.start();
    process.start(m_program, arguments, QIODevice::ReadWrite);
    const bool started = process.waitForStarted(m_processTimeout);
    bool finished = started;
    if (finished) {
        process.write(lines.join(QLatin1Char('\n')).toLatin1() + '\n');
        // Ends the client's input, so that it meets end of file instead of waiting for more.
        process.closeWriteChannel();
        // Starting and running share one time budget: if the start took 300 of 10000 ms, 9700
        // remain. The lower bound of 1 matters because a negative value would make Qt wait without
        // limit.
        finished = process.waitForFinished(qMax(1, m_processTimeout - int(clock.elapsed())));
    }
    if (!finished || process.exitStatus() != QProcess::NormalExit) {
        // The cause as the system gave it: a missing program, a time-out or a crash.
        const QString cause = process.errorString();
        const bool hung = started && !finished;
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(1000);
        }
        if (!started)
            m_errorString = tr("The FTP program %1 could not be started: %2").arg(m_program, cause);
        else if (hung)
            m_errorString = tr("The FTP program %1 did not finish within %2 s and was stopped.")
                                .arg(m_program)
                                .arg(m_processTimeout / 1000.0);
        else
            m_errorString = tr("The FTP program %1 stopped before it finished: %2").arg(m_program, cause);
        return false;
    }
    QByteArray bytes = process.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    *output = QString::fromLatin1(bytes);
    return true;
}

// One index moves forward through the exchanges, so each expected command is looked for after the
// previous match. Commands the client adds by itself, such as TYPE or PORT, are stepped over.
bool FtpClient::checkReplies(const QString &output, const QStringList &expected)
{
    const QList<Exchange> sent = exchanges(output);
    int at = 0;
    // Login: USER answered 230, or 331 and then PASS answered 230.
    while (at < sent.size() && sent.at(at).command != QLatin1String("USER"))
        ++at;
    // Without a USER echo the login never began. The client's own line then gives the reason:
    // "ftp: connect: Connection refused" is reported as "connect: Connection refused".
    if (at == sent.size()) {
        QString reason;
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("ftp: "))) {
                reason = line.mid(5).trimmed();
                break;
            }
        }
        m_errorString
            = tr("Cannot connect to the FTP server %1: %2").arg(m_host, reason.isEmpty() ? tr("no answer") : reason);
        return false;
    }
    const Exchange user = sent.at(at++);
    bool loggedIn = user.code == 230;
    QString loginReply = user.reply;
    if (!loggedIn && user.code == 331 && at < sent.size() && sent.at(at).command == QLatin1String("PASS")) {
        loggedIn = sent.at(at).code == 230;
        loginReply = sent.at(at).reply;
        ++at;
    }
    if (!loggedIn) {
        m_errorString = tr("Login failed: %1").arg(loginReply.isEmpty() ? tr("no answer") : loginReply);
        return false;
    }

    for (const QString &command : expected) {
        while (at < sent.size() && sent.at(at).command != command)
            ++at;
        if (at == sent.size()) {
            m_errorString = tr("The FTP session ended before %1 was done").arg(command);
            return false;
        }
        const Exchange &e = sent.at(at++);
        // Code 0, meaning no reply, fails here along with 4xx and 5xx. The script has already run
        // to its end, so files named after the one that failed may be gone from the server too.
        if (e.code >= 200 && e.code < 300)
            continue;
        const QString reply = e.reply.isEmpty() ? tr("no answer") : e.reply;
        if (command == QLatin1String("CWD"))
            m_errorString = tr("Changing to the folder %1 failed: %2").arg(e.argument, reply);
        else if (command == QLatin1String("DELE"))
            m_errorString = tr("Deleting %1 failed: %2").arg(e.argument, reply);
        else
            m_errorString = tr("Listing the folder failed: %1").arg(reply);
        return false;
    }
    return true;
}

bool FtpClient::listDirectory(const QString &directory, QStringList &names)
{
    m_errorString.clear();
    if (!isScriptWord(m_host) || !isScriptWord(directory) || !isScriptWord(m_user) || !isScriptWord(m_password)) {
        m_errorString = tr("Invalid character in host, folder or file name");
        return false;
    }
    // The client writes the name list into a file of a private folder (0700), so that no
    // status line of its own can pass for a name.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        m_errorString = tr("Open error: (%1) ").arg(0) + folder.errorString();
        return false;
    }
    const QString listPath = folder.filePath(QStringLiteral("names.txt"));
    // The temporary path goes into the script like any other word and has to meet the same rules.
    if (!isScriptWord(listPath)) {
        m_errorString = tr("Open error: (%1) ").arg(0) + listPath;
        return false;
    }
    QString output;
    if (!runScript({QStringLiteral("cd ") + quoted(directory), QStringLiteral("nlist . ") + quoted(listPath)}, &output))
        return false;
    // Cleared only once the client has run: earlier failures leave the caller's list as it was,
    // later ones leave it empty.
    names.clear();
    if (!checkReplies(output, {QStringLiteral("CWD"), QStringLiteral("NLST")}))
        return false;

    QFile file(listPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_errorString = tr("Open error: (%1) ").arg(int(file.error())) + file.errorString();
        return false;
    }
    // Checked before reading, so an oversized listing is never loaded.
    if (file.size() > MaxListingBytes) {
        m_errorString = tr("The folder listing is longer than %1 bytes and was not read.").arg(MaxListingBytes);
        return false;
    }
    names = nameList(file.read(MaxListingBytes));
    if (names.size() > MaxListedNames) {
        names.clear();
        m_errorString = tr("The folder listing holds more than %1 names and was not read.").arg(MaxListedNames);
        return false;
    }
    return true;
}

QStringList FtpClient::nameList(const QByteArray &bytes)
{
    // Up to the first NUL byte.
    const int size = bytes.indexOf('\0');
    // Refers to the bytes without copying them, which holds because `bytes` outlives the call
    // below.
    const QByteArray listed = size < 0 ? bytes : QByteArray::fromRawData(bytes.constData(), size);
    return nameList(TextLines::byteSource(listed, TextLines::LastPart::Dropped, TextLines::CarriageReturns::DropOne));
}

QStringList FtpClient::nameList(const TextLines::ByteSource &lines)
{
    // Line by line, and no further than one name past the bound.
    QStringList names;
    // The count is tested before the next line is taken, so at most 100001 names are gathered;
    // listDirectory() recognises an overlong listing by that extra one. Blank lines add nothing to
    // the count.
    for (QByteArray line; names.size() <= MaxListedNames && lines(&line);) {
        if (!line.isEmpty())
            names.append(QString::fromLatin1(line));
    }
    return names;
}

// All names go into one script under a single login. Each is checked before the client starts, so
// one bad or empty name means that nothing is deleted. An empty list still logs in and changes to
// the folder.
bool FtpClient::removeFiles(const QString &directory, const QStringList &names)
{
    m_errorString.clear();
    bool ok = isScriptWord(m_host) && isScriptWord(directory) && isScriptWord(m_user) && isScriptWord(m_password);
    QStringList actions = {QStringLiteral("cd ") + quoted(directory)};
    QStringList expected = {QStringLiteral("CWD")};
    for (const QString &name : names) {
        ok = ok && !name.isEmpty() && isScriptWord(name);
        actions << QStringLiteral("delete ") + quoted(name);
        // Repeated for every name, so two files expect CWD, DELE, DELE.
        expected << QStringLiteral("DELE");
    }
    if (!ok) {
        m_errorString = tr("Invalid character in host, folder or file name");
        return false;
    }
    QString output;
    if (!runScript(actions, &output))
        return false;
    return checkReplies(output, expected);
}
