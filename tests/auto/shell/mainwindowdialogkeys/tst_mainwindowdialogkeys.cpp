// Every dialog the main window owns, walked as a user who presses Return in each field and list:
// Return presses no button (only a dialog's natural default, and no dialog shows another button as
// its default).

#include "messageboxcatcher.h"
#include "shell/base/dialogkeys.h"
#include "shell/mainwindow.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

class tst_MainWindowDialogKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void returnPressesNoButton()
    {
        auto window = std::make_unique<MainWindow>();
        const QList<QDialog *> dialogs = window->findChildren<QDialog *>();
        QVERIFY(dialogs.size() > 10);
        MessageBoxCatcher boxes;
        boxes.answer = QMessageBox::Cancel;
        QStringList faults;
        int walked = 0;
        for (QDialog *dialog : dialogs) {
            if (qobject_cast<QFileDialog *>(dialog) || qobject_cast<QMessageBox *>(dialog))
                continue;
            const QString name = QString::fromLatin1(dialog->metaObject()->className()) + " \""
                + dialog->windowTitle() + '"';
            QVERIFY2(DialogKeys::isGuarded(dialog), qPrintable(name));
            QPushButton *natural = DialogKeys::naturalDefault(dialog);
            dialog->show();
            QCoreApplication::processEvents();
            QStringList pressed;
            const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
            for (QPushButton *button : buttons) {
                if (button->window() != dialog)
                    continue;
                if (button != natural && button->isDefault())
                    faults << name + ": \"" + button->text() + "\" is shown as the default";
                if (button != natural) {
                    connect(button, &QPushButton::clicked, this,
                            [&pressed, button] { pressed << button->text(); });
                }
            }
            const QList<QWidget *> widgets = dialog->findChildren<QWidget *>();
            for (QWidget *widget : widgets) {
                if (!dialog->isVisible())
                    dialog->show();
                const bool editor = qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
                    || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractItemView *>(widget);
                if (!editor || widget->window() != dialog || !widget->isVisible() || !widget->isEnabled())
                    continue;
                if (qobject_cast<QLineEdit *>(widget) && qobject_cast<QAbstractSpinBox *>(widget->parentWidget()))
                    continue; // the spin box's own field: the spin box is walked
                widget->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(widget, Qt::Key_Return);
                QTest::keyClick(widget, Qt::Key_Enter, Qt::KeypadModifier);
                ++walked;
            }
            if (!pressed.isEmpty())
                faults << name + ": Return pressed " + pressed.join(", ");
            for (QPushButton *button : buttons)
                disconnect(button, &QPushButton::clicked, this, nullptr);
            dialog->hide();
        }
        QVERIFY(walked > 20);
        QCOMPARE(faults, QStringList());
    }
};

QTEST_MAIN(tst_MainWindowDialogKeys)
#include "tst_mainwindowdialogkeys.moc"
