#include "shell/aboutdialog.h"
#include "shell/base/appglobals.h"
#include "ui_aboutdialog.h"

#include <QtTest>

class tst_AboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setProductName("Kalvento"); }

    void editions_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<bool>("hasLogo");
        QTest::addColumn<QString>("creator");
        QTest::newRow("own") << int(EditionOwn) << true << "Created by";
        QTest::newRow("Lumo") << int(EditionLumo) << true << "LUMO";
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
        QVERIFY(text.contains("<h3>Kalvento "));
        QVERIFY(text.contains("Build time: "));
        QVERIFY(text.contains("7-zip"));
        QCOMPARE(text.contains("Created in"), !creator.isEmpty());
        if (!creator.isEmpty())
            QVERIFY(text.contains(creator + ": <a href="));

        AboutDialog dialog;
        const QLabel *logo = dialog.findChild<QLabel *>("label_logo");
        QVERIFY(logo);
        QCOMPARE(!logo->pixmap(Qt::ReturnByValue).isNull(), hasLogo);
        QCOMPARE(dialog.size(), QSize(420, 280));
        setEdition(EditionOwn);
    }
};

QTEST_MAIN(tst_AboutDialog)
#include "tst_aboutdialog.moc"
