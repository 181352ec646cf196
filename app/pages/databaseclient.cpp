#include "databaseclient.h"

#include "base/wallclock.h"
#include "pagehost.h"
#include "pageslog.h"
#include "valuetexts.h"

#include "devicelink/datathread.h"
#include "paramdb/paramdatabase.h"
#include "base/appglobals.h"
#include "base/checkedsave.h"
#include "base/memberlimits.h"

#include <QDebug>
#include <QFile>
#include <QTextCodec>
#include <QTimer>

#include <cstring>

namespace {

const QLatin1String EmptyPosition("\\00");
const QLatin1String EscapedSpace("\\20");

// The value of the hexadecimal digit at `i`, -1 when there is none.
int hexDigit(const QString &text, int i)
{
    if (i < 0 || i >= text.size())
        return -1;
    const ushort u = text.at(i).unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Lines of files written by the program are ASCII (every other byte escaped); a line from
// elsewhere is read as UTF-8 when it is valid UTF-8, else byte for byte.
QString decodeLine(const QByteArray &line)
{
    bool ascii = true;
    for (char c : line) {
        if (uchar(c) > 127) {
            ascii = false;
            break;
        }
    }
    // With the length given: a zero byte inside the line must not end it.
    if (ascii)
        return QString::fromLatin1(line.constData(), line.size());
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(line.constData(), line.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    return QString::fromLatin1(line.constData(), line.size());
}

bool startsNameRefresh(const QString &name)
{
    static const char *const userTexts[]
        = {"LED_U", "LEDX_U", "DIGI_DI", "RELE_T", "LOGIC_OUT", "LOGIC_IN", "HSHC_HSO", "HSHC_HSI", "GOOSE_IN"};
    if (name.contains(QLatin1String("TXT"))) {
        for (const char *part : userTexts) {
            if (name.contains(QLatin1String(part)))
                return true;
        }
    }
    return name.contains(QLatin1String("SWITCHNAME")) || name.contains(QLatin1String("ALARM_TXT"))
        || name.contains(QLatin1String("BTN_UBTNTXT"));
}

} // namespace

DatabaseClient::DatabaseClient(PageHost *host, DataThread *worker, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_worker(worker)
{
    if (!m_worker)
        return;
    connect(m_worker, &DataThread::writeEnded, this, &DatabaseClient::endSending);
    connect(m_worker, &DataThread::linkStalled, this, &DatabaseClient::setLinkStalled);
    // Going offline or online again, nothing is on its way and nothing held is live.
    connect(m_worker, &DataThread::onlineChanged, this, [this] {
        endAllSending();
        setLinkStalled(false, QDateTime());
    });
}

DatabaseClient::~DatabaseClient() = default;

bool DatabaseClient::liveWrites() const
{
    return m_worker && m_worker->isConnected() && m_host->isLiveEdit();
}

void DatabaseClient::endSending(const QList<db_param_handle_t> &handles)
{
    QList<db_param_handle_t> ended;
    for (db_param_handle_t handle : handles) {
        auto it = m_sending.find(handle);
        if (it == m_sending.end())
            continue;
        if (--it.value() <= 0) {
            m_sending.erase(it);
            ended << handle;
        }
    }
    if (!ended.isEmpty())
        emit sendingChanged(ended);
}

void DatabaseClient::endAllSending()
{
    if (m_sending.isEmpty())
        return;
    const QList<db_param_handle_t> ended = m_sending.keys();
    m_sending.clear();
    emit sendingChanged(ended);
}

void DatabaseClient::setLinkStalled(bool stalled, const QDateTime &since)
{
    const QDateTime now = stalled ? (since.isValid() ? since : WallClock::now()) : QDateTime();
    if (now == m_stalledSince)
        return;
    m_stalledSince = now;
    emit linkMarksChanged();
}

QDateTime DatabaseClient::staleSince() const
{
    return liveWrites() ? m_stalledSince : QDateTime();
}

const db_param_desc_t *DatabaseClient::descriptorOf(db_param_handle_t handle) const
{
    const db_param_desc_t *desc = nullptr;
    // The database answers handle 0 with its first record whatever handle that has; only a
    // parameter that really has the handle counts.
    if (m_host->paramDatabase().descriptor(handle, desc) != 0 || !desc || desc->handle != handle)
        return nullptr;
    return desc;
}

QString DatabaseClient::byteText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes);
}

QString DatabaseClient::decodedText(QString text)
{
    const int empty = text.indexOf(EmptyPosition);
    if (empty >= 0)
        text.truncate(empty);
    text.replace(EscapedSpace, QLatin1String(" "));
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : qAsConst(text))
        bytes.append(c.unicode() > 0xFF ? '?' : char(c.unicode()));
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

QString DatabaseClient::escapeValueText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    bool ended = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort u = c.unicode();
        const bool escape = c == QLatin1Char('\\') && hexDigit(text, i + 1) >= 0 && hexDigit(text, i + 2) >= 0;
        if (ended) {
            // Behind the first empty position a text has ended; what follows is written as empty
            // positions too, one for each position it held. The reader leaves everything behind a
            // "\00" as it stands, so anything else would come back altered.
            out += EmptyPosition;
            if (escape)
                i += 2;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            const QStringRef next = text.midRef(i + 1, 2);
            if (next == QLatin1String("00") || next == QLatin1String("20")) {
                out += text.midRef(i, 3);
                ended = next == QLatin1String("00");
                i += 2;
            } else {
                out += QLatin1String("\\5C");
            }
        } else if (u <= 0xFF && (u > 126 || u <= 32)) {
            // Control characters too: a line break in a value would split its line.
            out += QStringLiteral("\\%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
            ended = u == 0;
        } else {
            out += c;
        }
    }
    return out;
}

