/*
 * Sends one https query to the configured site, reads the JSON answer into offers and asks the
 * user whether to open a newer installer in the browser. checkForUpdates starts the request; the
 * manager's finished signal brings the reply to requestFinished, which passes the body through
 * readOffers, shortens the local build tag with localVersion and compares the two with isNewer.
 * The host serves twice, to build the request and to judge the addresses in the answer, and goes
 * through splitHost both times. A failed or unreadable answer shows no message box and ends in
 * checkEnded alone.
 */
#include "checkforupdates.h"

#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

#ifndef KX_BUILD_TAG
// With both fallbacks in place programVersion finds neither a version nor a commit in "unknown"
// and returns "0.0.0-0", which loses against a published version or build above zero.
#define KX_BUILD_TAG "unknown"
#endif
#ifndef KX_PROJECT_VERSION
#define KX_PROJECT_VERSION "0.0.0"
#endif

namespace {
// The numbers of "MAJOR.MINOR.PATCH[-…]" and a build; a part that is no number counts as 0.
struct Version
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    int build = 0;
};

int number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

Version versionOf(const QString &dotted, const QString &build)
{
    const QStringList parts = dotted.split(QLatin1Char('.'));
    Version v;
    v.major = number(parts.value(0));
    v.minor = number(parts.value(1));
    // The patch part may carry a suffix: "2.6.1-601" splits at the dots into "2", "6" and "1-601",
    // and the section before the hyphen leaves 1.
    v.patch = number(parts.value(2).section(QLatin1Char('-'), 0, 0));
    v.build = number(build);
    return v;
}

// "host" or "host:port" as the site's host and port (443 when none is named).
bool splitHost(const QString &text, QString *host, int *port)
{
    // The scheme is put in front so that QUrl itself separates host and port; "host:8443" alone
    // would not be read as an address with a port.
    const QUrl url(QStringLiteral("https://") + text);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    *host = url.host();
    *port = url.port(443);
    return true;
}
} // namespace

CheckForUpdates::CheckForUpdates(QObject *parent, const QString &buildVersion, const QString &host)
    : QObject(parent)
    , m_manager(this)
    , m_buildVersion(buildVersion.isEmpty() ? programVersion()
                                            : programVersion(buildVersion, QStringLiteral(KX_PROJECT_VERSION)))
    , m_host(host.isEmpty() ? QSettings().value(QLatin1String(HostKey), QLatin1String(DefaultHost)).toString() : host)
{
    connect(&m_manager, &QNetworkAccessManager::finished, this, &CheckForUpdates::requestFinished);
    connect(&m_manager, &QNetworkAccessManager::sslErrors, this, &CheckForUpdates::sslErrors);
}

