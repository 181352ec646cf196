/*
 * Pairs captions with editors in a two-column grid, one row per gauge property, and gives each
 * colour button the kind of wheel its property needs.
 */
#include "gaugepropertiesview.h"

namespace {
// The colour buttons' kinds: a fill colour wheel, or the text colour wheel.
const int FillColor = 1;
const int TextColor = 0;
} // namespace

GaugePropertiesView::GaugePropertiesView(QWidget *parent)
    : QWidget(parent)
    , grid(this)
    , measurementTextLabel(tr("Measurement text:"))
    , measurementParameterLabel(tr("Measurement parameter:"))
    , backgroundColorLabel(tr("Background color:"))
    , backgroundColor(FillColor, this)
    , tickColorLabel(tr("Tick color:"))
    , tickColor(FillColor, this)
    , needleColorLabel(tr("Needle color:"))
    , needleColor(FillColor, this)
    , textColorLabel(tr("Text color:"))
    , textColor(TextColor, this)
{
    // The table's order is the order on the panel: the pair at place 0 lands in row 0 and the tick
    // colour, fourth in the table, in row 3. Another property needs only its pair here.
    const std::pair<QLabel *, QWidget *> rows[] = {
        {&measurementTextLabel, &measurementText},
        {&measurementParameterLabel, &measurementParameter},
        {&backgroundColorLabel, &backgroundColor},
        {&tickColorLabel, &tickColor},
        {&needleColorLabel, &needleColor},
        {&textColorLabel, &textColor},
    };
    int row = 0;
    for (const auto &pair : rows) {
        grid.addWidget(pair.first, row, 0);
        grid.addWidget(pair.second, row, 1);
        ++row;
    }
}

void GaugePropertiesView::setMeasurementText(const QString &text)
{
    measurementText.setText(text);
}