QString DatabaseClient::unescapeValueText(const QString &text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // "\00", the mark of an empty text position, and everything after it stay as they are.
        if (text.midRef(i + 1, 2) == QLatin1String("00")) {
            out += text.midRef(i);
            break;
        }
        const int high = hexDigit(text, i + 1);
        const int low = hexDigit(text, i + 2);
        if (high < 0 || low < 0) {
            out += c;
            continue;
        }
        out += QChar(ushort(high * 16 + low));
        i += 2;
    }
    return out;
}

QString DatabaseClient::joinedWords(int start, int words, bool stopAtEmpty, const QList<QString> &list) const
{
    QString text;
    for (int k = 0; k < words; ++k) {
        const int position = start + k;
        if (position < 0 || position >= list.size())
            break;
        const QString &word = list.at(position);
        if (stopAtEmpty && word.isEmpty())
            break;
        text += word;
    }
    return text;
}

QList<db_param_handle_t> DatabaseClient::relayHandles(const QList<db_param_handle_t> &handles)
{
    QList<db_param_handle_t> real;
    real.reserve(handles.size());
    for (db_param_handle_t handle : handles) {
        if (handle != 0)
            real << handle;
    }
    return real;
}

QList<QString> DatabaseClient::values(const QList<db_param_handle_t> &handles)
{
    // Handle 0 is no parameter: a name the relay lacks must not bring the relay's answer for it
    // into cache entry 0.
    if (liveWrites()) {
        const QList<db_param_handle_t> polled = relayHandles(handles);
        if (!polled.isEmpty())
            emit pollValues(polled);
    }
    QList<QString> result;
    if (m_current.isEmpty())
        return result;
    result.reserve(handles.size());
    for (db_param_handle_t handle : handles) {
        if (handle == 0) {
            // No parameter: an empty text keeps the answer in step with the question.
            result.append(QString());
            continue;
        }
        const db_param_desc_t *desc = descriptorOf(handle);
        if (!desc)
            continue;
        if (desc->type() == PARAM_STRING) {
            result.append(decodedText(joinedWords(int(handle), desc->step.i, true, m_current)));
            continue;
        }
        if (handle >= db_param_handle_t(m_current.size()))
            result.append(QString());
        else if (m_current.at(int(handle)) == QLatin1String("nan"))
            result.append(QStringLiteral("0"));
        else
            result.append(m_current.at(int(handle)));
    }
    return result;
}

QList<QString> DatabaseClient::valuesOf(const QList<db_param_handle_t> &handles)
{
    QList<db_param_handle_t> known;
    known.reserve(handles.size());
    for (db_param_handle_t handle : handles) {
        if (handle != 0 && descriptorOf(handle))
            known << handle;
    }
    const QList<QString> answer = values(known);
    QList<QString> result;
    result.reserve(handles.size());
    int next = 0;
    for (db_param_handle_t handle : handles) {
        if (handle != 0 && descriptorOf(handle))
            result << answer.value(next++);
        else
            result << QString();
    }
    return result;
}

