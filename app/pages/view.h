#ifndef VIEW_H
#define VIEW_H

#include "printcontent.h"
#include "rowblocks.h"

#include "paramdb/paramtypes.h"

#include <QList>
#include <QWidget>

#include <memory>

class Group;
class LabelItem;
class PageHost;
class QLabel;
class QScrollArea;
class QTreeWidget;
struct ItemStruct;
namespace Ui {
class View;
}

// One settings or measurement page of the settings menu: the event lists of the event blocks it
// names, its debug tables (256 consecutive parameters per column), then a scroll area with its own
// parameter rows and its groups. The main window refreshes it while it is the page on screen. Of a
// long list of its own rows the page builds as many as a group builds in one pass, the rest in slices
// in the idle time that follows (whatever reads the rows finishes the build first).
class View : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TableRows = 256;

    explicit View(QWidget *parent = nullptr);
    ~View() override;

    void setMainWindow(PageHost *host) { m_host = host; }
    void setupView(std::shared_ptr<ItemStruct> record);
    void refresh();
    bool rowVisible(db_param_handle_t handle) const;
    PrintContent printContent();

    std::shared_ptr<ItemStruct> itemStruct() const { return m_record; }
    QList<LabelItem *> rows() const;
    // The handle each row shows, in step with rows().
    QList<db_param_handle_t> rowHandles() const;
    // Rows still to build in the idle time.
    bool hasRowsLeft() const;
    // Builds the rows left at once.
    void finishRows();
    QList<QTreeWidget *> trees() const { return m_trees; }
    QList<QTreeWidget *> eventLists() const { return m_trees.mid(0, m_eventListCount); }
    QList<QTreeWidget *> debugTables() const { return m_trees.mid(m_eventListCount); }
    QList<Group *> groups() const { return m_groups; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    // The note above a page of values only the relay has (measurements, states): online without
    // live edit the pages show the open file's values, so it says where the relay's are. None on a
    // page of settings.
    QLabel *liveEditHint() const { return m_liveEditHint; }
    QWidget *scrollWidget() const { return m_scrollWidget; }

    // The selected rows of a debug table as tab-separated lines.
    static QString selectedRowsText(const QTreeWidget *tree);

private:
    void addEventList(int block);
    void addTable(const QVector<int> &bases);
    // The page's own rows from m_nextItem, up to `count` rows.
    void addRows(int count);
    void buildNextSlice();
    // Values and visibility of the rows from `from` on.
    void refreshRows(int from);
    void refreshEventLists();
    void refreshTable();

    Ui::View *ui;
    PageHost *m_host = nullptr;
    std::shared_ptr<ItemStruct> m_record;
    QList<LabelItem *> m_rows;
    QList<db_param_handle_t> m_rowHandles;
    RowBlocks m_rowBlocks;
    int m_nextItem = 0;
    bool m_refreshed = false;
    QList<QTreeWidget *> m_trees;
    QList<QVector<int>> m_tableBases;
    int m_eventListCount = 0;
    QList<Group *> m_groups;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_scrollWidget = nullptr;
    QLabel *m_liveEditHint = nullptr;
};

#endif // VIEW_H
