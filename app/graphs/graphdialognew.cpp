/*
 * Shows a window round its own copy of a page's GraphNew, made from the parent in the constructor.
 * The controls act on the copy alone: the spin boxes set its bounds, the check box its snapping,
 * the colour dialog its colours, and a one-second timer redraws it. Only apply reaches the page's
 * graph, handing it the copy's colours and bounds; cancelling or closing leaves the page as it
 * was. Closing, accepting and rejecting queue the window for deletion, so it has to be created
 * with new.
 */
#include "graphdialognew.h"
#include "graphcolordialog.h"
#include "graphresources.h"
#include "graphview.h"

#include "base/checkedsave.h"
#include "base/colorsettings.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QMessageBox>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

QString transparentNotice()
{
    return GraphDialogNew::tr("Transparent background detected!\n\nThe background may appear black if transparency "
                              "isn't supported by the viewer. Background color can be set in color settings");
}

void setUpSpinBox(QDoubleSpinBox &box, double value)
{
    // Range and decimals come before the value: a QDoubleSpinBox starts with 0 to 99.99 and two
    // decimals, so a bound of -250.125 set first would be clamped to 0.
    const double m = std::numeric_limits<float>::max();
    box.setRange(-m, m);
    box.setSingleStep(1);
    box.setDecimals(6);
    box.setValue(value);
    // Wide enough for a bound such as "-100000.000000" beside the arrows, and at the height the
    // style gives (the range's own size hint would be 40 digits wide).
    QStyleOptionSpinBox option;
    option.initFrom(&box);
    const QFontMetrics metrics(box.font());
    const int text = qMax(metrics.horizontalAdvance(QStringLiteral("-100000.000000")),
        metrics.horizontalAdvance(box.textFromValue(value)));
    const QSize content(text + 4, metrics.height());
    const QSize size = box.style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, &box);
    // A width of 130 from the style stays, 40 becomes 80 and 300 becomes 260, so a very long value
    // cannot take the plot's room.
    box.setFixedSize(qMin(qMax(size.width(), 80), 260), qMax(size.height(), 20));
}

void setUpToolButton(QToolButton &button, const char *icon)
{
    button.setFixedSize(36, 36);
    button.setIcon(QIcon(QString::fromLatin1(icon)));
    button.setIconSize(QSize(30, 30));
}

} // namespace

