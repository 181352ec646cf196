#include "customheader.h"

QSize CustomHeader::sizeHint() const
{
    const QWidget *view = parentWidget();
    return QSize(view ? view->width() : 0, Height);
}
