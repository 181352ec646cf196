#include "devicelink/kxtls.h"
#include "devicelink/kxtlssocket.h"
#include "devicelink/tlsnet.h"
#include "devicelink/tcpsocketstate.h"
#include "devicelink/tlssocketstate.h"
#include "linkproxy.h"
#include "simrelay.h"
#include "testca.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <openssl/evp.h>
#include <openssl/x509_vfy.h>

#include <cerrno>

namespace {
// Lets the system choose a port by binding to port 0, then gives it up: the local server closes
// when the function returns. Nothing listens there afterwards, which suits both a server about to
// start and a test that wants its connection refused.
quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// `openssl s_server` as a peer we did not write; stopped when destroyed.
class OpenSslServer
{
public:
    // Adds the caller's certificate and protocol options to a fixed command line and returns true
    // only once the server has announced that it accepts connections. A program that cannot be
    // started, one that ends early and one that stays silent for 5 seconds all give false, with
    // what it printed kept in output.
    bool start(const QStringList &extra)
    {
        port = freePort();
        // Error messages come in the same stream as the ready message, so output also explains a
        // failed start.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // With a limit of one accepted connection, each server serves a single connect. Ignoring
        // end of file keeps the server from ending its session because its standard input has
        // nothing to give.
        process.start(QStringLiteral("openssl"),
                      QStringList{QStringLiteral("s_server"), QStringLiteral("-accept"),
                                  QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-naccept"),
                                  QStringLiteral("1"), QStringLiteral("-ign_eof")}
                          + extra);
        if (!process.waitForStarted(5000))
            return false;
        // Ready once it says so; bounded.
        QElapsedTimer clock;
        clock.start();
        // Waits in slices of up to 100 ms and searches everything gathered so far, because the
        // ready word may arrive split over two reads.
        while (clock.elapsed() < 5000) {
            process.waitForReadyRead(100);
            output += process.readAll();
            if (output.contains("ACCEPT"))
                return true;
            // Looked at after the search, so that output read in this round still counts. A server
            // that refuses its options ends the wait here instead of using up the 5 seconds.
            if (process.state() != QProcess::Running)
                return false;
        }
        return false;
    }
    // The server may still be waiting for its one connection, for instance when a check failed
    // before the connect, so it is killed rather than asked to end. The wait lets the process
    // finish before its QProcess member is destroyed.
    ~OpenSslServer()
    {
        process.kill();
        process.waitForFinished(3000);
    }
    QProcess process;
    QByteArray output;
    quint16 port = 0;
};
} // namespace

// One object serves all slots and all data rows, so the CA and the collected refusal texts live
// through the whole run. A slot whose name ends in _data fills the table for the slot of the same
// name without that ending, which then runs once for each row.
class tst_KxTlsSocket : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectsToSimulatedRelay();
    void linkClosedInConnectedHandler();
    void openSslServer_data();
    void openSslServer();
    void refusedChains_data();
    void refusedChains();
    void rsaRelayConnects();
    void closedPortIsRefused();
    void plainPeerGivesWrongVersionMarker();
    void certificateNamedLikeTheMarkerIsNoPlainPeer();
    void peerThatClosesAtOnceIsSaidSo();
    void nonIpv4HostIsRefused();
    void rootCertificateFailuresSaySo();
    void writeWhenUnconnected();
    void ringWrapsAndPausesWhenFull();
    void moduleEdgeCases();
    void netLayer();
    void socketStates();

private:
    // Declared before m_ca, which works in this directory: members are destroyed in reverse order,
    // so the directory outlasts the CA object.
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;
    QSet<QString> m_refusals; // the words of every refused chain, each its own
};

// Qt Test runs this slot first and skips the others if it fails, so they, and the data slots too,
// can use m_ca without checking it.
void tst_KxTlsSocket::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_ca = std::make_unique<TestCa>(m_dir.path());
    QVERIFY2(m_ca->generate(), qPrintable(m_ca->errorString()));
    QVERIFY2(m_ca->generateVariants(), qPrintable(m_ca->errorString()));
}

