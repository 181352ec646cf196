#ifndef WIZARDGROUP_H
#define WIZARDGROUP_H

#include <QGroupBox>
#include <QList>
#include <QSharedPointer>
#include <QString>

class LogicalOperator;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
struct WizardParam;

// The titled box that holds the rows of one topic of a wizard page. Its info button switches info mode, in
// which a click on a row opens the row's help text. In the transformer wizard it may also sum up the
// current-transformer checks of its rows and warn of fault currents beyond the relay's measuring limit.
class WizardGroup : public QGroupBox
{
    Q_OBJECT

public:
    // The current warning's states.
    enum CurrentState { CurrentNone = 0, CurrentCaution = 1, CurrentDanger = 16 };

    explicit WizardGroup(QWidget *parent = nullptr);
    ~WizardGroup() override;

    void addItem(QWidget *item);
    void addRow(const QList<QWidget *> &widgets);
    void addRadioItem(QWidget *item);
    void addSpacer();
    void hideInfoButton();
    void setTrafoInfoEnabled(bool enabled);
    void setCurrentInfoEnabled(bool enabled);
    // Not owned: the model's record.
    void addCurrentParam(WizardParam *param);
    // The records the current warning rates, in the order added.
    const QList<WizardParam *> &currentParams() const { return m_currentParams; }
    void setVisibilityCondition(QSharedPointer<LogicalOperator> condition);

    int trafoStatus() const { return m_trafoStatus; }
    int currentState() const { return m_currentState; }
    QToolButton *infoButton() const { return m_infoButton; }
    QToolButton *trafoStatusButton() const { return m_trafoButton; }
    QToolButton *currentWarningButton() const { return m_currentButton; }
    QWidget *rowContainer() const { return m_rowContainer; }

public slots:
    void infoButtonToggled(bool checked);
    void showTrafoInfo();
    void showCurrentInfo();
    void updateTrafoInfo();
    void updateCurrentInfo();
    void updateVisibility();

signals:
    void infoRequested(QString path);

private:
    QToolButton *makeStatusButton();

    QSharedPointer<LogicalOperator> m_condition;
    QToolButton *m_infoButton = nullptr;
    QVBoxLayout *m_itemColumn = nullptr;
    QWidget *m_rowContainer = nullptr;
    QList<QWidget *> m_items;
    QToolButton *m_trafoButton = nullptr;
    QToolButton *m_currentButton = nullptr;
    bool m_trafoInfoEnabled = false;
    int m_trafoStatus = 0;
    int m_currentState = CurrentNone;
    QList<WizardParam *> m_currentParams;
    QHBoxLayout *m_containerLayout = nullptr;
};

#endif // WIZARDGROUP_H
