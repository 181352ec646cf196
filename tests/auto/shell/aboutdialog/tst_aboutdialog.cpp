/*
 * Checks the about dialog's version text, its wording and logo for each edition, and its size
 * under a larger font. The expected version is read from CMakeLists.txt, so raising it there needs
 * no change here. The edition is state shared by the whole process: the tests set it before
 * building a dialog, which takes no edition itself, and put EditionOwn back at their end.
 */
#include "testpaths.h"
#include "shell/aboutdialog.h"
#include "base/appglobals.h"
#include "ui_aboutdialog.h"

#include <QFile>
#include <QScrollBar>
#include <QTextBrowser>
#include <QRegularExpression>
#include <QtTest>

class tst_AboutDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the product name is in place when the texts
    // are built.
    void initTestCase() { setProductName("Kalvento"); }

    // CMakeLists.txt's project version, read from the checkout.
    static QString projectVersion()
    {
        QFile file(kxTestData("/../../CMakeLists.txt"));
        // This text is no version, so an unopened file shows up in the failed comparison. If the
        // file opens but the pattern doesn't match, the result is empty, which versionText()
        // checks for separately.
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("unreadable");
        // Captures the digits and dots after the project's name and the word VERSION. \s+ also
        // matches line breaks, so the call may be spread over several lines.
        const QRegularExpression version(QStringLiteral("project\\(Kalvento\\s+VERSION\\s+([0-9.]+)"));
        return version.match(QString::fromUtf8(file.readAll())).captured(1);
    }

    void versionText_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a hash") << "fae20f1" << "1.0.0 (fae20f1)";
        QTest::newRow("a dirty tree") << "v1.0-3-gfae20f1-dirty" << "1.0.0 (v1.0-3-gfae20f1-dirty)";
        // A tag that equals the version, or an empty one, adds nothing, so no brackets appear.
        QTest::newRow("no git") << "1.0.0" << "1.0.0";
        QTest::newRow("nothing") << "" << "1.0.0";
    }
    void versionText()
    {
        QFETCH(QString, tag);
        QFETCH(QString, shown);
        QCOMPARE(AboutDialog::versionText("1.0.0", tag), shown);
        QVERIFY(!projectVersion().isEmpty());
        QCOMPARE(AboutDialog::projectVersion(), projectVersion());
    }

    void editions_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<bool>("hasLogo");
        QTest::addColumn<QString>("creator");
        QTest::newRow("own") << int(EditionOwn) << true << "Created by";
        QTest::newRow("Lumo") << int(EditionLumo) << true << "LUMO";
        // An empty creator means that the text must have no "Created in" part at all.
        QTest::newRow("Orvo") << int(EditionOrvo) << true << QString();
        QTest::newRow("Varda") << int(EditionVarda) << false << "VARDA";
        QTest::newRow("Salvint") << int(EditionSalvint) << true << "Salvint";
    }
    void editions()
    {
        QFETCH(int, edition);
        QFETCH(bool, hasLogo);
        QFETCH(QString, creator);
        setEdition(edition);
        const QString text = AboutDialog::aboutText(edition);
        // The project's version first, the build's revision beside it.
        QVERIFY2(text.contains("<h3>Kalvento " + projectVersion()), qPrintable(text));
        QVERIFY(text.contains("Build time: "));
        QVERIFY(text.contains("7-zip"));
        QCOMPARE(text.contains("Created in"), !creator.isEmpty());
        // The creator must stand directly before its link, not just somewhere in the text.
        if (!creator.isEmpty())
            QVERIFY(text.contains(creator + ": <a href="));

        AboutDialog dialog;
        const QLabel *logo = dialog.findChild<QLabel *>("label_logo");
        QVERIFY(logo);
        QCOMPARE(!logo->pixmap(Qt::ReturnByValue).isNull(), hasLogo);
        QCOMPARE(dialog.size(), QSize(420, 280));
        setEdition(EditionOwn);
    }

    // Shown with the window's style sheet, whose fonts are larger and bold, the whole text is in view:
    // the box is as wide as before and tall enough that its text needs no scrolling.
    void wholeTextInView_data()
    {
        QTest::addColumn<int>("edition");
        QTest::newRow("own") << int(EditionOwn);
        QTest::newRow("Lumo") << int(EditionLumo);
        QTest::newRow("Orvo") << int(EditionOrvo);
    }
    void wholeTextInView()
    {
        QFETCH(int, edition);
        setEdition(edition);
        AboutDialog dialog;
        dialog.setObjectName("AboutDialog");
        // Set before the dialog is shown, so its height has to come from these larger fonts.
        dialog.setStyleSheet("QWidget { font: bold 11pt; } QTextBrowser { font: bold 12pt; }");
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Handles events still pending after the window appears, so that the sizes below are the
        // settled ones.
        QCoreApplication::processEvents();
        auto *browser = dialog.findChild<QTextBrowser *>("textBrowser");
        QVERIFY(browser);
        QCOMPARE(dialog.width(), 420);
        QVERIFY(dialog.height() >= 280);
        // A scroll bar with a maximum of 0 has nowhere to go, so the whole text fits. The width is
        // fixed at 420, and only the height may grow, from 280 up to 600.
        QCOMPARE(browser->verticalScrollBar()->maximum(), 0);
        QVERIFY(dialog.height() <= 600);
        setEdition(EditionOwn);
    }
};

QTEST_MAIN(tst_AboutDialog)
#include "tst_aboutdialog.moc"
