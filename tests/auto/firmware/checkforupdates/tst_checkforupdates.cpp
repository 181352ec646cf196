// The update check against a small HTTPS server on 127.0.0.1 with a certificate of the test CA: the version
// comparison, the boxes it shows, what it opens, and the answers that count as no offer.
#include "firmware/checkforupdates.h"
#include "messageboxcatcher.h"
#include "testca.h"

#include <QDesktopServices>
#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

// Answers every request with one fixed body and keeps the request lines.
class HttpsServer : public QTcpServer
{
public:
    // Returns true only with a non-empty chain, a readable key and a listening socket. The system
    // picks the port, so serverPort() has a usable value only after this call.
    bool setUp(const QString &chainPath, const QString &keyPath)
    {
        QFile chainFile(chainPath), keyFile(keyPath);
        if (!chainFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return false;
        chain = QSslCertificate::fromData(chainFile.readAll());
        // The test CA's keys are Ed25519, which QSslKey does not read: the key goes in as OpenSSL's own.
        const QByteArray pem = keyFile.readAll();
        // The BIO reads straight from `pem` without copying it, so `pem` has to outlive the BIO.
        BIO *bio = BIO_new_mem_buf(pem.constData(), pem.size());
        EVP_PKEY *pkey = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        // QSslKey takes ownership of the handle, so there is no EVP_PKEY_free here. A failed read
        // leaves `key` null, which the return below turns into false.
        if (pkey)
            key = QSslKey(Qt::HANDLE(pkey));
        return !chain.isEmpty() && !key.isNull() && listen(QHostAddress::LocalHost);
    }

    // Read when a request is answered, not when the server starts. A test can therefore fill it
    // after setUp(), once the port that goes into its addresses is known.
    QByteArray body;
    QStringList requestLines;

protected:
    // Takes the raw descriptor before QTcpServer makes a plain socket of it, so that the
    // connection can speak TLS.
    void incomingConnection(qintptr descriptor) override
    {
        // The server is the parent, so a socket still open when a test's local server goes out of
        // scope is deleted with it.
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificateChain(chain);
        socket->setPrivateKey(key);
        // The server asks the client for no certificate. Whether the client accepts the server's
        // chain is decided on the client's side.
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // A request may arrive in pieces, so it is gathered until the blank line that ends its
        // headers. The buffer belongs to the server, not to the connection: two requests arriving
        // at the same time would be mixed.
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            request += socket->readAll();
            if (!request.contains("\r\n\r\n"))
                return;
            requestLines << QString::fromLatin1(request.left(request.indexOf("\r\n")));
            request.clear();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            // Closes only after the pending bytes are written, so the answer is not cut short.
            socket->disconnectFromHost();
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // The chain and key must be set before this call, because the handshake uses them.
        socket->startServerEncryption();
    }

private:
    QList<QSslCertificate> chain;
    QSslKey key;
    QByteArray request;
};

// Catches what the check hands the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this by its name, "open", through the meta-object. It has to stay a
    // slot with one QUrl argument.
    void open(const QUrl &url) { opened << url; }
};

// One element of the media list. The texts go in without JSON escaping, so they must hold no quote
// or backslash.
QByteArray element(const QString &title, const QString &url)
{
    return QStringLiteral("{\"id\":7,\"title\":{\"rendered\":\"%1\"},\"source_url\":\"%2\"}").arg(title, url).toUtf8();
}

} // namespace

// The check() and foreign-address tests start their own server, publish elements in its body, run
// one check and compare what the two catchers recorded. readOffers() and programVersion() call
// static methods directly and need no server.
class tst_CheckForUpdates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void check_data();
    void check();
    void tlsError();
    void foreignSourceUrl_data();
    void foreignSourceUrl();
    void readOffers_data();
    void readOffers();
    void programVersion_data();
    void programVersion();

private:
    // Runs one check against `server` and waits for its end.
    void runCheck(HttpsServer &server, const QString &buildVersion, bool *ended);

    // Declared before `ca`, so the directory is removed only after the CA object that was given
    // its path is gone.
    QTemporaryDir dir;
    std::unique_ptr<TestCa> ca;
    UrlCatcher urls;
    MessageBoxCatcher boxes;
    QString host;
};

