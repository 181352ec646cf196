#ifndef WIZARDHOST_H
#define WIZARDHOST_H

class QWidget;

// What leading into the setting wizards asks of the main window. Each wizard adds what it needs of the
// window here as it lands. The main window implements it; tests give a fake.
class WizardHost
{
public:
    virtual ~WizardHost() = default;

    // The window the wizards' menu belongs to, so that it stays in front of it and goes with it.
    virtual QWidget *wizardParent() = 0;
};

#endif // WIZARDHOST_H
