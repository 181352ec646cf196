#ifndef GATEWAY_REGISTERROW_H
#define GATEWAY_REGISTERROW_H

#include "bridgepanel/bridgepanel_global.h"

#include <QVector>
#include <QWidget>

namespace gateway {

class Cell;

// Ten register cells around a value's start address, the value's registers marked with their word order.
class BRIDGEPANEL_EXPORT RegisterRow : public QWidget
{
    Q_OBJECT

public:
    explicit RegisterRow(QWidget *parent = nullptr);

    void setFirstActiveRegisterNumber(int number);
    void setActiveLength(int length);
    void setSwapped(bool swapped);
    void setActiveCellsText();

    // For tests and tools: what cell i shows.
    QString cellTopText(int index) const;
    QString cellText(int index) const;
    bool isCellActive(int index) const;

private:
    QVector<Cell *> m_cells;
    QVector<Cell *> m_activeCells;
    bool m_swapped = false;
};

} // namespace gateway

#endif // GATEWAY_REGISTERROW_H
