#include "testpaths.h"
#include "../mimic450test.h"

#include "fulldisk.h"
#include "messageboxcatcher.h"
#include "mimic450/mimic450.h"
#include "mimic450/mimicslotfile.h"
#include "mimic450/mimicview.h"
#include "mimic450/propertiesmenu.h"
#include "base/appglobals.h"
#include "base/colorbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace mimic450test;

namespace {

const QSize Frame(800, 480);

QByteArray fileOf(const MimicSlotContents &contents)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    MimicSlotFile::write(buffer, contents);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

ItemProperties ordinaryItem()
{
    ItemProperties p;
    p.setName("breaker");
    p.setPos(QPointF(40, 60));
    p.setImagePixmap(0, picture(30, 20, Qt::red));
    p.setImageWidth(0, 30);
    p.setImageHeight(0, 20);
    p.setImageFileName(0, "closed.png");
    p.setImageConditionParam(0, 0, "CB_STATE");
    p.setImageConditionOp(0, 0, 3);
    p.setImageConditionValue(0, 0, "1");
    p.setImagePixmap(1, picture(30, 20, Qt::green));
    p.setImageWidth(1, 31);
    p.setImageHeight(1, 21);
    p.setImageFileName(1, "open.png");
    p.setTextString(0, "Q1");
    p.setTextPos(0, QPointF(2, 3));
    p.setTextFontSize(0, 14);
    p.setTextColor(0, QColor(10, 20, 30));
    p.setTextBgColor(0, QColor(1, 2, 3, 4));
    p.setTextConditionParam(0, 0, "TXT_P");
    p.setTextConditionValue(0, 0, "2");
    p.setControl(true);
    p.setControlObject(2);
    p.setRotation(90);
    return p;
}

ItemProperties measurementItem()
{
    ItemProperties p;
    p.setName("meters");
    p.setMeasurement(true);
    p.setMeasurementLine(0, "I:", "IL1");
    p.setMeasurementLine(1, "U:", "U12");
    p.setMeasurementFontSize(9);
    p.setMeasurementColor(QColor(200, 100, 0));
    p.setMeasConditionParam(0, "MC");
    p.setMeasConditionValue(0, "5");
    return p;
}

ItemProperties barItem()
{
    ItemProperties p;
    p.setName("bar");
    p.setMeasBar(true);
    p.setMeasBarText("Load");
    p.setMeasBarParam("IL1");
    p.setMeasBarMin(-10);
    p.setMeasBarMax(90);
    p.setMeasBarWidth(200);
    p.setMeasBarHeight(30);
    p.setMeasBarColor(QColor(0, 0, 255));
    p.setMeasBarType(1);
    return p;
}

QStringList names(const Mimic450 &editor)
{
    QStringList list;
    for (const ItemProperties &p : editor.properties()->itemPropertiesList())
        list << p.name();
    return list;
}

} // namespace

class tst_Mimic450 : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Mimic450> editor;

    void make(QSize frame = Frame)
    {
        editor.reset(new Mimic450(dir->path(), frame, MimicEditorLists()));
        editor->setHmiMimicVersion(12);
    }