void tst_CheckForUpdates::initTestCase()
{
    QVERIFY(dir.isValid());
    ca = std::make_unique<TestCa>(dir.path());
    QVERIFY2(ca->generate(), qPrintable(ca->errorString()));
    // Replaces the default trust list with the test root alone. That lets the check accept the
    // leaf chain and makes the foreign chain in tlsError() fail.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(QSslCertificate::fromData(ca->rootCertPem()));
    QSslConfiguration::setDefaultConfiguration(config);
    // Both schemes are caught, so a wrongly opened http address is recorded here instead of
    // starting a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &urls, "open");
    // Yes to the download question is what leads to an opened address, so the rows can count
    // openings.
    boxes.answer = QMessageBox::Yes;
}

void tst_CheckForUpdates::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

// The host is given with its port, since the server does not listen on the standard one. `ended`
// becomes false when checkEnded does not come within ten seconds.
void tst_CheckForUpdates::runCheck(HttpsServer &server, const QString &buildVersion, bool *ended)
{
    host = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    CheckForUpdates check(nullptr, buildVersion, host);
    QSignalSpy end(&check, &CheckForUpdates::checkEnded);
    check.checkForUpdates();
    *ended = end.wait(10000);
    // The boxes are closed by the catcher's timer while the check waits in them.
    QCoreApplication::processEvents();
}

void tst_CheckForUpdates::check_data()
{
    QTest::addColumn<QString>("buildVersion");
    QTest::addColumn<QStringList>("titles"); // the published installers, each on the server's host
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("opened");

    const QString newer = QStringLiteral("New version found. Download now?");
    const QString newest = QStringLiteral("Current version is the newest.");
    const QString release = QStringLiteral("v2.6.1-601-g1234abc");
    // 2.6.1 is equal on both sides, so 602 against 601 decides.
    QTest::newRow("the build decides") << release << QStringList {QStringLiteral("Kalvento-v2.6.1-602-setup")}
                                       << QStringList {newer} << 1;
    QTest::newRow("the same build") << release << QStringList {QStringLiteral("Kalvento-v2.6.1-601-setup")}
                                    << QStringList {newest} << 0;
    // 5 against 6 settles it, although the patch (9 against 1) and the build (999 against 601) are
    // higher.
    QTest::newRow("the minor number before the build")
        << release << QStringList {QStringLiteral("Kalvento-v2.5.9-999")} << QStringList {newest} << 0;
    // 10 is more than 9 as a number, but "10" sorts before "9" as text.
    QTest::newRow("numbers, not text") << QStringLiteral("v2.10.0-1-gabc") << QStringList {QStringLiteral("K-v2.9.9-900")}
                                       << QStringList {newest} << 0;
    // Patch 2 against 1 wins although build 1 is below 601.
    QTest::newRow("a newer patch") << release << QStringList {QStringLiteral("K-v2.6.2-1")} << QStringList {newer} << 1;
    // For a development build even 0.0.1-1 counts as newer, whatever the case of the word. Two
    // installers still give a single box and one opened address.
    for (const QString &work : {QStringLiteral("Work"), QStringLiteral("WORK"), QStringLiteral("work")})
        QTest::newRow(qPrintable(work)) << QStringLiteral("%1-3-gabc").arg(work)
                                        << QStringList {QStringLiteral("K-v0.0.1-1"), QStringLiteral("K-v9.0.0-1")}
                                        << QStringList {newer} << 1;
    // Build 600 is older than 601 and gives the "newest" box, then 3.0.0 gives the question: an
    // older element does not end the run.
    QTest::newRow("one box per element")
        << release << QStringList {QStringLiteral("K-v2.6.1-600"), QStringLiteral("K-v3.0.0-1")}
        << QStringList {newest, newer} << 1;
    QTest::newRow("an empty array") << release << QStringList() << QStringList() << 0;
    // A build without a version tag is the project's own version (1.0.0), not 0.0.0.
    QTest::newRow("untagged build, older installer")
        << QStringLiteral("fae20f1") << QStringList {QStringLiteral("K-v0.9.0-900")} << QStringList {newest} << 0;
    QTest::newRow("untagged build, newer installer")
        << QStringLiteral("fae20f1-dirty") << QStringList {QStringLiteral("K-v1.0.1-1")} << QStringList {newer} << 1;
}

