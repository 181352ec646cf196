/*
 * Manages a row of phasor diagrams that share one plotter, one channel list and one reference
 * channel. Channel names are handed out late: setChannels stores them and raises channelsPending,
 * and applyChannels builds the entries once the dialog is shown or a diagram is asked for.
 * setMainWindow makes the first diagram and has to run before setPlotter, which passes the plotter
 * to the diagrams that exist at that moment. Diagrams added later get the stored host, names and
 * plotter when they are made.
 */
#include "vectordialog.h"
#include "ui_vectordialog.h"

#include "vectorwidget.h"

#include "plotter.h"

#include <QEvent>
#include <QLabel>

VectorDialog::VectorDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::VectorDialog)
{
    ui->setupUi(this);
    hintLabel = new QLabel(this);
    hintLabel->setObjectName(QStringLiteral("label_cursorHint"));
    hintLabel->setWordWrap(true);
    hintLabel->setText(cursorHint());
    ui->verticalLayout->insertWidget(0, hintLabel);
}

QString VectorDialog::cursorHint() const
{
    return tr("The phasors are drawn at the plot's cursors: double-click into the plot to place one.");
}

bool VectorDialog::cursorHintShown() const
{
    // isHidden() asks about the label itself, so the answer holds while the dialog is off screen,
    // where isVisible() would say false.
    return hintLabel && !hintLabel->isHidden();
}

void VectorDialog::updateCursorHint()
{
    if (hintLabel)
        hintLabel->setVisible(!plotter || plotter->cursorTimes.isEmpty());
}

void VectorDialog::showEvent(QShowEvent *event)
{
    applyChannels();
    updateCursorHint();
    QDialog::showEvent(event);
}

VectorDialog::~VectorDialog()
{
    delete ui;
}

QList<VectorWidget *> VectorDialog::diagrams() const
{
    QList<VectorWidget *> all;
    if (firstWidget)
        all << firstWidget;
    return all + extraWidgets;
}

void VectorDialog::setMainWindow(PlotHost *host)
{
    mainWindow = host;
    firstWidget = new VectorWidget(this);
    firstWidget->disableRemoveButton();
    firstWidget->setMainWindow(host);
    ui->horizontalLayout_vectors->addWidget(firstWidget);
}

void VectorDialog::setPlotter(Plotter *p)
{
    plotter = p;
    updateCursorHint();
    for (VectorWidget *w : diagrams())
        w->setPlotter(p);
}

void VectorDialog::setChannels(const QStringList &names)
{
    channelNames = names;
    // A new record: no reference until the dialog offers its channels.
    ui->comboBox_reference->clear();
    channelsPending = true;
    if (isVisible())
        applyChannels();
}

void VectorDialog::applyChannels() const
{
    // Without a first diagram the flag stays raised, so the names are applied once there is one.
    if (!channelsPending || !firstWidget)
        return;
    channelsPending = false;
    ui->comboBox_reference->clear();
    // Being the first entry, the dash becomes the current one, so a new list starts without a
    // reference unless a channel bears that very name.
    ui->comboBox_reference->addItem(QStringLiteral("-"));
    ui->comboBox_reference->addItems(channelNames);
    for (VectorWidget *w : diagrams())
        w->setChannels(channelNames);
}

VectorWidget *VectorDialog::first() const
{
    applyChannels();
    return firstWidget;
}

QList<VectorWidget *> VectorDialog::extras() const
{
    applyChannels();
    return extraWidgets;
}

QString VectorDialog::referenceName() const
{
    return ui->comboBox_reference->currentText();
}

void VectorDialog::scheduleRedraw()
{
    updateCursorHint();
    for (VectorWidget *w : diagrams())
        w->scheduleRedraw();
}

void VectorDialog::on_comboBox_reference_currentIndexChanged(int)
{
    for (VectorWidget *w : diagrams())
        w->drawAll();
}

void VectorDialog::on_toolButton_clicked()
{
    auto *w = new VectorWidget(this);
    w->setMainWindow(mainWindow);
    w->setChannels(channelNames);
    w->setPlotter(plotter);
    connect(w, &VectorWidget::removeRequested, this, &VectorDialog::deleteWidgetSlot);
    extraWidgets.append(w);
    ui->horizontalLayout_vectors->addWidget(w);
}

void VectorDialog::deleteWidgetSlot(VectorWidget *widget)
{
    // The first diagram is not in extraWidgets, so a request for it, or a second one for the same
    // widget, ends here.
    if (!extraWidgets.removeOne(widget))
        return;
    ui->horizontalLayout_vectors->removeWidget(widget);
    // Deletion waits for the event loop, so the widget is taken out of sight now and adjustSize
    // measures the dialog without it.
    widget->hide();
    // Its own button click is still being handled.
    widget->deleteLater();
    adjustSize();
}

void VectorDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && hintLabel)
        hintLabel->setText(cursorHint());
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("Vectors"));
        ui->label->setText(tr("Reference: "));
    }
    QDialog::changeEvent(event);
}
