#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine result;
    if (arguments.size() >= 2 && arguments.at(1).contains(QLatin1String(".kxs"), Qt::CaseInsensitive)) {
        result.action = OpenFile;
        result.value = arguments.at(1);
        return result;
    }
    QCommandLineParser parser;
    const QCommandLineOption connect(QStringLiteral("c"), QCoreApplication::translate("main", "Ip to connect to"),
                                     QStringLiteral("ip"));
    parser.addOption(connect);
    if (!parser.parse(arguments)) {
        result.action = Error;
        result.errorText = parser.errorText();
        return result;
    }
    if (parser.isSet(connect)) {
        result.action = Connect;
        result.value = parser.value(connect);
    }
    return result;
}
