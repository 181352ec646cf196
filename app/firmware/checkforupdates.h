#ifndef CHECKFORUPDATES_H
#define CHECKFORUPDATES_H

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslError>
#include <QString>

class QNetworkReply;

// Asks the maker's web site whether a newer installer of the program has been published and offers to
// open it in the web browser. The answer is outside input: only an element whose installer address is an
// https address on the configured host is ever offered, and nothing of the answer is run or stored.
class CheckForUpdates : public QObject
{
    Q_OBJECT

public:
    // Settings key (group "SettingsDialog") of the site: "host" or "host:port".
    static constexpr const char *HostKey = "SettingsDialog/update_host";
    static constexpr const char *DefaultHost = "www.tovenz.com";

    // One published installer as the answer describes it.
    struct Offer
    {
        QString version; // MAJOR.MINOR.PATCH
        QString build;
        QString sourceUrl;
    };

    // `buildVersion` empty: the build version compiled into the program (programVersion()); `host` empty: the
    // setting.
    explicit CheckForUpdates(QObject *parent = nullptr, const QString &buildVersion = QString(),
        const QString &host = QString());

    QString buildVersion() const { return m_buildVersion; }
    QString host() const { return m_host; }
    // The address of the one request.
    QUrl requestUrl() const;

    // The offers of an answer body, in order; an element without the members the check reads, or whose
    // installer lies anywhere but an https address on `host` ("host" or "host:port"), is no offer.
    static QList<Offer> readOffers(const QByteArray &body, const QString &host);
    // "2.6.1-601" of "v2.6.1-601-gabc1234".
    static QString localVersion(const QString &buildVersion);
    // This program's version as "git describe" tells it ("v2.6.1-601-gabc1234", or a "Work" build). A build
    // from a checkout without a version tag (the description is a bare commit) takes the project's own
    // version number and tells the commit after it: "1.0.0-0-gabc1234". The About box shows this too.
    static QString programVersion();
    static QString programVersion(const QString &buildTag, const QString &projectVersion);
    // True when the published installer is newer than the local version (a "Work" build: always).
    static bool isNewer(const QString &local, const Offer &offer);

public Q_SLOTS:
    void requestFinished(QNetworkReply *reply);
    void checkForUpdates();
    void sslErrors(QNetworkReply *reply, QList<QSslError> errors);

Q_SIGNALS:
    // The end of a check's evaluation, whatever it showed.
    void checkEnded();

private:
    QNetworkAccessManager m_manager;
    QString m_buildVersion;
    QString m_host;
};

#endif // CHECKFORUPDATES_H
