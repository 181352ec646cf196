/*
 * Prints what each given view currently shows to a PDF, one page per view. The document is first
 * painted into a byte array through a buffer, and the finished bytes are then handed to
 * CheckedSave. A failure to start the PDF or to save it comes back as false, with a text in error
 * when the caller passed one.
 */
#include "view/viewpdf.h"

#include "checkedsave.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QStandardPaths>

namespace GC_NAMESPACE {
namespace ViewPdf {

namespace {

QString tr(const char *text)
{
    // These free functions have no class context of their own, so their texts are looked up under
    // the widget's.
    return QCoreApplication::translate("LogicView41x", text);
}

int screenResolution()
{
    // Without a primary screen, or when its value rounds to 0 or less, 96 is used.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
    return dpi > 0 ? dpi : 96;
}

} // namespace

QString askFileName(QWidget *parent)
{
    // A documents folder that does not exist would only end up in the dialog's name field.
    QString start = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
    if (!start.isEmpty() && !QDir(start).exists())
        start.clear();
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Export PDF"), start, QStringLiteral("*.pdf"));
}

bool write(const QString &fileName, const QVector<QGraphicsView *> &views, const QColor &background, QString *error)
{
    // The PDF writer does not tell when its device refuses bytes: the document is made in memory and
    // written in one checked step.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
    writer.setResolution(screenResolution());
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = tr("Cannot write %1: the PDF could not be started").arg(fileName);
        return false;
    }
    // The page size is in device pixels, so it is read only after resolution and layout are set.
    const QRect page(0, 0, writer.width(), writer.height());
    for (int i = 0; i < views.size(); ++i) {
        // The writer begins with a page already open: two views need one newPage() call.
        if (i > 0)
            writer.newPage();
        painter.setViewport(page);
        painter.setWindow(page);
        painter.fillRect(page, background);
        QGraphicsView *view = views.at(i);
        // A null view, or one without a scene, still gets its page, filled with the background.
        if (view && view->scene()) {
            const QRectF source = view->mapToScene(view->viewport()->rect()).boundingRect();
            view->scene()->render(&painter, QRectF(page), source, Qt::KeepAspectRatio);
        }
    }
    // Ending the painter completes the document; before this, bytes does not hold a whole PDF.
    painter.end();
    QString why;
    if (!CheckedSave::write(fileName, bytes, &why)) {
        if (error)
            *error = tr("Cannot write %1: %2").arg(fileName, why);
        return false;
    }
    return true;
}

} // namespace ViewPdf
} // namespace GC_NAMESPACE
