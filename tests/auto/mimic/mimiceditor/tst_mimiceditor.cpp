// The editor of the older-series mimic: the grid, the measurement block and the gauge, the reading and
// writing of mimic.xml with its work copy and recovery, sending, and the placement of objects.

#include "../mimictest.h"

#include "mimic/mimiceditor.h"
#include "mimic/mimicfile.h"
#include "mimic/objectmenu.h"
#include "mimic/objects.h"
#include "base/appglobals.h"
#include "ui_mimiceditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

#include <memory>

using namespace mimictest;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

using Steps = QList<QPair<int, int>>; // place, type chosen, in order

// The places that hold a type, with the type, as "place:type" in place order.
QStringList occupied(const MimicEditor &editor)
{
    QStringList all;
    for (int p = 0; p < MimicEditor::Places; ++p) {
        if (editor.isOccupied(p))
            all << QStringLiteral("%1:%2").arg(p).arg(editor.cell(p).code);
    }
    return all;
}

} // namespace

class tst_MimicEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<FakeHost> host;
    std::unique_ptr<MimicEditor> editor;

    QString workFile(const QString &name) const { return work->filePath(name); }

    // An editor on a work directory that holds `mimic` as mimic.xml (none when empty).
    void open(const QByteArray &mimic = QByteArray())
    {
        editor.reset();
        work = std::make_unique<QTemporaryDir>();
        setWorkDirectory(work->path());
        if (!mimic.isEmpty())
            QVERIFY(writeAll(workFile("mimic.xml"), mimic));
        host = std::make_unique<FakeHost>();
        host->set("DEV_NAME_1", "T1 Northgate");
        host->set("CIN1_OBJECTNAME_1", "Q1");
        host->set("OBJ1_OBJECTNAME_1", "Q0");
        host->set("OBJ1_OBJECTTYPE", "1", "0=CB cart;1=CB;2=MCD;3=Disc");
        for (const char *name : {"IL1", "UL12", "P", "Q"})
            host->set(name, "0");
        host->measurementItems = QStringList {"IL1", "UL12", "P", "Q"};
        editor = std::make_unique<MimicEditor>(host.get());
        editor->askRecovery = [] { return false; };
        editor->readMimic(workFile("mimic.xml"));
    }

    // Runs the cell dialog at `place` as the user would, choosing `type`; false cancels.
    void choose(int place, int type, bool accept = true, int cinType = -1)
    {
        editor->runObjectMenu = [type, accept, cinType](ObjectMenu &menu) {
            if (!accept)
                return int(QDialog::Rejected);
            menu.findChild<QComboBox *>("comboBox")->setCurrentIndex(type);
            if (cinType >= 0)
                menu.setCinType(cinType);
            QMetaObject::invokeMethod(&menu, "on_buttonBox_accepted");
            return int(QDialog::Accepted);
        };
        editor->cellButton(place)->click();
    }

