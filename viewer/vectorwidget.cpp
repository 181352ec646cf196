/*
 * Draws the phasors of the ticked channels at each cursor time into one pixmap and lists their
 * magnitudes in another. The pictures are made in drawAll, which check boxes, colour choices, the
 * dialog and the timer behind scheduleRedraw lead to. It collects the ticked channels, finds a
 * scale for each unit, and then draws the grid, the scale texts and the phasors in that order.
 * Without a plotter and a record from the host both pixmaps stay blank. The members beginning with
 * last keep the figures of the latest drawing and are emptied at the start of the next.
 */
#include "vectorwidget.h"
#include "ui_vectorwidget.h"

#include "cfgproperties.h"
#include "plothost.h"
#include "plotter.h"
#include "vectordialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

int pixel(double v)
{
    // Converting a double beyond the range of int is undefined, so the value is bounded first.
    // Fractions are cut towards zero: -3.7 gives -3.
    return int(qBound(-1.0e6, std::trunc(v), 1.0e6));
}

QString number(double v)
{
    // Six significant digits hide rounding noise: 0.30000000000000004 reads 0.3.
    return QString::number(v, 'g', 6);
}

} // namespace

// The cast gives null for a parent that is no VectorDialog, and drawAll then takes angles without
// a reference.
VectorWidget::VectorWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VectorWidget)
    , redrawTimer(new QTimer(this))
    , dialog(qobject_cast<VectorDialog *>(parent))
{
    ui->setupUi(this);
    colours = {QColor(250, 140, 20), QColor(0, 255, 0), QColor(100, 150, 255), QColor(223, 105, 209),
        QColor(60, 150, 0), QColor(80, 150, 180), QColor(193, 137, 62), QColor(0, 255, 255), QColor(245, 30, 18),
        QColor(112, 146, 190), QColor(220, 220, 0), QColor(200, 191, 231), QColor(177, 177, 177)};
    redrawTimer->setSingleShot(true);
    connect(redrawTimer, &QTimer::timeout, this, &VectorWidget::drawAll);
    setFixedWidth(width());
}

VectorWidget::~VectorWidget()
{
    delete ui;
}

void VectorWidget::setMainWindow(PlotHost *host)
{
    mainWindow = host;
}

void VectorWidget::setPlotter(Plotter *p)
{
    plotter = p;
}

void VectorWidget::disableRemoveButton()
{
    ui->toolButton->setEnabled(false);
}

void VectorWidget::scheduleRedraw()
{
    // Starting a running timer restarts it, so a burst of calls ends in one drawing, 10 ms after
    // the last of them.
    redrawTimer->start(10);
}

void VectorWidget::on_toolButton_clicked()
{
    emit removeRequested(this);
}

void VectorWidget::styleBox(int index)
{
    // Colours repeat after the 13 of the list, so box 13 looks like box 0. drawAll picks by the
    // channel's place in the record, so box and phasor agree when the names come in the record's
    // order.
    const QColor &c = colours.at(index % colours.size());
    checkBoxes.at(index)->setStyleSheet(
        QStringLiteral("QCheckBox{color: rgb(%1,%2,%3);}").arg(c.red()).arg(c.green()).arg(c.blue()));
}

void VectorWidget::setChannels(const QStringList &names)
{
    channelNames = names;
    // The ticks go with the old boxes, so a new list starts with no channel chosen.
    qDeleteAll(checkBoxes);
    checkBoxes.clear();
    for (int i = 0; i < names.size(); ++i) {
        auto *box = new QCheckBox(this);
        connect(box, &QCheckBox::toggled, this, &VectorWidget::drawAll);
        // Three boxes to a row: index 7 lands in row 2, column 1.
        ui->gridLayout->addWidget(box, i / 3, i % 3);
        box->setText(names.at(i));
        checkBoxes.append(box);
        styleBox(i);
    }
}

void VectorWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // drawAll takes the pixmap sizes from the labels, which the layout may still be changing while
    // the widget is being shown.
    QTimer::singleShot(100, this, &VectorWidget::drawAll);
}

void VectorWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton)
        return;
    // A check box ignores the right button, so the press passes on to this widget, with its
    // position in this widget's coordinates.
    auto *box = qobject_cast<QCheckBox *>(childAt(event->pos()));
    if (!box || !checkBoxes.contains(box))
        return;
    const int j = checkBoxes.indexOf(box);
    const QColor chosen = QColorDialog::getColor(Qt::white, this, QString());
    // A cancelled colour dialog returns an invalid colour, and the old one stays.
    if (chosen.isValid())
        colours[j % colours.size()] = chosen;
    styleBox(j);
    drawAll();
}

double VectorWidget::scaleMaximum(double raw)
{
    // Written as a negation so that NaN is turned away too; 0 means there is no scale.
    if (!(raw > 0.0) || !std::isfinite(raw))
        return 0.0;
    const double whole = std::trunc(raw);
    // Values under 1 count as one digit, which avoids the logarithm of 0.
    const int digits = whole < 1.0 ? 1 : int(std::floor(std::log10(whole))) + 1;
    // Rounds up to two leading digits: 1234.5 has four digits, so the step is 100 and the result
    // 1300. For 0.42 the step is 0.1 and the result 0.5.
    const double p = std::pow(10.0, digits - 2);
    return p * std::ceil(raw / p);
}