void tst_KxTlsSocket::connectsToSimulatedRelay()
{
    SimRelay relay;
    QVERIFY2(relay.startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()), qPrintable(relay.errorString()));
    KxTlsSocket socket;
    socket.setCaCertificate(m_ca->rootCertPem());
    // A single suite is offered, so the connection info below can be compared with its exact name.
    socket.setCipherSuites({QStringLiteral("TLS_AES_128_GCM_SHA256")});
    QSignalSpy states(&socket, &KxTlsSocket::stateChanged);
    QSignalSpy connectedSpy(&socket, &KxTlsSocket::connected);
    socket.connectToHost(QStringLiteral("127.0.0.1"), relay.port());
    // No event loop has run since the call, so this also checks that the handshake ends inside
    // connectToHost().
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(connectedSpy.count(), 1);
    QCOMPARE(states.count(), 3);
    QCOMPARE(states.at(1).at(0).value<QAbstractSocket::SocketState>(), QAbstractSocket::BoundState);
    // Three zeros mean that three verify results were recorded, none with an error, while the
    // peer's chain holds two certificates. The root is the client's own, given with
    // setCaCertificate().
    QCOMPARE(socket.tlsVerifyErrors(), QVector<int>({0, 0, 0}));
    QCOMPARE(socket.peerCertificateChain().size(), 2);
    QVERIFY(socket.localCertificateChain().isEmpty());
    const QString info = socket.tlsConnectionInfo();
    QVERIFY2(info.startsWith(QLatin1String("TLSv1.3 X25519 (128) ED25519 (128) TLS_AES_128_GCM_SHA256 (128)")),
             qPrintable(info));
    QCOMPARE(socket.localAddress(), QHostAddress(QStringLiteral("127.0.0.1")));

    // A ping round trip through the relay.
    QByteArray ping = SimRelay::frame(0, 77, QByteArray(4, '\0'));
    ping[6] = 12;
    // Success is 0 here, not the number of bytes written as with QIODevice. A failed write gives
    // -1, as writeWhenUnconnected() checks.
    QCOMPARE(socket.write(ping.constData(), ping.size()), qint64(0));
    // Unlike the handshake, incoming data needs the event loop, which this macro keeps running
    // until the 12 bytes of the answer are there.
    QTRY_VERIFY_WITH_TIMEOUT(socket.bytesAvailable() >= 12, 5000);
    char reply[12];
    QCOMPARE(socket.read(reply, 12), qint64(12));
    QCOMPARE(SimRelay::sequence(QByteArray(reply, 12)), quint16(77));

    // Certificates handed out stay valid after the connection is gone.
    const KxCertificateChain chain = socket.peerCertificateChain();
    QSignalSpy disconnectedSpy(&socket, &KxTlsSocket::disconnected);
    socket.close();
    QCOMPARE(disconnectedSpy.count(), 1);
    QVERIFY(!chain.first().toDer().isEmpty());
    QVERIFY(socket.peerCertificateChain().isEmpty());
    QVERIFY(socket.tlsConnectionInfo().isEmpty());
    socket.close(); // nothing more
    QCOMPARE(disconnectedSpy.count(), 1);
}

void tst_KxTlsSocket::linkClosedInConnectedHandler()
{
    // The device worker runs its connection checks inside connected(); a relay that hangs up
    // during them closes the socket before connectToHost() has returned.
    SimRelay relay;
    QVERIFY2(relay.startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()), qPrintable(relay.errorString()));
    KxTlsSocket socket;
    socket.setCaCertificate(m_ca->rootCertPem());
    QSignalSpy disconnectedSpy(&socket, &KxTlsSocket::disconnected);
    QSignalSpy errors(&socket, &KxTlsSocket::errorOccurred);
    // The handler runs directly within the emission of connected(), so the socket is closed while
    // connectToHost() is still on the call stack. The code after that emission must cope with a
    // link that no longer exists.
    connect(&socket, &KxTlsSocket::connected, &socket, [&socket] { socket.close(); });
    socket.connectToHost(QStringLiteral("127.0.0.1"), relay.port());
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(disconnectedSpy.count(), 1);
    // Nothing is read, and no error reported, for the link that is gone.
    QCoreApplication::processEvents();
    QCOMPARE(socket.bytesAvailable(), qint64(0));
    QCOMPARE(errors.count(), 0);
}

void tst_KxTlsSocket::openSslServer_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("connects");
    // Tells the test how far the handshake gets. A positive value is the exact OpenSSL code
    // expected as the first verify result, -1 accepts any code but 0, and -2 means that no
    // certificate was checked at all. Rows that connect carry 0, which is not read.
    QTest::addColumn<int>("leafCode");
    QTest::newRow("valid 3-level chain")
        << QStringList{QStringLiteral("-cert"), m_ca->leafCertPath(), QStringLiteral("-cert_chain"),
                       m_ca->intermediateCertPath(), QStringLiteral("-key"), m_ca->leafKeyPath()}
        << true << 0;
    QTest::newRow("expired leaf") << QStringList{QStringLiteral("-cert"), m_ca->expiredChainPath(),
                                                 QStringLiteral("-key"), m_ca->expiredKeyPath(),
                                                 QStringLiteral("-cert_chain"), m_ca->intermediateCertPath()}
                                  << false << int(X509_V_ERR_CERT_HAS_EXPIRED);
    QTest::newRow("leaf of another CA")
        << QStringList{QStringLiteral("-cert"), m_ca->foreignChainPath(), QStringLiteral("-key"), m_ca->foreignKeyPath()}
        << false << -1;
    // The client speaks TLS 1.3, so the two sides fail to agree on a version before a certificate
    // is looked at. The certificates are the valid ones of the first row, which leaves the version
    // as the only cause.
    QTest::newRow("TLS 1.2 only")
        << QStringList{QStringLiteral("-cert"), m_ca->leafCertPath(), QStringLiteral("-cert_chain"),
                       m_ca->intermediateCertPath(), QStringLiteral("-key"), m_ca->leafKeyPath(),
                       QStringLiteral("-tls1_2")}
        << false << -2;
}

