#ifndef FILETOOLSTEST_H
#define FILETOOLSTEST_H

// What the tests of the offline file tools share: a main window with the program's style and
// icons, under settings of its own, and its removal with its work directory.

#include "testpaths.h"
#include "logictoolstest.h"

#include <QDir>

#include <memory>

namespace filetoolstest {

// A window under fresh test settings named `product`, without device discovery; the caller may
// store settings first by passing `prepare`.
template<typename Prepare> std::unique_ptr<MainWindow> makeWindow(const char *product, Prepare prepare)
{
    logictoolstest::useTestSettings(product);
    prepare();
    QDir::setCurrent(kxBinaryDir("/bin"));
    MainWindow::setDeviceDiscovery(0, false);
    return std::make_unique<MainWindow>();
}

inline std::unique_ptr<MainWindow> makeWindow(const char *product)
{
    return makeWindow(product, [] {});
}

// Deletes the window, then its work directory and settings.
inline void dropWindow(std::unique_ptr<MainWindow> &window)
{
    const QString work = workDirectory();
    window.reset();
    MainWindow::removeDirectory(work, true);
    QSettings(makerName(), productName()).clear();
}

} // namespace filetoolstest

#endif // FILETOOLSTEST_H
