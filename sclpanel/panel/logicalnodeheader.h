#ifndef SCLPANEL_LOGICALNODEHEADER_H
#define SCLPANEL_LOGICALNODEHEADER_H

#include "sclpanel_global.h"

#include <QHeaderView>
#include <QList>
#include <QMenu>
#include <QPixmap>

QT_BEGIN_NAMESPACE
class QAction;
QT_END_NAMESPACE

namespace sclpanel {

// The logical-node table's horizontal header: a filter icon at the right end of every section, a
// second icon on sorted or filtered columns, and a signal for a left click on an icon.
class SCLPANEL_EXPORT LogicalNodeHeader : public QHeaderView
{
    Q_OBJECT

public:
    LogicalNodeHeader(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setFilterIconsVisible(bool visible) { iconsVisible = visible; }
    bool filterIconsVisible() const { return iconsVisible; }
    bool isFilterIconHovered() const { return iconsVisible && iconHovered; }
    void setFilterIconHovered(bool hovered) { iconHovered = hovered; }
    int preferredSectionWidth(int logicalIndex) const;
    static QRect filterIconRect(const QRect &section);
    void setColumnFiltered(int column, bool filtered);
    bool isColumnFiltered(int column) const { return filteredColumns.contains(column); }
    QRect visualRect(const QModelIndex &index) const override;

signals:
    void filteredColumnCountChanged(int count);
    void filterLeftClicked(int column);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int sectionUnder(const QPoint &pos) const;
    bool isOnIcon(const QPoint &pos) const;

    QList<int> filteredColumns;
    QPixmap filterIcon;
    QPixmap filteredIcon;
    bool iconsVisible = false;
    static QPixmap tinted(const QPixmap &pixmap, const QColor &colour);
    bool iconHovered = false;
    int pressedSection = -1;
};

// The menu of a logical-device column header. It only reports the choice: the editor enforces the
// limits when the signals arrive.
class SCLPANEL_EXPORT LogicalNodeHeaderContextMenu : public QMenu
{
    Q_OBJECT

public:
    explicit LogicalNodeHeaderContextMenu(QWidget *parent = nullptr);

    void setAddDisabled(bool disabled);
    void setRemoveDisabled(bool disabled);

signals:
    void addTriggered();
    void removeTriggered();
    void selectAllTriggered();
    void deselectAllTriggered();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QAction *selectAllAction = nullptr;
    QAction *deselectAllAction = nullptr;
    QAction *addDeviceAction = nullptr;
    QAction *removeDeviceAction = nullptr;
};

} // namespace sclpanel

#endif // SCLPANEL_LOGICALNODEHEADER_H
