#ifndef DATABASECLIENT_H
#define DATABASECLIENT_H

#include "paramdb/paramtypes.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class DataThread;
class PageHost;
struct db_param_desc_t;

// The program's one store of parameter values as display texts. Offline it holds the values of
// the open settings file ("values.txt" of the work directory); in live edit it asks the device
// worker to poll what the pages read, and every poll result replaces the whole cache. Edits go
// through writeValue, which updates the cache and, in live edit, writes to the relay at once.
//
// Four parallel lists indexed by handle: names, current values, saved values and handles. An
// entry is changed while its current text differs from its saved text. Values are held one byte
// per character (the UTF-8 bytes of what the user typed); a text parameter occupies several
// consecutive handles of four characters each, "\00" marking an empty position.
//
// GUI thread only. The worker's connected flag is atomic and the list hand-over is queued into
// the worker's thread.
class DatabaseClient : public QObject
{
    Q_OBJECT

public:
    DatabaseClient(PageHost *host, DataThread *worker, QObject *parent = nullptr);
    ~DatabaseClient() override;

    QList<QString> values(const QList<db_param_handle_t> &handles);
    // The same with one text per handle, in step with the question: an empty text for a handle
    // that is no parameter or has no value. What the page widgets read, so that every row gets
    // the value of its own parameter.
    QList<QString> valuesOf(const QList<db_param_handle_t> &handles);
    void clearValues();
    // Writes "values.txt" into the work directory: a value as it is held (loaded, last written or taken
    // from the relay, or copied from such a one of another setting group) byte for byte, a value typed or
    // imported since in its parameter's own form (ValueTexts::ownForm). So a held value that the
    // parameter cannot hold stays as it is, marked, until someone enters a valid one. False (and
    // reported) when it could not be written, in which case the old file stays. False without a report
    // when no settings file is open. The pages are not told: the values are saved only once the package
    // is (savedToPackage).
    bool saveValuesFile();
    // The package file now holds the current values: the pages' changed marks are measured from them
    // (isChanged), and offline the pages are told to take their values as saved.
    void savedToPackage();
    // Reads "values.txt" of the work directory; true when the whole file was read. A failed read
    // leaves the cache empty and says why in valuesError().
    bool loadValuesFile();
    // Why the last loadValuesFile() failed, in a sentence that names the line; empty after a success.
    QString valuesError() const { return m_valuesError; }
    // The most lines a values.txt may have: a parameter set holds at most 80,000 parameters, and
    // a file of many more is no relay's.
    static constexpr int MaxValueLines = 1000000;
    void acceptChanges();

    // One value as a "values.txt" writes it: every byte above 126 or below 33 (the space and the
    // control characters) as a backslash and two hexadecimal digits, a backslash as "\5C" unless it
    // starts the cache's own "\00" (an empty text position) or "\20" (a space). The positions behind
    // the first empty one are written empty.
    static QString escapeValueText(const QString &text);
    // The reverse: each backslash with two hexadecimal digits becomes that byte, left to right in one
    // pass that never reads its own output; "\00" and everything after it stay as they are, and a
    // backslash without two hexadecimal digits after it stays a backslash.
    static QString unescapeValueText(const QString &text);
    // A typed text in the cache's form: its UTF-8 bytes, one character each, cut at a zero byte.
    static QString byteText(const QString &text);
    // A cached text of a text parameter as the user reads it: cut at the first "\00", "\20" as a
    // space, the bytes decoded as UTF-8 up to a zero byte.
    static QString decodedText(QString text);

    int count() const { return m_current.size(); }
    const QStringList &names() const { return m_names; }
    const QList<QString> &currentValues() const { return m_current; }
    const QList<QString> &savedValues() const { return m_saved; }
    const QList<qint32> &handles() const { return m_handles; }
    // Replaces the current text at a cache position as a settings import does: no test, nothing sent
    // to the relay; the entry counts as changed until it is saved. A position outside the cache is
    // ignored.
    void setCurrentValue(int position, const QString &text);
    // For the first word of a text parameter: the names of its further words that the parameter set
    // does not hold. Such a text is not written (writeValue stores and sends nothing of it): a word
    // without a handle has no place in the cache or on the relay. Empty for every other parameter.
    QStringList missingTextWords(db_param_handle_t idx) const;
    // True while the parameter's current value differs from the one the package file holds, as
    // loaded, last saved or taken from the relay (a text parameter by all its words, numbers in their
    // parameter's own form): a value typed, imported or copied from another setting group and not
    // saved yet. A difference only of form ("0.0000" and "0") is none.
    bool isChanged(db_param_handle_t idx) const;

