/*
 * Runs a pop-out window round one Graph, which setGraph builds from a source graph's description
 * and host. A one-second timer then drives refresh, which redraws that graph in currentColors; the
 * colour dialog writes straight into currentColors, so a choice shows at the next tick. Copying
 * and saving take their picture from the same graph. Until setGraph has run the graph pointer is
 * null, and refreshing, fitting, copying and saving do nothing. Closing and rejecting both go
 * through finish, which stops the timer and queues graph and window for deletion.
 */
#include "graphdialog.h"
#include "graph.h"
#include "graphcolordialog.h"
#include "graphresources.h"
#include "ui_graphdialog.h"

#include "base/checkedsave.h"
#include "base/colorsettings.h"

#include <QBuffer>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QMessageBox>
#include <QMetaEnum>
#include <QStandardPaths>

namespace {

QString transparentNotice()
{
    return GraphDialog::tr("Transparent background detected!\n\nThe background may appear black if transparency "
                           "isn't supported by the viewer. Background color can be set in color settings");
}

bool sameColors(const GraphColor &a, const GraphColor &b)
{
    // Walks the components through the enum's meta-object, so one added to the enum is compared
    // without a change here.
    const QMetaEnum components = QMetaEnum::fromType<GraphColor::Component>();
    for (int i = 0; i < components.keyCount(); ++i) {
        const auto c = GraphColor::Component(components.value(i));
        if (a.color(c) != b.color(c))
            return false;
    }
    return true;
}

} // namespace

GraphDialog::GraphDialog(QWidget *parent, Graph *clicked)
    : QDialog(parent)
    , updateTimer(this)
    , ui(new Ui::GraphDialog)
{
    Q_UNUSED(clicked)
    initGraphResources();
    ui->setupUi(this);
    // The window takes the size it gives itself from the scene; the graph's own minimum size (the
    // whole scene) must not stretch it past that.
    ui->verticalLayout->setSizeConstraint(QLayout::SetNoConstraint);
    // getSaveFileName gives an empty string when the user cancels, and saveImage stops on that.
    chooseFile = [](QWidget *owner, const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getSaveFileName(owner, caption, folder, filter);
    };
    connect(ui->settingsButton, &QToolButton::clicked, this, &GraphDialog::openColorSettings);
    connect(ui->copyToClipboardButton, &QToolButton::clicked, this, &GraphDialog::copyToClipboard);
    connect(ui->saveImageButton, &QToolButton::clicked, this, &GraphDialog::saveImage);
}

GraphDialog::~GraphDialog()
{
    delete ui;
}

void GraphDialog::setGraph(Graph *source)
{
    // The host is shared before the description is set, since the drawers look their parameters up
    // through it. Adding the graph to the layout makes the window its parent.
    graph = new Graph;
    graph->graphScene()->setBackgroundBrush(QBrush(currentColors.color(GraphColor::Background), Qt::SolidPattern));
    if (source)
        graph->shareHost(*source);
    graph->setPlotSize(500);
    graph->setGraphStruct(source ? source->graphStructure() : nullptr, currentColors);
    ui->horizontalLayout->addWidget(graph, 1, Qt::AlignLeft | Qt::AlignTop);
    connect(&updateTimer, &QTimer::timeout, this, &GraphDialog::refresh);
    updateTimer.start(1000);
}

void GraphDialog::refresh()
{
    if (!graph)
        return;
    // Marked before updateGraph, so that this same tick draws the background in the new colours.
    if (!sameColors(currentColors, drawnColors))
        graph->markBackgroundStale();
    drawnColors = currentColors;
    graph->updateGraph(false, currentColors);
    applyBackground();
}

void GraphDialog::applyBackground()
{
    if (graph)
        graph->graphScene()->setBackgroundBrush(QBrush(currentColors.color(GraphColor::Background), Qt::SolidPattern));
}

void GraphDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (graph) {
        // A scene under 1000 wide sets the window's size: 640 x 540 gives 690 x 590. A wider one
        // leaves the size alone.
        const QRectF r = graph->graphScene()->sceneRect();
        if (r.width() < 1000)
            resize(int(r.width() + 50), int(r.height() + 50));
    }
    QTimer::singleShot(100, this, &GraphDialog::fitGraph);
}

void GraphDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitGraph();
}

void GraphDialog::fitGraph()
{
    if (!graph)
        return;
    // In a window 600 high the plot size becomes 510; the button's height and 5 pixels come off
    // the graph widget.
    graph->resize(width(), height() - ui->settingsButton->height() - 5);
    graph->setPlotSize(int(height() * 0.85));
}

void GraphDialog::finish()
{
    // Closing a visible window comes here twice, from closeEvent and from the reject that
    // QDialog::closeEvent calls; the flag lets the work run once.
    if (finished)
        return;
    finished = true;
    updateTimer.stop();
    if (graph)
        graph->deleteLater();
    deleteLater();
}

void GraphDialog::closeEvent(QCloseEvent *event)
{
    finish();
    QDialog::closeEvent(event);
}

void GraphDialog::reject()
{
    finish();
    QDialog::reject();
}

void GraphDialog::openColorSettings()
{
    // show returns at once, so the copy has to be a member to be there when the dialog is rejected
    // later. The dialog is modal, which keeps a second one from overwriting the copy.
    savedColors = currentColors;
    const int components = graph ? graph->presentComponents() : 0;
    const ColorSettings theme = graph && graph->colorSettings() ? *graph->colorSettings() : ColorSettings::defaults();
    auto *dialog = new GraphColorDialog(&currentColors, unsigned(components), theme, this);
    connect(dialog, &QDialog::rejected, this, [this] { currentColors = savedColors; });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->show();
}

bool GraphDialog::backgroundTransparent() const
{
    // The whole colour is compared: another colour with alpha 0 does not count as transparent.
    return currentColors.color(GraphColor::Background) == QColor(Qt::transparent);
}

QString GraphDialog::copyMessage() const
{
    // The wording the program has always shown, spelling included.
    if (backgroundTransparent())
        return tr("Copied succesfully.") + QLatin1String("\n\n") + transparentNotice();
    return tr("Copied succesfully");
}

void GraphDialog::copyToClipboard()
{
    if (!graph)
        return;
    QApplication::clipboard()->setPixmap(graph->grabImage());
    QMessageBox::information(this, tr("Copy to clipboard"), copyMessage(), QMessageBox::Ok);
}

void GraphDialog::saveImage()
{
    if (!graph)
        return;
    const QString path = chooseFile(this, tr("Save view image"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), tr("PNG (*.png)"));
    if (path.isEmpty() || !graph)
        return;
    // A file is looked at on white or in any viewer: a transparent background is saved white with
    // black text, the window keeps its own colours.
    GraphColor paper;
    paper = currentColors;
    paper.putOnPaper();
    const QImage image = graph->imageIn(paper, false, currentColors).toImage();
    // Encoded first, then written in one checked step: a full disk leaves no half picture. A picture
    // that could not be written is said so; a good save shows nothing.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QString error;
    // The steps run in order and stop at the first failure, so a picture that could not be encoded
    // never reaches the file.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "png") || !CheckedSave::write(path, bytes, &error))
        QMessageBox::critical(this, tr("Save as image"), tr("Could not save %1").arg(path), QMessageBox::Ok);
}