// Runs the socket against a TLS implementation other than the simulated relay. Rows that connect
// end early; the others must give one error, name the handshake as the cause and leave the socket
// unconnected.
void tst_KxTlsSocket::openSslServer()
{
    QFETCH(QStringList, args);
    QFETCH(bool, connects);
    QFETCH(int, leafCode);
    OpenSslServer server;
    QVERIFY2(server.start(args), server.output.constData());
    KxTlsSocket socket;
    socket.setCaCertificate(m_ca->rootCertPem());
    socket.setCipherSuites({QStringLiteral("TLS_AES_256_GCM_SHA384")});
    QSignalSpy errors(&socket, &KxTlsSocket::errorOccurred);
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.port);
    if (connects) {
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
        QCOMPARE(socket.tlsVerifyErrors(), QVector<int>({0, 0, 0}));
        QCOMPARE(errors.count(), 0);
        socket.close();
        return;
    }
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(socket.error(), QAbstractSocket::SslHandshakeFailedError);
    // A server that refuses at once (its alert already waiting) fails in the first handshake step (387),
    // otherwise in the polling loop (427): both are the handshake's own failure.
    QVERIFY2(socket.errorString().contains(QRegularExpression(QStringLiteral("^TLS handshake failed: \\((387|427)-"))),
             qPrintable(socket.errorString()));
    QVERIFY2(socket.errorString().contains(QLatin1String("error:")), qPrintable(socket.errorString()));
    // The results outlive the failed connection, so that a caller can still learn why the
    // certificate was refused. The peer's chain does not, as the last check shows.
    const QVector<int> results = socket.tlsVerifyErrors();
    // A certificate that did not verify is named as the failure.
    QCOMPARE(
        socket.errorString().contains(QLatin1String("Certificate error: the relay's certificate")), leafCode != -2);
    if (leafCode == -2) {
        QVERIFY(results.isEmpty()); // never got as far as a certificate
    } else {
        QVERIFY(!results.isEmpty());
        if (leafCode > 0)
            QCOMPARE(results.first(), leafCode);
        else
            QVERIFY(results.first() != 0);
    }
    QVERIFY(socket.peerCertificateChain().isEmpty());
}

