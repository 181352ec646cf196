#ifndef PLOTSETTINGS_H
#define PLOTSETTINGS_H

// The visible window of a plot: time range in milliseconds, value range, and the tick counts of
// both axes (doubles, truncated where ticks are drawn).
class PlotSettings
{
public:
    PlotSettings() = default;
    PlotSettings(double minX, double maxX, double numXTicks, double minY, double maxY, double numYTicks)
        : minX(minX)
        , maxX(maxX)
        , numXTicks(numXTicks)
        , minY(minY)
        , maxY(maxY)
        , numYTicks(numYTicks)
    { }

    // dx: the time window's start in tick steps from time 0; dy: a shift of the value range in
    // tick steps. -100 leaves an axis alone.
    void scroll(int dx, int dy);
    // Rounds both ranges outwards to steps of 1, 3 or 5 times a power of ten and sets the ticks.
    void adjust();
    // One axis of adjust(). A range of no width (or not a number) is first widened to a usable
    // one, so that no step of zero divides anything.
    static void adjustAxis(double &min, double &max, double &numTicks);
    // The widening adjustAxis applies: around the value, by a tenth of it and at least by 1.
    static void widen(double &min, double &max);

    double spanX() const { return maxX - minX; }
    double spanY() const { return maxY - minY; }

    double minX = 0.0;
    double maxX = 0.0;
    double numXTicks = 0.0;
    double minY = 0.0;
    double maxY = 0.0;
    double numYTicks = 0.0;
};

// The plot state every plot of the program shares: the window the analog plots last took over,
// and the last time and value zoom factors. New analog plots start from them.
extern PlotSettings sharedSettings;
extern double sharedXZoom;
extern double sharedYZoom;

#endif // PLOTSETTINGS_H