GraphDialogNew::GraphDialogNew(GraphNew *parent)
    : QDialog(parent)
    , graph(*parent, this)
    , savedColors(0)
    , timer(this)
{
    initGraphResources();
    setMinimumSize(1200, 500);
    setModal(false);
    chooseFile = [](QWidget *owner, const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getSaveFileName(owner, caption, folder, filter);
    };

    for (QLabel *label : {&xMinLabel, &xMaxLabel, &yMinLabel, &yMaxLabel, &snapLabel})
        label->setFixedHeight(36);
    // The bounds come as a corner and a size: x -10 with width 30 fills Min X with -10 and Max X
    // with 20. The boxes are filled before their signals are connected, so boundsChanged does not
    // run while some still hold their starting value.
    const QRectF bounds = graph.bounds();
    setUpSpinBox(xMin, bounds.x());
    setUpSpinBox(xMax, bounds.x() + bounds.width());
    setUpSpinBox(yMin, bounds.y());
    setUpSpinBox(yMax, bounds.y() + bounds.height());
    setUpToolButton(colorTool, ":/images/settings.png");
    setUpToolButton(copyTool, ":/images/DRV/images/clipboard.png");
    setUpToolButton(saveTool, ":/images/DRV/images/screenshot.png");
    snapCheck.setChecked(true);
    // Push buttons in a dialog are auto-default by themselves; with that off, Enter typed in a
    // spin box does not apply or cancel.
    for (QPushButton *button : {&applyPush, &cancelPush}) {
        button->setDefault(false);
        button->setAutoDefault(false);
    }
    retranslate();

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto *actions = new QGridLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSizeConstraint(QLayout::SetFixedSize);
    actions->addWidget(&colorLabel, 0, 0, right);
    actions->addWidget(&colorTool, 0, 1, right);
    actions->addWidget(&copyLabel, 1, 0, right);
    actions->addWidget(&copyTool, 1, 1, right);
    actions->addWidget(&saveLabel, 2, 0, right);
    actions->addWidget(&saveTool, 2, 1, right);

    auto *boundsGrid = new QGridLayout;
    boundsGrid->setContentsMargins(0, 0, 0, 0);
    boundsGrid->setHorizontalSpacing(10);
    boundsGrid->setSizeConstraint(QLayout::SetFixedSize);
    int row = 0;
    for (const auto &pair : {qMakePair(&xMinLabel, &xMin), qMakePair(&xMaxLabel, &xMax), qMakePair(&yMinLabel, &yMin),
             qMakePair(&yMaxLabel, &yMax)}) {
        boundsGrid->addWidget(pair.first, row, 0, right);
        boundsGrid->addWidget(pair.second, row, 1, right);
        ++row;
    }

    auto *snapRow = new QHBoxLayout;
    snapRow->setContentsMargins(0, 0, 0, 0);
    snapRow->setSpacing(10);
    snapRow->setSizeConstraint(QLayout::SetFixedSize);
    snapRow->addStretch();
    snapRow->addWidget(&snapLabel, 0, right);
    snapRow->addWidget(&snapCheck, 0, right);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(10, 10, 10, 10);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(actions);
    column->addLayout(boundsGrid);
    column->addLayout(snapRow);
    column->addStretch();
    column->addWidget(&applyPush, 0, Qt::AlignRight | Qt::AlignBottom);
    column->addWidget(&cancelPush, 0, Qt::AlignRight | Qt::AlignBottom);

    auto *window = new QHBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    // The plot takes the room the controls leave. Aligned, it would stop at its size hint, which a
    // graphics view takes from the screen (three quarters of it), not from the window.
    window->addWidget(&graph, 1);
    window->addLayout(column);

    connect(&timer, &QTimer::timeout, this, &GraphDialogNew::refresh);
    // valueChanged has more than one overload in Qt 5, so the one taking a double is named.
    for (QDoubleSpinBox *box : {&xMin, &xMax, &yMin, &yMax})
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &GraphDialogNew::boundsChanged);
    connect(&snapCheck, &QCheckBox::stateChanged, this, &GraphDialogNew::snapToggled);
    connect(&colorTool, &QToolButton::clicked, this, &GraphDialogNew::openColorSettings);
    connect(&copyTool, &QToolButton::clicked, this, &GraphDialogNew::copyToClipboard);
    connect(&saveTool, &QToolButton::clicked, this, &GraphDialogNew::saveAsImage);
    connect(&applyPush, &QPushButton::clicked, this, &GraphDialogNew::apply);
    connect(&cancelPush, &QPushButton::clicked, this, &QDialog::reject);

    // Drawn now, as the first tick comes only after a second.
    graph.updateGraph(false);
    timer.start(1000);
}

// The controls are members that the layouts also made children of the window. Members are
// destroyed before the QDialog base, and each leaves its parent's child list as it goes, so the
// base does not delete them again.
GraphDialogNew::~GraphDialogNew() = default;

// Sets the controls' texts in one place for the constructor and for a language change.
void GraphDialogNew::retranslate()
{
    xMinLabel.setText(tr("Min X"));
    xMaxLabel.setText(tr("Max X"));
    yMinLabel.setText(tr("Min Y"));
    yMaxLabel.setText(tr("Max Y"));
    colorLabel.setText(tr("Color settings"));
    copyLabel.setText(tr("Copy to clipboard"));
    saveLabel.setText(tr("Save as image"));
    snapLabel.setText(tr("Snap to item"));
    applyPush.setText(tr("Apply"));
    cancelPush.setText(tr("Cancel"));
}

