// What the window shows of a record: device fields, channel lists, the plot column with its
// scroll bar, added plots, value scaling, cursors, FFT options, local times, and the screenshot
// and clipboard copies of the plots.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "addplotterdialog.h"
#include "cfgproperties.h"
#include "comtradewriter.h"
#include "ctvtdialog.h"
#include "customlabel.h"
#include "plotsettings.h"
#include "plotter.h"
#include "digitalplotter.h"
#include "savedialog.h"
#include "vectordialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringListModel>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char PlotStyle[] = "Plotter{background-color: #313034; border: 2px outset qlineargradient(x1: 0, y1: 0, x2: 0, "
                         "y2: 1, stop: 0 #616064, stop: 1 #313034);}";
const char ImageStyle[] = "Plotter{background-color: transparent;}";

// The record's own clock as "dd/MM/yyyy hh:mm:ss.zzz"; invalid when the texts are in another form.
QDateTime recordTime(const QString &date, const QString &time)
{
    QDateTime t = QDateTime::fromString(date + QLatin1Char(' ') + time, QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

int MainWindow::referenceIndex() const
{
    return referenceCombo->currentIndex();
}

void MainWindow::refreshVectors()
{
    vectorDialog->scheduleRedraw();
}

QList<Plotter *> MainWindow::allPlots() const
{
    QList<Plotter *> plots;
    if (mainPlot)
        plots << mainPlot;
    if (digitalPlot)
        plots << digitalPlot;
    return plots + extraPlots;
}

// The analog entries: every channel, then for a COMTRADE record its fundamental, except for
// channels whose names start with "MEAS" (measured values, not waveforms).
QStringList MainWindow::offeredChannels() const
{
    QStringList names = properties->analogIds;
    if (comtradeRecord) {
        for (const QString &id : qAsConst(properties->analogIds)) {
            if (id.startsWith(QLatin1String("MEAS")))
                continue;
            // Of its own size: the list keeps a hundred thousand of them in a wide record.
            QString fundamental;
            fundamental.reserve(id.size() + 4);
            names << fundamental.append(id).append(QLatin1String("_FFT"));
        }
    }
    return names;
}

void MainWindow::setTimeFields()
{
    QLabel *fields[] = {ui->label9, ui->label10, ui->label11, ui->label12};
    if (!localTimes) {
        fields[0]->setText(properties->startDate);
        fields[1]->setText(properties->startTime);
        fields[2]->setText(properties->triggerDate);
        fields[3]->setText(properties->triggerTime);
        return;
    }
    // The record's clock runs at its time code from UTC; without one it is taken as UTC.
    QDateTime start = recordTime(properties->startDate, properties->startTime);
    QDateTime trigger = recordTime(properties->triggerDate, properties->triggerTime);
    int offset = 0;
    if (CFGProperties::timeCodeOffset(properties->timeCode, &offset)) {
        for (QDateTime *t : {&start, &trigger}) {
            if (t->isValid())
                *t = QDateTime(t->date(), t->time(), Qt::OffsetFromUTC, offset);
        }
    }
    const QDateTime times[] = {start, trigger};
    for (int i = 0; i < 2; ++i) {
        const QDateTime local = times[i].isValid() ? times[i].toLocalTime() : QDateTime();
        fields[2 * i]->setText(local.isValid() ? local.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        fields[2 * i + 1]->setText(local.isValid() ? local.toString(QStringLiteral("hh:mm:ss.zzz")) : QString());
    }
}

void MainWindow::showLocalTimes(bool show)
{
    localTimes = show;
    if (properties && recordLoaded)
        setTimeFields();
}

// The window's actions and the dialogs' markers reach a plot; the time zoom only the main
// plot (it passes it on to the linked ones), the value zoom only the analog plots.
void MainWindow::connectPlot(Plotter *plot, bool timeZoom, bool valueZoom)
{
    connect(zoomResetAct, &QAction::triggered, plot, &Plotter::customResetZoom);
    connect(saveDialog, &SaveDialog::setStartPoint, plot, &Plotter::setStartPoint);
    connect(saveDialog, &SaveDialog::setEndPoint, plot, &Plotter::setEndPoint);
    connect(saveDialog, &SaveDialog::clearPoints, plot, &Plotter::clearSaveMarkers);
    if (timeZoom) {
        connect(zoomOutAct, &QAction::triggered, plot, &Plotter::customZoomOut);
        connect(zoomInAct, &QAction::triggered, plot, &Plotter::customZoomIn);
    }
    if (valueZoom) {
        connect(vZoomOutAct, &QAction::triggered, plot, &Plotter::customVZoomOut);
        connect(vZoomInAct, &QAction::triggered, plot, &Plotter::customVZoomIn);
        connect(ctvtDialog, &CTVTDialog::scaleChanged, plot, &Plotter::refreshSlot);
    }
}

void MainWindow::setupRecordView()
{
    plotLayout = new QVBoxLayout;
    plotScroll = new QScrollBar(Qt::Horizontal);
    plotScroll->setObjectName(QStringLiteral("plotScrollBar"));
    ui->listWidget->setSelectionMode(QAbstractItemView::MultiSelection);
    ui->listWidget2->setSelectionMode(QAbstractItemView::MultiSelection);

    ui->label4->setText(properties->stationName);
    ui->label5->setText(properties->recDevId);
    setTimeFields();
    // What the read found that does not match, under the device fields.
    ui->recordNotes->setText(properties->notes.join(QLatin1Char('\n')));
    ui->recordNotes->setVisible(!properties->notes.isEmpty());
    ui->listWidget->addItems(offeredChannels());
    ui->listWidget2->addItems(properties->digitalIds);

    mainPlot = new Plotter(ui->scrollWidget);
    mainPlot->setMainWindow(this);
    mainPlot->channelNames = properties->analogIds;
    mainPlot->channelUnits = properties->analogUnits;
    mainPlot->setMinimumHeight(200);
    mainPlot->setMaximumHeight(1000);
    connectPlot(mainPlot, true, true);

    digitalPlot = new DigitalPlotter(ui->scrollWidget);
    digitalPlot->setMinimumHeight(200);
    connectPlot(digitalPlot, false, false);

    ui->verticalLayout_2->addWidget(plotScroll);
    plotLayout->addWidget(mainPlot);
    plotLayout->addWidget(digitalPlot);
    ui->scrollWidget->setLayout(plotLayout);
    ui->scrollWidget->update();

    mainPlot->linkPlotter(digitalPlot);
    digitalPlot->linkPlotter(mainPlot);

    // Every plot shows one time window: the record's whole time axis, which all its channels
    // share. A record of one sample, or none, still gets a time axis of one millisecond.
    const double lastTime = properties->times.isEmpty() ? 0.0 : properties->times.last();
    double a = qMax(double(properties->maxValue()), -double(properties->minValue()));
    if (a < 0.1)
        a = 1.0;
    mainPlot->baseSettings = PlotSettings(0, lastTime > 0.0 ? lastTime : 1.0, 11, -a, a, 6);

    const int digitalCount = properties->digitalCount;
    const PlotSettings &base = mainPlot->baseSettings;
    digitalPlot->baseSettings = PlotSettings(base.minX, base.maxX, base.numXTicks, 0, digitalCount, digitalCount);
    digitalPlot->setFixedHeight(digitalCount > 0 ? 25 * digitalCount + 100 : 0);

    digitalPlot->setMainWindow(this);
    mainPlot->initPlot();
    digitalPlot->initPlot();
    ui->scrollWidget->repaint();
    ui->scrollWidget->update();

    vectorDialog->setPlotter(mainPlot);
    vectorDialog->setChannels(properties->analogIds);

    // The names as the record holds them: an item of its own for each of a record's many
    // channels would take more memory than their samples.
    referenceCombo->blockSignals(true);
    auto *references = qobject_cast<QStringListModel *>(referenceCombo->model());
    if (!references) {
        references = new QStringListModel(referenceCombo);
        referenceCombo->setModel(references);
    }
    references->setStringList(QStringList(QStringLiteral("-")) + properties->analogIds);
    referenceCombo->setCurrentIndex(0);
    referenceCombo->blockSignals(false);

    primSecCombo->blockSignals(true);
    primSecCombo->clear();
    primSecCombo->addItems({QStringLiteral("P"), QStringLiteral("S"), tr("Per Unit")});
    primSecCombo->setCurrentIndex(0);
    primSecCombo->blockSignals(false);
    primSecIndex = 0;
    if (!properties->psFlags.isEmpty())
        primSecCombo->setCurrentIndex(properties->psFlags.first() == QLatin1String("S") ? 1 : 0);

    connect(plotScroll, &QScrollBar::valueChanged, mainPlot, &Plotter::scrolling);
    connect(plotScroll, &QScrollBar::valueChanged, digitalPlot, &Plotter::scrolling);

    for (QAction *a : {removeCursorsAct, addPlotterAct, saveAsAct, saveAsPrimaryAct, rescaleCtvtAct})
        a->setEnabled(true);
    showAnglesBox->setEnabled(true);

    // The changing digital channels are shown at once, drawn in one go.
    digitalPlot->holdRedraws(true);
    for (int d = 0; d < properties->digitalChannels.size(); ++d) {
        if (properties->digitalChannels.at(d).isAllZero())
            continue;
        ui->listWidget2->item(d)->setSelected(true);
        plotDigital(d, true);
    }
    digitalPlot->holdRedraws(false);
    digitalPlot->setVisible(digitalPlot->curveCount() > 0);

    // An opened record is never an empty plot: its first analog channels (the phase currents of a
    // usual record) are shown at once, selected in the list like clicked ones.
    const int shownAnalog = qMin(FirstShownChannels, qMin(properties->analogCount, ui->listWidget->count()));
    if (shownAnalog > 0) {
        mainPlot->holdRedraws(true);
        for (int c = 0; c < shownAnalog; ++c) {
            ui->listWidget->item(c)->setSelected(true);
            plotChannel(mainPlot, c, c);
        }
        mainPlot->maxAbsValue = mainPlot->visibleMagnitude();
        rescalePlots();
        mainPlot->holdRedraws(false);
    }
}

void MainWindow::plotChannel(Plotter *plot, int curveKey, int channel)
{
    const AnalogChannel *ch = properties->analogChannel(channel + 1);
    if (!ch)
        return;
    // Every sample the file holds, whatever count the configuration gives.
    plot->setCurveData(curveKey, ch->times(), ch->values(), ch->values().size());
}

void MainWindow::plotDigital(int row, bool shown)
{
    const DigitalChannel *ch = properties->digitalChannel(row + 1);
    if (!ch || !digitalPlot)
        return;
    if (shown)
        digitalPlot->setCurveData(row, ch->times(), ch->values(), ch->values().size());
    else
        digitalPlot->clearCurve(row);
}

void MainWindow::on_listWidget_clicked(const QModelIndex &index)
{
    if (!mainPlot || !index.isValid())
        return;
    QListWidgetItem *item = ui->listWidget->item(index.row());
    const int analog = properties->analogCount;
    int channel = index.row();
    int key = channel;
    if (index.row() >= analog) {
        QString name = item->text();
        name.chop(4); // "_FFT"
        channel = properties->analogIds.indexOf(name);
        if (channel < 0)
            return;
        key = analog + channel;
    }
    // One redraw: the value range is fitted to the curves' extent, found without drawing them
    // with the old range first.
    mainPlot->holdRedraws(true);
    if (item->isSelected())
        plotChannel(mainPlot, key, channel);
    else
        mainPlot->clearCurve(key);
    mainPlot->maxAbsValue = mainPlot->visibleMagnitude();
    rescalePlots();
    mainPlot->holdRedraws(false);
}

void MainWindow::on_listWidget2_clicked(const QModelIndex &index)
{
    if (!digitalPlot || !index.isValid())
        return;
    plotDigital(index.row(), ui->listWidget2->item(index.row())->isSelected());
    digitalPlot->setVisible(digitalPlot->curveCount() > 0);
}

void MainWindow::setAnalogChannels()
{
    if (!mainPlot)
        return;
    plotChannels.clear();
    addPlotterDialog->setChannels(offeredChannels());
    if (addPlotterDialog->exec() == QDialog::Accepted)
        setRequiredAnChannels();
}

void MainWindow::setRequiredAnChannels()
{
    for (QListWidgetItem *item : addPlotterDialog->chosenItems())
        plotChannels.append(item->text());
    if (!plotChannels.isEmpty())
        addPlotter(plotChannels);
}

void MainWindow::addPlotter(const QList<QString> &AnCheckedChannels)
{
    if (!mainPlot || !plotLayout)
        return;
    removePlotterAct->setEnabled(true);
    auto *plot = new Plotter(ui->scrollWidget);
    plotLayout->insertWidget(extraPlots.size() + 1, plot);
    plot->channelNames = properties->analogIds;
    plot->channelUnits = properties->analogUnits;
    ++plotCounter;
    plot->kind = QString::number(plotCounter);
    plot->plotterNumber = plotCounter + 1;
    connectPlot(plot, false, true);

    plot->linkPlotter(mainPlot);
    mainPlot->linkPlotter(plot);
    plot->linkPlotter(digitalPlot);
    digitalPlot->linkPlotter(plot);
    for (Plotter *other : qAsConst(extraPlots)) {
        plot->linkPlotter(other);
        other->linkPlotter(plot);
    }
    extraPlots.append(plot);

    const PlotSettings &base = mainPlot->baseSettings;
    plot->baseSettings = PlotSettings(base.minX, base.maxX, 11, base.minY, base.maxY, 6);
    // The main plot's cursors, with their margin and count: the new plot's time axis then lines
    // up with the others, and the cursor limit holds for it too.
    plot->cursorTimes = mainPlot->cursorTimes;
    plot->cursorPoints = mainPlot->cursorPoints;
    plot->cursorCount = mainPlot->cursorTimes.size();
    plot->cursorMargin = Plotter::CursorColumn * mainPlot->cursorTimes.size();
    plot->setMainWindow(this);
    plot->holdRedraws(true);
    plot->initPlot();
    // It opens on the window the other plots show now (also scrolled), not on the last zoom's.
    plot->followTimeWindow(*mainPlot);
    plot->lastScrollValue = mainPlot->lastScrollValue;
    plot->titleLabel->setText(addPlotterDialog->graphName());
    plot->setMinimumHeight(200);
    connect(plotScroll, &QScrollBar::valueChanged, plot, &Plotter::scrolling);

    const int analog = properties->analogCount;
    for (QString name : AnCheckedChannels) {
        const bool fft = name.endsWith(QLatin1String("_FFT"));
        if (fft)
            name.remove(name.indexOf(QLatin1String("_FFT")), 4);
        const int channel = properties->analogIds.indexOf(name);
        if (channel < 0)
            continue;
        plotChannel(plot, fft ? analog + channel : channel, channel);
    }
    plot->holdRedraws(false);

    // The layout settles before the column scrolls back to its top.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ui->scrollArea->verticalScrollBar()->setValue(0);
    rescalePlots();
}

void MainWindow::removePlotter()
{
    if (extraPlots.isEmpty()) {
        removePlotterAct->setEnabled(false);
        return;
    }
    Plotter *last = extraPlots.last();
    mainPlot->unlinkPlotter(last->kind);
    digitalPlot->unlinkPlotter(last->kind);
    last->unlinkPlotter(QStringLiteral("Analog"));
    last->unlinkPlotter(QStringLiteral("Digital"));
    for (Plotter *other : qAsConst(extraPlots)) {
        if (other != last)
            other->unlinkPlotter(last->kind);
    }
    last->clearPlot();
    plotLayout->removeWidget(last);
    extraPlots.removeLast();
    delete last;
    --plotCounter;
    ui->scrollWidget->repaint();
    ui->scrollWidget->update();
    if (extraPlots.isEmpty())
        removePlotterAct->setEnabled(false);
}

// Each analog plot's value axis is halved until it is no more than twice what the plot shows,
// then doubled until it holds it; the time window stays as it is shown, ticks and all, so that it
// remains the one of the linked plots. The number of steps is bounded: a range that never fits
// (no zero inside) stops instead of looping.
void MainWindow::rescalePlots()
{
    if (!mainPlot)
        return;
    constexpr int MaxSteps = 64;
    QList<Plotter *> plots {mainPlot};
    plots += extraPlots;
    for (Plotter *p : qAsConst(plots)) {
        // What the plot shows now, in the units now chosen, whether or not it has been drawn since;
        // beyond any 64-bit number too (the largest floats of a FLOAT32 record), and below 1 (per
        // unit values, RMS channels of a few hundredths).
        const double m = p->visibleExtent();
        p->maxAbsValue = m < 9.0e18 ? qint64(m) : qint64(9.0e18);
        if (!(m > 0))
            continue;
        sharedYZoom = 1.0;
        PlotSettings s = p->homeSettings;
        const PlotSettings visible = p->visibleSettings();
        s.minX = visible.minX;
        s.maxX = visible.maxX;
        s.numXTicks = visible.numXTicks;
        auto store = [&] {
            if (p->zoomStack.isEmpty())
                p->zoomStack.append(s);
            else
                p->zoomStack[0] = s;
            if (p->kind.contains(QLatin1String("Analog")))
                sharedSettings = s;
        };
        store();
        const double centre = (s.minY + s.maxY) / 2.0;
        // Far from what is shown (a record of a few huge samples, or other units), the passes
        // start from the power of two near the fit, so that their bounded steps reach it.
        double f = 1.0;
        const double home = std::fmax(std::fabs(p->homeSettings.minY), std::fabs(p->homeSettings.maxY));
        if (home > 0.0 && std::isfinite(home)) {
            const int e = std::ilogb(home / m);
            if (e > 8 || e < -8)
                f = std::ldexp(1.0, 2 - e);
        }
        auto fit = [&] {
            s.minY = f * p->homeSettings.minY;
            s.maxY = f * p->homeSettings.maxY;
            PlotSettings::adjustAxis(s.minY, s.maxY, s.numYTicks);
            const double shift = centre - (s.minY + s.maxY) / 2.0;
            s.minY += shift;
            s.maxY += shift;
            store();
            p->yZoom = p->baseYZoom = sharedYZoom = f;
        };
        int steps = 0;
        do {
            fit();
            f /= 2.0;
        } while (s.maxY > 2.0 * m && ++steps < MaxSteps);
        if (m > s.maxY) {
            steps = 0;
            do {
                fit();
                f *= 2.0;
            } while (s.maxY < m && ++steps < MaxSteps);
        }
    }
    mainPlot->zoomIn();
}

void MainWindow::removeCursors()
{
    QList<Plotter *> plots = extraPlots;
    if (mainPlot)
        plots << mainPlot;
    if (digitalPlot)
        plots << digitalPlot;
    for (Plotter *p : qAsConst(plots)) {
        p->cursorTimes.clear();
        p->cursorPoints.clear();
        p->cursorCount = 0;
        p->removeCursorLines();
        p->refreshPixmap();
    }
}

void MainWindow::showAnglesSlot(bool show)
{
    showAngles = show;
    referenceCombo->setEnabled(show);
    if (mainPlot)
        mainPlot->refreshPixmap();
    for (Plotter *p : qAsConst(extraPlots))
        p->refreshPixmap();
}

void MainWindow::referenceChanged(int index)
{
    Q_UNUSED(index)
    if (mainPlot)
        mainPlot->refreshPixmap();
    for (Plotter *p : qAsConst(extraPlots))
        p->refreshPixmap();
}

void MainWindow::primSecChanged(int index)
{
    primSecIndex = index;
    if (mainPlot)
        mainPlot->refreshPixmap();
    for (Plotter *p : qAsConst(extraPlots))
        p->refreshPixmap();
    rescalePlots();
}

void MainWindow::setPlotStyle(bool forImage)
{
    for (Plotter *p : allPlots())
        p->setStyleSheet(QLatin1String(forImage ? ImageStyle : PlotStyle));
}

// The plot column on a white ground: light greys and white turn black, so that grid, texts and
// light curves stay readable on paper; the record's start and trigger stand at the top left.
QImage MainWindow::plotImage(bool forClipboard)
{
    setPlotStyle(true);
    if (mainPlot)
        mainPlot->hideTimeCursors();
    QImage image = ui->scrollWidget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            if (r > 100 && g > 100 && b > 100 && std::abs(r - g) <= 9 && std::abs(b - g) <= 9)
                line[x] = qRgba(0, 0, 0, 255);
            else if (forClipboard && qAlpha(c) <= 19)
                line[x] = qRgba(255, 255, 255, 255);
        }
    }
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    painter.fillRect(image.rect(), Qt::white);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(Qt::black);
    const QString format = QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz");
    const QString start
        = properties ? recordTime(properties->startDate, properties->startTime).toString(format) : QString();
    const QString trigger
        = properties ? recordTime(properties->triggerDate, properties->triggerTime).toString(format) : QString();
    painter.drawText(QPoint(10, 20), QStringLiteral("Start: %1    Trigger: %2").arg(start, trigger));
    painter.end();
    setPlotStyle(false);
    return image;
}

bool MainWindow::saveScreenShotTo(const QString &fileName)
{
    const QImage image = plotImage(false);
    QImageWriter writer(fileName, "png");
    if (writer.write(image))
        return true;
    QMessageBox::warning(this, tr("Application"),
        tr("Cannot write the screenshot %1:\n%2.").arg(QDir::toNativeSeparators(fileName), writer.errorString()));
    return false;
}

void MainWindow::saveScreenShot()
{
    const QString format = QStringLiteral("png");
    const QString proposal = QDir::currentPath() + QStringLiteral("/untitled.") + format;
    const QString fileName = QFileDialog::getSaveFileName(
        this, tr("Save As"), proposal, QStringLiteral("%1 Files (*.%2);;All Files (*)").arg(format.toUpper(), format));
    if (!fileName.isEmpty())
        saveScreenShotTo(fileName);
}

void MainWindow::copyToClipboard()
{
    QApplication::clipboard()->setPixmap(QPixmap::fromImage(plotImage(true)), QClipboard::Clipboard);
}

void MainWindow::showSaveDialog()
{
    if (!recordLoaded || !properties->loaded)
        return;
    saveDialog->times = properties->times;
    saveDialog->setRecordsFolder(drFilesPath);
    saveDialog->exec();
}

bool MainWindow::saveSpan(const QString &path, double fromMs, double toMs)
{
    QString error;
    if (!ComtradeWriter::writeSpan(
            *properties, path, fromMs, toMs, ctvtDialog->primaryTexts, ctvtDialog->secondaryTexts, &error)) {
        showWarning(tr("The span cannot be saved."), error);
        return false;
    }
    statusBar()->showMessage(tr("File saved."), 2000);
    return true;
}

void MainWindow::saveAsPrimary()
{
    if (!recordLoaded || !properties->loaded)
        return;
    const QString fileName = QFileDialog::getSaveFileName(this, QString(), QString(), QString());
    if (!fileName.isEmpty())
        saveAsPrimaryTo(fileName);
}

bool MainWindow::saveAsPrimaryTo(const QString &path)
{
    QString error;
    if (!ComtradeWriter::writePrimary(
            *properties, path, ctvtDialog->primaryTexts, ctvtDialog->secondaryTexts, &error)) {
        showWarning(tr("The record cannot be saved in primary values."), error);
        return false;
    }
    statusBar()->showMessage(tr("File saved."), 2000);
    return true;
}
