#ifndef FAKEPLOTHOST_H
#define FAKEPLOTHOST_H

#include "cfgproperties.h"
#include "plothost.h"

#include <QScrollBar>

// The window side of a plot, with the options the test sets and a count of redraws.
class FakePlotHost : public PlotHost
{
public:
    CFGProperties *record() const override { return model; }
    int primSecMode() const override { return mode; }
    bool anglesShown() const override { return angles; }
    int referenceIndex() const override { return reference; }
    QScrollBar *plotScrollBar() const override { return bar; }
    void refreshVectors() override { ++redraws; }

    CFGProperties *model = nullptr;
    int mode = 0;
    bool angles = false;
    int reference = 0;
    QScrollBar *bar = nullptr;
    int redraws = 0;
};

#endif // FAKEPLOTHOST_H
