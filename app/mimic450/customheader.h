#ifndef CUSTOMHEADER_H
#define CUSTOMHEADER_H

#include <QHeaderView>

// The header of both views of the output matrix: as wide as its view and 40 pixels high, so that
// the caption column and the grid keep their rows level.
class CustomHeader : public QHeaderView
{
    Q_OBJECT

public:
    using QHeaderView::QHeaderView;

    static constexpr int Height = 40;

    QSize sizeHint() const override;
};

#endif // CUSTOMHEADER_H
