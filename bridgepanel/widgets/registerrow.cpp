/*
 * Draws ten neighbouring registers, with the value's own registers starting at the third cell. The
 * start number sets the captions, while the length and the swap flag set which cells are coloured
 * and the word order written in them. Length and swap may come in either order, because each
 * rewrites the order text from the stored state.
 */
#include "bridgepanel/widgets/registerrow.h"

#include "bridgepanel/widgets/cell.h"

#include <QHBoxLayout>

namespace gateway {

RegisterRow::RegisterRow(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 10; ++i) {
        auto *cell = new Cell(40, this);
        m_cells.append(cell);
        layout->addWidget(cell);
    }
}

void RegisterRow::setFirstActiveRegisterNumber(int number)
{
    // Two registers before the value's first one and seven after it.
    for (int i = 0; i < m_cells.size(); ++i) {
        // Number 1 gives -1 and 0 for the first two cells, which stay blank, and 1 for the third.
        const int reg = number - 2 + i;
        m_cells[i]->setTopText(reg >= 1 && reg <= 65535 ? QString::number(reg) : QString());
    }
}

void RegisterRow::setActiveLength(int length)
{
    m_activeCells.clear();
    for (Cell *cell : qAsConst(m_cells))
        cell->setActive(false);
    // A length outside 1 to 4 leaves the row with no active cell.
    if (length < 1 || length > 4)
        return;
    for (int i = 2; i < 2 + length; ++i) {
        m_activeCells.append(m_cells[i]);
        m_cells[i]->setActive(true);
    }
    setActiveCellsText();
}

void RegisterRow::setSwapped(bool swapped)
{
    m_swapped = swapped;
    setActiveCellsText();
}

void RegisterRow::setActiveCellsText()
{
    // Unswapped words count down, so four registers read 4 3 2 1. Swapped, two read 1 2, three
    // read 1 2 3, and four read 3 4 1 2, as only neighbours within each pair change places. A
    // single register stays 1.
    const int count = m_activeCells.size();
    QVector<int> order;
    for (int k = count; k >= 1; --k)
        order.append(k);
    if (m_swapped) {
        if (count == 2) {
            std::swap(order[0], order[1]);
        } else if (count == 3) {
            std::swap(order[0], order[2]);
        } else if (count == 4) {
            std::swap(order[0], order[1]);
            std::swap(order[2], order[3]);
        }
    }
    for (int i = 0; i < count; ++i)
        m_activeCells[i]->setText(QString::number(order[i]));
}

QString RegisterRow::cellTopText(int index) const
{
    return m_cells.value(index) ? m_cells[index]->topText() : QString();
}

QString RegisterRow::cellText(int index) const
{
    return m_cells.value(index) ? m_cells[index]->text() : QString();
}

bool RegisterRow::isCellActive(int index) const
{
    return m_cells.value(index) && m_cells[index]->isActive();
}

} // namespace gateway
