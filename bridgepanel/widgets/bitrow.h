#ifndef GATEWAY_BITROW_H
#define GATEWAY_BITROW_H

#include "bridgepanel/bridgepanel_global.h"

#include <QVector>
#include <QWidget>

namespace gateway {

class Cell;

// Sixteen bit cells, the highest bit leftmost; the bits a value uses are coloured.
class BRIDGEPANEL_EXPORT BitRow : public QWidget
{
    Q_OBJECT

public:
    BitRow(int firstBit, QWidget *parent = nullptr);

    void setCellActive(int index);
    void clear();

    QString cellTopText(int index) const;
    bool isCellActive(int index) const;

private:
    QVector<Cell *> m_cells;
};

} // namespace gateway

#endif // GATEWAY_BITROW_H
