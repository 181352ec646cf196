/*
 * Gives a test program a temporary home and a main() that uses it. The constructor points HOME and
 * the XDG variables into a temporary directory, and the macro builds that object first, before
 * QApplication or a QSettings can look up a path. Locals are destroyed in reverse order, so the
 * directory goes only after the test object and the application.
 */
#ifndef VIEWERTESTHOME_H
#define VIEWERTESTHOME_H

#include "appglobals.h"
#include "viewerstartup.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Settings and data folders of the viewer's window tests live in a temporary home, so that a
// test run neither reads nor changes the user's own and tests can run side by side.
class ViewerTestHome
{
public:
    ViewerTestHome()
    {
        // qFatal ends the program, so no test goes on with the user's real home.
        if (!dir.isValid())
            qFatal("no temporary home");
        for (const char *sub : {"config", "data", "cache", "runtime"})
            QDir(dir.path()).mkpath(QLatin1String(sub));
        // The XDG rules want the runtime folder open to its owner alone, and Qt checks its
        // permissions.
        QFile::setPermissions(dir.path() + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (dir.path() + QStringLiteral("/cache")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (dir.path() + QStringLiteral("/runtime")).toLocal8Bit());
    }
    QString path() const { return dir.path(); }

private:
    // Removes the folder and its contents when destroyed.
    QTemporaryDir dir;
};

// The names are set before the test object exists, so its members and slots find them in place.
#define KX_VIEWER_TEST_MAIN(TestObject)                                                                                \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        ViewerTestHome home;                                                                                           \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        ViewerStartup::setNames();                                                                                     \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }

#endif // VIEWERTESTHOME_H