void DatabaseClient::writeValue(db_param_handle_t idx, const QString &value)
{
    const QString converted = byteText(value);
    const db_param_desc_t *desc = descriptorOf(idx);
    if (!desc) {
        qCDebug(lcPages) << "!Invalid idx";
        return;
    }
    const QString name = desc->nameString();
    QList<db_param_handle_t> handles;
    QList<QString> texts;
    if (desc->type() == PARAM_STRING && desc->minimum.i == 1) {
        const QStringList missing = missingTextWords(idx);
        if (!missing.isEmpty()) {
            qCDebug(lcPages) << "!Text words without a parameter:" << missing;
            return;
        }
        const int words = desc->step.i;
        handles << desc->handle;
        for (int k = 2; k <= words; ++k)
            handles << m_host->paramDatabase().handleByName(DataThread::multiPartName(name, k, words));
        const int capacity = desc->maximum.i;
        if (capacity > 0) {
            // The capacity counts bytes: a text that does not fit ends before the character that would
            // be cut (a continuation byte of UTF-8 is 10xxxxxx).
            int length = converted.size();
            if (length > capacity) {
                length = capacity;
                while (length > 0 && (converted.at(length).unicode() & 0xC0) == 0x80)
                    --length;
            }
            QString group;
            int cells = 0;
            for (int k = 1; k <= capacity; ++k) {
                if (k <= length)
                    group += converted.at(k - 1);
                else
                    group += EmptyPosition;
                if (++cells == 4) {
                    texts << group.replace(QLatin1Char(' '), EscapedSpace);
                    group.clear();
                    cells = 0;
                }
            }
            // The text is always closed by at least one empty position; the spaces of this last,
            // partial group stay as they are.
            do {
                group += EmptyPosition;
            } while (++cells < 4);
            texts << group;
        }
    } else {
        handles << desc->handle;
        texts << converted;
    }

    const int n = qMin(handles.size(), texts.size());
    for (int i = 0; i < n; ++i) {
        const db_param_handle_t h = handles.at(i);
        if (h < db_param_handle_t(m_current.size()))
            m_current[int(h)] = texts.at(i);
    }
    if (liveWrites()) {
        const bool reconf = name.contains(QLatin1String("NCOM")) && name != QLatin1String("NCOM1_RECONF");
        // Nothing goes to handle 0, which is no parameter of the relay.
        QList<db_param_handle_t> sent;
        QList<QString> sentTexts;
        for (int i = 0; i < n; ++i) {
            if (handles.at(i) != 0) {
                sent << handles.at(i);
                sentTexts << texts.at(i);
            }
        }
        if (!sent.isEmpty()) {
            // Marked as being sent from now until the device link says the write is over.
            for (db_param_handle_t h : qAsConst(sent))
                ++m_sending[h];
            emit sendingChanged(sent);
            emit writeValuesRequested(sent, sentTexts, reconf);
            emit pollValues(sent);
        }
    }
    if (startsNameRefresh(name)) {
        PageHost *host = m_host;
        QTimer::singleShot(m_nameRefreshDelayMs, this, [host] { host->updateTrans(); });
    }
}

QStringList DatabaseClient::missingTextWords(db_param_handle_t idx) const
{
    const db_param_desc_t *desc = descriptorOf(idx);
    if (!desc || desc->type() != PARAM_STRING || desc->minimum.i != 1)
        return {};
    const QString name = desc->nameString();
    const int words = desc->step.i;
    QStringList missing;
    for (int k = 2; k <= words; ++k) {
        const QString word = DataThread::multiPartName(name, k, words);
        if (m_host->paramDatabase().handleByName(word) == 0)
            missing << word;
    }
    return missing;
}

QList<db_param_handle_t> DatabaseClient::packageHandles() const
{
    QList<db_param_handle_t> handles;
    handles.reserve(m_handles.size());
    for (int i = 1; i < m_handles.size(); ++i) {
        if (m_handles.at(i) == i)
            handles << db_param_handle_t(i);
    }
    return handles;
}

