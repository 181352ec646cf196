#ifndef Z1DIAGRAM_H
#define Z1DIAGRAM_H

#include <QGraphicsItem>
#include <QObject>
#include <QStringList>

class QGraphicsDropShadowEffect;
struct WizardParam;

// The R-X impedance diagram at the generator terminals, in primary ohms: the impedance-based
// under-excitation circles, the step-up transformer reactance, the two under-impedance circles, the
// system impedance with the pole-slip quadrilateral and its reactance line, and a readout of the values
// behind them. It recomputes the calculator's reaches from the plant data at every repaint and reads none
// of its results. A curve whose geometry the values leave without a real value is left out, the rest is
// drawn.
class Z1Diagram : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    // The parameters the diagram reads, in the order of the constructor's array.
    enum Param {
        Xd1,
        Xd2,
        XtGmva,
        XsGmva,
        GKv,
        GMva,
        TMva,
        TPri13,
        TSec13,
        Zs,
        Zsa,
        SMva,
        VSys,
        Xt,
        TxEnable,
        SxEnable,
        Gpf,
        Xq1,
        GenType,
        Uim21,
        Xex40,
        ParamCount
    };
    static constexpr const char *ParamNames[ParamCount]
        = {"WIZ2_XD1", "WIZ2_XD2", "WIZ2_XTGMVA", "WIZ2_XSGMVA", "WIZ2_GKV", "WIZ2_GMVA", "WIZ2_TMVA", "WIZ2_TPRI13",
            "WIZ2_TSEC13", "WIZ2_ZS", "WIZ2_ZSA", "WIZ2_SMVA", "WIZ2_VSYS", "WIZ2_XT", "WIZ2_TXENABLE", "WIZ2_SXENABLE",
            "WIZ2_GPF", "WIZ2_XQ1", "WIZ2_GENTYPE", "WIZ2_UIM21", "WIZ2_XEX40"};

    // The records of ParamNames, in that order, in the wizard model's map, which outlives the diagram; a
    // null record reads as 0.
    explicit Z1Diagram(WizardParam *const (&params)[ParamCount], QGraphicsItem *parent = nullptr);

    void setSize(int width, int height);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The readout the next repaint draws, as name and value texts by turns; a value without a real number
    // reads "-".
    QStringList readout() const;

public slots:
    void updateDiagram();

private:
    struct Geometry;
    Geometry geometry() const;

    int m_width = -1;
    int m_height = -1;
    WizardParam *m_params[ParamCount];
    QGraphicsDropShadowEffect *m_shadow;
};

#endif // Z1DIAGRAM_H
