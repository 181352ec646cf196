#ifndef WIZARDTOOLROW_H
#define WIZARDTOOLROW_H

#include <QCoreApplication>
#include <QString>

#include <tuple>

class QBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

// The tool row a wizard window opens with, left to right: Open, Save, Save as, Write values to the relay (enabled:
// online it writes to the relay, offline into the open package), the relay's address and Connect. The buttons'
// pictures are `icons` followed by "open.png", "save.png", "saveas.png" and "write.png", and `connectIcons`
// followed by "connect.png". The window connects the widgets.
struct WizardToolRow
{
    Q_DECLARE_TR_FUNCTIONS(WizardToolRow)

public:
    WizardToolRow(QWidget *window, QBoxLayout *tools, const QString &icons, const QString &connectIcons);

    // The widgets in row order, to tie to the window's members.
    std::tuple<QToolButton *, QToolButton *, QToolButton *, QToolButton *, QLineEdit *, QToolButton *> widgets() const
    {
        return {open, save, saveAs, write, address, connect};
    }

    QToolButton *open;
    QToolButton *save;
    QToolButton *saveAs;
    QToolButton *write;
    QLineEdit *address;
    QToolButton *connect;
};

#endif // WIZARDTOOLROW_H