QUrl CheckForUpdates::requestUrl() const
{
    QString host;
    int port = 443;
    if (!splitHost(m_host, &host, &port))
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    if (port != 443)
        url.setPort(port);
    url.setPath(QStringLiteral("/wp-json/wp/v2/media"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("mime_type"), QStringLiteral("application/zip"));
    query.addQueryItem(QStringLiteral("search"), QStringLiteral("kalvento_offline"));
    query.addQueryItem(QStringLiteral("per_page"), QStringLiteral("1"));
    url.setQuery(query);
    return url;
}

void CheckForUpdates::checkForUpdates()
{
    const QUrl url = requestUrl();
    if (url.isValid())
        m_manager.get(QNetworkRequest(url));
}

void CheckForUpdates::sslErrors(QNetworkReply *reply, QList<QSslError> errors)
{
    // A certificate error stays an error: the request fails and nothing is shown.
    Q_UNUSED(reply)
    Q_UNUSED(errors)
}

QList<CheckForUpdates::Offer> CheckForUpdates::readOffers(const QByteArray &body, const QString &host)
{
    QList<Offer> offers;
    QString siteHost;
    int sitePort = 443;
    if (!splitHost(host, &siteHost, &sitePort))
        return offers;
    // A body that is not JSON, or whose top level is no array, gives an empty array here, so the
    // empty body of a failed request simply yields no offers.
    const QJsonArray array = QJsonDocument::fromJson(body).array();
    for (const QJsonValue &element : array) {
        const QJsonObject record = element.toObject();
        const QJsonValue rendered = record.value(QLatin1String("title")).toObject().value(QLatin1String("rendered"));
        const QJsonValue source = record.value(QLatin1String("source_url"));
        if (!rendered.isString() || !source.isString())
            continue;
        // A title such as "kalvento_offline-v2.6.1-601" gives "v2.6.1" as the version and "601" as
        // the build; further pieces are ignored, and fewer than three make no offer.
        const QStringList parts = rendered.toString().split(QLatin1Char('-'));
        if (parts.size() < 3)
            continue;
        const QUrl url(source.toString(), QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty()
            || url.host().compare(siteHost, Qt::CaseInsensitive) != 0 || url.port(443) != sitePort)
            continue;
        Offer offer;
        offer.version = QString(parts.at(1)).remove(QLatin1Char('v'));
        offer.build = parts.at(2);
        // Kept fully encoded because requestFinished parses this text again in strict mode before
        // it opens the address.
        offer.sourceUrl = url.toString(QUrl::FullyEncoded);
        offers.append(offer);
    }
    return offers;
}

QString CheckForUpdates::localVersion(const QString &buildVersion)
{
    const QStringList parts = buildVersion.split(QLatin1Char('-'));
    // A tag without a build, "2.6.1", becomes "2.6.1-"; its last section is then empty and isNewer
    // reads build 0.
    return QString(parts.value(0)).remove(QLatin1Char('v')) + QLatin1Char('-') + parts.value(1);
}

QString CheckForUpdates::programVersion()
{
    return programVersion(QStringLiteral(KX_BUILD_TAG), QStringLiteral(KX_PROJECT_VERSION));
}

QString CheckForUpdates::programVersion(const QString &buildTag, const QString &projectVersion)
{
    // A version tag ("v2.6.1-...", "2.6.1") or a development build ("Work-...") says what it is.
    static const QRegularExpression tagged(QStringLiteral("^v?\\d+\\.\\d+"));
    if (tagged.match(buildTag).hasMatch() || buildTag.contains(QLatin1String("work"), Qt::CaseInsensitive))
        return buildTag;
    // A bare commit ("abc1234", "abc1234-dirty"), or nothing known: the project's number, build 0.
    static const QRegularExpression commit(QStringLiteral("^[0-9a-f]{4,40}(-dirty)?$"));
    if (commit.match(buildTag).hasMatch())
        return projectVersion + QStringLiteral("-0-g") + buildTag;
    return projectVersion + QStringLiteral("-0");
}

bool CheckForUpdates::isNewer(const QString &local, const Offer &offer)
{
    if (local.contains(QLatin1String("work"), Qt::CaseInsensitive))
        return true;
    const Version mine = versionOf(local, local.section(QLatin1Char('-'), -1));
    const Version theirs = versionOf(offer.version, offer.build);
    // The first differing part decides, compared as a number: 2.10.0 is newer than 2.9.9. The
    // build counts only when all three parts are equal.
    if (theirs.major != mine.major)
        return theirs.major > mine.major;
    if (theirs.minor != mine.minor)
        return theirs.minor > mine.minor;
    if (theirs.patch != mine.patch)
        return theirs.patch > mine.patch;
    return theirs.build > mine.build;
}

void CheckForUpdates::requestFinished(QNetworkReply *reply)
{
    // A failed request has no body worth reading; whatever came is parsed the same way and is nothing.
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    // The reply is still delivering its finished signal here, so its deletion has to wait for the
    // event loop.
    reply->deleteLater();
    const QList<Offer> offers = readOffers(body, m_host);
    const QString local = localVersion(m_buildVersion);
    for (const Offer &offer : offers) {
        const bool development = local.contains(QLatin1String("work"), Qt::CaseInsensitive);
        if (isNewer(local, offer)) {
            if (QMessageBox::question(nullptr, tr("Check for updates"), tr("New version found. Download now?"),
                    QMessageBox::Yes | QMessageBox::No)
                == QMessageBox::Yes)
                QDesktopServices::openUrl(QUrl(offer.sourceUrl, QUrl::StrictMode));
        } else {
            QMessageBox::information(nullptr, tr("Check for updates"), tr("Current version is the newest."));
        }
        // For a development build isNewer accepts each offer, so the loop ends after one question.
        if (development)
            break;
    }
    emit checkEnded();
}
