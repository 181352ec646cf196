// The setting-group copy dialog, and the main window's wiring of its three file tools.
#include "../filetoolstest.h"

#include "pages/databaseclient.h"
#include "settingsfile/comparedialog.h"
#include "settingsfile/projectdialog.h"
#include "settingsfile/sgcopydialog.h"
#include "base/appglobals.h"
#include "shell/errordialog.h"
#include "shell/mainwindow.h"
#include "ui_mainwindow.h"
#include "ui_sgcopydialog.h"

#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QtTest>

// Checks the dialog that copies one setting group to another, first alone and then inside the main
// window. The dialog cases set the form's combo boxes, click its buttons and watch the copySGsig
// signal and the visibility. The wiring case triggers the menu actions of a whole window and
// follows one copy through to the error history. Each case builds its own dialog or window, so no
// choice or message carries over from one case to the next.
class tst_SGCopyDialog : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        SGCopyDialog dialog;
        Ui_SGCopyDialog *f = dialog.form();
        QCOMPARE(dialog.objectName(), QStringLiteral("SGCopyDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Copy SG Settings"));
        QCOMPARE(dialog.size(), QSize(641, 450));
        QCOMPARE(f->label->text(), QStringLiteral("Copy from:"));
        QCOMPARE(f->label_2->text(), QStringLiteral("Copy to:"));
        QCOMPARE(f->pushButton_Copy->text(), QStringLiteral("Copy"));
        QCOMPARE(f->pushButton_Close->text(), QStringLiteral("Close"));
        for (QComboBox *box : {f->comboBox_From, f->comboBox_To}) {
            // An item's index is its group number minus one: index 0 reads SG 1 and index 7 reads
            // SG 8.
            QCOMPARE(box->count(), 8);
            for (int i = 0; i < 8; ++i)
                QCOMPARE(box->itemText(i), QStringLiteral("SG %1").arg(i + 1));
            QCOMPARE(box->currentIndex(), 0);
        }
        // The copy row first, the close button under it.
        QCOMPARE(f->verticalLayout->count(), 2);
        QCOMPARE(f->verticalLayout->itemAt(0)->layout(), f->horizontalLayout);
        QCOMPARE(f->verticalLayout->itemAt(1)->widget(), f->pushButton_Close);
        QCOMPARE(f->horizontalLayout->count(), 5);
        QCOMPARE(f->horizontalLayout->itemAt(4)->widget(), f->pushButton_Copy);
    }

    void copyEmitsTheGroups_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // The rows hold combo box indexes, not group numbers, so 0 and 2 must come out of the
        // signal as 1 and 3.
        QTest::newRow("SG 1 to SG 3") << 0 << 2;
        QTest::newRow("SG 8 to SG 1") << 7 << 0;
        // Equal groups are not refused: indexes 4 and 4 still emit 5 and 5.
        QTest::newRow("onto itself") << 4 << 4;
    }
    void copyEmitsTheGroups()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        SGCopyDialog dialog;
        QSignalSpy spy(&dialog, &SGCopyDialog::copySGsig);
        dialog.form()->comboBox_From->setCurrentIndex(from);
        dialog.form()->comboBox_To->setCurrentIndex(to);
        dialog.show();
        dialog.form()->pushButton_Copy->click();
        // A count of one also shows that neither choosing the groups nor showing the dialog emits
        // anything.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0), (QList<QVariant> {from + 1, to + 1}));
        // The dialog stays open for more copies, and each click is one.
        QVERIFY(dialog.isVisible());
        dialog.form()->pushButton_Copy->click();
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1), spy.at(0));
    }

    void closeHidesAndKeepsTheChoice()
    {
        SGCopyDialog dialog;
        dialog.show();
        dialog.form()->comboBox_To->setCurrentIndex(5);
        dialog.form()->pushButton_Close->click();
        QVERIFY(!dialog.isVisible());
        // The same object is shown again, so index 5 has to survive the hide; a dialog that reset
        // itself on show would be back at 0.
        dialog.show();
        QCOMPARE(dialog.form()->comboBox_To->currentIndex(), 5);
    }

    void mainWindowWiring()
    {
        auto window = filetoolstest::makeWindow("KalventoToolsTest");
        Ui_MainWindow *f = window->form();
        // Made once, children of the window, and shown by their commands.
        QCOMPARE(window->dialogs().compareTool->parent(), window.get());
        QCOMPARE(window->dialogs().projectEditor->parent(), window.get());
        QCOMPARE(window->dialogs().sgCopyTool->parent(), window.get());
        // findChildren searches the whole tree below the window, so a second compare dialog owned
        // by some inner widget would be counted too.
        QCOMPARE(window->findChildren<CompareDialog *>().size(), 1);
        QCOMPARE(window->dialogs().projectEditor->projectDirectory(), workDirectory() + "/projects");
        // The folder has to exist once the window is built, before the project editor is first
        // opened.
        QVERIFY(QFileInfo(workDirectory() + "/projects").isDir());
        QVERIFY(MainWindow::isAnswered(f->actionCompare_Files));
        f->actionCompare_Files->trigger();
        QVERIFY(window->dialogs().compareTool->isVisible());
        f->actionProject_Editor->trigger();
        QVERIFY(window->dialogs().projectEditor->isVisible());
        f->actionCopy_SG_settings->trigger();
        QVERIFY(window->dialogs().sgCopyTool->isVisible());
        // A copy goes to the value cache, which reports it; with no settings to copy it says so.
        const int messages = window->dialogs().errorHistory->messageCount();
        window->dialogs().sgCopyTool->form()->pushButton_Copy->click();
        QVERIFY(window->statusBar()->currentMessage() != QStringLiteral("SG copy complete."));
        // The count taken before the click is also the index of the next message: with 3 messages
        // before, the new one is messageAt(3).
        QCOMPARE(window->dialogs().errorHistory->messageCount(), messages + 1);
        QVERIFY2(window->dialogs().errorHistory->messageAt(messages).startsWith("Nothing copied"),
            qPrintable(window->dialogs().errorHistory->messageAt(messages)));
        window->dialogs().errorHistory->hide();
        filetoolstest::dropWindow(window);
    }

    void picture()
    {
        // An unset variable and an empty one both give an empty string here, and both skip the
        // case.
        const QString folder = qEnvironmentVariable("KX_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("KX_SCREENSHOTS names no folder for the picture");
        auto window = filetoolstest::makeWindow("KalventoToolsPicture");
        SGCopyDialog *dialog = window->dialogs().sgCopyTool;
        dialog->form()->comboBox_From->setCurrentIndex(0);
        dialog->form()->comboBox_To->setCurrentIndex(2);
        window->form()->actionCopy_SG_settings->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // save() creates no folders and returns false when it cannot write, so a folder that does
        // not exist fails the case.
        QVERIFY(dialog->grab().save(folder + "/sgcopydialog.png"));
        filetoolstest::dropWindow(window);
    }
};

QTEST_MAIN(tst_SGCopyDialog)
#include "tst_sgcopydialog.moc"
