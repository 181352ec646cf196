/*
 * Runs the library dialog through its public slots and checks its list model, its messages and the
 * user library file on disk. The built-in items fill rows 0 to 215, so user and imported items
 * start at row 216. A second MimicItemLibrary stands for a restart of the program: it shows what
 * was really saved. MessageBoxCatcher collects the message boxes and answers them, and library()
 * builds files of a chosen version byte by byte. The user library is one file shared by the tests,
 * so init() removes it before each of them.
 */
#include "testpaths.h"
#include "../mimic450test.h"

#include "fulldisk.h"
#include "messageboxcatcher.h"
#include "mimic450/mimicimportdialog.h"
#include "mimic450/mimicitemlibrary.h"
#include "mimic450/mimiclibraryfile.h"

#include <QDir>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace mimic450test;

class tst_MimicItemLibrary : public QObject
{
    Q_OBJECT

private:
    // Holds the exported and imported files. The user library lies elsewhere, at userPath(), and
    // needs its own removal.
    QTemporaryDir dir;

    // Asked anew at each use and not kept, because aFailedRewriteKeepsTheUserLibrary() changes
    // HOME and with it the path.
    static QString userPath() { return MimicItemLibrary::userLibraryPath(); }
    // The status of the read is dropped, so callers judge by the records alone.
    static QVector<ItemProperties> userFile()
    {
        QVector<ItemProperties> records;
        MimicLibraryFile::read(userPath(), &records);
        return records;
    }
    // Passing 216 as the start skips the built-in items and leaves those of the user.
    static QStringList names(const QStandardItemModel *model, int from = 0)
    {
        QStringList list;
        for (int row = from; row < model->rowCount(); ++row)
            list << model->index(row, 0).data().toString();
        return list;
    }
    static MimicItemLibrary::LoadType typeOf(const QStandardItemModel *model, int row)
    {
        return model->index(row, 0).data(MimicItemLibrary::LoadTypeRole).value<MimicItemLibrary::LoadType>();
    }
    // Opening for writing cuts an existing file to nothing first. The file is closed on return, so
    // a dialog made afterwards finds all the bytes.
    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    // The layout is a 32-bit version, high byte first, and then the records one after another with
    // no count. The scope object holds the global write version at the wanted value while the
    // records are streamed, so it must live until the loop is done.
    static QByteArray library(int version, const QVector<ItemProperties> &records)
    {
        const MimicVersionScope scope(mimicWriteVersion, version);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << qint32(version);
        for (const ItemProperties &record : records)
            out << record;
        return bytes;
    }
    // How many pixels of the icon stand out from the list's background.
    static int visiblePixels(const QIcon &icon, const QColor &base)
    {
        // The same size as the list's icons, so the picture is judged at the scale the user sees.
        QImage image(52, 52, QImage::Format_ARGB32);
        image.fill(base);
        QPainter painter(&image);
        icon.paint(&painter, image.rect());
        painter.end();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The comparison binds last: the three channel differences are summed, and the
                // pixel adds one if the sum is over 120. Against white, (215, 215, 215) sums to
                // exactly 120 and does not count.
                n += qAbs(c.red() - base.red()) + qAbs(c.green() - base.green()) + qAbs(c.blue() - base.blue()) > 120;
            }
        return n;
    }
    // Goes through the selection model, so the dialog gets the same selection signals as from a
    // click without needing to be shown.
    static void select(MimicItemLibrary &library, int row)
    {
        library.view()->selectionModel()->select(
            library.model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Test mode moves the standard folders aside, so the tests don't touch the library of
        // whoever runs them. Qt builds application folders from the organisation and application
        // names, so all of this comes before the first use of userPath().
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName("Tovenz");
        QCoreApplication::setApplicationName("KalventoMimicLibraryTest");
    }
    void init() { QFile::remove(userPath()); }
    void cleanupTestCase()
    {
        QFile::remove(userPath());
        // Copies of damaged files are not removed by init(), so the last one goes here.
        QFile::remove(userPath() + ".damaged");
    }

    void aFreshStartListsTheBuiltInItems()
    {
        MimicItemLibrary library;
        QStandardItemModel *model = library.model();
        QCOMPARE(model->rowCount(), 216);
        QVector<ItemProperties> white, black;
        QCOMPARE(MimicLibraryFile::read(":/files/mimic_lib_white.kxmlib", &white), MimicLibraryFile::Complete);
        QCOMPARE(MimicLibraryFile::read(":/files/mimic_lib_black.kxmlib", &black), MimicLibraryFile::Complete);
        // The white library comes first in the list and the black one after it, each in file
        // order.
        QStringList expected;
        for (const ItemProperties &record : white + black)
            expected << record.name();
        QCOMPARE(names(model), expected);
        for (int row = 0; row < 216; ++row) {
            // The first 91 rows are the white library, the other 125 the black one.
            QCOMPARE(typeOf(model, row), row < 91 ? MimicItemLibrary::WhiteLibrary : MimicItemLibrary::BlackLibrary);
            // No empty icons: pictures drawn in white for the dark mimic show on a tile of their own.
            const QIcon icon = model->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
            QVERIFY2(visiblePixels(icon, library.view()->palette().color(QPalette::Base)) >= 20,
                qPrintable(model->index(row, 0).data().toString()));
        }
        QVERIFY(library.importItemButton()->isEnabled());
        QVERIFY(library.removeItemButton()->isEnabled());
        QCOMPARE(library.windowTitle(), QStringLiteral("Mimic library"));
        QCOMPARE(library.view()->iconSize(), QSize(52, 52));
        QCOMPARE(library.view()->gridSize(), QSize(84, 96));
        // The type must be registered under this exact name for a lookup by string to find it.
        QCOMPARE(QMetaType::type("MimicItemLibrary::LoadType"), qMetaTypeId<MimicItemLibrary::LoadType>());
        // Opening the dialog alone writes nothing; the user library first appears when something
        // is saved.
        QVERIFY(!QFile::exists(userPath()));
    }

    void anExportBeforeAnyUserItemIsTheVersionAlone()
    {
        MessageBoxCatcher boxes;
        MimicItemLibrary library;
        const QString path = dir.filePath("empty.kxmlib");
        library.exportLibraryTo(path);
        // Version 12 as four bytes with no record after it. The built-in items are not part of an
        // export.
        QCOMPARE(fileBytes(path), QByteArray::fromHex("0000000c"));
        QCOMPARE(boxes.texts, QStringList {"Library exported."});
        QCOMPARE(boxes.titles, QStringList {"Export library"});
    }

    // The export used to report success whatever became of the file.
    void anUnwritableExportIsReported()
    {
        MessageBoxCatcher boxes;
        MimicItemLibrary library;
        library.addUserItem(userItem("mine"));
        // Drops anything recorded while the item was added, so that the count below belongs to the
        // export.
        boxes.reset();
        library.exportLibraryTo(dir.filePath("no/such/folder/x.kxmlib"));
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(!boxes.texts.contains("Library exported."));
        QVERIFY(boxes.texts.first().contains("could not be exported"));
    }

    void addingAnItemSelectsItAndSavesTheUserLibrary()
    {
        MimicItemLibrary library;
        library.addUserItem(userItem("first"));
        library.addUserItem(userItem("second", 3));
        QCOMPARE(library.model()->rowCount(), 218);
        // The last row is 217, as two items follow the 216 built-in ones. Within this session the
        // item counts as Imported; after a restart the same item is loaded as UserLibrary.
        QCOMPARE(typeOf(library.model(), 217), MimicItemLibrary::Imported);
        QVERIFY(!(library.model()->item(217)->flags() & Qt::ItemIsDragEnabled));
        const QModelIndexList selected = library.view()->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), 217);
        // The file is read while the dialog is still open: each addition is saved at once, not
        // when the dialog closes.
        const QVector<ItemProperties> saved = userFile();
        QCOMPARE(saved.size(), 2);
        compareRecords(saved[1], userItem("second", 3));

        library.showLibrary(1);
        QVERIFY(library.isVisible());
        // isHidden() asks for the button's own state, while isVisible() would also depend on
        // whether the dialog is on screen.
        QVERIFY(library.importItemButton()->isHidden());
        library.showLibrary(0);
        QVERIFY(!library.importItemButton()->isHidden());
        library.close();

        // Loaded again at the next start, after the built-in ones.
        MimicItemLibrary next;
        QCOMPARE(names(next.model(), 216), QStringList({"first", "second"}));
        QCOMPARE(typeOf(next.model(), 216), MimicItemLibrary::UserLibrary);
    }

    void anItemWithoutNameLastsUntilTheEnd()
    {
        MimicItemLibrary library;
        library.addUserItem(userItem(QString()));
        library.addUserItem(userItem("named"));
        QCOMPARE(library.model()->rowCount(), 218);
        // Both items reach the file, but loading passes over the one without a name. It can be
        // used until the dialog goes and is then missing from the next one.
        QCOMPARE(userFile().size(), 2);
        MimicItemLibrary next;
        QCOMPARE(names(next.model(), 216), QStringList {"named"});
    }

    void exportAndImportWithTicks()
    {
        MessageBoxCatcher boxes;
        MimicItemLibrary library;
        for (const char *name : {"one", "two", "three"})
            library.addUserItem(userItem(name, 2));
        const QString path = dir.filePath("three.kxmlib");
        library.exportLibraryTo(path);
        QCOMPARE(boxes.texts, QStringList {"Library exported."});

        library.importLibraryFrom(path);
        // The import dialog keeps this model between imports, which is why the pointer still
        // serves for the second import below.
        QStandardItemModel *rows = library.importer()->model();
        QVERIFY(library.importer()->isVisible());
        QCOMPARE(names(rows), QStringList({"one", "two", "three"}));
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(rows->item(row)->checkState(), Qt::Checked);
            // An exact match: rows can be ticked but not selected, edited or dragged.
            QCOMPARE(rows->item(row)->flags(), Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        }
        rows->item(1)->setCheckState(Qt::Unchecked);
        QSignalSpy chosen(library.importer(), &MimicImportDialog::importSelected);
        library.importer()->okClicked();
        QCOMPARE(chosen.size(), 1);
        QVERIFY(!library.importer()->isVisible());
        // Rows 216 to 218 are the items added by hand, so the imports start at 219. Names that are
        // already present are not merged or refused.
        QCOMPARE(names(library.model(), 219), QStringList({"one", "three"}));
        compareRecords(library.model()->index(220, 0).data(MimicItemLibrary::RecordRole).value<ItemProperties>(),
            userItem("three", 2));
        // Three items added by hand and two imported; accepting the import saves the user library
        // as well.
        QCOMPARE(userFile().size(), 5);

        // Nothing ticked: nothing added.
        library.importLibraryFrom(path);
        for (int row = 0; row < 3; ++row)
            rows->item(row)->setCheckState(Qt::Unchecked);
        library.importer()->okClicked();
        QCOMPARE(library.model()->rowCount(), 221);
        // The only message so far is the one about the export. Neither a successful import nor an
        // empty choice brings up a box.
        QCOMPARE(boxes.texts.size(), 1);
    }

    void importsOfFilesThatAreNoLibraryAreTold_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("rows");
        const QByteArray good = library(12, {userItem("a"), userItem("b"), userItem("c", 2)});
        // One above the version this program writes. The records behind it are intact, so the
        // version alone causes the refusal.
        QTest::newRow("version 13") << QByteArray(good).replace(0, 4, QByteArray::fromHex("0000000d"))
                                    << "could not be read" << -1;
        QTest::newRow("version -1") << QByteArray(good).replace(0, 4, QByteArray::fromHex("ffffffff"))
                                    << "could not be read" << -1;
        // One byte short of a full version number.
        QTest::newRow("3 bytes") << QByteArray::fromHex("00000c") << "could not be read" << -1;
        // The cut falls in the third record, so the two before it can still be offered along with
        // the message.
        QTest::newRow("truncated") << good.left(good.size() - 20) << "is damaged" << 2;
        // Damaged before its first item, or complete without one: the message alone, no empty dialog.
        const QByteArray none = library(12, {});
        // The file without items is 4 bytes long, so this keeps the version and the first 6 bytes
        // of a record. A row count of -1 means that the import dialog stays closed.
        QTest::newRow("damaged in its first item") << good.left(none.size() + 6) << "is damaged" << -1;
        QTest::newRow("no items") << none << "holds no items" << -1;
    }
    void importsOfFilesThatAreNoLibraryAreTold()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, told);
        QFETCH(int, rows);
        MessageBoxCatcher boxes;
        MimicItemLibrary library;
        const QString path = dir.filePath("import.kxmlib");
        QVERIFY(writeFile(path, bytes));
        // The read version is global and other readers depend on it. An import sets it for its own
        // file and must put back what it found, whether or not the file could be read; 6 is used
        // because no file here has that version.
        mimicReadVersion = 6;
        library.importLibraryFrom(path);
        QCOMPARE(mimicReadVersion, 6);
        mimicReadVersion = 12;
        // Waits for the message, since it may arrive only once the event loop runs.
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(told), qPrintable(boxes.texts.first()));
        QCOMPARE(library.importer()->isVisible(), rows >= 0);
        if (rows >= 0)
            QCOMPARE(library.importer()->model()->rowCount(), rows);
        // Records that were read are merely offered; the library's own list stays as it was until
        // the choice is accepted.
        QCOMPARE(library.model()->rowCount(), 216);
    }

    void aMissingImportIsTold()
    {
        MessageBoxCatcher boxes;
        MimicItemLibrary library;
        library.importLibraryFrom(dir.filePath("missing.kxmlib"));
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(!library.importer()->isVisible());
    }

    // A damaged user library is read at every start: the items before the damage load, the dialog is
    // built, and a copy keeps the file's bytes before the next save rewrites it.
    void aCorruptUserLibraryDoesNotStopConstruction_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows");
        const QByteArray two = library(12, {userItem("a"), userItem("b")});
        QTest::newRow("huge picture count") << library(12, {}) + QByteArray::fromHex("0080000000") << 216;
        // Whole records before the damage are kept: 216 + 2 = 218. An unknown version, as in the
        // next row, gives none.
        QTest::newRow("two, then garbage") << two + QByteArray(9, '\xff') << 218;
        QTest::newRow("version 13") << QByteArray(two).replace(0, 4, QByteArray::fromHex("0000000d")) << 216;
    }
    void aCorruptUserLibraryDoesNotStopConstruction()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rows);
        // A copy left by an earlier data row could otherwise pass for the one this construction
        // has to make.
        QFile::remove(userPath() + ".damaged");
        QVERIFY(writeFile(userPath(), bytes));
        MessageBoxCatcher boxes;
        MimicItemLibrary library;
        QCOMPARE(library.model()->rowCount(), rows);
        // Damage found at the start is not announced by a message box; the copy is what remains of
        // it.
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(fileBytes(userPath() + ".damaged"), bytes);
    }

    // Version 9 does not carry the bar type, so the 1 set here reads back as 0, while the rotation
    // survives. Adding any item rewrites the whole file as version 12, old records included, and
    // the new item keeps its bar type of 1.
    void versionNineUserItemsAreWrittenBackAsTwelve()
    {
        ItemProperties old = userItem("nine");
        old.setMeasBarType(1);
        old.setRotation(90);
        QVERIFY(writeFile(userPath(), library(9, {old})));
        MimicItemLibrary library;
        QCOMPARE(library.model()->rowCount(), 217);
        library.addUserItem(userItem("new"));
        QCOMPARE(fileBytes(userPath()).left(4), QByteArray::fromHex("0000000c"));
        const QVector<ItemProperties> saved = userFile();
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved[0].name(), QStringLiteral("nine"));
        QCOMPARE(saved[0].rotation(), 90);
        QCOMPARE(saved[0].measBarType(), 0);
        QCOMPARE(saved[1].measBarType(), 1);
    }

    void removingAndRestarting()
    {
        MessageBoxCatcher boxes;
        boxes.answer = QMessageBox::Yes;
        {
            // The inner block ends the first dialog before the second one reads the file.
            MimicItemLibrary library;
            library.addUserItem(userItem("mine"));
            const QString builtIn = library.model()->index(5, 0).data().toString();
            select(library, 5);
            library.removeClicked();
            QCOMPARE(boxes.titles, QStringList {"Remove item"});
            QCOMPARE(boxes.texts, QStringList {"Are you sure you want to remove this item from the library?"});
            // Both libraries have an item of that name; one of them went.
            QCOMPARE(names(library.model()).count(builtIn), 1);
            // One of the 217 items is gone by now, so the last row is 216 - 1 = 215, the user's
            // own item.
            select(library, library.model()->rowCount() - 1);
            library.removeClicked();
            QCOMPARE(library.model()->rowCount(), 215);
        }
        MimicItemLibrary next;
        // Built-in items are read afresh at each start, so removing one lasts for the session. The
        // removal of the user's item was saved and holds.
        QCOMPARE(next.model()->rowCount(), 216);
        QVERIFY(userFile().isEmpty());

        // No: nothing goes.
        boxes.answer = QMessageBox::No;
        select(next, 0);
        next.removeClicked();
        QCOMPARE(next.model()->rowCount(), 216);
        // Without a selection the dialog closes.
        next.show();
        next.view()->selectionModel()->clearSelection();
        boxes.reset();
        next.removeClicked();
        QVERIFY(boxes.texts.isEmpty());
        QVERIFY(!next.isVisible());
    }

    void renamingStoresTheNameAndSavesOnce()
    {
        MimicItemLibrary library;
        library.addUserItem(userItem("before"));
        const QModelIndex index = library.model()->index(216, 0);
        QSignalSpy changes(library.model(), &QStandardItemModel::dataChanged);
        // The dialog answers the name change by storing the record, which raises dataChanged again
        // from inside its own handler. Exactly two signals show that the second one is not
        // answered in turn, which would go on without end.
        QVERIFY(library.model()->setData(index, QStringLiteral("after")));
        // The name change and the record stored back; then quiet.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(index.data(MimicItemLibrary::RecordRole).value<ItemProperties>().name(), QStringLiteral("after"));
        QCOMPARE(userFile().first().name(), QStringLiteral("after"));
    }

    void pickingAnItem()
    {
        MimicItemLibrary library;
        QSignalSpy picked(&library, &MimicItemLibrary::itemImported);
        library.show();
        // Selecting and then clearing makes the selection really change, so the buttons are
        // switched off by the dialog's reaction and not by their initial state.
        select(library, 3);
        library.view()->selectionModel()->clearSelection();
        library.okClicked();
        QCOMPARE(picked.size(), 0);
        QVERIFY(!library.importItemButton()->isEnabled());
        QVERIFY(!library.removeItemButton()->isEnabled());
        select(library, 100);
        QVERIFY(library.importItemButton()->isEnabled());
        library.okClicked();
        QCOMPARE(picked.size(), 1);
        QCOMPARE(
            picked.first().first().value<ItemProperties>().name(), library.model()->index(100, 0).data().toString());
        // Accepting a picked item also closes the dialog.
        QVERIFY(!library.isVisible());
    }

    // A failed rewrite of the user library keeps the file as it was (a plain truncating write left it
    // cut short on a full disk) and tells the user.
    void aFailedRewriteKeepsTheUserLibrary()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no tmpfs can be mounted here");
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(disk.path()));
        // Checks that the path really moved to the small disk before anything is written or
        // filled.
        QVERIFY(userPath().startsWith(disk.path()));
        QVERIFY(writeFile(userPath(), library(12, {userItem("kept")})));
        const QByteArray old = fileBytes(userPath());
        // The old library is written first and the disk filled after it, so the file can be read
        // but a larger one finds no room.
        QVERIFY(disk.fill(256));
        {
            MessageBoxCatcher boxes;
            MimicItemLibrary library;
            QCOMPARE(library.model()->rowCount(), 217);
            library.addUserItem(userItem("too big", 20));
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY(boxes.texts.first().contains("could not be saved"));
        }
        // Read before HOME is put back, because userPath() follows it. The comparison comes last,
        // since a failing QCOMPARE leaves the function at once and HOME would stay changed.
        const QByteArray now = fileBytes(userPath());
        qputenv("HOME", home);
        QCOMPARE(now, old);
    }

    // The dialog as the user sees it, at its start, in the middle and at the end of the list: every
    // item in sight shows its icon (pixels that stand out from the list's background) and has a name.
    // The pictures are kept in the build folder for a look by eye.
    void grabTheDialog()
    {
        MimicItemLibrary library;
        library.resize(1200, 800);
        library.show();
        QVERIFY(QTest::qWaitForWindowExposed(&library));
        QListView *view = library.view();
        // A failed check inside the lambda leaves only the lambda; the test is marked as failed
        // and the later calls still run.
        const auto check = [&](int row, const char *file) {
            view->scrollTo(library.model()->index(row, 0), QAbstractItemView::PositionAtCenter);
            QApplication::processEvents();
            const QImage dialog = library.grab().toImage();
            // The grab is measured in device pixels, so the expected size grows with the screen's
            // scale.
            QCOMPARE(dialog.size(), QSize(1200, 800) * dialog.devicePixelRatio());
            QVERIFY(dialog.save(kxBinaryDir(file)));
            // visualRect() counts from the viewport's corner, so the pixels are taken from a
            // picture of the viewport and not of the dialog.
            const QImage shot = view->viewport()->grab().toImage();
            const QColor base = shot.pixelColor(1, 1);
            int inSight = 0;
            for (int r = 0; r < library.model()->rowCount(); ++r) {
                const QModelIndex index = library.model()->index(r, 0);
                const QRect rect = view->visualRect(index);
                // Items cut off at the edge are passed over, since part of their icon may be out
                // of sight.
                if (!view->viewport()->rect().contains(rect))
                    continue;
                ++inSight;
                // The icon: the upper part of the item's rectangle.
                const QRect icon(rect.left(), rect.top(), rect.width(), qMin(rect.height(), 56));
                int ink = 0;
                for (int y = icon.top(); y <= icon.bottom(); ++y)
                    for (int x = icon.left(); x <= icon.right(); ++x) {
                        const QColor c = shot.pixelColor(x, y);
                        ink += qAbs(c.red() - base.red()) + qAbs(c.green() - base.green())
                                + qAbs(c.blue() - base.blue())
                            > 120;
                    }
                QVERIFY2(ink >= 20, qPrintable(QStringLiteral("row %1: %2 pixels").arg(r).arg(ink)));
                QVERIFY(!index.data(Qt::DisplayRole).toString().isEmpty());
            }
            // A grid of items fills the list, the row asked for among them.
            QVERIFY2(inSight >= 40, qPrintable(QString::number(inSight)));
            QVERIFY(view->viewport()->rect().intersects(view->visualRect(library.model()->index(row, 0))));
        };
        check(0, "/mimic450_library.png");
        check(120, "/mimic450_library_middle.png");
        // With no user items the last row is 215, so the end of the black library is in the
        // picture.
        check(library.model()->rowCount() - 1, "/mimic450_library_end.png");
    }
};

// The dialog and its icons need a QApplication, which this main function sets up before the tests
// run.
QTEST_MAIN(tst_MimicItemLibrary)
#include "tst_mimicitemlibrary.moc"
