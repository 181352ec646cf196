#ifndef GC_TABBAR_H
#define GC_TABBAR_H

#include "gatecanvas_global.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace GC_NAMESPACE {

// The tabbed editor's strip: slanted tabs that wrap onto several rows, ended by a new-tab button.
// It keeps the titles and tells the editor which page to add, show or remove.
class TabBar : public QWidget
{
    Q_OBJECT
public:
    explicit TabBar(QWidget *parent = nullptr);
    ~TabBar() override;

    void appendTab(const QString &title);
    void appendTabs(const QStringList &titles);
    void closeAllTabs();
    QStringList tabTitles() const { return titles; }
    // "Logic %1" with the number of tabs + 1 (Ctrl+T).
    void newTab();
    // Removes the target tab: the one last selected, double-clicked or clicked on its close area (Ctrl+W).
    void removeTargetTab();
    void selectTab(int index);

    int current() const { return currentIndex; }
    int target() const { return targetIndex; }
    int tabWidthPixels() const { return tabWidth; }
    int rowHeightPixels() const { return rowHeight; }
    // At least 1, so that a strip narrower than one tab still places its tabs (one per row).
    int tabsPerRow() const;
    // The column and row of a tab index (the new-tab button is index = number of tabs).
    QPoint cellOf(int index) const;
    QInputDialog *renameDialog() { return &titleDialog; }
    QMessageBox *closeQuestion() { return &closeBox; }

signals:
    // The height the strip needs to show every row of tabs, whenever it changes.
    void heightNeeded(int height);
    void tabSelected(int index);
    void tabClosed(int index);
    void tabAdded();

public slots:
    void tabTitleEdited();
    bool mouseInCloseButton(QPoint p);
    bool mouseInNewButton(QPoint p);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Hit
    {
        bool inside = false;
        int column = 0;
        int row = 0;
        int index = -1;
        QPoint inner;
    };
    Hit hitTest(const QPoint &point) const;
    void computeTabWidth();
    void updateMinimumHeight();
    void updateHover(const QPoint &point);
    void closeQuestionFinished(int result);
    void retranslate();

    int rowHeight = 24;
    int slant = 10;
    QStringList titles;
    int currentIndex = 0;
    int tabWidth = 0;
    int hoverColumn = -1;
    int hoverRow = -1;
    bool hoverClose = false;
    bool hoverNew = false;
    bool pressed = false;
    int targetIndex = -1;
    QRect closeRect = QRect(QPoint(0, 2), QPoint(11, 13));
    QRect newRect = QRect(QPoint(0, 0), QPoint(23, 23));
    QInputDialog titleDialog;
    QMessageBox closeBox;
};

} // namespace GC_NAMESPACE

#endif // GC_TABBAR_H