void DatabaseClient::takeRelayValues(const QList<db_param_handle_t> &handles, const QList<QString> &texts)
{
    // The saved lists follow the current one where a failed load left them of other lengths.
    if (m_saved.size() != m_current.size())
        m_saved = m_current;
    if (m_stored.size() != m_current.size())
        m_stored = m_current;
    if (m_held.size() != m_current.size())
        m_held = m_current;
    const int n = qMin(handles.size(), texts.size());
    for (int i = 0; i < n; ++i) {
        const db_param_handle_t h = handles.at(i);
        if (h == 0 || h >= db_param_handle_t(m_current.size()))
            continue;
        m_current[int(h)] = texts.at(i);
        m_saved[int(h)] = texts.at(i);
        if (int(h) < m_stored.size())
            m_stored[int(h)] = texts.at(i);
        if (int(h) < m_held.size())
            m_held[int(h)] = texts.at(i);
    }
    handToWorker();
}

void DatabaseClient::setCurrentValue(int position, const QString &text)
{
    if (position >= 0 && position < m_current.size())
        m_current[position] = text;
}

void DatabaseClient::updateValuesSlot(const QList<QString> &values)
{
    m_current = values;
    m_saved = values;
    m_stored = values;
    m_held = values;
    // Fresh values from the relay: whatever was said of the link, they are no longer old.
    setLinkStalled(false, QDateTime());
}

QStringList DatabaseClient::getChanges()
{
    QStringList lines;
    // Only positions that exist in both lists can be compared (a failed load may leave them
    // of different lengths).
    const int n = qMin(m_current.size(), m_saved.size());
    for (int i = 0; i < qMin(n, m_names.size()); ++i) {
        const db_param_desc_t *desc = nullptr;
        if (m_host->paramDatabase().descriptorByName(m_names.at(i).toLatin1().constData(), desc) != 0 || !desc)
            continue;
        if (desc->access() != ACCESS_RW && desc->access() != ACCESS_W)
            continue;
        const QString name = m_names.at(i);
        QString current;
        QString saved;
        if (!compareEntry(*desc, i, n, &current, &saved, &i))
            continue;
        lines << name + QLatin1Char('|') + decodedText(saved) + QLatin1Char('|') + decodedText(current);
    }
    return lines;
}

bool DatabaseClient::compareEntry(const db_param_desc_t &desc, int position, int n, QString *current, QString *saved,
    int *lastPosition) const
{
    return compareWith(m_saved, false, desc, position, n, current, saved, lastPosition);
}

bool DatabaseClient::compareWith(const QList<QString> &reference, bool ownForms, const db_param_desc_t &desc,
    int position, int n, QString *current, QString *saved, int *lastPosition) const
{
    *lastPosition = position;
    if (desc.type() == PARAM_STRING) {
        const int words = qMax(desc.step.i, 1);
        // Only the first n positions exist in both lists: the words are counted up to there.
        const int shared = qBound(0, n - int(desc.handle), words);
        const auto cut = [](QString t) {
            const int empty = t.indexOf(EmptyPosition);
            if (empty >= 0)
                t.truncate(empty);
            return t.replace(EscapedSpace, QLatin1String(" "));
        };
        *current = cut(joinedWords(int(desc.handle), shared, false, m_current));
        *saved = cut(joinedWords(int(desc.handle), shared, false, reference));
        *lastPosition = qMax(position, int(desc.handle) + words - 1);
    } else if (ownForms) {
        *current = ValueTexts::ownForm(desc, m_current.at(position));
        *saved = ValueTexts::ownForm(desc, reference.at(position));
    } else {
        *current = m_current.at(position);
        *saved = reference.at(position);
    }
    if (*current == *saved)
        return false;
    if (desc.type() == PARAM_FLOAT) {
        bool currentOk = false;
        bool savedOk = false;
        const float a = current->toFloat(&currentOk);
        const float b = saved->toFloat(&savedOk);
        if (currentOk && savedOk && a == b)
            return false;
    }
    return true;
}

bool DatabaseClient::isChanged(db_param_handle_t idx) const
{
    const int n = qMin(m_current.size(), m_stored.size());
    const db_param_desc_t *desc = descriptorOf(idx);
    if (!desc || int(idx) >= n)
        return false;
    QString current;
    QString saved;
    int last = 0;
    return compareWith(m_stored, true, *desc, int(idx), n, &current, &saved, &last);
}

