#ifndef VIEWSTEST_H
#define VIEWSTEST_H

// What the two programs on the main window's pages share: a window with the sample relay's pages
// built, a relay with another top level, and look-ups of the registered and laid-out widgets.

#include "onlinetest.h"

#include "devicelink/datathread.h"
#include "devicelink/tunedeskprotocol.h"
#include "mimic450/newmatrix.h"
#include "mimic450/newmatrixdelegate.h"
#include "pages/group.h"
#include "pages/labelitem.h"
#include "pages/registerview.h"
#include "pages/selectblock.h"
#include "pages/tabviewlist.h"
#include "pages/tabviewmain.h"
#include "pages/view.h"
#include "paramdb/menurecords.h"
#include "settingsfile/printselector.h"
#include "shell/errordialog.h"
#include "ui_mainwindow.h"

#include <QCommandLinkButton>
#include <QDialog>
#include <QDomDocument>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QScopeGuard>
#include <QtTest>

namespace viewstest {

// Class names of the registered widgets named `path`, each once, in registration order.
inline QStringList registered(const MainWindow &w, const QString &path)
{
    QStringList names;
    for (QWidget *x : w.central().viewWidgetList()) {
        const QString name = QString::fromLatin1(x->metaObject()->className());
        if (x->accessibleName() == path && !names.contains(name))
            names << name;
    }
    return names;
}

inline int registeredCount(const MainWindow &w, const QString &path)
{
    int n = 0;
    for (QWidget *x : w.central().viewWidgetList())
        n += x->accessibleName() == path ? 1 : 0;
    return n;
}

// Class names of the widgets in a page's layout.
inline QStringList laidOut(QWidget *page)
{
    QStringList names;
    for (int i = 0; i < page->layout()->count(); ++i) {
        if (QWidget *x = page->layout()->itemAt(i)->widget())
            names << QString::fromLatin1(x->metaObject()->className());
    }
    return names;
}

template<typename T> T *named(QWidget *root, const QString &path)
{
    for (T *x : root->findChildren<T *>()) {
        if (x->accessibleName() == path)
            return x;
    }
    return nullptr;
}

// The window and relay of a test; each program gives it its own settings name.
class ViewsTest
{
protected:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;

    // A window with the GUI description and values of `relay` and its pages built, "htabs",
    // "cmode" and "system_colors" as given; `onScreen` shows it before the load.
    std::unique_ptr<MainWindow> window(bool htabs = true, bool cmode = true,
        const QString &relay = pagestest::relayDir(), bool systemColors = false, bool onScreen = false)
    {
        QSettings settings(makerName(), productName());
        settings.setValue("SettingsDialog/htabs", htabs);
        settings.setValue("SettingsDialog/cmode", cmode);
        settings.setValue("SettingsDialog/system_colors", systemColors);
        settings.sync();
        auto w = std::make_unique<MainWindow>();
        if (onScreen) {
            w->show();
            if (!QTest::qWaitForWindowExposed(w.get()))
                return nullptr;
        }
        w->paramDatabase().loadTranslations(relay + "/language.lan");
        if (w->guiDescriptionReader().loadGuiParams(relay) != 0)
            return nullptr;
        if (!pagestest::copyFile(relay + "/values.txt", workDirectory() + "/values.txt")
            || !w->databaseClient()->loadValuesFile())
            return nullptr;
        w->loadMenuStructure();
        return w;
    }

    // A copy of the sample relay whose top-level menu holds `entries` instead of its own.
    QString relayWithTopLevel(const QString &name, const QString &entries)
    {
        QFile file(pagestest::relayDir() + "/menustruct.xml");
        QDomDocument doc;
        if (!file.open(QIODevice::ReadOnly) || !doc.setContent(&file))
            return {};
        QDomElement menu = doc.documentElement().firstChildElement("menu");
        QDomDocument part;
        if (!part.setContent("<tabviewmain header=\"Main\">" + entries + "</tabviewmain>"))
            return {};
        menu.replaceChild(doc.importNode(part.documentElement(), true), menu.firstChildElement());
        const QString folder = m_dir.path() + "/" + name;
        QDir().mkpath(folder);
        const QString menuFile = folder + ".xml";
        if (!pagestest::writeAll(menuFile, doc.toByteArray()) || !pagestest::relayWithMenu(folder, menuFile))
            return {};
        return folder;
    }

    static QStackedWidget *mainStack(const MainWindow &w) { return w.central().viewStacks.value(0); }
};

} // namespace viewstest

#endif // VIEWSTEST_H
