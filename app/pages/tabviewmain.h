#ifndef TABVIEWMAIN_H
#define TABVIEWMAIN_H

#include <QList>
#include <QTabWidget>
#include <QTimer>

#include <memory>

class PageHost;
struct ItemStruct;

// A menu node of the GUI description as a row of tabs, one per child page. A tab whose
// visibility condition fails leaves the tab bar and comes back at its former place when the
// condition holds again. The widget keeps the main window's path of the page on screen.
class TabViewMain : public QTabWidget
{
    Q_OBJECT

public:
    explicit TabViewMain(QWidget *parent = nullptr);
    ~TabViewMain() override;

    void setMainWindow(PageHost *host) { m_host = host; }
    void setGroupStruct(std::shared_ptr<ItemStruct> node) { m_node = node; }
    std::shared_ptr<ItemStruct> groupStruct() const { return m_node; }
    void setViewId(const QString &id) { m_viewId = id; }
    QString viewId() const { return m_viewId; }
    // The hook of the main menu's tab-bar style.
    void setTabBarName();
    // Takes the first n pages of the widget as the node's pages, all shown.
    void storeTabs(int n);
    void updateTabs();

    QList<QWidget *> storedPages() const { return m_pages; }
    bool isPageShown(int index) const { return m_shown.value(index); }

public slots:
    void checkActiveID();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int shownPosition(int page) const;

    PageHost *m_host = nullptr;
    QList<QWidget *> m_pages;
    QList<bool> m_shown;
    QString m_viewId;
    bool m_busy = false;
    std::shared_ptr<ItemStruct> m_node;
    QTimer m_checkTimer;
};

#endif // TABVIEWMAIN_H
