// libFuzzer target for what the one-shot FTP client reads back from the system's command-line client:
// its debug output (the commands it sent and the server's replies, read for the login and the replies
// to the listing or the deletes) and the name list that "nlist" wrote. The readers run as the client
// runs them, without starting a client process.
//
// Input: a byte choosing the commands the output must answer (0: CWD and NLST, n: CWD and n - 1
// DELE), the output, a 0x1E byte, then the list file. Seeds: tests/data/fuzz/devicelink/ftpclient
// (generate.py).
#include "devicelink/ftpclient.h"
#include "fuzzquiet.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    static QCoreApplication app(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KalventoFuzz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FtpClient &client = *new FtpClient;
    if (size < 1)
        return 0;
    const int commands = data[0] % 8;
    QStringList expected {QStringLiteral("CWD")};
    if (commands == 0)
        expected << QStringLiteral("NLST");
    for (int i = 1; i < commands; ++i)
        expected << QStringLiteral("DELE");
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const int separator = rest.indexOf('\x1e');
    const QString output = QString::fromLatin1(separator < 0 ? rest : rest.left(separator));

    // A run that fails always says why.
    if (!client.checkReplies(output, expected) && client.errorString().isEmpty())
        std::abort();
    const QStringList names = FtpClient::nameList(separator < 0 ? QByteArray() : rest.mid(separator + 1));
    if (names.size() > FtpClient::MaxListedNames + 1)
        std::abort();
    for (const QString &name : names) {
        if (name.isEmpty() || name.contains(QLatin1Char('\n')) || name.contains(QChar(0)))
            std::abort();
    }
    return 0;
}
