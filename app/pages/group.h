#ifndef GROUP_H
#define GROUP_H

#include "printcontent.h"
#include "rowblocks.h"

#include "paramdb/paramtypes.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class LabelItem;
class PageGraph;
class PageHost;
class QBoxLayout;
class QFrame;
class SelectBlock;
struct GraphStruct;
struct GroupStruct;
namespace Ui {
class Group;
}

// The titled box in which a settings page shows one group of its GUI description: a row per
// parameter (a list, or a grid of six columns for groups whose name starts with "REQ"), signal
// selectors, graph sections and child groups. Rows are built on the first show: a long list as
// many rows as the shows of one event-loop pass may build, the rest in slices in the idle time
// that follows (whatever reads the rows finishes the build first); past the first rows they stand
// in blocks (RowBlocks), so that the slices keep their length however long the list. On every refresh
// of the page the group applies its visibility rules (the rows' conditions, the page's condition on
// the whole group and the index conditions that tie spans of rows to an index parameter) and shows
// the cached values.
class Group : public QGroupBox
{
    Q_OBJECT

public:
    // Called for every group that setUp makes, before its child groups are made.
    using Created = std::function<void(Group *)>;

    explicit Group(QWidget *parent = nullptr);
    ~Group() override;

    // Makes a group from its record in `parent` and adds it to `layout`, as pages and the page
    // builder do: title, selectors, registration with the main window, side-by-side content for a
    // group of only graphs and a few child groups, graph sections, index set-up, then the child
    // groups inside its content. Every group made gets `name` as accessible name.
    static Group *setUp(PageHost *host, QWidget *parent, QBoxLayout *layout, std::shared_ptr<GroupStruct> record,
        const QString &name, const Created &created = Created());

    void setMainWindow(PageHost *host) { m_host = host; }
    void setGroupStruct(std::shared_ptr<GroupStruct> record, bool required);
    std::shared_ptr<GroupStruct> groupStruct() const { return m_record; }
    // A graph section: the graph's own sub-groups followed by its plot.
    void create(std::shared_ptr<GraphStruct> graph);
    // The pop-out button shows only where the builder connects popUpRequested.
    void setPopUpEnabled(bool enabled);

    void setUseIndex(bool use) { m_useIndex = use; }
    void setFirstSpan(const QString &span) { m_firstSpan = span; }
    void setIndex(int index) { m_currentIndex = index; }
    void appendIndex(int value) { m_indexValues.append(value); }
    void setIndexValues(std::shared_ptr<GroupStruct> record);

    bool rowVisible(db_param_handle_t handle) const;
    void updateVisibility();
    PrintContent printContent();
    // False when the group's own "visible" condition hides it at the current values; the group is then
    // neither shown nor printed.
    bool shownByCondition() const;

    bool isRequired() const { return m_required; }
    bool isExpanded() const { return m_expanded == 1; }
    bool isBuilt() const { return m_built; }
    // Rows still to build in the idle time after the first show.
    bool hasRowsLeft() const { return m_built && m_nextItem < qMin(m_itemCount, m_handles.size()); }
    // Builds the rows left at once, so that what walks them finds every one.
    void finishRows();
    // Rows the shows of one event-loop pass build together, and rows per idle-time slice.
    static void setRowsPerSlice(int rows);
    static int rowsPerSlice();
    bool usesIndex() const { return m_useIndex; }
    QString indexKind() const { return m_indexKind; }
    int currentIndex() const { return m_currentIndex; }
    QList<int> indexValues() const { return m_indexValues; }
    QList<db_param_handle_t> indexHandles() const { return m_indexHandles; }
    QStringList defaultValues() const { return m_defaultValues; }
    QList<LabelItem *> rows() const;
    // The handle each row shows, in step with rows().
    QList<db_param_handle_t> rowHandles() const;
    QList<LabelItem *> headingLabels() const { return m_headings; }
    QList<SelectBlock *> selectBlocks() const { return m_selectBlocks; }
    QList<PageGraph *> graphs() const { return m_graphs; }
    QFrame *content() const { return m_content; }
    QBoxLayout *contentLayout() const { return m_contentLayout; }
    Ui::Group *form() const { return ui; }

signals:
    void popUpRequested(std::shared_ptr<GroupStruct> g_struct);

public slots:
    void on_toggleButton_clicked();
    void popUpClicked();
    void updateDefaultValues();
    void viewChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setUpIndex();
    void buildRows();
    // The list's rows from m_nextItem, up to `count` rows.
    void buildList(int count);
    static void buildPendingSlice();
    void buildNextSlice();
    void buildLateRows(int count);
    void layOutAncestors();
    // Visibility and values of the rows from `from` on.
    void refreshRows(int from);
    void buildGrid(const QList<QString> &values);
    void applyGroupCondition();
    // The group's "visible" condition at the current values: 1 shown, 0 hidden, -1 no answer.
    int conditionResult() const;
    void tagRows();
    // "useindex": the row shows the instance the index selects; false when there is none.
    bool rebind(int row);
    const db_param_desc_t *descriptorOf(db_param_handle_t handle) const;
    QString displayText(const db_param_desc_t *desc) const;

    Ui::Group *ui;
    QFrame *m_content = nullptr;
    QBoxLayout *m_contentLayout = nullptr;
    std::shared_ptr<GroupStruct> m_record;
    PageHost *m_host = nullptr;
    bool m_required = false;
    int m_expanded = 1;
    bool m_built = false;
    bool m_busy = false;
    bool m_useIndex = false;
    QString m_firstSpan;
    QString m_indexKind;
    int m_currentIndex = 0;
    QList<db_param_handle_t> m_indexHandles;
    QList<int> m_indexValues;
    QList<db_param_handle_t> m_handles;
    int m_itemCount = 0;
    int m_nextItem = 0;
    QStringList m_defaultValues;
    QList<LabelItem *> m_rows;
    RowBlocks m_rowBlocks;
    QList<db_param_handle_t> m_rowHandles;
    QStringList m_rowNames;
    QList<LabelItem *> m_headings;
    QList<PageGraph *> m_graphs;
    QList<SelectBlock *> m_selectBlocks;
};

#endif // GROUP_H