void tst_CheckForUpdates::check()
{
    QFETCH(QString, buildVersion);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, shown);
    QFETCH(int, opened);

    HttpsServer server;
    // Must come before `site` is built, because listening fixes the port.
    QVERIFY(server.setUp(ca->leafChainPath(), ca->leafKeyPath()));
    const QString site = QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort());
    QByteArrayList elements;
    for (const QString &title : titles)
        elements << element(title, site + QStringLiteral("/files/kalvento_offline.zip"));
    server.body = "[" + elements.join(',') + "]";
    // The catchers are members shared by all rows, so what an earlier row left is cleared first.
    boxes.reset();
    urls.opened.clear();

    bool ended = false;
    runCheck(server, buildVersion, &ended);
    QVERIFY(ended);
    // Comparing the whole list also proves that one check sends exactly one request.
    QCOMPARE(server.requestLines,
        QStringList {QStringLiteral(
            "GET /wp-json/wp/v2/media?mime_type=application/zip&search=kalvento_offline&per_page=1 HTTP/1.1")});
    QCOMPARE(boxes.texts, shown);
    for (const QString &title : boxes.titles)
        QCOMPARE(title, QStringLiteral("Check for updates"));
    QCOMPARE(urls.opened.size(), opened);
    // constFirst() needs a non-empty list, hence the condition.
    if (opened)
        QCOMPARE(urls.opened.constFirst(), QUrl(site + QStringLiteral("/files/kalvento_offline.zip")));
}

void tst_CheckForUpdates::tlsError()
{
    // A certificate of another CA: the request fails, and a failed request shows nothing.
    HttpsServer server;
    QVERIFY(server.setUp(ca->foreignChainPath(), ca->foreignKeyPath()));
    server.body = "[" + element(QStringLiteral("K-v9.0.0-1"), QStringLiteral("https://127.0.0.1/k.zip")) + "]";
    boxes.reset();
    urls.opened.clear();
    bool ended = false;
    runCheck(server, QStringLiteral("Work-1-gabc"), &ended);
    // A failed request must still emit checkEnded.
    QVERIFY(ended);
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(urls.opened.isEmpty());
}

void tst_CheckForUpdates::foreignSourceUrl_data()
{
    QTest::addColumn<QString>("url"); // %1: the server's port
    QTest::newRow("http") << QStringLiteral("http://127.0.0.1:%1/k.zip");
    QTest::newRow("another host") << QStringLiteral("https://127.0.0.2:%1/k.zip");
    QTest::newRow("another port") << QStringLiteral("https://127.0.0.1:1%1/k.zip");
    QTest::newRow("a local file") << QStringLiteral("file:///tmp/k%1.zip");
}

void tst_CheckForUpdates::foreignSourceUrl()
{
    // A development build offers anything the site publishes, but never an address off the site.
    QFETCH(QString, url);
    HttpsServer server;
    QVERIFY(server.setUp(ca->leafChainPath(), ca->leafKeyPath()));
    server.body = "[" + element(QStringLiteral("K-v9.0.0-1"), url.arg(server.serverPort())) + "]";
    boxes.reset();
    urls.opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "open");
    bool ended = false;
    runCheck(server, QStringLiteral("Work-1-gabc"), &ended);
    // Unset before the checks below, because a failing QVERIFY returns from the function and would
    // leave the handler installed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QVERIFY(ended);
    QVERIFY(boxes.texts.isEmpty());
    QVERIFY(urls.opened.isEmpty());
}

