// The names a relay gives the files it makes: which become local names, and the stamped name.

#include "settingsfile/relayfilename.h"

#include <QtTest>

// Qt Test runs a slot once for each row its _data partner adds, so a new case needs just a new
// row. The two tables are tied together: a stamped name must also pass the isPlain check of the
// first.
class tst_RelayFileName : public QObject
{
    Q_OBJECT

private slots:
    // A name passes when it ends in the wanted suffix, in either case, with something before it.
    // Separators, a colon, two dots in a row, a leading dot and control characters make it fail.
    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("plain");
        QTest::newRow("the relay's own") << "settingfile.kxs"
                                         << ".kxs" << true;
        QTest::newRow("upper-case suffix") << "BACKUP.KXS"
                                           << ".kxs" << true;
        QTest::newRow("two dots apart") << "relay.2024.kxs"
                                        << ".kxs" << true;
        QTest::newRow("blank and non-ASCII") << QString::fromUtf8("r\xc3\xa4le 1.kxs") << ".kxs" << true;
        QTest::newRow("default CID") << "SERVER.CID"
                                     << ".cid" << true;
        QTest::newRow("empty") << ""
                               << ".kxs" << false;
        QTest::newRow("suffix only") << ".kxs"
                                     << ".kxs" << false;
        QTest::newRow("other suffix") << "x.txt"
                                      << ".kxs" << false;
        QTest::newRow("suffix not at the end") << "x.kxs.sh"
                                               << ".kxs" << false;
        QTest::newRow("parent") << "../x.kxs"
                                << ".kxs" << false;
        // The second dot is the suffix's own, so the check has to look at the whole name and not
        // just at the part before the suffix.
        QTest::newRow("dot-dot inside") << "a..kxs"
                                        << ".kxs" << false;
        QTest::newRow("folder") << "a/b.kxs"
                                << ".kxs" << false;
        QTest::newRow("backslash") << "a\\b.kxs"
                                   << ".kxs" << false;
        QTest::newRow("absolute") << "/etc/x.kxs"
                                  << ".kxs" << false;
        // There is no slash here, so the colon alone must be enough to refuse the name.
        QTest::newRow("drive") << "C:x.kxs"
                               << ".kxs" << false;
        QTest::newRow("hidden") << ".x.kxs"
                                << ".kxs" << false;
        QTest::newRow("line feed") << "a\nb.kxs"
                                   << ".kxs" << false;
        // The zero is joined on as a QChar because a plain literal would end there and the row
        // would test just "a".
        QTest::newRow("zero") << QString("a") + QChar(0) + QString("b.kxs") << ".kxs" << false;
        QTest::newRow("delete") << QString("a") + QChar(0x7f) + QString(".kxs") << ".kxs" << false;
        // 251 letters and the 4 characters of the suffix make 255, the longest name accepted; the
        // next row has 256.
        QTest::newRow("longest") << QString(251, 'a') + ".kxs"
                                 << ".kxs" << true;
        QTest::newRow("too long") << QString(252, 'a') + ".kxs"
                                  << ".kxs" << false;
        QTest::newRow("package for the CID") << "x.kxs"
                                             << ".cid" << false;
    }
    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(bool, plain);
        QCOMPARE(RelayFileName::isPlain(name, suffix), plain);
    }

    void stampedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("stamped");
        QTest::newRow("first") << "settingfile.kxs" << 0 << "settingfile1733150000123.kxs";
        QTest::newRow("taken once") << "settingfile.kxs" << 1 << "settingfile1733150000123-1.kxs";
        // The stem ends at the first dot, so "2024" is lost: "relay", the stamp, "-12" and the
        // suffix are joined. Counter 0 adds no "-0", as the first row shows.
        QTest::newRow("before the first dot") << "relay.2024.kxs" << 12 << "relay1733150000123-12.kxs";
    }
    void stampedNames()
    {
        QFETCH(QString, name);
        QFETCH(int, counter);
        QFETCH(QString, stamped);
        // The stamp does not fit into 32 bits, so the parameter has to stay a 64-bit type.
        QCOMPARE(RelayFileName::stampedName(name, 1733150000123, counter, ".kxs"), stamped);
        QVERIFY(RelayFileName::isPlain(stamped, ".kxs"));
    }
};

QTEST_APPLESS_MAIN(tst_RelayFileName)
#include "tst_relayfilename.moc"