// Every chain that OpenSSL refuses is refused, whichever check refuses it (also those OpenSSL makes
// after the signatures, such as name constraints), and the words say what is wrong with which
// certificate and what to do.
void tst_KxTlsSocket::refusedChains_data()
{
    QTest::addColumn<QString>("chain");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("words");
    // Adds a row for a chain that the CA made as a numbered variant. The expired leaf and the
    // foreign chain have path functions of their own, so their rows are written out below.
    const auto variant = [this](const char *row, TestCa::Variant v, int code, const QStringList &words) {
        QTest::newRow(row) << m_ca->variantChainPath(v) << m_ca->variantKeyPath(v) << code << words;
    };
    const QString clock = QStringLiteral("Check the computer's clock and the relay's certificate.");
    // Shared by the two rows with a wrongly dated intermediate. Joined with the ending of the
    // first, it reads: the CA certificate "Test Relay Dated CA" of the relay's chain expired on.
    // The words stop before the date, which the rows do not fix.
    const QString dated = QStringLiteral("the CA certificate \"Test Relay Dated CA\" of the relay's chain");
    variant("name outside the issuer's constraints", TestCa::NameOutsideConstraints, X509_V_ERR_PERMITTED_VIOLATION,
        {"the relay's certificate \"127.0.0.1\" names the relay outside the names that its issuing CA may certify",
            "permitted subtree violation"});
    QTest::newRow("expired leaf") << m_ca->expiredChainPath() << m_ca->expiredKeyPath()
                                  << int(X509_V_ERR_CERT_HAS_EXPIRED)
                                  << QStringList {"the relay's certificate \"127.0.0.1\" expired on ", clock};
    variant("leaf not yet valid", TestCa::NotYetValidLeaf, X509_V_ERR_CERT_NOT_YET_VALID,
        {"the relay's certificate \"127.0.0.1\" is not valid before ", clock});
    variant("expired intermediate", TestCa::ExpiredIntermediate, X509_V_ERR_CERT_HAS_EXPIRED,
        {dated + " expired on ", clock});
    variant("intermediate not yet valid", TestCa::NotYetValidIntermediate, X509_V_ERR_CERT_NOT_YET_VALID,
        {dated + " is not valid before ", clock});
    variant("intermediate that is no CA", TestCa::IntermediateNotCa, X509_V_ERR_INVALID_CA,
        {"the CA certificate \"Test Relay Not-A-CA\" of the relay's chain is not a CA certificate"});
    variant("leaf for TLS clients only", TestCa::ClientOnlyLeaf, X509_V_ERR_INVALID_PURPOSE,
        {"the relay's certificate \"127.0.0.1\" is not meant for the relay's side of a connection"});
    // OpenSSL gives this code when a chain ends in a self-signed certificate that is not trusted.
    // The fault to report is therefore the choice of root, and the advice points to the CA file
    // setting instead of the clock.
    QTest::newRow("root not trusted") << m_ca->foreignChainPath() << m_ca->foreignKeyPath()
                                      << int(X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN)
                                      << QStringList {
                                             "does not lead to the root certificate in use, \"Test Relay Root CA\"",
                                             "name the relays' root certificate as the CA file in Settings"};
    variant("SHA-1 signature", TestCa::Sha1SignedLeaf, X509_V_ERR_CA_MD_TOO_WEAK,
        {"the relay's certificate \"127.0.0.1\" is signed with a digest too weak for this program (SHA1;"});
    // The relay's own key signs the handshake, which offers no EC signature; a CA's key only signs
    // certificates.
    const QString relayKeys = QStringLiteral("The relay's own certificate needs an Ed25519 or Ed448 key, or an RSA "
                                             "key of at least 3072 bits: the connection offers no other signatures, "
                                             "so an EC key does not serve there.");
    variant("RSA-1024 key", TestCa::Rsa1024Leaf, X509_V_ERR_EE_KEY_TOO_SMALL,
        {"the relay's certificate \"127.0.0.1\" has a key too weak for this program (RSA, 1024 bits;", relayKeys});
    // The same key size gives another code by its place in the chain: 2048 bits are an end-entity
    // key too small here and a CA key too small in the intermediate's row. The advice differs too,
    // because a CA may use an EC key and the relay may not.
    variant("RSA-2048 key", TestCa::Rsa2048Leaf, X509_V_ERR_EE_KEY_TOO_SMALL,
        {"has a key too weak for this program (RSA, 2048 bits;", relayKeys});
    variant("RSA-2048 intermediate", TestCa::Rsa2048Intermediate, X509_V_ERR_CA_KEY_TOO_SMALL,
        {"the CA certificate \"Test Relay RSA-2048 CA\" of the relay's chain has a key too weak for this program "
         "(RSA, 2048 bits;",
            "A CA certificate needs an RSA key of at least 3072 bits, or an Ed25519, Ed448 or EC key of 256 bits or "
            "more."});
}

// Each row must fail with a single error and without connected() ever being signalled, since a
// handler of that signal would already start to use the link.
void tst_KxTlsSocket::refusedChains()
{
    QFETCH(QString, chain);
    QFETCH(QString, key);
    QFETCH(int, code);
    QFETCH(QStringList, words);
    SimRelay relay;
    QVERIFY2(relay.startTls(chain, key), qPrintable(relay.errorString()));
    KxTlsSocket socket;
    socket.setCaCertificate(m_ca->rootCertPem());
    QSignalSpy errors(&socket, &KxTlsSocket::errorOccurred);
    QSignalSpy connectedSpy(&socket, &KxTlsSocket::connected);
    socket.connectToHost(QStringLiteral("127.0.0.1"), relay.port());
    QCOMPARE(connectedSpy.count(), 0);
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(socket.error(), QAbstractSocket::SslHandshakeFailedError);
    const QString text = socket.errorString();
    // OpenSSL's own code leads the results, and its words stand in the text.
    QVERIFY2(!socket.tlsVerifyErrors().isEmpty() && socket.tlsVerifyErrors().first() == code, qPrintable(text));
    // For an expired certificate, code 10, the text must contain: OpenSSL: certificate has
    // expired, 10). The words are taken from the library at run time, so the test does not depend
    // on their exact form.
    QVERIFY2(
        text.contains(
            QStringLiteral("OpenSSL: %1, %2)").arg(QString::fromLatin1(X509_verify_cert_error_string(code))).arg(code)),
        qPrintable(text));
    for (const QString &w : qAsConst(words))
        QVERIFY2(text.contains(w), qPrintable(text));
    // Drops what stands before the certificate part, such as the handshake's code group, which can
    // differ between two runs of the same failure. Only the words that explain the refusal are
    // then compared with those of earlier rows, so two faults with one explanation fail the test.
    const QString refusal = text.mid(text.indexOf(QLatin1String("Certificate error: ")));
    QVERIFY2(!m_refusals.contains(refusal), qPrintable(refusal));
    m_refusals.insert(refusal);
}