private slots:
    void init() { open(); }
    void cleanup()
    {
        editor.reset();
        host.reset();
        work.reset();
    }

    void gridNamesRunRowByRow()
    {
        for (int p = 0; p < MimicEditor::Places; ++p) {
            QCOMPARE(editor->cellButton(p)->accessibleName(), QString::number(p));
            QCOMPARE(editor->cellButton(p)->objectName(), QStringLiteral("gridButton"));
            QCOMPARE(editor->cellButton(p)->size(), QSize(51, 51));
        }
        QCOMPARE(editor->measurementNames(), QStringList({"-", "IL1", "UL12", "P", "Q"}));
    }

    void theBlockCoversItsRows()
    {
        Ui::MimicEditor *f = editor->form();
        f->spinBox_Rows->setValue(5);
        QCOMPARE(f->spinBoxY->maximum(), 4);
        f->spinBoxX->setValue(3);
        f->spinBoxY->setValue(4);
        f->lineEdit_item1->setText("Ia");
        f->checkBox_Meas->setChecked(true);
        f->comboBox_item1->setCurrentIndex(1);
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 6; ++c) {
                QPushButton *b = editor->cellButton(r * 6 + c);
                const bool inBlock = r >= 4;
                QCOMPARE(b->isHidden(), inBlock && c >= 4);
                QCOMPARE(b->isEnabled(), !(inBlock && c == 3));
                if (inBlock && c == 3) {
                    QCOMPARE(b->width(), 153);
                    QCOMPARE(b->text().count('\n'), 1);
                }
            }
        }
        QVERIFY(editor->cellButton(24 + 3)->text().startsWith("Ia IL1\n"));
        f->spinBox_Rows->setValue(1);
        QCOMPARE(f->spinBoxY->maximum(), 8);
    }

    void theGaugeEmptiesItsColumnAndHidesTwo()
    {
        choose(0, 1);
        choose(7, 2);
        choose(13, 16);
        Ui::MimicEditor *f = editor->form();
        f->spinBox_VoltageGaugeX->setValue(0);
        f->checkBox_VoltageGauge->setChecked(true);
        for (int r = 0; r < 9; ++r) {
            QVERIFY(!editor->cellButton(r * 6)->isEnabled());
            QCOMPARE(editor->cellButton(r * 6)->text(), QStringLiteral("GAUGE"));
            QVERIFY(editor->cellButton(r * 6 + 1)->isHidden());
            QVERIFY(editor->cellButton(r * 6 + 2)->isHidden());
            QVERIFY(!editor->cellButton(r * 6 + 3)->isHidden());
        }
        QCOMPARE(occupied(*editor), QStringList({"7:2", "13:16"}));
        f->checkBox_VoltageGauge->setChecked(false);
        QVERIFY(!editor->cellButton(7)->isHidden());
        QVERIFY(!editor->cellButton(7)->icon().isNull());
        QCOMPARE(occupied(*editor), QStringList({"7:2", "13:16"}));
    }

    void readingAnsiWritesNoWorkCopy()
    {
        open("<mimic charmap=\"1\"><showname>0</showname><object place=\"8\"><r_id>36</r_id></object></mimic>");
        QCOMPARE(editor->form()->comboBox_charecterMap->currentText(), QStringLiteral("ANSI"));
        QVERIFY(!QFile::exists(workFile("tmp_mimic.xml")));
        QCOMPARE(occupied(*editor), QStringList({"8:36"}));
        // A change by the user is kept in the work copy.
        editor->form()->comboBox_charecterMap->setCurrentIndex(0);
        QVERIFY(QFile::exists(workFile("tmp_mimic.xml")));
    }

    // The placement of the multi-cell objects as one table: what is there before, what is chosen
    // where, and what the grid holds afterwards.
    void placement_data()
    {
        QTest::addColumn<Steps>("before");
        QTest::addColumn<QString>("block"); // "X,Y,rows" of a block that is on, or empty
        QTest::addColumn<bool>("tall");
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("after");
        const QStringList motorAt7 {
            "0:1247", "1:1248", "2:1249", "6:1250", "7:1251", "8:1252", "12:1253", "13:1254", "14:1255"};
        const QStringList lineAt20 {"20:1"};
        for (int place : {0, 3, 5, 6, 11, 48, 50, 53})
            QTest::newRow(qPrintable(QStringLiteral("motor at %1 refused").arg(place)))
                << Steps {{20, 1}} << QString() << false << place << 30 << lineAt20;
        QTest::newRow("motor at 7") << Steps() << QString() << false << 7 << 30 << motorAt7;
        QTest::newRow("second motor moves it") << Steps {{7, 30}} << QString() << false << 40 << 30
                                               << QStringList {"33:1247", "34:1248", "35:1249", "39:1250", "40:1251",
                                                      "41:1252", "45:1253", "46:1254", "47:1255"};
        QTest::newRow("refused motor keeps the first") << Steps {{7, 30}} << QString() << false << 48 << 30 << motorAt7;
        QTest::newRow("motor in the last row keeps the first")
            << Steps {{7, 30}} << QString() << false << 51 << 30 << motorAt7;
        QTest::newRow("tall generator in row 1 keeps the first")
            << Steps {{20, 37}} << QString() << true << 9 << 37
            << QStringList {"7:1271", "8:1272", "9:1273", "13:1274", "14:1275", "15:1276", "19:1265", "20:1266",
                   "21:1267", "25:1268", "26:1269", "27:1270"};
        QTest::newRow("motor over other objects")
            << Steps {{13, 16}, {1, 2}} << QString() << false << 7 << 30 << motorAt7;
        QTest::newRow("transformer beside motor")
            << Steps {{7, 30}} << QString() << false << 10 << 36
            << QStringList {"0:1247", "1:1248", "2:1249", "3:1256", "4:1257", "5:1258", "6:1250", "7:1251", "8:1252",
                   "9:1259", "10:1260", "11:1261", "12:1253", "13:1254", "14:1255", "15:1262", "16:1263", "17:1264"};
        QTest::newRow("tall generator in row 1 refused") << Steps() << QString() << true << 8 << 37 << QStringList();
        QTest::newRow("short generator in row 1")
            << Steps() << QString() << false << 8 << 37
            << QStringList {"7:1265", "8:1266", "9:1267", "13:1268", "14:1269", "15:1270"};
        QTest::newRow("short generator in row 0 refused") << Steps() << QString() << false << 2 << 37 << QStringList();
        QTest::newRow("tall generator in row 2")
            << Steps() << QString() << true << 14 << 37
            << QStringList {"1:1271", "2:1272", "3:1273", "7:1274", "8:1275", "9:1276", "13:1265", "14:1266", "15:1267",
                   "19:1268", "20:1269", "21:1270"};
        // The block at X = 0, Y = 4, one row.
        QTest::newRow("motor above the block") << Steps() << QString("0,4,1") << false << 13 << 30
                                               << QStringList {"6:1247", "7:1248", "8:1249", "12:1250", "13:1251",
                                                      "14:1252", "18:1253", "19:1254", "20:1255"};
        QTest::newRow("motor meeting the block") << Steps() << QString("0,4,1") << false << 19 << 30 << QStringList();
        QTest::newRow("motor meeting the block keeps the first")
            << Steps {{7, 30}} << QString("0,4,1") << false << 19 << 30 << motorAt7;
        QTest::newRow("short generator meeting the block")
            << Steps() << QString("0,4,1") << false << 19 << 37 << QStringList();
        QTest::newRow("short generator above the block")
            << Steps() << QString("0,4,1") << false << 13 << 37
            << QStringList {"12:1265", "13:1266", "14:1267", "18:1268", "19:1269", "20:1270"};
        QTest::newRow("short generator below the block")
            << Steps() << QString("0,4,1") << false << 31 << 37
            << QStringList {"30:1265", "31:1266", "32:1267", "36:1268", "37:1269", "38:1270"};
        QTest::newRow("VT in column 0 refused") << Steps() << QString() << false << 12 << 46 << QStringList();
        QTest::newRow("VT in column 5 refused") << Steps() << QString() << false << 17 << 46 << QStringList();
        QTest::newRow("VT in row 0") << Steps() << QString() << false << 2 << 46
                                     << QStringList {"1:1277", "2:1278", "3:1279"};
        QTest::newRow("two VTs") << Steps {{2, 46}} << QString() << false << 50 << 46
                                 << QStringList {"1:1277", "2:1278", "3:1279", "49:1277", "50:1278", "51:1279"};
        QTest::newRow("type 0 empties") << Steps {{20, 1}} << QString() << false << 20 << 0 << QStringList();
    }
    void placement()
    {
        QFETCH(Steps, before);
        QFETCH(QString, block);
        QFETCH(bool, tall);
        QFETCH(int, place);
        QFETCH(int, type);
        QFETCH(QStringList, after);
        host->set("GST1_VALIDATOR", tall ? "1" : "0");
        host->set("DIF1_VALIDATOR", "1");
        for (const auto &step : before)
            choose(step.first, step.second);
        if (!block.isEmpty()) {
            const QStringList xyr = block.split(',');
            Ui::MimicEditor *f = editor->form();
            f->spinBox_Rows->setValue(xyr.at(2).toInt());
            f->spinBoxX->setValue(xyr.at(0).toInt());
            f->spinBoxY->setValue(xyr.at(1).toInt());
            f->checkBox_Meas->setChecked(true);
        }
        choose(place, type);
        QCOMPARE(occupied(*editor), after);
        QVERIFY(QFile::exists(workFile("tmp_mimic.xml")));
    }

    void cancelKeepsTheCellAndWritesTheWorkCopy()
    {
        choose(20, 16);
        QVERIFY(QFile::remove(workFile("tmp_mimic.xml")));
        choose(20, 30, false);
        QCOMPARE(occupied(*editor), QStringList({"20:16"}));
        QVERIFY(QFile::exists(workFile("tmp_mimic.xml")));
    }

    // Each cell's own CIN type goes into the dialog, not the one chosen last for another cell.
    void aClickKeepsTheCellsCinType()
    {
        choose(1, 25, true, 1);
        choose(2, 26, true, 0);
        editor->runObjectMenu = [](ObjectMenu &menu) {
            QMetaObject::invokeMethod(&menu, "on_buttonBox_accepted");
            return int(QDialog::Accepted);
        };
        editor->cellButton(1)->click();
        QCOMPARE(editor->cell(1).code, 25);
        QCOMPARE(editor->cell(1).cinType, 1);
    }

    void recovery_data()
    {
        QTest::addColumn<bool>("newer");
        QTest::addColumn<bool>("same");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("kept"); // which content mimic.xml has afterwards
        QTest::addColumn<bool>("workCopyLeft");
        QTest::newRow("older") << false << false << true << false << "saved" << true;
        QTest::newRow("equal") << true << true << true << false << "saved" << true;
        QTest::newRow("yes") << true << false << true << true << "worked" << false;
        QTest::newRow("no") << true << false << false << true << "saved" << false;
    }
    void recovery()
    {
        QFETCH(bool, newer);
        QFETCH(bool, same);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QString, kept);
        QFETCH(bool, workCopyLeft);
        const QByteArray saved
            = "<mimic charmap=\"0\"><showname>0</showname><object place=\"3\"><r_id>1</r_id></object></mimic>";
        const QByteArray worked
            = same ? saved : QByteArray("<mimic charmap=\"0\"><object place=\"4\"><r_id>2</r_id></object></mimic>");
        QVERIFY(writeAll(workFile("mimic.xml"), saved));
        QVERIFY(writeAll(workFile("tmp_mimic.xml"), worked));
        const QDateTime now = QDateTime::currentDateTime();
        QFile mimic(workFile("mimic.xml"));
        QFile copy(workFile("tmp_mimic.xml"));
        QVERIFY(mimic.open(QIODevice::ReadWrite) && copy.open(QIODevice::ReadWrite));
        QVERIFY(mimic.setFileTime(now, QFileDevice::FileModificationTime));
        QVERIFY(copy.setFileTime(newer ? now.addSecs(5) : now.addSecs(-5), QFileDevice::FileModificationTime));
        mimic.close();
        copy.close();
        MimicEditor fresh(host.get());
        bool wasAsked = false;
        fresh.askRecovery = [&wasAsked, answer] {
            wasAsked = true;
            return answer;
        };
        fresh.show();
        QCOMPARE(wasAsked, asked);
        QCOMPARE(readAll(workFile("mimic.xml")), kept == "saved" ? saved : worked);
        QCOMPARE(QFile::exists(workFile("tmp_mimic.xml")), workCopyLeft);
        QCOMPARE(fresh.isOccupied(kept == "saved" ? 3 : 4), true);
    }

    // A package that holds only the work copy (its mimic never exported) offers it all the same.
    void aWorkCopyWithoutMimicXmlIsOffered()
    {
        const QByteArray worked = "<mimic charmap=\"0\"><object place=\"4\"><r_id>2</r_id></object></mimic>";
        QVERIFY(!QFile::exists(workFile("mimic.xml")));
        QVERIFY(writeAll(workFile("tmp_mimic.xml"), worked));
        MimicEditor fresh(host.get());
        bool asked = false;
        fresh.askRecovery = [&asked] { return asked = true; };
        fresh.show();
        QVERIFY(asked);
        QCOMPARE(readAll(workFile("mimic.xml")), worked);
        QVERIFY(!QFile::exists(workFile("tmp_mimic.xml")));
        QVERIFY(fresh.isOccupied(4));
        QVERIFY(!fresh.hasUnsavedWork());
    }

    // Unsaved is what the package's mimic.xml does not hold: an edit after reading it, until an export
    // into it; an import from elsewhere; not an export elsewhere.
    void unsavedWorkIsMeasuredAgainstMimicXml()
    {
        QVERIFY(!editor->hasUnsavedWork());
        choose(2, 38);
        QVERIFY(editor->hasUnsavedWork());
        QVERIFY(editor->exportMimic(workFile("elsewhere.xml")));
        QVERIFY(editor->hasUnsavedWork());
        QVERIFY(editor->saveIntoPackage());
        QVERIFY(!editor->hasUnsavedWork());
        QVERIFY(readAll(workFile("mimic.xml")).contains("<object place=\"2\">"));
        editor->form()->checkBox_showUnitName->setChecked(true);
        QVERIFY(editor->hasUnsavedWork());
        QVERIFY(editor->readMimic(workFile("mimic.xml")));
        QVERIFY(!editor->hasUnsavedWork());
        QVERIFY(writeAll(workFile("other.xml"), "<mimic charmap=\"1\"/>"));
        QVERIFY(editor->readMimic(workFile("other.xml")));
        QVERIFY(editor->hasUnsavedWork());
        // An editor that never read the package holds nothing of it.
        MimicEditor unread(host.get());
        QVERIFY(!unread.hasUnsavedWork());
    }

    void aFailedRecoveryKeepsMimicXml()
    {
        if (::geteuid() != 0)
            QSKIP("needs a read-only file system, which only the superuser mounts here");
        QTemporaryDir dir;
        const QByteArray where = QFile::encodeName(dir.path());
        QVERIFY(::mount("kxreadonly", where.constData(), "tmpfs", 0, "size=64k") == 0);
        const QByteArray saved = "<mimic><object place=\"3\"><r_id>1</r_id></object></mimic>";
        const QByteArray worked = "<mimic><object place=\"4\"><r_id>2</r_id></object></mimic>";
        writeAll(dir.filePath("mimic.xml"), saved);
        writeAll(dir.filePath("tmp_mimic.xml"), worked);
        QFile copy(dir.filePath("tmp_mimic.xml"));
        copy.open(QIODevice::ReadWrite);
        copy.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
        copy.close();
        const bool readOnly
            = ::mount("kxreadonly", where.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
        setWorkDirectory(dir.path());
        {
            MimicEditor fresh(host.get());
            fresh.askRecovery = [] { return true; };
            fresh.show();
            QVERIFY(fresh.isOccupied(3));
        }
        const QByteArray after = readAll(dir.filePath("mimic.xml"));
        ::umount2(where.constData(), MNT_DETACH);
        QVERIFY(readOnly);
        QCOMPARE(after, saved);
        QVERIFY(host->errors.isEmpty());
        QCOMPARE(host->saveFailures.size(), 1);
        QVERIFY2(host->saveFailures.first().startsWith("Could not replace "), qPrintable(host->saveFailures.first()));
    }

    void aFixtureExportsToItsOwnBytes()
    {
        open(readAll(fixture("full.xml")));
        QVERIFY2(host->errors.isEmpty(), qPrintable(host->errors.join('\n')));
        QVERIFY(editor->exportMimic(workFile("out.xml")));
        QCOMPARE(readAll(workFile("out.xml")), readAll(fixture("full.xml")));
        QCOMPARE(host->statusTexts.last(), QStringLiteral("Mimic export complete."));
    }

    void exportAsAppendsXml_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "plant"
                                      << "plant.xml";
        QTest::newRow("xml") << "plant.xml"
                             << "plant.xml";
        QTest::newRow("XML") << "plant.XML"
                             << "plant.XML.xml";
    }
    void exportAsAppendsXml()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        const QString path = workFile(name);
        editor->chooseFile = [path](bool) { return path; };
        QMetaObject::invokeMethod(editor.get(), "on_pushButton_ExportAs_clicked");
        QVERIFY(QFile::exists(workFile(written)));
    }

    void importsThatChangeNothing()
    {
        choose(20, 16);
        editor->chooseFile = [](bool) { return QString(); };
        QMetaObject::invokeMethod(editor.get(), "on_pushButton_ImportFrom_clicked");
        QCOMPARE(occupied(*editor), QStringList({"20:16"}));
        QVERIFY(writeAll(workFile("bad.xml"), "<mimic><object place=\"1\"><r_id>2</r_id>"));
        editor->chooseFile = [this](bool) { return workFile("bad.xml"); };
        QMetaObject::invokeMethod(editor.get(), "on_pushButton_ImportFrom_clicked");
        QCOMPARE(occupied(*editor), QStringList({"20:16"}));
        QCOMPARE(host->errors.size(), 1);
        QVERIFY2(host->errors.first().startsWith("bad.xml, line 1, column "), qPrintable(host->errors.first()));
    }

    // A measurement the parameter database has no descriptor for keeps its place, its name as text.
    void measurementNamesAndTextsStayParallel()
    {
        host->measurementItems = QStringList {"IL1", "GONE", "P"};
        host->dropDescriptor("IL1");
        editor->readMimic(workFile("mimic.xml"));
        QCOMPARE(editor->measurementNames(), QStringList({"-", "IL1", "GONE", "P"}));
        QCOMPARE(editor->measurementTexts().size(), 4);
        QCOMPARE(editor->measurementTexts().at(2), QStringLiteral("GONE"));
    }

    void moreThanTenLinesLoadTen()
    {
        QByteArray block = "<mimic><meas posx=\"0\" posy=\"0\" rows=\"5\">";
        for (int i = 1; i <= 12; ++i)
            block += "<attribute>L" + QByteArray::number(i) + "</attribute>";
        block += "<value>P</value></meas></mimic>";
        open(block);
        Ui::MimicEditor *f = editor->form();
        QCOMPARE(f->lineEdit_item10->text(), QStringLiteral("L10"));
        QCOMPARE(f->comboBox_item1->currentText(), QStringLiteral("P"));
        QCOMPARE(f->comboBox_item2->currentIndex(), 0);
    }

    // An import replaces the whole diagram: the lines of the mimic before keep no label.
    void anImportKeepsNoLabelOfTheMimicBefore()
    {
        open("<mimic><meas posx=\"0\" posy=\"0\" rows=\"2\"><attribute>L1</attribute><value>IL1</value>"
             "<attribute>L2</attribute><value>-</value><attribute>L3</attribute><value>P</value>"
             "<attribute>L4</attribute><value>Q</value></meas></mimic>");
        QCOMPARE(editor->form()->lineEdit_item2->text(), QStringLiteral("L2"));
        QVERIFY(writeAll(workFile("other.xml"),
            "<mimic><meas posx=\"0\" posy=\"0\" rows=\"2\"><attribute>Ia</attribute><value>IL1</value>"
            "</meas></mimic>"));
        editor->chooseFile = [this](bool) { return workFile("other.xml"); };
        QMetaObject::invokeMethod(editor.get(), "on_pushButton_ImportFrom_clicked");
        Ui::MimicEditor *f = editor->form();
        QCOMPARE(f->lineEdit_item1->text(), QStringLiteral("Ia"));
        for (QLineEdit *line : {f->lineEdit_item2, f->lineEdit_item3, f->lineEdit_item4, f->lineEdit_item10})
            QCOMPARE(line->text(), QString());
        QVERIFY(editor->exportMimic(workFile("out.xml")));
        const QByteArray out = readAll(workFile("out.xml"));
        QVERIFY2(!out.contains("L2") && !out.contains("L3"), out.constData());
        QVERIFY(out.contains("<attribute>Ia</attribute>"));
    }

    void theFileDialogsSayWhatTheyDo()
    {
        QCOMPARE(editor->fileCaption(false), QStringLiteral("Import Mimic"));
        QCOMPARE(editor->fileCaption(true), QStringLiteral("Save Mimic"));
        QVERIFY(!editor->startFolder().isEmpty());
        QVERIFY(QDir(editor->startFolder()) != QDir(QCoreApplication::applicationDirPath()));
        // After a choice the dialogs start where that file was.
        QVERIFY(QDir().mkpath(workFile("plans")));
        QVERIFY(writeAll(workFile("plans/feeder.xml"), "<mimic/>"));
        editor->chooseFile = [this](bool) { return workFile("plans/feeder.xml"); };
        QMetaObject::invokeMethod(editor.get(), "on_pushButton_ImportFrom_clicked");
        QCOMPARE(QDir(editor->startFolder()), QDir(workFile("plans")));
    }

    // The unit name has a line of its own above the grid and covers none of row 0's symbols.
    void theUnitNameCoversNoCell()
    {
        editor->resize(1200, 800);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        editor->form()->checkBox_showUnitName->setChecked(true);
        auto *name = editor->findChild<QLabel *>("label_unitName");
        QVERIFY(name);
        QVERIFY(name->isVisible());
        QCOMPARE(name->text(), QStringLiteral("T1 Northgate"));
        const QRect label(name->mapTo(editor.get(), QPoint()), name->size());
        for (int c = 0; c < MimicEditor::Columns; ++c) {
            const QPushButton *cell = editor->cellButton(c);
            const QRect rect(cell->mapTo(editor.get(), QPoint()), cell->size());
            QVERIFY2(!label.intersects(rect), qPrintable(QStringLiteral("cell %1").arg(c)));
        }
        const QPoint first = editor->cellButton(0)->mapTo(editor.get(), QPoint());
        QVERIFY(label.bottom() < first.y());
        // Hiding it does not move the grid.
        editor->form()->checkBox_showUnitName->setChecked(false);
        QApplication::processEvents();
        QCOMPARE(editor->cellButton(0)->mapTo(editor.get(), QPoint()), first);
    }

    // The cells are a light sheet under the black symbols, also when the program's dark theme gives
    // every button a dark face.
    void cellsAreReadableOnADarkTheme()
    {
        qApp->setStyleSheet(QStringLiteral("QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                           "stop:0 #616064, stop:1 #414044); color: #00b9f2; }"));
        editor->resize(1200, 800);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        choose(20, 2); // a horizontal line across the middle of the cell
        QPushButton *cell = editor->cellButton(20);
        const QImage shot = cell->grab().toImage();
        qApp->setStyleSheet(QString());
        const QColor sheet = shot.pixelColor(shot.width() / 2, shot.height() / 4);
        QVERIFY2(sheet.lightness() > 200, qPrintable(sheet.name()));
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y)
            ink += shot.pixelColor(shot.width() / 2, y).lightness() < 80;
        QVERIFY(ink >= 1);
    }

    void sendEmitsOnlyAWrittenFile()
    {
        QSignalSpy sent(editor.get(), &MimicEditor::sendMimicRequested);
        choose(20, 16);
        QMetaObject::invokeMethod(editor.get(), "on_pushButton_Send_clicked");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), workFile("mimic.xml"));
        QVERIFY(readAll(workFile("mimic.xml")).contains("<object place=\"20\">"));
        // The member's place taken by a folder: the write fails and nothing is sent.
        QVERIFY(QFile::remove(workFile("mimic.xml")));
        QVERIFY(QDir().mkpath(workFile("mimic.xml") + "/inside"));
        QMetaObject::invokeMethod(editor.get(), "on_pushButton_Send_clicked");
        QCOMPARE(sent.size(), 1);
        QVERIFY(host->errors.isEmpty());
        QCOMPARE(host->saveFailures.size(), 1);
        QVERIFY(host->saveFailures.first().startsWith("Could not write "));
        editor->setNetworkActionsEnabled(false);
        QVERIFY(!editor->form()->pushButton_Send->isEnabled());
    }
};

QTEST_MAIN(tst_MimicEditor)
#include "tst_mimiceditor.moc"