QStringList DatabaseClient::getUnformattedChanges()
{
    QStringList lines;
    const int n = qMin(qMin(m_current.size(), m_saved.size()), m_names.size());
    for (int i = 0; i < n; ++i) {
        if (m_current.at(i) != m_saved.at(i))
            lines << m_names.at(i) + QLatin1Char(' ') + escapeValueText(m_current.at(i));
    }
    return lines;
}

void DatabaseClient::copySG(int from, int to)
{
    if (m_host->isLiveEdit()) {
        m_host->showErrorMessage(
            tr("Cannot copy setting group settings in live edit. Please deactivate live edit."), MessageKind::Warning);
        return;
    }
    if (from == to) {
        m_host->showErrorMessage(
            tr("Nothing copied: setting group %1 is both the source and the target.").arg(from), MessageKind::Warning);
        return;
    }
    ParamDatabase &db = m_host->paramDatabase();
    QList<db_param_handle_t> sources;
    QList<db_param_handle_t> targets;
    for (const QString &name : qAsConst(m_names)) {
        const db_param_desc_t *desc = nullptr;
        if (db.descriptorByName(name.toLatin1().constData(), desc) != 0 || !desc || !desc->settingGroup())
            continue;
        QStringList parts = name.split(QLatin1Char('_'));
        bool ok = false;
        if (parts.last().toInt(&ok) != from || !ok)
            continue;
        parts.removeLast();
        QString target;
        for (const QString &part : qAsConst(parts))
            target += part + QLatin1Char('_');
        target += QString::number(to);
        sources << desc->handle;
        targets << db.handleByName(target);
    }
    const QList<QString> texts = values(sources);
    int copied = 0;
    for (int i = 0; i < qMin(texts.size(), targets.size()); ++i) {
        // A target that is no parameter is skipped; handle 0 would otherwise reach a real one.
        if (targets.at(i) != 0) {
            // A copy of a value as held is no value typed: it goes into values.txt as the source holds
            // it, and one its parameter cannot hold stays so, to be seen and mended. A typed one is copied
            // as typed.
            const int source = int(sources.at(i));
            const bool asHeld = source < m_held.size() && source < m_current.size()
                && m_current.at(source) == m_held.at(source);
            writeValue(targets.at(i), texts.at(i));
            const int target = int(targets.at(i));
            if (asHeld && target < m_held.size() && target < m_current.size())
                m_held[target] = m_current.at(target);
            ++copied;
        }
    }
    if (copied == 0) {
        m_host->showErrorMessage(
            tr("Nothing copied: the settings file has no settings of setting group %1 for setting group %2.")
                .arg(from)
                .arg(to),
            MessageKind::Warning);
        return;
    }
    m_host->setStatusText(tr("SG copy complete."));
}

void DatabaseClient::clearLists()
{
    m_names.clear();
    m_current.clear();
    m_saved.clear();
    m_stored.clear();
    m_held.clear();
    m_handles.clear();
}

void DatabaseClient::handToWorker()
{
    if (m_worker)
        m_worker->setPollNames(m_current);
}

void DatabaseClient::clearValues()
{
    clearLists();
    handToWorker();
}

void DatabaseClient::acceptChanges()
{
    m_saved = m_current;
    m_stored = m_current;
}

void DatabaseClient::savedToPackage()
{
    m_stored = m_current;
    if (!m_host->isOnline())
        m_host->emitSaved();
}

bool DatabaseClient::saveValuesFile()
{
    if (!m_host->isFileOpen())
        return false;
    QByteArray content;
    content.reserve(m_names.size() * 24);
    QList<QString> written;
    written.reserve(m_names.size());
    for (int i = 0; i < m_names.size(); ++i) {
        const QString &text = m_current.value(i);
        QString value = text;
        // A value nobody edited goes as held: a form made of it would be a value nobody typed. An edited
        // one goes as its parameter's format writes it ("25." typed as "25"), the form the relay reads.
        if (i >= m_held.size() || text != m_held.at(i)) {
            const db_param_desc_t *desc = descriptorOf(db_param_handle_t(m_handles.value(i)));
            if (desc && m_handles.value(i) == i)
                value = ValueTexts::ownForm(*desc, text);
        }
        content += m_names.at(i).toUtf8();
        content += ' ';
        content += escapeValueText(value).toUtf8();
        content += '\n';
        written << value;
    }
    // Flushed and checked before it replaces the old file: a full disk is a failure, never an
    // empty values.txt.
    QString error;
    if (!CheckedSave::write(workDirectory() + QLatin1String("/values.txt"), content, &error, QIODevice::Text)) {
        m_host->showErrorMessage(tr("Could not save values.txt: %1").arg(error), MessageKind::Critical);
        return false;
    }
    // What the file now holds is what the next save keeps as it stands.
    m_held = written;
    return true;
}

