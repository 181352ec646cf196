// The resources of the program as the executable links it: each subsystem is a static library, so a
// resource file that nothing registers is missing from the program. This test links the subsystems'
// static libraries as the executable does (not the shared core library, which holds every object),
// starts the main window as the program does, and opens every file that the .qrc files of app/ name.

#include "testpaths.h"
#include "devicelink/kxtlssocket.h"
#include "base/appglobals.h"
#include "shell/mainwindow.h"

#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Every resource path that the .qrc files below `folder` name, each with the .qrc file it comes from.
QList<QPair<QString, QString>> resourcePaths(const QString &folder)
{
    QList<QPair<QString, QString>> paths;
    QDirIterator it(folder, {QStringLiteral("*.qrc")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString qrc = it.next();
        QFile file(qrc);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        QString prefix;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("qresource")) {
                prefix = xml.attributes().value(QLatin1String("prefix")).toString();
                if (!prefix.startsWith(QLatin1Char('/')))
                    prefix.prepend(QLatin1Char('/'));
                if (!prefix.endsWith(QLatin1Char('/')))
                    prefix += QLatin1Char('/');
            } else if (xml.name() == QLatin1String("file")) {
                const QString alias = xml.attributes().value(QLatin1String("alias")).toString();
                const QString name = xml.readElementText().trimmed();
                paths.append({QLatin1Char(':') + prefix + (alias.isEmpty() ? name : alias), qrc});
            }
        }
    }
    return paths;
}

} // namespace

class tst_ProgramResources : public QObject
{
    Q_OBJECT

private slots:
    void everyResourceOfTheProgramOpens()
    {
        QStandardPaths::setTestModeEnabled(true);
        setMakerName(QStringLiteral("Tovenz"));
        setProductName(QStringLiteral("KalventoResourcesTest"));
        QSettings(makerName(), productName()).clear();
        const QString app = kxTestData("/../../app");
        const QList<QPair<QString, QString>> paths = resourcePaths(app);
        QVERIFY2(paths.size() > 20, qPrintable(app));

        MainWindow window;
        QStringList missing;
        for (const auto &path : paths) {
            QFile file(path.first);
            if (!file.open(QIODevice::ReadOnly))
                missing << path.first + QLatin1String(" (") + QDir(app).relativeFilePath(path.second) + QLatin1Char(')');
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        // The root certificate that every connect with the default settings uses.
        QFile ca(QLatin1String(KxTlsSocket::CaResource));
        QVERIFY(ca.open(QIODevice::ReadOnly));
        QVERIFY(ca.readAll().contains("-----BEGIN CERTIFICATE-----"));
    }
};

QTEST_MAIN(tst_ProgramResources)
#include "tst_programresources.moc"
