#ifndef NEWMATRIX_H
#define NEWMATRIX_H

#include "paramdb/paramtypes.h"

#include <QMap>
#include <QModelIndex>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <memory>

class PageHost;
class QPushButton;
class QScrollBar;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
struct ItemStruct;
struct PrintContent;

// The output matrix page: the relay's signals (SIGNAL_OUT parameters) as rows, the functions they
// can drive (SIGNAL_IN parameters: LEDs, relay outputs, the alarm signal, user-button LEDs) as
// columns, and in every crossing the mode of the connection. The modes live only in the matrix
// section of the package's logic.txt, which the page reads on every load and rewrites, through the
// window, whenever one cell is edited. A column of row captions stands left of the grid; both
// scroll together.
class NewMatrix : public QWidget
{
    Q_OBJECT

public:
    explicit NewMatrix(QWidget *parent = nullptr);

    // Must come first: the parameters, the value cache and logic.txt are the host's.
    void setMainWindow(PageHost *host);
    // Rows, columns and cells from the page's "matrix" element; called once.
    void buildMatrix(std::shared_ptr<ItemStruct> element);
    // The connected cells, row by row, for the print-out.
    PrintContent printContent() const;

    // The mode's target entry in a column's target list: 0 green, 1 red, 2 orange.
    static int targetEntry(int mode);

    QTreeView *matrixView() const { return matrix; }
    QTreeView *inputView() const { return inputs; }
    QStandardItemModel *matrixModel() const { return matrixItems; }
    QStandardItemModel *inputModel() const { return inputItems; }
    QScrollBar *scrollBar() const { return bottomBar; }
    QPushButton *filterButton() const { return filter; }
    bool hasAlarmColumn() const { return alarmColumn; }
    QStringList outputNames() const { return outputs; }
    QStringList inputNames() const { return rows; }
    QVector<QStringList> columnTargets() const { return targets; }
    int hoveredRow() const { return hovered; }
    bool isLoading() const { return loading; }
    int mode(int row, int column) const;

signals:
    // A matrix line names a target this matrix does not have.
    void logicMismatch();

public slots:
    void updateScrollBar(int min, int max);
    void updateHeaders();
    void updateInputTexts();
    void updateValues();
    void itemClicked(const QModelIndex &index);
    void itemHovered(const QModelIndex &index);
    void showConnectedOnly(bool connectedOnly);
    void dataChanged(QStandardItem *item);
    void loadMatrix();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The modes `text` gives every cell, row by row; `unknownTargets` counts the lines that
    // logicMismatch reports.
    QVector<int> modesOf(const QString &text, int *unknownTargets) const;
    // Shows the modes without taking them for edits.
    void showModes(const QVector<int> &modes);
    void setModeQuietly(QStandardItem *item, int mode);
    void fitColumns();
    QString displayText(const QString &name) const;

    QTreeView *matrix = nullptr;
    QTreeView *inputs = nullptr;
    QStandardItemModel *inputItems = nullptr;
    QStandardItemModel *matrixItems = nullptr;
    bool alarmColumn = false;
    QMap<db_param_handle_t, QString> inputValues;
    PageHost *host = nullptr;
    QStringList outputs;
    QStringList rows;
    QVector<QStringList> targets;
    // Set while the page fills the cells itself, so that only edits rewrite logic.txt.
    bool loading = true;
    QScrollBar *bottomBar = nullptr;
    int hovered = 0;

    QPushButton *filter = nullptr;
    // The row signals' handles, in row order.
    QVector<db_param_handle_t> rowHandles;
    // The modes as last loaded or saved, row by row: an edit that cannot be saved goes back.
    QVector<int> settledModes;
};

#endif // NEWMATRIX_H
