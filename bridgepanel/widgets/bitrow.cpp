/*
 * Draws a 16-bit word as a row of cells numbered upwards from a given first bit. Index 0 is the
 * lowest bit. Activating a cell leaves the others as they are, so a caller showing a new value
 * calls clear() first.
 */
#include "bridgepanel/widgets/bitrow.h"

#include "bridgepanel/widgets/cell.h"

#include <QHBoxLayout>

namespace gateway {

BitRow::BitRow(int firstBit, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (int i = 0; i < 16; ++i) {
        auto *cell = new Cell(25, this);
        cell->setTopText(QString::number(firstBit + i));
        m_cells.append(cell);
    }
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // Cells are added from index 15 down to 0, which puts the lowest bit on the right.
    for (int i = m_cells.size() - 1; i >= 0; --i)
        layout->addWidget(m_cells[i]);
}

void BitRow::setCellActive(int index)
{
    if (index >= 0 && index < m_cells.size())
        m_cells[index]->setActive(true);
}

void BitRow::clear()
{
    for (Cell *cell : qAsConst(m_cells))
        cell->setActive(false);
}

QString BitRow::cellTopText(int index) const
{
    return m_cells.value(index) ? m_cells[index]->topText() : QString();
}

bool BitRow::isCellActive(int index) const
{
    return m_cells.value(index) && m_cells[index]->isActive();
}

} // namespace gateway
