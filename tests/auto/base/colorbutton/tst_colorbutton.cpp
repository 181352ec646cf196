/*
 * Tests that a colour button reports a colour picked in its dialog, but neither a colour set from
 * code nor a cancelled dialog. The dialog is modal, so each test queues its action through
 * whenDialogShown before it calls showDialog.
 */
#include "base/colorbutton.h"

#include <QColorDialog>
#include <QSignalSpy>
#include <QtTest>

class tst_ColorButton : public QObject
{
    Q_OBJECT

private:
    // Runs `action` on the colour dialog once it is up.
    void whenDialogShown(const std::function<void(QColorDialog *)> &action)
    {
        // The zero timer fires once an event loop runs, which showDialog provides. If no colour
        // dialog is active by then, the helper queues itself again.
        QTimer::singleShot(0, [this, action] {
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                whenDialogShown(action);
                return;
            }
            action(dialog);
        });
    }

private slots:
    void setColorDoesNotSignal()
    {
        ColorButton button(0);
        QSignalSpy spy(&button, &ColorButton::colorSelected);
        button.setColor(QColor(10, 20, 30));
        QCOMPARE(button.color(), QColor(10, 20, 30));
        QCOMPARE(spy.count(), 0);
        QVERIFY(!button.icon().isNull());
        // A button that was never given a colour has no icon.
        QVERIFY(ColorButton(5).icon().isNull());
    }

    void dialogOpensOpaqueAndReports()
    {
        ColorButton button(1);
        button.setColor(QColor(10, 20, 30, 40));
        QSignalSpy spy(&button, &ColorButton::colorSelected);
        QColor initial;
        whenDialogShown([&initial](QColorDialog *dialog) {
            initial = dialog->currentColor();
            dialog->setCurrentColor(QColor(200, 100, 50, 128));
            dialog->accept();
        });
        button.showDialog();
        // The dialog opens with alpha 255 although the button holds 40, yet the alpha of 128
        // picked there is kept.
        QCOMPARE(initial, QColor(10, 20, 30, 255));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(button.color(), QColor(200, 100, 50, 128));

        whenDialogShown([](QColorDialog *dialog) { dialog->reject(); });
        button.showDialog();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(button.color(), QColor(200, 100, 50, 128));
    }
};

QTEST_MAIN(tst_ColorButton)
#include "tst_colorbutton.moc"
