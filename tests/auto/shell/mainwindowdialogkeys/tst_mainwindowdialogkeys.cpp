// Every dialog the main window owns, walked as a user who presses Return in each field and list:
// Return presses no button (only a dialog's natural default, and no dialog shows another button as
// its default).

#include "messageboxcatcher.h"
#include "operation/accessleveldialog.h"
#include "operation/alarmdialog.h"
#include "operation/diconfigurator.h"
#include "operation/recorddialog.h"
#include "operation/timezonedialog.h"
#include "base/dialogkeys.h"
#include "shell/mainwindow.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

// Sends Return and the keypad's Enter to the line edits, spin boxes, combo boxes and item views of
// the main window's dialogs and notes each button that reacts. Dialogs, buttons and widgets are
// held in guarded pointers, because a key press may close or rebuild what is being walked. Faults
// are gathered as text and judged once at the end, so one run names them together. A second
// function takes pictures of the same dialogs, but only when a folder is given.
class tst_MainWindowDialogKeys : public QObject
{
    Q_OBJECT

private slots:
    // In test mode QStandardPaths points to separate locations, which keeps the user's own
    // settings and data folders out of the run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void returnPressesNoButton()
    {
        auto window = std::make_unique<MainWindow>();
        QList<QPointer<QDialog>> dialogs;
        for (QDialog *dialog : window->findChildren<QDialog *>())
            dialogs << dialog;
        // The digital-input settings are a window of their own, without the main window as parent.
        dialogs << window->dialogs().diSettings;
        // A lower bound, so that the test cannot pass merely because hardly any dialogs were
        // found. The count of walked editors at the end serves the same purpose.
        QVERIFY(dialogs.size() > 10);
        MessageBoxCatcher boxes;
        // A message box raised by a key press is answered with Cancel, so that the walk goes on.
        boxes.answer = QMessageBox::Cancel;
        QStringList faults;
        int walked = 0;
        // A file dialog a pressed button opened is closed, and counts as a fault.
        QTimer fileDialogs;
        fileDialogs.setInterval(10);
        // A modal file dialog runs its own event loop inside the key click that opened it. The
        // timer fires in that loop too and closes the dialog, without which the click would not
        // return.
        connect(&fileDialogs, &QTimer::timeout, this, [&faults] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *chooser = qobject_cast<QFileDialog *>(widget);
                if (chooser && chooser->isVisible()) {
                    faults << QStringLiteral("Return opened the file dialog \"%1\"").arg(chooser->windowTitle());
                    chooser->reject();
                }
            }
        });
        fileDialogs.start();
        for (const QPointer<QDialog> &dialog : qAsConst(dialogs)) {
            if (!dialog)
                continue;
            // These are Qt's own dialogs, in which Return has its usual use.
            if (qobject_cast<QFileDialog *>(dialog) || qobject_cast<QMessageBox *>(dialog))
                continue;
            // Put together now, because the dialog may be gone by the time a fault is reported.
            const QString name
                = QString::fromLatin1(dialog->metaObject()->className()) + " \"" + dialog->windowTitle() + '"';
            QVERIFY2(DialogKeys::isGuarded(dialog), qPrintable(name));
            // With no natural default this is null, and then each button of the dialog counts as
            // one that Return must not press.
            QPushButton *natural = DialogKeys::naturalDefault(dialog);
            // Shown before the buttons are looked at, because QDialog may pick an auto-default
            // button as its default only on being shown.
            dialog->show();
            QCoreApplication::processEvents();
            QStringList pressed;
            QList<QPointer<QPushButton>> buttons;
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                buttons << button;
            for (QPushButton *button : qAsConst(buttons)) {
                // findChildren also reaches into nested windows; their buttons do not belong to
                // this dialog.
                if (!button || button->window() != dialog)
                    continue;
                if (button != natural && button->isDefault())
                    faults << name + ": \"" + button->text() + "\" is shown as the default";
                if (button != natural) {
                    // The lambda writes into a list that lives for this pass only, so the
                    // connection has to be cut before the pass ends.
                    connect(button, &QPushButton::clicked, this, [&pressed, button] { pressed << button->text(); });
                }
            }
            // Rows may be rebuilt while the walk goes on: what is gone is skipped.
            QList<QPointer<QWidget>> widgets;
            for (QWidget *widget : dialog->findChildren<QWidget *>())
                widgets << widget;
            for (const QPointer<QWidget> &widget : qAsConst(widgets)) {
                if (!dialog)
                    break;
                if (!widget)
                    continue;
                // An earlier Return may have closed the dialog through its natural default, so it
                // is shown again for the remaining fields.
                if (!dialog->isVisible())
                    dialog->show();
                const bool editor = qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
                    || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractItemView *>(widget);
                // Tested just before the keys are sent and not when the list was made, since
                // earlier keys can hide, disable or reveal fields.
                if (!editor || widget->window() != dialog || !widget->isVisible() || !widget->isEnabled())
                    continue;
                if (qobject_cast<QLineEdit *>(widget) && qobject_cast<QAbstractSpinBox *>(widget->parentWidget()))
                    continue; // the spin box's own field: the spin box is walked
                widget->setFocus(Qt::OtherFocusReason);
                // A field that ignores the key passes it up to its parents as far as the dialog,
                // where QDialog would click the default button. Return and Enter are different key
                // codes, so both are tried.
                QTest::keyClick(widget, Qt::Key_Return);
                QTest::keyClick(widget, Qt::Key_Enter, Qt::KeypadModifier);
                ++walked;
            }
            if (!pressed.isEmpty())
                faults << name + ": Return pressed " + pressed.join(", ");
            // A null slot with this receiver cuts the lambda connections made above, before the
            // list they refer to goes out of scope.
            for (QPushButton *button : qAsConst(buttons))
                if (button)
                    disconnect(button, &QPushButton::clicked, this, nullptr);
            if (dialog)
                dialog->hide();
        }
        QVERIFY(walked > 20);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // KX_SCREENSHOTS names a folder for a look by hand at the window's relay operation dialogs.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS is not set");
        auto window = std::make_unique<MainWindow>();
        MessageBoxCatcher boxes;
        QList<QDialog *> dialogs = window->findChildren<QDialog *>();
        dialogs << window->dialogs().diSettings;
        for (QDialog *dialog : qAsConst(dialogs)) {
            const QString name = QString::fromLatin1(dialog->metaObject()->className());
            if (qobject_cast<QFileDialog *>(dialog) || qobject_cast<QMessageBox *>(dialog))
                continue;
            // A few states worth a look.
            if (auto *levels = qobject_cast<AccessLevelDialog *>(dialog))
                levels->setOperatorLoginDisabled(true);
            // This is no real time zone name, so the picture shows how the dialog deals with an
            // unknown one.
            if (auto *zones = qobject_cast<TimeZoneDialog *>(dialog))
                zones->selectZone(QStringLiteral("Mars/Olympus_Mons"));
            if (auto *alarms = qobject_cast<AlarmDialog *>(dialog)) {
                alarms->setTimerInputs({"1", "2"}, {"DI1_STATE", "DI2_STATE"});
                // Alarm 65 is selected and also begins the second event entry, while 64 is in the
                // list without being selected, so the picture has both cases.
                alarms->setSelectedAlarms({"65"});
                alarms->setEventList({"64|OC|TXT_209|TXT_210|0|", "65|OC|TXT_209|TXT_72|1|"});
            }
            if (qobject_cast<RecordDialog *>(dialog)) {
                for (QLineEdit *field : dialog->findChildren<QLineEdit *>())
                    field->setEnabled(false);
            }
            dialog->show();
            // A dialog that does not get exposed in time yields no picture, and the run goes on
            // without a failure.
            if (!QTest::qWaitForWindowExposed(dialog))
                continue;
            QCoreApplication::processEvents();
            // The file is named after the class in small letters, so AlarmDialog gives
            // alarmdialog.png.
            dialog->grab().save(folder + '/' + name.toLower() + QStringLiteral(".png"));
            dialog->hide();
        }
    }
};

QTEST_MAIN(tst_MainWindowDialogKeys)
#include "tst_mainwindowdialogkeys.moc"
