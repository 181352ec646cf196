#ifndef PLOTHOST_H
#define PLOTHOST_H

class CFGProperties;
class QScrollBar;

// What a plot reads of the window that holds it while it draws: the record, the display
// options and the plot scroll bar; and whom it tells that it has redrawn.
class PlotHost
{
public:
    virtual ~PlotHost() = default;

    virtual CFGProperties *record() const = 0;
    // 0 primary, 1 secondary, 2 per unit values.
    virtual int primSecMode() const = 0;
    virtual bool anglesShown() const = 0;
    // The reference entry of the FFT angles: 0 none, n analog channel n - 1; -1 when empty.
    virtual int referenceIndex() const = 0;
    // The horizontal scroll bar under the plots; null when there is none.
    virtual QScrollBar *plotScrollBar() const = 0;
    // A plot has redrawn: the phasor diagrams follow.
    virtual void refreshVectors() = 0;
};

#endif // PLOTHOST_H