void GraphDialogNew::refresh()
{
    graph.updateGraph(false);
}

void GraphDialogNew::boundsChanged()
{
    // All four values go on, whichever box changed. setBounds takes the lower corner first and
    // then the upper one, not the two bounds of one axis together.
    graph.setBounds(xMin.value(), yMin.value(), xMax.value(), yMax.value());
}

void GraphDialogNew::snapToggled()
{
    // The box says "snap" and the view takes "do not snap", hence the negation.
    graph.graphView()->setSnapDisabled(!snapCheck.isChecked());
}

void GraphDialogNew::openColorSettings()
{
    // colors() points at the colours of the window's graph, which the dialog changes in place. The
    // copy kept here is a member because show does not wait for the dialog's end.
    savedColors = *graph.colors();
    const ColorSettings theme = graph.colorSettings() ? *graph.colorSettings() : ColorSettings::defaults();
    auto *dialog = new GraphColorDialog(graph.colors(), unsigned(graph.presentComponents()), theme, this);
    connect(dialog, &QDialog::rejected, this, [this] { graph.setColors(savedColors); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->show();
}

bool GraphDialogNew::backgroundTransparent() const
{
    // colors() is not const, so it takes the cast to call it here; the colours are only read.
    return const_cast<GraphNew &>(graph).colors()->color(GraphColor::Background) == QColor(Qt::transparent);
}

QString GraphDialogNew::copyMessage() const
{
    // The wording the program has always shown, spelling included.
    if (backgroundTransparent())
        return tr("Copied succesfully.") + QLatin1String("\n\n") + transparentNotice();
    return tr("Copied succesfully");
}

void GraphDialogNew::copyToClipboard()
{
    QApplication::clipboard()->setPixmap(graph.grabImage(), QClipboard::Clipboard);
    QMessageBox::information(this, tr("Copy to clipboard"), copyMessage(), QMessageBox::Ok);
}

void GraphDialogNew::saveAsImage()
{
    const QString path = chooseFile(this, tr("Save as image"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), tr("PNG (*.png)"));
    // A cancelled file dialog gives an empty path, which ends the command without a message.
    if (path.isEmpty())
        return;
    // A file is looked at on white or in any viewer: a transparent background is saved white with
    // black text, the window keeps its own colours.
    GraphColor paper;
    paper = *graph.colors();
    paper.putOnPaper();
    const QImage image = graph.imageIn(paper, false).toImage();
    // Encoded first, then written in one checked step: a full disk leaves no half picture. A picture
    // that could not be written is said so; a good save shows nothing.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QString error;
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "png") || !CheckedSave::write(path, bytes, &error))
        QMessageBox::critical(this, tr("Save as image"), tr("Could not save %1").arg(path), QMessageBox::Ok);
}

void GraphDialogNew::apply()
{
    // The parent is the graph this window was copied from. Its bounds are turned from corner and
    // size back into two corners, and the redraw comes last so that it shows both the new colours
    // and the new bounds.
    if (auto *page = qobject_cast<GraphNew *>(parentWidget())) {
        page->setColors(*graph.colors());
        const QRectF b = graph.bounds();
        page->setBounds(b.x(), b.y(), b.x() + b.width(), b.y() + b.height());
        page->updateGraph(false);
    }
    accept();
}

void GraphDialogNew::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Keeps the view from growing past the window.
    graph.graphView()->setMaximumSize(width(), height());
}

void GraphDialogNew::closeEvent(QCloseEvent *event)
{
    // QDialog::closeEvent rejects a visible window, which ends in done and asks for the deletion
    // again; Qt still deletes the object once. The call here covers a window that is already
    // hidden, which is not rejected.
    deleteLater();
    QDialog::closeEvent(event);
}

void GraphDialogNew::done(int result)
{
    // Accepted or rejected, the window goes once control is back in the event loop.
    deleteLater();
    QDialog::done(result);
}

void GraphDialogNew::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
