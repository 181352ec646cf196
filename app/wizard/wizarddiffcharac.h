#ifndef WIZARDDIFFCHARAC_H
#define WIZARDDIFFCHARAC_H

#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QWidget>

class LogicalOperator;
struct WizardParam;

// The operating characteristic of the biased differential protection, drawn from seven wizard parameters
// that the plot reads at every paint: differential current in percent over bias current in multiples of the
// nominal current, with the pickup band, the slope-1 triangle and the slope-2 area filled, and the curve
// through both turn points to the unbiased stage.
class WizardDiffCharac : public QWidget
{
    Q_OBJECT

public:
    // The parameters belong to the model and must outlive the plot.
    WizardDiffCharac(WizardParam *pickup, WizardParam *turnPoint1, WizardParam *turnPoint2, WizardParam *slope1,
        WizardParam *slope2, WizardParam *biasPoint, WizardParam *diffPoint, const QString &title,
        QWidget *parent = nullptr);
    ~WizardDiffCharac() override;

    void setVisibilityCondition(QSharedPointer<LogicalOperator> condition);
    QString title() const { return m_title; }
    // The seven records in the constructor's order (pickup to diff point); a part not given is null.
    QVector<WizardParam *> parts() const
    {
        return {m_pickup, m_turnPoint1, m_turnPoint2, m_slope1, m_slope2, m_biasPoint, m_diffPoint};
    }

public slots:
    void updateVisibility();

protected:
    void paintEvent(QPaintEvent *event) override;
    // The restricted-earth-fault form ends its bias range at the bias point and has no use for slope 2.
    void paintCharacteristic(bool restricted);

private:
    WizardParam *m_pickup = nullptr;
    WizardParam *m_turnPoint1 = nullptr;
    WizardParam *m_turnPoint2 = nullptr;
    WizardParam *m_slope1 = nullptr;
    WizardParam *m_slope2 = nullptr;
    WizardParam *m_biasPoint = nullptr;
    WizardParam *m_diffPoint = nullptr;
    QString m_title;
    QSharedPointer<LogicalOperator> m_condition;
};

#endif // WIZARDDIFFCHARAC_H