bool DatabaseClient::loadValuesFile()
{
    clearLists();
    m_valuesError.clear();
    QFile file(workDirectory() + QLatin1String("/values.txt"));
    // Read as bytes: the line ends are dropped below. Qt's text mode drops a CR inside a line only at
    // times, so that a value saved with one would not load back as it was.
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcPages) << "error reading values.txt";
        m_valuesError = file.exists() ? tr("values.txt cannot be read: %1").arg(file.errorString())
                                      : tr("The settings file holds no values.txt.");
        handToWorker();
        return false;
    }
    // The file comes from a package: above the members' limit it is refused unread, as one line of
    // it could take all memory.
    if (file.size() > MemberLimits::memberLimit()) {
        m_valuesError = MemberLimits::tooLarge(QStringLiteral("values.txt"), file.size(), MemberLimits::memberLimit());
        qCWarning(lcPages).noquote() << m_valuesError;
        handToWorker();
        return false;
    }
    const ParamDatabase &db = m_host->paramDatabase();
    // Read whole (its size is checked above) and cut at the line ends in place: a read per line
    // would take a buffer of the device's chunk size for each of tens of thousands of lines.
    const QByteArray content = file.readAll();
    const char *const data = content.constData();
    const int size = content.size();
    int from = 0;
    int lineNumber = 0;
    while (from < size) {
        const void *const lineEnd = std::memchr(data + from, '\n', size_t(size - from));
        const int next = lineEnd ? int(static_cast<const char *>(lineEnd) - data) + 1 : size;
        int end = next;
        while (end > from && (data[end - 1] == '\n' || data[end - 1] == '\r'))
            --end;
        const int start = from;
        from = next;
        if (++lineNumber > MaxValueLines) {
            m_valuesError = tr("values.txt has more than %1 lines; a relay's values file has one line a parameter.")
                                .arg(MaxValueLines);
            clearLists();
            handToWorker();
            return false;
        }
        if (end == start)
            continue;
        const QByteArray raw = QByteArray::fromRawData(data + start, end - start);
        const QString line = decodeLine(raw);
        const int space = line.indexOf(QLatin1Char(' '));
        const QString name = space < 0 ? line : line.left(space);
        int valueStart = space < 0 ? line.size() : space;
        while (valueStart < line.size() && line.at(valueStart) == QLatin1Char(' '))
            ++valueStart;
        const db_param_handle_t handle = db.handleByName(name);
        const int accepted = m_names.size();
        if (handle == 0 && accepted >= 1)
            continue;
        if (handle != db_param_handle_t(accepted)) {
            qCDebug(lcPages) << "Expected idx:" << accepted << "Idx:" << handle << "Param:" << name;
            m_valuesError = accepted == 0
                ? tr("Line %1 of values.txt names the parameter %2 where the file's CRC line is expected.")
                      .arg(lineNumber)
                      .arg(name.left(80))
                : tr("Line %1 of values.txt names the parameter %2 (handle %3) where the one of handle %4 is expected: the "
                     "lines are out of order or one is missing.")
                      .arg(lineNumber)
                      .arg(name.left(80))
                      .arg(handle)
                      .arg(accepted);
            // Nothing of a broken file is kept: a half-filled cache would be saved back as the
            // package's values.
            clearLists();
            handToWorker();
            return false;
        }
        m_names.append(name);
        m_current.append(unescapeValueText(line.mid(valueStart)));
        m_handles.append(qint32(handle));
    }
    handToWorker();
    m_saved = m_current;
    m_stored = m_current;
    m_held = m_current;
    return true;
}