// Drawn straight into the two pixmaps, which the labels then show.
void VectorWidget::drawAll()
{
    // This drawing also answers a request still waiting on the timer.
    redrawTimer->stop();
    vectorPixmap = QPixmap(ui->labelVector->size());
    vectorPixmap.fill(Qt::transparent);
    magnitudePixmap = QPixmap(ui->labelMagnitudes->size());
    magnitudePixmap.fill(Qt::transparent);
    lastScale = 0.0;
    lastLeftScale.clear();
    lastRightScale.clear();
    lastUnits.clear();
    lastScales.clear();
    lastLegend.clear();
    lastPhasors = 0;

    CFGProperties *record = mainWindow ? mainWindow->record() : nullptr;
    if (plotter && record) {
        QPainter painter(&vectorPixmap);
        QPainter legend(&magnitudePixmap);
        const int w = ui->labelVector->width() - 1;
        const int h = ui->labelVector->height() - 1;
        // Leaves a margin of 30 pixels on the left and 29 on the right for the scale texts, and
        // the space above and below for units and the lower texts.
        const int sw = w - 59;
        const int sh = h - 59;

        QList<int> ticked; // channel numbers from 1
        for (int i = 0; i < checkBoxes.size(); ++i) {
            if (!checkBoxes.at(i)->isChecked())
                continue;
            // Names the record does not hold are skipped. The others are kept as index + 1, the
            // number analogChannel() is called with, while the unit list and displayFactor get c -
            // 1.
            const int index = record->analogIds.indexOf(channelNames.value(i));
            if (index >= 0)
                ticked.append(index + 1);
        }
        // Magnitudes in the units the plots show (primary, secondary or per unit), as the cursor
        // table gives them.
        auto shownFactor = [&](int c) { return std::fabs(plotter->displayFactor(c - 1)); };
        // A scale per unit, so that 0.4 A stand beside 60 kV; per unit values share one.
        const bool perUnit = mainWindow->primSecMode() == 2;
        // For one unit, a and b gather the largest real and imaginary parts of its channels as
        // shown, g is the rounded full scale, and k the pixels per shown unit.
        struct Scale
        {
            QString unit;
            double a = 0.0, b = 0.0, g = 0.0, k = 0.0;
        };
        QVector<Scale> scales;
        QHash<int, int> scaleOf;
        for (int c : qAsConst(ticked)) {
            const QString unit = perUnit ? tr("pu") : record->analogUnits.value(c - 1).trimmed();
            int s = 0;
            // Case is ignored, so kV and KV share a scale, headed by the spelling met first.
            while (s < scales.size() && scales.at(s).unit.compare(unit, Qt::CaseInsensitive) != 0)
                ++s;
            if (s == scales.size())
                scales.append(Scale {unit});
            scaleOf.insert(c, s);
            AnalogChannel *ch = record->analogChannel(c);
            if (ch) {
                // Comes before maxReal and maxImag are read for the scale.
                ch->ensurePhasors();
                scales[s].a = qMax(scales.at(s).a, double(ch->maxReal) * shownFactor(c));
                scales[s].b = qMax(scales.at(s).b, double(ch->maxImag) * shownFactor(c));
            }
        }
        for (Scale &sc : scales) {
            // Five percent of headroom, then rounding: a maximum of 61 becomes 64.05 and g is 65.
            // With sw at 400, k is 200 / 65, so a phasor of 61 reaches 187 of the 200 pixels from
            // centre to edge.
            sc.g = scaleMaximum(sc.a > sc.b ? 1.05 * sc.a : 1.05 * sc.b);
            // A unit with only zeros gets k = 0, which avoids dividing by zero and leaves its
            // phasors at the centre.
            sc.k = sc.g > 0.0 ? 0.5 * sw / sc.g : 0.0;
            lastScale = qMax(lastScale, sc.g);
            lastUnits << sc.unit;
            lastScales << sc.g;
        }
        const double g = scales.isEmpty() ? 0.0 : scales.first().g;
        if (lastScale > 0.0) {
            // The grid is ten divisions of every scale alike.
            const double k = 0.5 * sw / lastScale;
            painter.setPen(QPen(QColor(200, 200, 200, 50), 1, Qt::DashLine));
            painter.translate(30, 20);
            for (int i = 0; i <= 10; ++i) {
                // lastScale cancels out and i * sw / 10 remains, so sw = 400 puts a line every 40
                // pixels whatever the units. Rows use sw as the columns do, which makes the cells
                // square.
                const int y = pixel(2 * (i * lastScale / 10) * k);
                painter.drawLine(0, y, sw, y);
            }
            for (int i = 0; i <= 10; ++i) {
                const int x = pixel(2 * (i * lastScale / 10) * k);
                painter.drawLine(x, 0, x, sh);
            }
            QFont font = painter.font();
            font.setPixelSize(9);
            legend.setFont(font);
            const QList<double> times = plotter->cursorTimes;
            if (!times.isEmpty()) {
                // The first unit's scale left and below, the second's on the right, each headed by
                // its unit; any further ones in a line under the diagram.
                painter.resetTransform();
                painter.setFont(font);
                painter.setPen(Qt::white);
                const int right = w - 29;
                for (int s = 0; s < qMin(2, scales.size()); ++s) {
                    const QRect head = s == 0 ? QRect(QPoint(0, 2), QPoint(29, 13)) : QRect(QPoint(right, 2), QPoint(w, 13));
                    painter.drawText(head, s == 0 ? Qt::AlignRight : Qt::AlignLeft, scales.at(s).unit);
                }
                // Moves the origin down to the grid's top edge but not sideways, since the left
                // texts stand in the margin.
                painter.translate(0, 20);
                for (int s = 0; s < qMin(2, scales.size()); ++s) {
                    const Scale &sc = scales.at(s);
                    QStringList &texts = s == 0 ? lastLeftScale : lastRightScale;
                    for (int i = 0; i <= 10; ++i) {
                        // Runs from g at the top through 0 at i = 5 to -g at the bottom: for g =
                        // 65 the texts begin 65, 52, 39.
                        const QString text = number((5 - i) * sc.g / 5);
                        texts << text;
                        const int y = pixel(i * sw / 10.0 - 4);
                        if (s == 0)
                            painter.drawText(QRect(QPoint(0, y), QPoint(29, y + 9)), Qt::AlignRight, text);
                        else
                            painter.drawText(QRect(QPoint(right + 2, y), QPoint(w, y + 9)), Qt::AlignLeft, text);
                    }
                }
                for (int i = 0; i <= 10; ++i) {
                    // These texts run from -g on the left to g on the right, in the first unit.
                    const int x = pixel((i + 1) * sw / 10.0 - 14);
                    painter.drawText(
                        QRect(QPoint(x, h - 49), QPoint(x + 29, h - 40)), Qt::AlignCenter, number((i - 5) * g / 5));
                }
                QStringList further;
                // From the third unit on there is no axis left, so the full scale is given as
                // text.
                for (int s = 2; s < scales.size(); ++s)
                    further << scales.at(s).unit + QStringLiteral(": ") + number(scales.at(s).g);
                if (!further.isEmpty())
                    painter.drawText(QRect(QPoint(30, h - 36), QPoint(w, h - 21)), Qt::AlignLeft,
                        tr("Scales: %1").arg(further.join(QStringLiteral(", "))));
            }
            // Counted across all cursors, so the entries of a second cursor continue after those
            // of the first instead of covering them.
            int column = 0, row = 0;
            for (double t : times) {
                painter.resetTransform();
                // Puts the origin at the centre; the flip that follows makes y grow upwards, so
                // positive angles turn anticlockwise. The reset before it keeps the shifts of
                // successive cursors from adding up.
                painter.translate(sw / 2 + 30, sh / 2 + 20);
                painter.scale(1, -1);
                double reference = 0.0;
                // Without a dialog or a matching channel the index is -1 and angles are drawn as
                // they come.
                const int refIndex = dialog ? record->analogIds.indexOf(dialog->referenceName()) : -1;
                if (refIndex >= 0) {
                    float angle = 0, rms = 0;
                    record->analogChannels[refIndex].phasorAt(t, angle, rms, false);
                    reference = angle;
                }
                for (int c : qAsConst(ticked)) {
                    AnalogChannel *ch = record->analogChannel(c);
                    if (!ch)
                        continue;
                    const QColor colour = colours.at((c - 1) % colours.size());
                    painter.setPen(colour);
                    legend.setPen(colour);
                    float angle = 0, rms = 0;
                    ch->phasorAt(t, angle, rms, false);
                    const double m = double(rms) * shownFactor(c);
                    // In radians, as cos and sin expect. The reference channel itself gets 0 and
                    // points right; with a reference of 0.5, an angle of 2.6 is drawn at 2.1,
                    // about 120 degrees.
                    const double d = angle - reference;
                    // Each ticked channel was entered in scaleOf above, even one without channel
                    // data, so the lookup finds its own scale.
                    const double kc = scales.at(scaleOf.value(c)).k;
                    painter.drawLine(0, 0, pixel(std::cos(d) * m * kc), pixel(std::sin(d) * m * kc));
                    ++lastPhasors;
                    const QString entry = ch->name + QStringLiteral(": ") + number(m);
                    // The point is the text's baseline, hence row + 1: the first row stands at 15.
                    // The fifth entry falls in row 1, column 1, a third of the width in.
                    legend.drawText(QPoint(magnitudePixmap.width() / 3 * column, 15 * (row + 1)), entry);
                    lastLegend << entry;
                    if (++column > 2) {
                        column = 0;
                        ++row;
                    }
                }
            }
        }
    }
    // Both painters ended with the block above, so neither is still active on a pixmap when the
    // labels receive it.
    ui->labelVector->setPixmap(vectorPixmap);
    ui->labelMagnitudes->setPixmap(magnitudePixmap);
    // Sent for a blank drawing as well.
    emit drawn();
}