// RSA relays sign the TLS 1.3 handshake with RSA-PSS; a 3072-bit key meets the security level.
void tst_KxTlsSocket::rsaRelayConnects()
{
    SimRelay relay;
    QVERIFY2(relay.startTls(m_ca->variantChainPath(TestCa::Rsa3072Leaf), m_ca->variantKeyPath(TestCa::Rsa3072Leaf)),
        qPrintable(relay.errorString()));
    KxTlsSocket socket;
    socket.setCaCertificate(m_ca->rootCertPem());
    socket.connectToHost(QStringLiteral("127.0.0.1"), relay.port());
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(socket.tlsVerifyErrors(), QVector<int>({0, 0, 0}));
    const QString info = socket.tlsConnectionInfo();
    // The 128 is the key's strength in bits, the same figure as for Ed25519. An RSA key of 2048
    // bits is rated 112, which is why refusedChains() expects that size to be turned away.
    QVERIFY2(info.contains(QLatin1String("RSA-3072 (128)")), qPrintable(info));
    socket.close();
}

void tst_KxTlsSocket::closedPortIsRefused()
{
    KxTlsSocket socket;
    socket.setCaCertificate(m_ca->rootCertPem());
    QSignalSpy errors(&socket, &KxTlsSocket::errorOccurred);
    // Nothing listens on this port any more, so the system refuses the connection at once and no
    // time-out is involved.
    socket.connectToHost(QStringLiteral("127.0.0.1"), freePort());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
    QVERIFY2(socket.errorString().startsWith(QLatin1String("TCP connect failed: (332-")), qPrintable(socket.errorString()));
    QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
}

// A relay without TLS answers the client's first message with something that is no TLS record,
// which OpenSSL reports as a wrong version number. That code must reach the error text and set
// peerOffersNoTls(), by which a caller can tell such a relay from a failed certificate.
void tst_KxTlsSocket::plainPeerGivesWrongVersionMarker()
{
    SimRelay relay;
    QVERIFY(relay.startPlain());
    KxTlsSocket socket;
    socket.setCaCertificate(m_ca->rootCertPem());
    QSignalSpy errors(&socket, &KxTlsSocket::errorOccurred);
    QSignalSpy disconnected(&socket, &KxTlsSocket::disconnected);
    socket.connectToHost(QStringLiteral("127.0.0.1"), relay.port());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(socket.error(), QAbstractSocket::SslHandshakeFailedError);
    QVERIFY2(socket.errorString().contains(QLatin1String("error:0A00010B")), qPrintable(socket.errorString()));
    QVERIFY(socket.peerOffersNoTls());
    QCOMPARE(disconnected.count(), 1);
}

// The plain-TCP peer is told by OpenSSL's error code; a refused certificate whose names read like that
// error's text is no plain peer.
void tst_KxTlsSocket::certificateNamedLikeTheMarkerIsNoPlainPeer()
{
    SimRelay relay;
    QVERIFY(relay.startTls(
        m_ca->variantChainPath(TestCa::MarkerNamedChain), m_ca->variantKeyPath(TestCa::MarkerNamedChain)));
    KxTlsSocket socket;
    socket.setCaCertificate(m_ca->rootCertPem());
    socket.connectToHost(QStringLiteral("127.0.0.1"), relay.port());
    QCOMPARE(socket.error(), QAbstractSocket::SslHandshakeFailedError);
    // Makes sure that the misleading name really stands in the error text; without it the next
    // check would prove nothing.
    QVERIFY2(socket.errorString().contains(QLatin1String(TestCa::MarkerName)), qPrintable(socket.errorString()));
    QVERIFY(!socket.peerOffersNoTls());
}

