#ifndef PQDIAGRAM_H
#define PQDIAGRAM_H

#include <QGraphicsItem>
#include <QObject>

class QGraphicsDropShadowEffect;
struct WizardParam;

// The generator's capability chart in the P-Q plane, in per unit of the rated apparent power: stator
// current limit, rotor winding limit, turbine and stator end-iron limits, the rated power factor, the
// reverse-power threshold of the prime mover and the reactive-power under-excitation line. Drawn from the
// wizard values at every repaint; a curve whose geometry the values leave without a real value is left
// out, the rest is drawn.
class PqDiagram : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    // The records of WIZ2_GENTYPE, WIZ2_XQ1, WIZ2_XD1, WIZ2_GPF, WIZ2_PM and WIZ2_XEX40 in the wizard
    // model's map, which outlives the diagram; a null record reads as 0.
    PqDiagram(WizardParam *genType, WizardParam *xq, WizardParam *xd, WizardParam *powerFactor, WizardParam *primeMover,
        WizardParam *underExcitation, QGraphicsItem *parent = nullptr);

    void setSize(int width, int height);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public slots:
    void updateDiagram();

private:
    WizardParam *m_genType;
    WizardParam *m_xq;
    WizardParam *m_xd;
    WizardParam *m_powerFactor;
    WizardParam *m_primeMover;
    WizardParam *m_underExcitation;
    int m_width = -1;
    int m_height = -1;
    QGraphicsDropShadowEffect *m_shadow;
};

#endif // PQDIAGRAM_H
