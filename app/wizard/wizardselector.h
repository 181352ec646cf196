#ifndef WIZARDSELECTOR_H
#define WIZARDSELECTOR_H

#include <QDialog>

class QLabel;

// The picture menu from which the user starts a wizard: the transformer on the left, the generator above
// the centre figure, the motor on the right. A click hides the menu and then asks for that wizard.
class WizardSelector : public QDialog
{
    Q_OBJECT

public:
    explicit WizardSelector(QWidget *parent = nullptr);
    ~WizardSelector() override;

    QLabel *centreLabel() const { return m_centre; }

signals:
    void launchTrafoWiz();
    void launchGenWiz();
    void launchMotorWiz();

public slots:
    void generatorHovered();
    void trafoHovered();
    void motorHovered();
    void selectionCleared();

private:
    QLabel *m_centre = nullptr;
};

#endif // WIZARDSELECTOR_H