// A port that takes the connection and closes it at once: said to be so, with what it may mean,
// instead of the bare handshake code.
void tst_KxTlsSocket::peerThatClosesAtOnceIsSaidSo()
{
    SimRelay relay;
    QVERIFY(relay.startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    LinkProxy proxy;
    QVERIFY(proxy.start(relay.port()));
    // The relay behind the proxy is in order and has a valid certificate, so the refusal by the
    // proxy is the only reason for the failure.
    proxy.setRefuse(true);
    KxTlsSocket socket;
    socket.setCaCertificate(m_ca->rootCertPem());
    QSignalSpy errors(&socket, &KxTlsSocket::errorOccurred);
    socket.connectToHost(QStringLiteral("127.0.0.1"), proxy.port());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(socket.error(), QAbstractSocket::SslHandshakeFailedError);
    const QString text = socket.errorString();
    QVERIFY2(text.startsWith(QLatin1String("The relay closed the connection before it began: it may be in use by "
                                           "another session, or what answers at this address and port is not a "
                                           "relay.")),
        qPrintable(text));
    // The handshake's code is kept in brackets after the explanation, so the detail is not lost to
    // whoever reads a log.
    QVERIFY2(text.contains(QLatin1String("(TLS handshake failed: (")), qPrintable(text));
    QVERIFY(!socket.peerOffersNoTls());
    QVERIFY(socket.tlsVerifyErrors().isEmpty());
}

void tst_KxTlsSocket::nonIpv4HostIsRefused()
{
    // Covers a name that would need a lookup, an IPv6 address, a number above 255 in dotted form
    // and an empty string. Each is refused with one error before any connection is tried, so the
    // port does not matter.
    for (const QString &host : {QStringLiteral("localhost"), QStringLiteral("::1"), QStringLiteral("300.1.1.1"),
                                QString()}) {
        KxTlsSocket socket;
        socket.setCaCertificate(m_ca->rootCertPem());
        QSignalSpy errors(&socket, &KxTlsSocket::errorOccurred);
        socket.connectToHost(host, 1551);
        QCOMPARE(errors.count(), 1);
        QVERIFY2(socket.errorString().contains(QLatin1String("not an IPv4 address")), qPrintable(socket.errorString()));
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    }
}

// The built-in root certificate is there without any setting, and a root certificate file that cannot
// be used is reported as a certificate problem naming the file, not as a TCP failure.
void tst_KxTlsSocket::rootCertificateFailuresSaySo()
{
    // Only names the resource. It is opened after the first connect below, because reading the
    // built-in certificate is what registers it.
    QFile builtIn(QLatin1String(KxTlsSocket::CaResource));
    QSettings().remove(QLatin1String(KxTlsSocket::CaSettingKey));
    {
        // Reading the built-in certificate registers it: the connect gets as far as the address.
        KxTlsSocket socket;
        // The certificate is loaded before the address is examined, so a complaint about the
        // address shows that the certificate was usable. No peer is needed for this.
        socket.connectToHost(QStringLiteral("localhost"), 1551);
        QVERIFY2(socket.errorString().contains(QLatin1String("not an IPv4 address")), qPrintable(socket.errorString()));
    }
    QVERIFY(builtIn.open(QIODevice::ReadOnly));
    QVERIFY(builtIn.readAll().contains("-----BEGIN CERTIFICATE-----"));

    QTemporaryDir dir;
    QFile notPem(dir.filePath(QStringLiteral("notpem.pem")));
    QVERIFY(notPem.open(QIODevice::WriteOnly) && notPem.write("hello\n") == 6);
    // Closing writes the six bytes out, so the socket finds them when it opens the file by its
    // path.
    notPem.close();
    const struct {
        QString path;
        QString why;
    } cases[] = {{dir.filePath(QStringLiteral("missing.pem")), QStringLiteral("No such file or directory")},
        {notPem.fileName(), QStringLiteral("it holds no PEM certificate")}};
    for (const auto &c : cases) {
        // Written before the socket is made, so the new socket works with this path.
        QSettings().setValue(QLatin1String(KxTlsSocket::CaSettingKey), c.path);
        KxTlsSocket socket;
        QSignalSpy errors(&socket, &KxTlsSocket::errorOccurred);
        // Nothing listens here, so a socket that tried the network first would report a refused
        // TCP connection. The check below that the text has no TCP in it therefore proves the
        // order: certificate first, then connect.
        socket.connectToHost(QStringLiteral("127.0.0.1"), freePort());
        QCOMPARE(errors.count(), 1);
        const QString text = socket.errorString();
        QVERIFY2(text.startsWith(QLatin1String("Certificate error: cannot use the root certificate file ")),
            qPrintable(text));
        QVERIFY2(text.contains(c.path) && text.contains(c.why), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("TCP")), qPrintable(text));
    }
    // The settings are shared by the whole process, so the key is removed to give later sockets
    // the built-in certificate again.
    QSettings().remove(QLatin1String(KxTlsSocket::CaSettingKey));
}

void tst_KxTlsSocket::writeWhenUnconnected()
{
    KxTlsSocket socket;
    QSignalSpy errors(&socket, &KxTlsSocket::errorOccurred);
    QCOMPARE(socket.write("abc", 3), qint64(-1));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(socket.error(), QAbstractSocket::UnknownSocketError);
    QCOMPARE(socket.errorString(), QStringLiteral("TLS write failed: Disconnected (102)"));
}