void tst_CheckForUpdates::readOffers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("urls"); // of the offers read, in order

    const QString title = QStringLiteral("Kalvento-v2.7.0-10");
    const QString good = QStringLiteral("https://www.tovenz.com/files/k.zip");
    QTest::newRow("an offer") << "[" + element(title, good) + "]" << QStringList {good};
    // The offer holds the address with its host in lower case, so the comparison with the site
    // does not depend on letter case.
    QTest::newRow("the host in other letters")
        << "[" + element(title, QStringLiteral("https://WWW.Tovenz.com/k.zip")) + "]"
        << QStringList {QStringLiteral("https://www.tovenz.com/k.zip")};
    // Everything that is not an https address on the site is no offer.
    for (const QString &url : {QStringLiteral("http://www.tovenz.com/k.zip"), QStringLiteral("file:///etc/passwd"),
             QStringLiteral("ftp://www.tovenz.com/k.zip"), QStringLiteral("https://evil.example/k.zip"),
             QStringLiteral("https://www.tovenz.com.evil.example/k.zip"),
             QStringLiteral("https://www.tovenz.com@evil.example/k.zip"),
             QStringLiteral("https://user@www.tovenz.com/k.zip"), QStringLiteral("https://www.tovenz.com:8443/k.zip"),
             QStringLiteral("javascript:alert(1)"), QStringLiteral("/files/k.zip"), QString()})
        QTest::newRow(qPrintable(QStringLiteral("source_url ") + url)) << "[" + element(title, url) + "]"
                                                                       << QStringList();
    QTest::newRow("source_url not a string")
        << QByteArray("[{\"title\":{\"rendered\":\"K-v2.7.0-10\"},\"source_url\":5}]") << QStringList();
    // The title text is expected under "rendered"; a plain string in its place is not accepted.
    QTest::newRow("title not an object")
        << QByteArray("[{\"title\":\"K-v2.7.0-10\",\"source_url\":\"https://www.tovenz.com/k\"}]") << QStringList();
    // "K-v2.7.0" has no build number after the version, so there is nothing complete to compare.
    QTest::newRow("title of two parts") << "[" + element(QStringLiteral("K-v2.7.0"), good) + "]" << QStringList();
    QTest::newRow("an object, not an array") << element(title, good) << QStringList();
    QTest::newRow("not JSON") << QByteArray("<html>503</html>") << QStringList();
    QTest::newRow("elements that are no objects") << QByteArray("[1,\"x\",null,[]]") << QStringList();
}

void tst_CheckForUpdates::readOffers()
{
    QFETCH(QByteArray, body);
    QStringList read;
    // The site is given without a port here, which is why the row with :8443 is refused.
    for (const CheckForUpdates::Offer &offer : CheckForUpdates::readOffers(body, QStringLiteral("www.tovenz.com")))
        read << offer.sourceUrl;
    QTEST(read, "urls");
}

void tst_CheckForUpdates::programVersion_data()
{
    // `tag` goes through programVersion() to give `version`, and that through localVersion() to
    // give `local`.
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("local");
    QTest::newRow("a release") << "v2.6.1-601-g1234abc" << "v2.6.1-601-g1234abc" << "2.6.1-601";
    // Without a build number the dash stays and nothing follows it.
    QTest::newRow("a tag without v") << "2.7.0" << "2.7.0" << "2.7.0-";
    QTest::newRow("a development build") << "Work-3-gabc" << "Work-3-gabc" << "Work-3";
    // A bare commit becomes the project version with build 0 and the commit after "-g"; the local
    // form then drops the commit.
    QTest::newRow("no tag: a bare commit") << "fae20f1" << "1.0.0-0-gfae20f1" << "1.0.0-0";
    // "-dirty" stays in the full version but not in the local one.
    QTest::newRow("no tag, changed") << "fae20f1-dirty" << "1.0.0-0-gfae20f1-dirty" << "1.0.0-0";
    QTest::newRow("no git at all") << "1.0.0" << "1.0.0" << "1.0.0-";
    // No commit is known, so the version ends after build 0 without a "-g" part.
    QTest::newRow("unknown") << "unknown" << "1.0.0-0" << "1.0.0-0";
}

void tst_CheckForUpdates::programVersion()
{
    QFETCH(QString, tag);
    const QString version = CheckForUpdates::programVersion(tag, QStringLiteral("1.0.0"));
    QTEST(version, "version");
    QTEST(CheckForUpdates::localVersion(version), "local");
    // The program's own version is never the meaningless 0.0.0 of an untagged build.
    QVERIFY(!CheckForUpdates::localVersion(CheckForUpdates::programVersion()).startsWith(QLatin1String("0.0.0")));
}

QTEST_MAIN(tst_CheckForUpdates)
#include "tst_checkforupdates.moc"