private slots:
    void initTestCase()
    {
        setProductName(QStringLiteral("Kalvento"));
        setMimicMeasurementNames({"IL1", "U12"});
        setMimicMeasurementTexts({"Current L1", "Voltage U12"});
    }

    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
        make();
    }

    void cleanup()
    {
        editor.reset();
        hmiMimicVersion = 0;
        mimicWriteVersion = 0;
    }

    void constructed()
    {
        QCOMPARE(editor->gridSizeBox()->value(), 48);
        QVERIFY(editor->gridBox()->isChecked());
        QCOMPARE(editor->view()->gridSize(), 48);
        QCOMPARE(editor->alarmXBox()->maximum(), 380);
        QCOMPARE(editor->alarmXBox()->value(), 190);
        QCOMPARE(editor->alarmYBox()->value(), 410);
        QCOMPARE(editor->view()->alarmPosY(), 410);
        QCOMPARE(editor->slotChooser()->count(), 5);
        make(QSize(480, 800));
        QCOMPARE(editor->alarmXBox()->maximum(), 60);
        QCOMPARE(editor->alarmXBox()->value(), 30);
        QCOMPARE(editor->alarmYBox()->value(), 730);
    }

    void versionWidgets_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("shown");
        QTest::newRow("5") << 5 << 0;
        QTest::newRow("6") << 6 << 1;
        QTest::newRow("9") << 9 << 5;
        QTest::newRow("11") << 11 << 7;
        QTest::newRow("12") << 12 << 9;
    }

    void versionWidgets()
    {
        QFETCH(int, version);
        QFETCH(int, shown);
        editor->setHmiMimicVersion(version);
        const QList<QWidget *> widgets = editor->versionWidgets();
        for (int i = 0; i < widgets.size(); ++i)
            QCOMPARE(!widgets.at(i)->isHidden(), i < shown);
    }

    void savedSizes_data()
    {
        QTest::addColumn<int>("hmiVersion");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("bytes");
        QTest::newRow("12") << 12 << 12 << 44;
        QTest::newRow("13 as 12") << 13 << 12 << 44;
        QTest::newRow("4") << 4 << 4 << 8;
        QTest::newRow("7") << 7 << 7 << 4 + 5 + 1 + 8 + 4;
    }

    void savedSizes()
    {
        QFETCH(int, hmiVersion);
        QFETCH(int, written);
        QFETCH(int, bytes);
        editor->setHmiMimicVersion(hmiVersion);
        const QString path = dir->filePath("empty.kxmc");
        QSignalSpy messages(editor.get(), &Mimic450::showMessage);
        QVERIFY(editor->saveMimic(path));
        QCOMPARE(messages.value(0).value(0).toString(), QString("Mimic saved."));
        const QByteArray file = fileBytes(path);
        QCOMPARE(file.size(), bytes);
        QDataStream in(file);
        qint32 version = 0;
        in >> version;
        QCOMPARE(version, written);
        QCOMPARE(mimicWriteVersion, written);
    }

    void loadTable()
    {
        MessageBoxCatcher boxes;
        const QString path = dir->filePath("table.kxmc");
        QSignalSpy errors(editor.get(), &Mimic450::mimicError);

        // Version 9: no colour in the file, the background goes back to dark grey.
        MimicSlotContents v9;
        v9.version = 9;
        v9.useGrid = false;
        v9.gridSize = 20;
        v9.showAlarms = true;
        v9.alarmPos = QPoint(100, 200);
        editor->backgroundColor()->setColor(Qt::yellow);
        QVERIFY(writeFile(path, fileOf(v9)));
        QVERIFY(editor->loadMimic(path));
        QCOMPARE(editor->backgroundColor()->color(), QColor(48, 48, 48));
        QCOMPARE(editor->view()->backgroundBrush().color(), QColor(48, 48, 48));
        QVERIFY(!editor->gridBox()->isChecked());
        QCOMPARE(editor->view()->gridSize(), 20);
        QVERIFY(editor->view()->showAlarms());
        QCOMPARE(editor->view()->alarmPosX(), 100);

        // Version 12 brings both colours.
        MimicSlotContents v12;
        v12.backgroundColor = QColor(1, 2, 3);
        v12.alarmColor = QColor(4, 5, 6);
        v12.alarmPos = QPoint(10, 20);
        QVERIFY(writeFile(path, fileOf(v12)));
        QVERIFY(editor->loadMimic(path));
        QCOMPARE(editor->backgroundColor()->color(), QColor(1, 2, 3));
        QCOMPARE(editor->alarmColor()->color(), QColor(4, 5, 6));
        QVERIFY(editor->gridBox()->isChecked());

        // Version 5 has no alarm settings: those stay.
        editor->alarmsBox()->setChecked(true);
        MimicSlotContents v5;
        v5.version = 5;
        v5.gridSize = 30;
        QVERIFY(writeFile(path, fileOf(v5)));
        QVERIFY(editor->loadMimic(path));
        QVERIFY(editor->alarmsBox()->isChecked());
        QCOMPARE(editor->alarmXBox()->value(), 10);
        QCOMPARE(editor->alarmColor()->color(), QColor(4, 5, 6));
        QCOMPARE(editor->gridSizeBox()->value(), 30);
        QCOMPARE(errors.count(), 0);

        // Version 13 is refused whole.
        editor->view()->addItem(barItem());
        QByteArray v13 = fileOf(v12);
        v13[3] = 13;
        QVERIFY(writeFile(path, v13));
        QVERIFY(!editor->loadMimic(path));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QString("%1 version too old. Please update %1.").arg(productName()));
        QVERIFY(errors.at(0).at(0).toString().count(productName()) == 2);
        QCOMPARE(editor->gridSizeBox()->value(), 30);
        QCOMPARE(names(*editor), QStringList({"bar"}));
        QVERIFY(boxes.texts.isEmpty());
    }

    // A file cut short and one with a count it cannot hold were read as an empty mimic and reported loaded;
    // the next Save wiped the slot. (One of a negative version is no mimic file: below.)
    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        MimicSlotContents good;
        good.items = {ordinaryItem(), measurementItem()};
        const QByteArray whole = fileOf(good);
        QTest::newRow("cut in the items") << whole.left(whole.size() - 9);
        QTest::newRow("cut in the header") << whole.left(12);
        QTest::newRow("cut before the count") << whole.left(40);
        QByteArray huge = fileOf(MimicSlotContents());
        huge.chop(4);
        huge.append("\x7f\xff\xff\xff", 4);
        QTest::newRow("huge count") << huge;
        QByteArray negativeCount = huge;
        negativeCount[negativeCount.size() - 4] = char(0xff);
        QTest::newRow("negative count") << negativeCount;
        QTest::newRow("empty") << QByteArray();
    }

    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        editor->view()->addItem(barItem());
        editor->gridSizeBox()->setValue(17);
        const QString path = dir->filePath("damaged.kxmc");
        QVERIFY(writeFile(path, bytes));
        QSignalSpy errors(editor.get(), &Mimic450::mimicError);
        QSignalSpy messages(editor.get(), &Mimic450::showMessage);
        QVERIFY(!editor->loadMimic(path));
        QCOMPARE(errors.count(), 1);
        // The reason first, whole; the path last, where a narrow column may cut it.
        QCOMPARE(errors.at(0).at(0).toString(),
            QString("Not loaded: the mimic file is damaged or incomplete. %1").arg(QDir::toNativeSeparators(path)));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(names(*editor), QStringList({"bar"}));
        QCOMPARE(editor->gridSizeBox()->value(), 17);
        QCOMPARE(mimicReadVersion, NewestMimicVersion);
    }

    // A text file (or anything else whose first word no mimic file has) was taken for a mimic of a newer
    // program.
    void otherFilesAreNotMimics_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("Station A\nfeeder 1\n");
        QTest::newRow("text with a byte-order mark") << QByteArray("\xef\xbb\xbfStation A\n");
        QTest::newRow("version beyond any") << QByteArray("\x00\x01\x00\x00", 4);
        MimicSlotContents good;
        good.items = {ordinaryItem()};
        QByteArray negative = fileOf(good);
        negative[0] = char(0xff);
        QTest::newRow("negative version") << negative;
    }

    void otherFilesAreNotMimics()
    {
        QFETCH(QByteArray, bytes);
        MessageBoxCatcher boxes;
        editor->view()->addItem(barItem());
        const QString path = dir->filePath("notes.kxmc");
        QVERIFY(writeFile(path, bytes));
        QSignalSpy errors(editor.get(), &Mimic450::mimicError);
        QVERIFY(!editor->loadMimic(path));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(),
            QString("Not loaded: the file is not a mimic file. %1").arg(QDir::toNativeSeparators(path)));
        QCOMPARE(names(*editor), QStringList({"bar"}));
        QVERIFY(boxes.texts.isEmpty());
    }

    // Files of the seed generator, a writer of the format of its own.
    void filesWrittenElsewhere_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("gridSize");
        QTest::newRow("v12") << "kinds_v12.kxmc" << 5 << 48;
        QTest::newRow("v9") << "kinds_v9.kxmc" << 3 << 12;
        QTest::newRow("v5") << "kinds_v5.kxmc" << 2 << 48;
        QTest::newRow("v2") << "kinds_v2.kxmc" << 1 << 17;
        QTest::newRow("v4 empty") << "empty_v4.kxmc" << 0 << 17;
    }

    void filesWrittenElsewhere()
    {
        QFETCH(QString, file);
        QFETCH(int, items);
        QFETCH(int, gridSize);
        editor->gridSizeBox()->setValue(17);
        QVERIFY(editor->loadMimic(kxTestData("/mimic450/fuzzfile/") + file));
        QCOMPARE(editor->properties()->itemPropertiesList().size(), items);
        QCOMPARE(editor->gridSizeBox()->value(), gridSize);
        if (items > 0)
            QCOMPARE(editor->properties()->itemPropertiesList().first().name(), QString("breaker"));
    }

    void everyKindRoundTrips()
    {
        const QList<ItemProperties> items = {ordinaryItem(), measurementItem(), barItem(), ordinaryItem()};
        for (const ItemProperties &item : items)
            editor->view()->addItem(item);
        QCOMPARE(names(*editor), QStringList({"breaker", "meters", "bar", "breaker"}));
        const QString path = dir->filePath("kinds.kxmc");
        QVERIFY(editor->saveMimic(path));

        make();
        QSignalSpy messages(editor.get(), &Mimic450::showMessage);
        QVERIFY(editor->loadMimic(path));
        QCOMPARE(messages.value(0).value(0).toString(), QString("Mimic loaded."));
        const QVector<ItemProperties> loaded = editor->properties()->itemPropertiesList();
        QCOMPARE(loaded.size(), items.size());
        for (int i = 0; i < items.size(); ++i)
            compareRecords(loaded.at(i), items.at(i));
        QCOMPARE(editor->properties()->totalImageSize(),
            2
                * (PropertiesMenu::imageByteSize(items[0].imagePixmap(0))
                    + PropertiesMenu::imageByteSize(items[0].imagePixmap(1))));
        // The last one read is selected, and a second save gives the same bytes.
        const QString again = dir->filePath("again.kxmc");
        QVERIFY(editor->saveMimic(again));
        QCOMPARE(fileBytes(again), fileBytes(path));
    }

    void slotsAndLabel()
    {
        QCOMPARE(editor->slotPath(), dir->filePath("mimic.kxmc"));
        editor->slotChooser()->setCurrentIndex(2);
        QCOMPARE(editor->slotPath(), dir->filePath("mimic3.kxmc"));
        auto *model = qobject_cast<QStandardItemModel *>(editor->slotChooser()->model());
        QCOMPARE(model->item(2)->data(Qt::ForegroundRole).value<QColor>(), QColor(204, 204, 204));
        QVERIFY(editor->lastSlotLabel()->text().isEmpty());
        editor->saveMimicToKxs();
        QVERIFY(QFile::exists(dir->filePath("mimic3.kxmc")));
        QCOMPARE(editor->lastSlotLabel()->text(), QString("Last loaded slot: 3"));
        QVERIFY(!model->item(2)->data(Qt::ForegroundRole).isValid());
        QVERIFY(model->item(0)->data(Qt::ForegroundRole).isValid());

        // Reload of a slot that has no file: told, label kept.
        MessageBoxCatcher boxes;
        editor->slotChooser()->setCurrentIndex(1);
        editor->loadLastSlot();
        QCOMPARE(boxes.texts, QStringList({"Mimic doesn't exist."}));
        QCOMPARE(editor->lastSlotLabel()->text(), QString("Last loaded slot: 3"));
    }

    // Unsaved is what no slot of the package holds: an item added or moved, an imported file; not a
    // file saved elsewhere. A slot saved or loaded is what the package holds.
    void unsavedWorkIsMeasuredAgainstTheSlots()
    {
        QVERIFY(!editor->hasUnsavedWork());
        // The device's version given after construction changes nothing that was saved.
        editor->setHmiMimicVersion(9);
        QVERIFY(!editor->hasUnsavedWork());
        editor->setHmiMimicVersion(12);
        editor->view()->addItem(barItem());
        QVERIFY(editor->hasUnsavedWork());
        QVERIFY(editor->saveMimic(dir->filePath("elsewhere.kxmc")));
        QVERIFY(editor->hasUnsavedWork());
        QVERIFY(editor->saveToSlot());
        QVERIFY(!editor->hasUnsavedWork());
        editor->gridSizeBox()->setValue(20);
        QVERIFY(editor->hasUnsavedWork());
        editor->loadLastSlot();
        QVERIFY(!editor->hasUnsavedWork());
        QCOMPARE(editor->gridSizeBox()->value(), 48);
        QVERIFY(editor->loadMimic(dir->filePath("elsewhere.kxmc")));
        QVERIFY(!editor->hasUnsavedWork()); // the same mimic as the slot's
        editor->view()->clearItems();
        QVERIFY(editor->hasUnsavedWork());
    }

    void sendSavesTheSlot()
    {
        editor->view()->addItem(barItem());
        QSignalSpy sent(editor.get(), &Mimic450::sendMimic);
        editor->sendClicked();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(0).toString(), dir->filePath("mimic.kxmc"));
        QVERIFY(QFile::exists(dir->filePath("mimic.kxmc")));
        editor->setNetworkActionsEnabled(false);
        QVERIFY(!editor->sendToRelayButton()->isEnabled());
    }

    void aSaveThatCannotOpenSendsNothing()
    {
        make();
        editor.reset(new Mimic450(dir->filePath("missing/folder"), Frame, MimicEditorLists()));
        QSignalSpy sent(editor.get(), &Mimic450::sendMimic);
        QSignalSpy errors(editor.get(), &Mimic450::saveFailed);
        QSignalSpy messages(editor.get(), &Mimic450::showMessage);
        editor->sendClicked();
        QCOMPARE(sent.count(), 0);
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.at(0).at(0).toString().startsWith("Could not save mimic. "));
        QCOMPARE(messages.count(), 0);
        QCOMPARE(editor->lastSlotLabel()->text(), QString("Last loaded slot: 1"));
    }

    // The stream's status was not checked: a full disk gave "Mimic saved." over a cut-off slot, and Send
    // sent it.
    void aFullDiskKeepsTheSlot()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no tmpfs can be mounted here");
        editor.reset(new Mimic450(disk.path(), Frame, MimicEditorLists()));
        editor->setHmiMimicVersion(12);
        editor->sendClicked();
        const QByteArray old = fileBytes(disk.filePath("mimic.kxmc"));
        QCOMPARE(old.size(), 44);
        // Small enough to sit in the file's buffer until the commit, where Qt's own check misses the failure.
        editor->view()->addItem(ordinaryItem());
        QVERIFY(disk.fill());
        QSignalSpy sent(editor.get(), &Mimic450::sendMimic);
        QSignalSpy errors(editor.get(), &Mimic450::saveFailed);
        QSignalSpy messages(editor.get(), &Mimic450::showMessage);
        editor->sendClicked();
        QCOMPARE(sent.count(), 0);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(messages.count(), 0);
        QCOMPARE(fileBytes(disk.filePath("mimic.kxmc")), old);
    }

    void pictureLimitIsTold()
    {
        MessageBoxCatcher boxes;
        emit editor->properties()->maxTotalImageSizeExceeded();
        QCOMPARE(boxes.titles, QStringList({"Error"}));
        QCOMPARE(boxes.texts,
            QStringList({"Total images size exceeds the allowed limit. Please reduce the file size of the images."}));
    }

    void fileDialogs()
    {
        const QString path = dir->filePath("elsewhere.kxmc");
        QString filter;
        editor->setSaveFileFunction([&](QWidget *, const QString &, const QString &, const QString &f) {
            filter = f;
            return path;
        });
        editor->view()->addItem(measurementItem());
        editor->exportMimic();
        QCOMPARE(filter, QString("Mimic configuration (*.kxmc)"));
        QVERIFY(QFile::exists(path));
        make();
        editor->setOpenFileFunction([&](QWidget *, const QString &, const QString &, const QString &) { return path; });
        editor->importMimic();
        QCOMPARE(names(*editor), QStringList({"meters"}));
        QVERIFY(editor->lastSlotLabel()->text().isEmpty());
    }
};

QTEST_MAIN(tst_Mimic450)
#include "tst_mimic450.moc"
