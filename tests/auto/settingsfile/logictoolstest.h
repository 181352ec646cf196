#ifndef LOGICTOOLSTEST_H
#define LOGICTOOLSTEST_H

// What the tests of the window's logic tools share: the program's names and settings for a test,
// and the sample relay loaded into a main window as a package's loading does.

#include "pagestest.h"
#include "paramdb/guidescription.h"
#include "base/appglobals.h"
#include "shell/mainwindow.h"

#include <QSettings>
#include <QStandardPaths>

namespace logictoolstest {

inline void useTestSettings(const char *product)
{
    QStandardPaths::setTestModeEnabled(true);
    setMakerName(QStringLiteral("Tovenz"));
    setProductName(QString::fromLatin1(product));
    QSettings(makerName(), productName()).clear();
}

// The sample relay's texts, description and values (copied into the work directory).
inline bool loadSampleRelay(MainWindow &window)
{
    const QString relay = pagestest::relayDir();
    return pagestest::copyFile(relay + QStringLiteral("/values.txt"), workDirectory() + QStringLiteral("/values.txt"))
        && window.paramDatabase().loadTranslations(relay + QStringLiteral("/language.lan")) == 0
        && window.guiDescriptionReader().loadGuiParams(relay) == 0 && window.databaseClient()->loadValuesFile();
}

} // namespace logictoolstest

#endif // LOGICTOOLSTEST_H
