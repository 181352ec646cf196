#ifndef WIZARDTOOLROW_H
#define WIZARDTOOLROW_H

#include <QCoreApplication>
#include <QString>

class QBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// The tool row a wizard window opens with, left to right: Open, Save, Save as, Write values to the relay (enabled:
// online it writes to the relay, offline into the open package), the relay's address and Connect. The buttons'
// pictures are `icons` followed by "open.png", "save.png", "saveas.png" and "write.png", and `connectIcons`
// followed by "connect.png". The window connects the widgets; a row made by default has none.
struct WizardToolRow
{
    Q_DECLARE_TR_FUNCTIONS(WizardToolRow)

public:
    WizardToolRow() = default;
    WizardToolRow(QWidget *window, QBoxLayout *tools, const QString &icons, const QString &connectIcons);

    QToolButton *openButton = nullptr;
    QToolButton *saveButton = nullptr;
    QToolButton *saveAsButton = nullptr;
    QToolButton *writeButton = nullptr;
    QLineEdit *addressField = nullptr;
    QToolButton *connectButton = nullptr;
};

#endif // WIZARDTOOLROW_H
