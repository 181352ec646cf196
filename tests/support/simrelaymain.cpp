// A simulated relay to try the program by hand: kxsimrelay [port] [parameters.txt]
// It makes a throw-away test CA, prints the root certificate's path (point the program's
// CA setting at it) and serves TLS 1.3 on 127.0.0.1 until interrupted.
#include "simrelay.h"
#include "testca.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <csignal>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir dir;
    TestCa ca(dir.path());
    if (!dir.isValid() || !ca.generate()) {
        QTextStream(stderr) << "Cannot create the test CA: " << ca.errorString() << '\n';
        return 1;
    }
    SimRelay relay;
    if (args.size() > 2 && !relay.loadParameters(args.at(2))) {
        QTextStream(stderr) << "Cannot load " << args.at(2) << ": " << relay.errorString() << '\n';
        return 1;
    }
    if (!relay.startTls(ca.leafChainPath(), ca.leafKeyPath())) {
        QTextStream(stderr) << relay.errorString() << '\n';
        return 1;
    }
    QTextStream(stdout) << "Simulated relay on 127.0.0.1:" << relay.port() << "\nRoot CA: " << ca.rootCertPath()
                        << Qt::endl;
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    return app.exec();
}