// Sends more than the receive ring can hold while nobody reads. The socket must stop taking data
// at exactly RingSize bytes, then go on as reads make room, and lose or reorder nothing.
void tst_KxTlsSocket::ringWrapsAndPausesWhenFull()
{
    SimRelay relay;
    QVERIFY(relay.startTls(m_ca->leafChainPath(), m_ca->leafKeyPath()));
    // 6 MiB of a counting pattern in answer to one ping.
    const int total = 6 << 20;
    QByteArray data(total, '\0');
    // The term i / 251 breaks the repetition: i * 7 alone, cut to a byte, repeats every 256 bytes,
    // and data shifted by that much would look right. With it, byte 0 is 0 and byte 256 is 1, from
    // 1792 + 1 = 1793.
    for (int i = 0; i < total; ++i)
        data[i] = char((i * 7 + i / 251) & 0xFF);
    SimRelay::Reply reply;
    reply.raw = data;
    relay.scriptReply(0, reply);

    KxTlsSocket socket;
    socket.setCaCertificate(m_ca->rootCertPem());
    socket.connectToHost(QStringLiteral("127.0.0.1"), relay.port());
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    QByteArray ping = SimRelay::frame(0, 1, QByteArray(4, '\0'));
    QCOMPARE(socket.write(ping.constData(), ping.size()), qint64(0));

    // Must come before the loop that fills the ring. Qt Test compares the whole text, its number
    // included, and fails the test if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, "Buffer full! Pausing notifier. onDataAvailable 446");
    QTRY_COMPARE_WITH_TIMEOUT(socket.bytesAvailable(), KxTlsSocket::RingSize, 10000);
    // Runs the event loop a little longer, giving a notifier that was not really paused the chance
    // to add more bytes.
    QTest::qWait(50);
    QCOMPARE(socket.bytesAvailable(), KxTlsSocket::RingSize); // paused, not growing

    QByteArray got;
    QByteArray buf(3 << 20, '\0');
    // Peek leaves the count alone.
    QCOMPARE(socket.peek(buf.data(), 16), qint64(16));
    QCOMPARE(socket.bytesAvailable(), KxTlsSocket::RingSize);
    // The first read makes room in the full ring. The rest of the 6 MiB can only arrive while
    // events are processed, so the loop below alternates between the two; a read of 0 bytes adds
    // nothing, and the clock bounds the wait.
    qint64 n = socket.read(buf.data(), 3 << 20);
    got += buf.left(int(n));
    QElapsedTimer clock;
    clock.start();
    while (got.size() < total && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        n = socket.read(buf.data(), 3 << 20);
        got += buf.left(int(n));
    }
    QCOMPARE(got.size(), total);
    QVERIFY(got == data); // in order across the wrap
    socket.close();
}

// Calls the C module without a peer to pin its return codes and the order in which it checks its
// arguments. Comparisons after a shift by 16 look only at the upper part of a result, where the
// module's own error code stands; the others compare the whole value.
void tst_KxTlsSocket::moduleEdgeCases()
{
    QCOMPARE(kxtls_init(), 0);
    kxtls_ctx ctx;
    kxtls_ctx_clear(&ctx);
    QCOMPARE(kxtls_ctx_init(&ctx), 0);
    const unsigned char shortDer[3] = {0x30, 0x01, 0x00};
    QCOMPARE(kxtls_ctx_load_ca(&ctx, shortDer, 3, 0) >> 16, KXTLS_E_CERT);
    QCOMPARE(kxtls_ctx_load_ca(nullptr, shortDer, 3, 0) >> 16, KXTLS_E_NULL);
    const QByteArray pem = m_ca->rootCertPem();
    // The same context is used again after the refused load above, so a failed load must leave it
    // fit for another try.
    QCOMPARE(kxtls_ctx_load_ca(&ctx, reinterpret_cast<const unsigned char *>(pem.constData()), pem.size(), 0), 0);
    QCOMPARE(kxtls_ctx_use_tls13(&ctx), 0);
    QCOMPARE(kxtls_ctx_finish(&ctx), 0);

    kxtls_conn conn;
    kxtls_conn_clear(&conn);
    QCOMPARE(conn.sock, -1);
    // The connection is cleared but never opened. A length of -1 still gives the buffer error,
    // while a length of 1 gives the unusable one, so the length is checked before the state of the
    // connection.
    QCOMPARE(kxtls_write(&conn, "x", -1) >> 16, KXTLS_E_BUFFER); // a negative length is refused
    QCOMPARE(kxtls_write(&conn, "x", 1), KXTLS_E_UNUSABLE);
    QCOMPARE(kxtls_read(&conn, nullptr, 1) >> 16, KXTLS_E_NULL);
    QCOMPARE(kxtls_shutdown(&conn), KXTLS_E_UNUSABLE);
    conn.flags |= KXTLS_F_ALERT_RECEIVED;
    conn.ssl = reinterpret_cast<ssl_st *>(&conn); // never touched: the flag answers first
    conn.state = 4;
    char b[4];
    QCOMPARE(kxtls_read(&conn, b, 4), KXTLS_E_CLOSE_ALERT);
    conn.ssl = nullptr;

    EVP_PKEY *key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    char text[64];
    QCOMPARE(kxtls_describe_key(key, text, sizeof text), 0);
    QCOMPARE(QString::fromLatin1(text), QStringLiteral("ED25519 (128)"));
    // The description has 13 characters and needs 14 bytes with its end mark. Five are too few,
    // and the call must report that instead of a shortened text.
    QCOMPARE(kxtls_describe_key(key, text, 5) >> 16, KXTLS_E_BUFFER);
    EVP_PKEY_free(key);
    QCOMPARE(kxtls_err_next(nullptr, 0), KXTLS_E_NULL);
    kxtls_ctx_free(&ctx);

    // Shows how a negative code appears in messages: 4096 - 110 = 3986, so the middle group is the
    // low 12 bits of -110 and carries no minus sign.
    QCOMPARE(KxTlsSocket::codeGroup(337, -110), QStringLiteral("(337-3986-1)"));
}

