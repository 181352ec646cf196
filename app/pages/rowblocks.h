#ifndef ROWBLOCKS_H
#define ROWBLOCKS_H

#include <QList>

class QBoxLayout;
class QWidget;

// The rows of a long list of parameters, laid out so that showing one more row stays cheap. A row
// shown among n sibling widgets costs the window work in n (every sibling is weighed against its
// area), so a list of ten thousand rows in one layout grows the cost of filling it with the square
// of its rows. The first rows stand in the owner's layout itself, as a short list always did; the
// rows after them go into plain widgets of BlockRows rows each, which stand in that layout one
// after another with the layout's own spacing, so that the list looks the same.
class RowBlocks
{
public:
    static constexpr int BlockRows = 64;

    // Rows go into `layout` from position `first` on, in the order they are added.
    void setLayout(QBoxLayout *layout, int first);
    void add(QWidget *row);
    // Hides a block whose rows are all hidden, so that it takes no spacing, and shows the others.
    void fit();

private:
    QBoxLayout *m_layout = nullptr;
    int m_first = 0;
    QList<QWidget *> m_rows;
    QList<QWidget *> m_blocks;
};

#endif // ROWBLOCKS_H
