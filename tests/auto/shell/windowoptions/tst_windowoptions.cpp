// The main window's options without a window: the translation files each edition brings and the
// fall-back of a stored language index the edition has no language for, and where an edition's colour
// theme is read from.

#include "base/appglobals.h"
#include "shell/windowoptions.h"

#include <QtTest>

class tst_WindowOptions : public QObject
{
    Q_OBJECT

private slots:
    void translationLists_data();
    void translationLists();
    void validLanguage_data();
    void validLanguage();
    void colorThemeFile_data();
    void colorThemeFile();
    void dialogFolders();
};

void tst_WindowOptions::translationLists_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QStringList>("program");
    // The libraries' last language: their own Chinese file, or English again.
    QTest::addColumn<bool>("chinese");

    QTest::newRow("own") << int(EditionOwn)
                         << QStringList {"language_en", "language_fi", "language_de", "language_ua", "language_zh"}
                         << true;
    QTest::newRow("Lumo") << int(EditionLumo)
                          << QStringList {"language_en_lumo", "language_fr_lumo", "language_zh_lumo"} << true;
    QTest::newRow("Orvo") << int(EditionOrvo) << QStringList {"language_en_orvo", "language_zh_orvo"} << true;
    QTest::newRow("Varda") << int(EditionVarda) << QStringList {"language_en_varda", "language_ru"} << false;
    QTest::newRow("Salvint") << int(EditionSalvint) << QStringList {"language_en_salvint"} << false;
    QTest::newRow("unknown edition: the own")
        << 9 << QStringList {"language_en", "language_fi", "language_de", "language_ua", "language_zh"} << true;
}

void tst_WindowOptions::translationLists()
{
    QFETCH(int, edition);
    QFETCH(QStringList, program);
    QFETCH(bool, chinese);

    const QList<QStringList> lists = WindowOptions::translationListsFor(edition);
    QCOMPARE(lists.size(), 6);
    QCOMPARE(lists.first(), program);
    const QStringList libraries {"gateway", "iec61850", "modbusconf", "logic_editor", "logic_editor_41x"};
    for (int i = 0; i < libraries.size(); ++i) {
        const QStringList &list = lists.at(i + 1);
        // One file per language of the program, so that one index picks every part's file.
        QCOMPARE(list.size(), program.size());
        for (int language = 0; language < list.size(); ++language) {
            const bool last = language == list.size() - 1;
            const QString suffix = chinese && last ? QStringLiteral("_zh") : QStringLiteral("_en");
            QCOMPARE(list.at(language), libraries.at(i) + suffix);
        }
    }
}

void tst_WindowOptions::validLanguage_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");

    QTest::newRow("first") << int(EditionOwn) << 0 << 0;
    QTest::newRow("last of five") << int(EditionOwn) << 4 << 4;
    QTest::newRow("one beyond") << int(EditionOwn) << 5 << 0;
    QTest::newRow("negative") << int(EditionOwn) << -1 << 0;
    QTest::newRow("second of two") << int(EditionOrvo) << 1 << 1;
    QTest::newRow("the own edition's third, in an edition of one") << int(EditionSalvint) << 2 << 0;
    QTest::newRow("no lists at all") << -1 << 3 << 0;
}

void tst_WindowOptions::validLanguage()
{
    QFETCH(int, edition);
    QFETCH(int, index);
    QFETCH(int, expected);

    WindowOptions options;
    if (edition >= 0)
        options.translationLists = WindowOptions::translationListsFor(edition);
    QCOMPARE(options.validLanguage(index), expected);
}

void tst_WindowOptions::colorThemeFile_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("name"); // none for the program's own colours

    QTest::newRow("own") << int(EditionOwn) << QString();
    QTest::newRow("lumo") << int(EditionLumo) << QStringLiteral("lumo.kxc");
    QTest::newRow("orvo") << int(EditionOrvo) << QStringLiteral("orvo.kxc");
    QTest::newRow("varda") << int(EditionVarda) << QStringLiteral("varda.kxc");
    QTest::newRow("salvint") << int(EditionSalvint) << QString();
    QTest::newRow("no edition") << 9 << QString();
}

// The themes are the program's data files: in its own folder, whatever the current folder is, unless a
// folder is given.
void tst_WindowOptions::colorThemeFile()
{
    QFETCH(int, edition);
    QFETCH(QString, name);

    const QString file = WindowOptions::colorThemeFile(edition);
    if (name.isEmpty()) {
        QVERIFY(file.isEmpty());
        return;
    }
    QCOMPARE(file, QCoreApplication::applicationDirPath() + QStringLiteral("/color_themes/") + name);
    WindowOptions::setColorThemeFolder(QStringLiteral("/opt/themes"));
    QCOMPARE(WindowOptions::colorThemeFile(edition), QStringLiteral("/opt/themes/") + name);
    WindowOptions::setColorThemeFolder(QString());
    QCOMPARE(WindowOptions::colorThemeFile(edition), file);
}

// A file dialog starts where the last file of its kind was chosen, else in the settings-file folder,
// which it makes when a fresh install has none.
void tst_WindowOptions::dialogFolders()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WindowOptions options;
    options.settingFilesPath = dir.filePath(QStringLiteral("data/SettingFiles"));
    QCOMPARE(options.dialogFolder(QStringLiteral("open")), options.settingFilesPath);
    QVERIFY(QFileInfo(options.settingFilesPath).isDir());

    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("plant")));
    options.rememberDialogFolder(QStringLiteral("open"), dir.filePath(QStringLiteral("plant/a.kxs")));
    options.rememberDialogFolder(QStringLiteral("save"), QString());
    QCOMPARE(options.dialogFolder(QStringLiteral("open")), dir.filePath(QStringLiteral("plant")));
    QCOMPARE(options.dialogFolder(QStringLiteral("save")), options.settingFilesPath);

    // A remembered folder that is gone gives the settings folder again.
    QVERIFY(QDir(dir.filePath(QStringLiteral("plant"))).removeRecursively());
    QCOMPARE(options.dialogFolder(QStringLiteral("open")), options.settingFilesPath);
}

QTEST_GUILESS_MAIN(tst_WindowOptions)
#include "tst_windowoptions.moc"
