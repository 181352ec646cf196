#include "rowblocks.h"

#include <QBoxLayout>
#include <QWidget>

void RowBlocks::setLayout(QBoxLayout *layout, int first)
{
    m_layout = layout;
    m_first = first;
}

void RowBlocks::add(QWidget *row)
{
    if (!m_layout || !row)
        return;
    const int index = m_rows.size();
    m_rows << row;
    if (index < BlockRows) {
        m_layout->insertWidget(m_first + index, row);
        return;
    }
    if ((index - BlockRows) % BlockRows == 0) {
        auto *block = new QWidget;
        block->setObjectName(QStringLiteral("rowBlock"));
        auto *rows = new QVBoxLayout(block);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(m_layout->spacing());
        rows->setSizeConstraint(QLayout::SetMinimumSize);
        m_layout->insertWidget(m_first + BlockRows + m_blocks.size(), block);
        m_blocks << block;
    }
    m_blocks.last()->layout()->addWidget(row);
}

void RowBlocks::fit()
{
    for (int b = 0; b < m_blocks.size(); ++b) {
        const int from = BlockRows + b * BlockRows;
        const int to = qMin(from + BlockRows, m_rows.size());
        bool shown = false;
        for (int k = from; k < to && !shown; ++k) {
            const QWidget *row = m_rows.at(k);
            // A row not hidden by anyone shows with its block; one a visibility rule hid does not.
            shown = !(row->testAttribute(Qt::WA_WState_ExplicitShowHide) && row->testAttribute(Qt::WA_WState_Hidden));
        }
        if (m_blocks.at(b)->isHidden() == shown)
            m_blocks.at(b)->setVisible(shown);
    }
}