    // The cache positions that hold a parameter of the relay (every entry but the first, the
    // package's own); entering live edit reads them all from the relay.
    QList<db_param_handle_t> packageHandles() const;
    // Takes what the relay holds for these handles as current and saved values (so nothing counts
    // as changed) and hands the list to the device worker, whose poll results replace the cache
    // from then on. Handles outside the cache and handle 0 are ignored.
    void takeRelayValues(const QList<db_param_handle_t> &handles, const QList<QString> &texts);

    // True while a live-edit write of the parameter waits for the relay's answer: from the moment
    // it is handed to the device link until the relay answers it, it times out, it is withdrawn or
    // the link goes. A text parameter counts by its first handle.
    bool isSending(db_param_handle_t idx) const { return m_sending.contains(idx); }
    // While the relay does not answer in live edit: when it last did, so that the values held are
    // from then. Invalid while the values are fresh, and outside live edit (the values are then
    // the settings file's).
    QDateTime staleSince() const;
    // The live-edit switch changed: the fields look again whether their values are live.
    void liveEditSwitched() { emit linkMarksChanged(); }

    // Delay of the editors' name refresh after a user text was edited (1000 ms); tests shorten it.
    void setNameRefreshDelay(int ms) { m_nameRefreshDelayMs = ms; }

public slots:
    void writeValue(db_param_handle_t idx, const QString &value);
    void updateValuesSlot(const QList<QString> &values);
    QStringList getChanges();
    QStringList getUnformattedChanges();
    void copySG(int from, int to);

signals:
    // The sending marks of these handles changed (isSending).
    void sendingChanged(const QList<db_param_handle_t> &handles);
    // staleSince changed, or whether it applies.
    void linkMarksChanged();
    void pollValues(const QList<db_param_handle_t> &idx);
    void writeValuesRequested(const QList<db_param_handle_t> &idx, const QList<QString> &values, bool reconf);

private:
    bool liveWrites() const;
    // The handles without 0, which names no parameter and is never asked of the relay.
    static QList<db_param_handle_t> relayHandles(const QList<db_param_handle_t> &handles);
    // The descriptor of a handle, or null when the database holds no parameter with that handle.
    const db_param_desc_t *descriptorOf(db_param_handle_t handle) const;
    // The current and saved texts of the parameter at `position` (below `n`) as the list of changes
    // shows them; true when they differ. `lastPosition` gets the last cache position it covers.
    bool compareEntry(const db_param_desc_t &desc, int position, int n, QString *current, QString *saved,
        int *lastPosition) const;
    // The same against `reference` instead of the saved values; with `ownForms` numbers are compared
    // in their parameter's own form.
    bool compareWith(const QList<QString> &reference, bool ownForms, const db_param_desc_t &desc, int position, int n,
        QString *current, QString *saved, int *lastPosition) const;
    // Joins `words` cached words from `start`; with `stopAtEmpty` an empty word ends the text.
    QString joinedWords(int start, int words, bool stopAtEmpty, const QList<QString> &list) const;
    void handToWorker();
    void clearLists();
    // The device link's answers that end the fields' marks.
    void endSending(const QList<db_param_handle_t> &handles);
    void endAllSending();
    void setLinkStalled(bool stalled, const QDateTime &since);

    PageHost *m_host;
    DataThread *m_worker;
    QStringList m_names;
    QList<QString> m_current;
    QString m_valuesError;
    QList<QString> m_saved;
    // The values as the package file holds them: the pages' changed marks follow them.
    QList<QString> m_stored;
    // The values as held, in the cache's form: as values.txt of the work directory was loaded or last
    // written, or as the relay gave them. A current value equal to its held one was edited by nobody
    // and is saved as it stands.
    QList<QString> m_held;
    QList<qint32> m_handles;
    int m_nameRefreshDelayMs = 1000;
    // The live-edit writes waiting for the relay's answer: how many of each handle.
    QHash<db_param_handle_t, int> m_sending;
    // When the relay last answered, while it does not; invalid while it does.
    QDateTime m_stalledSince;
};

#endif // DATABASECLIENT_H
