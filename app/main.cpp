#include "paramdb/paramdatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

// Until the main window lands the program loads a relay's description and says what it found.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    const QStringList args = app.arguments();
    QString folder = args.size() > 1 ? args.at(1) : QString();
    if (QFileInfo(folder).isFile())
        folder = QFileInfo(folder).absolutePath();

    if (!folder.isEmpty()) {
        auto db = std::make_unique<ParamDatabase>();
        const QDir dir(folder);
        QString language = dir.filePath(QStringLiteral("language.lan"));
        if (db->loadTranslations(language) != 0)
            db->loadTranslations(dir.filePath(QStringLiteral("English.lan")));
        db->loadVisibility(dir.filePath(QStringLiteral("visibility.txt")));
        if (db->loadParameterFile(dir.filePath(QStringLiteral("parameters.txt"))) != 0) {
            QTextStream(stderr) << db->lastError() << '\n';
            return 1;
        }
        db->loadEventDescriptions(dir.filePath(QStringLiteral("events.txt")));
        out << "Relay description in " << folder << ": " << db->parameterCount() << " parameters, "
            << db->textCount() - 1 << " texts, " << db->eventDescriptions().size() << " events, CRC "
            << quint32(db->crc()) << ".\n";
    }
    out << "Kalvento is built; the program has no window yet.\n";
    return 0;
}
