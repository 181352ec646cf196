#ifndef FUZZDIALOGCLOSER_H
#define FUZZDIALOGCLOSER_H

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QMetaObject>

// Rejects every modal dialog as soon as it is shown, so that code under fuzzing that asks the user
// (a message box in its own event loop) goes on at once instead of waiting for a click.
class FuzzDialogCloser : public QObject
{
public:
    FuzzDialogCloser() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QDialog *>(watched);
            if (dialog && dialog->isModal())
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        }
        return false;
    }
};

#endif // FUZZDIALOGCLOSER_H
