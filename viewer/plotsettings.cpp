/*
 * Moves and rounds the visible window of a plot, and holds the window and zoom factors that plots
 * share. Scrolling sets the time range absolutely but shifts the value range relatively, and
 * leaves the tick counts alone. Rounding first makes a range usable, then picks a step of at most
 * a quarter of it and stretches both ends to multiples of that step.
 */
#include "plotsettings.h"

#include <cmath>

PlotSettings sharedSettings(0, 0, 0, 0, 0, 0);
double sharedXZoom = 1.0;
double sharedYZoom = 1.0;

void PlotSettings::scroll(int dx, int dy)
{
    if (dx != -100) {
        const double stepX = numXTicks != 0.0 ? spanX() / numXTicks : 0.0;
        const double span = spanX();
        minX = dx * stepX;
        maxX = minX + span;
    }
    if (dy != -100) {
        const double stepY = numYTicks != 0.0 ? spanY() / numYTicks : 0.0;
        minY += dy * stepY;
        maxY += dy * stepY;
    }
}

void PlotSettings::adjust()
{
    adjustAxis(minX, maxX, numXTicks);
    adjustAxis(minY, maxY, numYTicks);
}

void PlotSettings::widen(double &min, double &max)
{
    if (!std::isfinite(min) || !std::isfinite(max)) {
        min = std::isfinite(min) ? min : (std::isfinite(max) ? max : 0.0);
        max = min;
    }
    if (max > min && std::isfinite(max - min))
        return;
    const double centre = (min + max) / 2.0;
    const double half = std::fmax(1.0, std::fabs(centre) / 10.0);
    min = centre - half;
    max = centre + half;
}

void PlotSettings::adjustAxis(double &min, double &max, double &numTicks)
{
    widen(min, max);
    const double gross = (max - min) * 0.25;
    double step = std::pow(10.0, std::floor(std::log10(gross)));
    if (!(step > 0.0)) {
        // Far below the smallest double's steps: nothing to round to.
        numTicks = 4;
        return;
    }
    // For 0 to 130, gross is 32.5 and step 10; 32.5 exceeds 3 * 10, so the step becomes 30, which
    // gives 5 ticks and a maximum of 150.
    if (gross > 5 * step)
        step *= 5;
    else if (gross > 3 * step)
        step *= 3;
    numTicks = std::ceil(max / step) - std::floor(min / step);
    if (numTicks < 4)
        numTicks = 4;
    min = step * std::floor(min / step);
    max = step * std::ceil(max / step);
}