// Checks the plain socket functions below TLS: starting a connect, polling for its outcome, and
// how they take an invalid socket or address family.
void tst_KxTlsSocket::netLayer()
{
    const quint32 loopback = 0x7F000001;
    const int sock = tlsnet_connect(4, &loopback, freePort());
    QVERIFY(sock != -1);
    int r = TLSNET_RESULT_AGAIN;
    // The connect is only started above and its outcome is asked for here. The count of 1000 tries
    // keeps a connect that never settles from hanging the test.
    for (int i = 0; i < 1000 && r == TLSNET_RESULT_AGAIN; ++i)
        r = tlsnet_connect_wait(sock, 10);
    QCOMPARE(r, TLSNET_RESULT_REFUSED);
    tlsnet_close(sock);
    QCOMPARE(tlsnet_connect(5, &loopback, 1), -1);
    // Cleanup code may pass a socket that was never opened: closing -1 is accepted, and shutting
    // it down reports success.
    tlsnet_close(-1);
    QCOMPARE(tlsnet_shutdown(-1, 0), 0);
    QVERIFY(!tlsnet_is_valid(-1));
    char small[4];
    QCOMPARE(tlsnet_error_text(ECONNREFUSED, small, sizeof small), -1);
    char big[256];
    QCOMPARE(tlsnet_error_text(ECONNREFUSED, big, sizeof big), 0);
    QVERIFY(qstrlen(big) > 0);
}

// Checks the two wrappers that give plain and TLS sockets one interface. Each takes ownership of
// the socket handed to it, which the QPointers show by turning null when the wrapper's scope ends.
void tst_KxTlsSocket::socketStates()
{
    QPointer<QTcpSocket> tcp = new QTcpSocket;
    // Set for the whole application and pointing at a proxy that this test does not provide. A
    // socket that followed it could not reach the relay.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), 9));
    {
        TcpSocketState state(tcp);
        QCOMPARE(tcp->parent(), &state);
        QCOMPARE(tcp->proxy().type(), QNetworkProxy::NoProxy);
        QVERIFY(state.peerCertificateChain().isEmpty());
        QVERIFY(state.tlsVerifyErrors().isEmpty());
        QVERIFY(state.tlsConnectionInfo().isEmpty());
        // A plain connection has no cipher suites, so even an unknown name must be accepted here
        // without spoiling the connect below.
        state.setCipherSuites({QStringLiteral("x")});

        // The plain state reaches a plain relay directly, whatever the application proxy says.
        SimRelay relay;
        QVERIFY(relay.startPlain());
        QSignalSpy connected(&state, &AbstractSocketState::connected);
        state.connectToHost(QStringLiteral("127.0.0.1"), relay.port());
        // The plain socket connects through the event loop, so the signal has to be waited for,
        // unlike with KxTlsSocket.
        QVERIFY(connected.wait(5000));
        state.abort();
    }
    // Undone once the wrapper is gone, because the setting would otherwise apply to every later
    // socket that has no proxy of its own.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    QVERIFY(tcp.isNull());

    QPointer<KxTlsSocket> tls = new KxTlsSocket;
    {
        TlsSocketState state(tls);
        // The wrapper passes on the answers of an unconnected TLS socket: nothing to flush, and -1
        // for a write.
        QVERIFY(!state.flush());
        QCOMPARE(state.write("x", 1), qint64(-1));
    }
    QVERIFY(tls.isNull());
}

// Starts the tests with a QCoreApplication, which gives sockets and timers their event loop
// without needing a display.
QTEST_GUILESS_MAIN(tst_KxTlsSocket)
#include "tst_kxtlssocket.moc"
