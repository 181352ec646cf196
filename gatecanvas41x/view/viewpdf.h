#ifndef GC_VIEWPDF_H
#define GC_VIEWPDF_H

#include "gatecanvas_global.h"

#include <QColor>
#include <QString>
#include <QVector>

class QGraphicsView;
class QWidget;

namespace GC_NAMESPACE {

// The PDF print of editor views: A4 landscape, no margins, PDF 1.6, screen resolution, one page
// per view showing what the view shows. Written through a temporary file: a failure leaves no
// file and says why.
namespace ViewPdf {

bool write(const QString &fileName, const QVector<QGraphicsView *> &views, const QColor &background, QString *error);
// The file the user picks ("*.pdf", starting in the documents folder), or empty.
QString askFileName(QWidget *parent);

} // namespace ViewPdf
} // namespace GC_NAMESPACE

#endif // GC_VIEWPDF_H
