#ifndef TABVIEWLIST_H
#define TABVIEWLIST_H

#include <QList>
#include <QWidget>

#include <memory>

class PageHost;
class QCommandLinkButton;
class QStackedWidget;
class QVBoxLayout;
struct ItemStruct;

// A menu node of the GUI description as a column of large buttons, one per child page, beside a
// stack that shows the selected page. Buttons of pages whose visibility condition fails are
// hidden. The list builds its own pages, asking the main window's page builder to fill each.
class TabViewList : public QWidget
{
    Q_OBJECT

public:
    explicit TabViewList(QWidget *parent = nullptr);
    ~TabViewList() override;

    void setViewId(const QString &id) { m_viewId = id; }
    QString viewId() const { return m_viewId; }
    void setMainWindow(PageHost *host) { m_host = host; }
    void setGroupStruct(std::shared_ptr<ItemStruct> node) { m_node = node; }
    std::shared_ptr<ItemStruct> groupStruct() const { return m_node; }
    void build(QWidget *container);
    void updateButtons();
    // The title of a page's button; empty for a widget that is none of the pages.
    QString buttonText(QWidget *page) const;

    QList<QCommandLinkButton *> buttons() const { return m_buttons; }
    QList<QWidget *> pages() const { return m_pages; }
    QStackedWidget *stack() const { return m_stack; }
    int current() const { return m_current; }

public slots:
    void buttonClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_buttonColumn;
    QList<QCommandLinkButton *> m_buttons;
    QString m_viewId;
    int m_current = -1;
    PageHost *m_host = nullptr;
    std::shared_ptr<ItemStruct> m_node;
    QList<QWidget *> m_pages;
    QStackedWidget *m_stack = nullptr;
    bool m_followUp = true;
};

#endif // TABVIEWLIST_H
