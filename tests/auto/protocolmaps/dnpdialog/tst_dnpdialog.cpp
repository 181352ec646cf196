// The DNP3 point configuration dialog: its lists with their delegate and model, the reading of the
// master map and of dnp3.cfg, the writing of dnp3.cfg, and the two signals of Send to relay.

#include "protocolmaps/dnpdelegate.h"
#include "protocolmaps/dnpdialog.h"
#include "protocolmaps/dnpfiles.h"
#include "protocolmaps/dnpmap.h"
#include "protocolmaps/dnpmodel.h"

#include "../dnptest.h"
#include "fulldisk.h"
#include "messageboxcatcher.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace dnptest;

namespace {

// Short names for the kinds. The enum is unscoped, so they convert to the int that model(),
// view(), delegate() and pointNumbers() take.
enum {
    BI = DnpFiles::BinaryInput,
    AI = DnpFiles::AnalogInput,
    DBI = DnpFiles::DoubleBitInput,
    CMD = DnpFiles::Command,
    CNTR = DnpFiles::Counter
};

// The rows of a list as "number/class" (commands: "number"), the numbers taken from the master map.
QStringList listed(const DnpDialog &d, int kind)
{
    // A row stores the position of its choice, not the point number, so the number is looked up in
    // pointNumbers(). With the fixture's map, position 3 of the binary inputs is point 12, and
    // class 1 gives "12/1". A position outside the list shows as -1.
    QStringList rows;
    const DnpModel *model = d.model(kind);
    for (int r = 0; r < model->rowCount(); ++r) {
        const int position = model->index(r, 0).data(DnpDelegate::PositionRole).toInt();
        QString text = QString::number(d.pointNumbers(kind).value(position, -1));
        if (kind != CMD)
            text += '/' + QString::number(model->index(r, 1).data().toInt());
        rows << text;
    }
    return rows;
}

// The descriptions a list shows, where listed() gives the numbers. Two choices may share a number,
// so some tests need both.
QStringList texts(const DnpDialog &d, int kind)
{
    QStringList rows;
    for (int r = 0; r < d.model(kind)->rowCount(); ++r)
        rows << d.model(kind)->index(r, 0).data().toString();
    return rows;
}

// The header texts, one for each column. A list that clear() has emptied has no columns and gives
// an empty list.
QStringList captions(const DnpDialog &d, int kind)
{
    QStringList result;
    for (int c = 0; c < d.model(kind)->columnCount(); ++c)
        result << d.model(kind)->headerData(c, Qt::Horizontal).toString();
    return result;
}

QByteArray repeated(const QByteArray &line, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}

void add(DnpDialog &d, int kind)
{
    // A switch rather than a table of member pointers, which GCC's undefined-behaviour sanitizer wrongly
    // reports as indexed out of bounds.
    switch (kind) {
    case DnpFiles::BinaryInput:
        d.addBi();
        break;
    case DnpFiles::AnalogInput:
        d.addAi();
        break;
    case DnpFiles::DoubleBitInput:
        d.addDbi();
        break;
    case DnpFiles::Command:
        d.addCmd();
        break;
    case DnpFiles::Counter:
        d.addCounter();
        break;
    default:
        // QFAIL records the failure and returns from this helper only; the calling test goes on.
        QFAIL("no such point kind");
    }
}

// Two binary inputs and one command, with CR LF line ends and a header for each kind, even the
// empty ones. It serves both as the expected output of a save and as input for the reading rules.
const QByteArray EightLines = "[BI]\r\n12,1\r\n7,2\r\n[AI]\r\n[DBI]\r\n[CMD]\r\n30\r\n[CNTR]\r\n";

} // namespace

// Drives the dialog mostly through its public slots and compares its models, the files it writes
// and the message boxes it raises. The tests share the folder and the database but each makes its
// own dialog. Files in the folder outlive a test, so a test that needs a certain content writes it
// first, and names such as missing.cfg must stay unused.
class tst_DnpDialog : public QObject
{
    Q_OBJECT

private:
    // Doubles as the dialogs' work directory, so Save and Send to relay write dnp3.cfg here.
    QTemporaryDir m_dir;
    ParamDatabase m_db;
    // Collects the titles and texts of the message boxes. init() makes a new one for each test, so
    // the lists start empty.
    std::unique_ptr<MessageBoxCatcher> m_boxes;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A dialog without a master map: its lists have no choices, and adding a point does nothing.
    std::unique_ptr<DnpDialog> make()
    {
        auto d = std::make_unique<DnpDialog>(&m_db);
        d->setWorkDirectory(m_dir.path());
        return d;
    }
    // A dialog with the fixture's master map.
    std::unique_ptr<DnpDialog> withMap()
    {
        auto d = make();
        // Null when the map cannot be read, so callers check the pointer first. The std::move is
        // needed because the conditional expression would otherwise try to copy the unique_ptr.
        return d->loadMasterMap(fixture("dnp3_mastermap.txt")) ? std::move(d) : nullptr;
    }
    // Reads `config` as a dnp3.cfg.
    bool read(DnpDialog &d, const QByteArray &config)
    {
        // Each call overwrites the same read.cfg. A failed write gives false without opening what
        // an earlier call left there.
        return writeFile(path("read.cfg"), config) && d.openConfig(path("read.cfg"));
    }
    // Chooses the entry at `position` and types `pointClass` into a row as the user does.
    static void edit(DnpDialog &d, int kind, int row, int position, const QString &pointClass = QString())
    {
        // Goes through the delegate's editors, so the test covers what they accept and store and
        // not only the model. `position` is an index into the choices, not a point number. A null
        // `pointClass` leaves the class alone, while an empty one opens the class editor, clears
        // it and stores that. A QVERIFY that fails here ends only this helper.
        QTreeView *view = d.view(kind);
        DnpDelegate *delegate = d.delegate(kind);
        const QModelIndex point = d.model(kind)->index(row, 0);
        QWidget *editor = delegate->createEditor(view->viewport(), QStyleOptionViewItem(), point);
        auto *box = qobject_cast<QComboBox *>(editor);
        QVERIFY(box);
        delegate->setEditorData(box, point);
        box->setCurrentIndex(position);
        // Choosing in the box alone changes nothing in the model; this call stores the choice.
        delegate->setModelData(box, d.model(kind), point);
        delete editor;
        if (pointClass.isNull())
            return;
        const QModelIndex cell = d.model(kind)->index(row, 1);
        editor = delegate->createEditor(view->viewport(), QStyleOptionViewItem(), cell);
        auto *line = qobject_cast<QLineEdit *>(editor);
        QVERIFY(line);
        delegate->setEditorData(line, cell);
        line->clear();
        // Typed key by key, so that the editor can refuse a single character and still take the
        // next one.
        QTest::keyClicks(line, pointClass);
        // Only a class can stand in the editor.
        QVERIFY(line->text().isEmpty() || line->hasAcceptableInput());
        delegate->setModelData(line, d.model(kind), cell);
        delete editor;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Loaded once for all the tests: the dialogs only get a pointer to it, so it has to
        // outlive them.
        QVERIFY(loadSampleDatabase(&m_db, m_dir.path()));
    }
    void init() { m_boxes = std::make_unique<MessageBoxCatcher>(); }
    void cleanup() { m_boxes.reset(); }

    void builtHidden()
    {
        auto d = make();
        // Made without show(): the dialog and its map window must both stay hidden until asked
        // for.
        QVERIFY(!d->isVisible());
        QCOMPARE(d->windowTitle(), QString("DNP"));
        QCOMPARE(d->size(), QSize(1100, 800));
        QVERIFY(!(d->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(captions(*d, BI), QStringList({"Binary input (0/100)", "Class"}));
        QCOMPARE(captions(*d, DBI), QStringList({"Double-bit binary input (0/100)", "Class"}));
        QCOMPARE(captions(*d, CMD), QStringList({"Command (0/100)"}));
        QCOMPARE(captions(*d, CNTR), QStringList({"Counter (0/100)", "Class"}));
        // Commands have one column, which fills the width. The other kinds end with the narrow
        // class column, which must not stretch.
        QVERIFY(d->view(CMD)->header()->stretchLastSection());
        QVERIFY(!d->view(AI)->header()->stretchLastSection());
        QCOMPARE(d->view(BI)->dragDropMode(), QAbstractItemView::InternalMove);
        QStringList tips;
        for (QToolButton *b : d->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
            // The icon size tells the tool bar's buttons from the plus and minus ones, which are
            // direct children as well. The icon check below covers both sorts.
            if (b->iconSize() == QSize(32, 32))
                tips << b->toolTip();
            QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        }
        // findChildren() returns children in their order in the parent, so this also fixes the
        // order of the buttons.
        QCOMPARE(tips,
            QStringList({"Open", "Save in kxs", "Save As..", "Reload from kxs", "Send to relay", "Show DNP map"}));
        QVERIFY(!d->mapWindow()->isVisible());
    }

    // The tool bar and each plus and minus pair sit together at the left, not spread over the width.
    void buttonsSitTogether()
    {
        auto d = make();
        // The layout places the buttons only when the dialog is shown, so positions read before
        // that would mean nothing.
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QList<QToolButton *> tools;
        for (QToolButton *b : d->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (b->iconSize() == QSize(32, 32))
                tools << b;
        }
        QCOMPARE(tools.size(), 6);
        QVERIFY(tools.first()->x() < 30);
        // The gap from the right edge of one button to the left edge of the next. Spread over the
        // dialog's 1100 pixels, six buttons would be much further apart.
        for (int i = 1; i < tools.size(); ++i)
            QVERIFY2(tools.at(i)->x() - tools.at(i - 1)->geometry().right() < 20, qPrintable(QString::number(i)));
        for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
            // The buttons are found by object name, "add" or "remove" followed by the key of the
            // kind, as in "addBI".
            const QString key = DnpFiles::kindKey(kind);
            auto *plus = d->findChild<QToolButton *>("add" + key);
            auto *minus = d->findChild<QToolButton *>("remove" + key);
            QVERIFY(qAbs(plus->x() - d->view(kind)->x()) < 10);
            QVERIFY2(minus->x() - plus->geometry().right() < 20, qPrintable(key));
        }
    }

    // Position i of pointNumbers() and item i of the delegate are the same point, and a row keeps
    // only that position. The two lists must therefore have the same length and order. Number 12
    // stands at positions 3 and 5, which firstOfDuplicatePoints() relies on.
    void masterMapFillsTheChoices()
    {
        auto d = withMap();
        QVERIFY(d);
        // The line of two fields is skipped here as in the map window, so positions stay in step.
        QCOMPARE(d->pointNumbers(BI), QList<int>({1, 2, 5, 12, 7, 12}));
        QCOMPARE(d->delegate(BI)->items().size(), 6);
        QCOMPARE(d->delegate(BI)->items().first(), QString("Digital input 1 1"));
        QCOMPARE(d->pointNumbers(AI), QList<int>({1, 2, 3}));
        QCOMPARE(d->pointNumbers(CMD), QList<int>({30, 5, 32}));
        QCOMPARE(d->delegate(CMD)->items().first(), QString("OBJECT1 CTRL"));
        QCOMPARE(d->pointNumbers(CNTR), QList<int>({1, 2}));
        QCOMPARE(d->delegate(CNTR)->items(), QStringList({"Breaker operations", "Trip counter"}));
        const QStandardItemModel *map = d->mapWindow()->model();
        // The map window also shows lines whose type belongs to none of the five lists, so its row
        // count is not the sum of the choices.
        QCOMPARE(map->rowCount(), 18);
        for (int r = 0; r < map->rowCount(); ++r)
            QVERIFY(map->item(r, 0)->text() != "99");
        // "bi" and "AO" are only in the map window.
        QCOMPARE(map->item(16, 1)->text(), QString("bi"));
    }

    void shortMasterMapLinesSkipped()
    {
        auto d = make();
        // Only lines with three fields between tabs count. The first line, the blank one and the 8
        // have fewer, and the 4 has a type but no third field, so 7 and 9 remain.
        QVERIFY(writeFile(path("short.txt"), "h\n4\tBI\n\n7\tBI\tDI2_STATE\n8\n9\tBI\t\n"));
        QVERIFY(d->loadMasterMap(path("short.txt")));
        // Empty fields count: "9\tBI\t" names a point without a description.
        QCOMPARE(d->pointNumbers(BI), QList<int>({7, 9}));
        QCOMPARE(d->delegate(BI)->items(), QStringList({"Digital input 2 2", ""}));
        QCOMPARE(d->mapWindow()->model()->rowCount(), 2);
        QCOMPARE(d->mapWindow()->model()->item(1, 0)->text(), QString("9"));
    }

    // Map and configuration are both loaded first, so that a failed load which had already cleared
    // the choices, the rows or the map window would show.
    void unreadableMasterMapChangesNothing()
    {
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
        const QStringList rows = listed(*d, BI);
        QVERIFY(!d->loadMasterMap(path("missing.txt")));
        QVERIFY(d->errorString().contains("missing.txt"));
        QCOMPARE(d->pointNumbers(BI), QList<int>({1, 2, 5, 12, 7, 12}));
        QCOMPARE(d->delegate(BI)->items().size(), 6);
        QCOMPARE(listed(*d, BI), rows);
        QCOMPARE(d->mapWindow()->model()->rowCount(), 18);
        // loadMasterMap() reports a failure by its result and errorString(), without a message
        // box.
        QVERIFY(m_boxes->texts.isEmpty());
    }

    void addsUpTo100()
    {
        auto d = withMap();
        QVERIFY(d);
        // A new row starts with the first choice, position 0, and class 1.
        d->addBi();
        QCOMPARE(texts(*d, BI), QStringList {"Digital input 1 1"});
        QCOMPARE(d->model(BI)->index(0, 0).data(DnpDelegate::PositionRole).toInt(), 0);
        QCOMPARE(d->model(BI)->index(0, 1).data().toInt(), 1);
        QCOMPARE(captions(*d, BI), QStringList({"Binary input (1/100)", "Class"}));
        QCOMPARE(d->view(BI)->columnWidth(1), 50);
        QCOMPARE(d->view(BI)->header()->sectionResizeMode(0), QHeaderView::Stretch);
        // A command row has no class cell.
        d->addCmd();
        QCOMPARE(d->model(CMD)->columnCount(), 1);
        QCOMPARE(texts(*d, CMD), QStringList {"OBJECT1 CTRL"});
        QCOMPARE(captions(*d, CMD), QStringList({"Command (1/100)"}));

        // Runs 99 times, so that the next call adds the last row allowed, without a message, and
        // the one after it is refused.
        for (int i = 1; i < 100; ++i)
            d->addCounter();
        QCOMPARE(d->model(CNTR)->rowCount(), 99);
        d->addCounter();
        QCOMPARE(d->model(CNTR)->rowCount(), 100);
        QVERIFY(m_boxes->texts.isEmpty());
        d->addCounter();
        QCOMPARE(d->model(CNTR)->rowCount(), 100);
        QCOMPARE(m_boxes->texts, QStringList {"Too many entries (max 100, selected 100)"});
        QCOMPARE(m_boxes->titles, QStringList {"DNP"});
        QCOMPARE(captions(*d, CNTR), QStringList({"Counter (100/100)", "Class"}));
    }

    // Without a map there is nothing to choose from, so adding leaves the lists empty. Removing
    // from an empty list is harmless too, and neither raises a message.
    void addWithoutChoicesDoesNothing()
    {
        auto d = make();
        d->addBi();
        d->addCmd();
        d->removeAi();
        QCOMPARE(d->model(BI)->rowCount(), 0);
        QCOMPARE(d->model(CMD)->rowCount(), 0);
        QVERIFY(m_boxes->texts.isEmpty());
    }

    void removeCurrentOrLast()
    {
        auto d = withMap();
        QVERIFY(d);
        for (int i = 0; i < 4; ++i) {
            d->addBi();
            // Gives each row another choice, since new rows are all alike and the test could not
            // tell which one was removed.
            edit(*d, BI, i, i);
        }
        QCOMPARE(listed(*d, BI), QStringList({"1/1", "2/1", "5/1", "12/1"}));
        // No current row: the last goes.
        QVERIFY(!d->view(BI)->currentIndex().isValid());
        d->removeBi();
        QCOMPARE(listed(*d, BI), QStringList({"1/1", "2/1", "5/1"}));
        // With row 1 current, the 5/1 after it must stay and the 2/1 must go.
        d->view(BI)->setCurrentIndex(d->model(BI)->index(1, 0));
        d->removeBi();
        QCOMPARE(listed(*d, BI), QStringList({"1/1", "5/1"}));
        QCOMPARE(captions(*d, BI).first(), QString("Binary input (2/100)"));
        // The command list is still empty here, so nothing may happen.
        d->removeCmd();
        QVERIFY(m_boxes->texts.isEmpty());
    }

    void editingAPoint()
    {
        auto d = withMap();
        QVERIFY(d);
        d->addBi();
        // Position 3 is point 12 in the fixture's map, and the class goes from the initial 1 to 2.
        edit(*d, BI, 0, 3, "2");
        QCOMPARE(d->model(BI)->index(0, 0).data(DnpDelegate::PositionRole).toInt(), 3);
        QCOMPARE(texts(*d, BI), QStringList {d->delegate(BI)->items().at(3)});
        QCOMPARE(listed(*d, BI), QStringList {"12/2"});
        // Another point leaves the class.
        edit(*d, BI, 0, 4);
        QCOMPARE(listed(*d, BI), QStringList {"7/2"});
    }

    // The row has class 1 before typing, so a stored 1 mostly means that nothing was taken. For
    // "72" the 7 is refused and the 2 accepted. For "12" the 1 fills the editor and the 2 is
    // refused. For "-1" only the minus is refused.
    void classEditorTakesZeroToThree_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("3") << "3" << 3;
        QTest::newRow("4 refused") << "4" << 1;
        QTest::newRow("7 is not taken") << "7" << 1;
        QTest::newRow("7 then 2") << "72" << 2;
        QTest::newRow("12 keeps the 1") << "12" << 1;
        QTest::newRow("minus refused") << "-1" << 1;
        QTest::newRow("letters refused") << "a" << 1;
        // An empty string, not a null one: edit() still opens the class editor, clears it and
        // stores the empty text, which must leave the 1 in the model.
        QTest::newRow("nothing keeps the class") << "" << 1;
    }
    void classEditorTakesZeroToThree()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        auto d = withMap();
        QVERIFY(d);
        d->addAi();
        edit(*d, AI, 0, 0, typed);
        QCOMPARE(d->model(AI)->index(0, 1).data().toInt(), stored);
    }

    void numberBoxShowsThePosition()
    {
        auto d = withMap();
        QVERIFY(d);
        d->addBi();
        d->addBi();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // The number box has one colour in the current row and another elsewhere, so the second
        // row is made current and the first is not.
        d->view(BI)->setCurrentIndex(d->model(BI)->index(1, 0));
        QWidget *viewport = d->view(BI)->viewport();
        QImage image(viewport->size(), QImage::Format_ARGB32);
        // A known background: a box that was not painted would leave white and fail the
        // comparison.
        image.fill(Qt::white);
        viewport->render(&image);
        const QRect first = d->view(BI)->visualRect(d->model(BI)->index(0, 0));
        const QRect second = d->view(BI)->visualRect(d->model(BI)->index(1, 0));
        // One pixel in from the corner of the row is inside the box and clear of its digits.
        // Further down, the height must be two pixels more than a plain delegate gives.
        QCOMPARE(QColor(image.pixel(first.left() + 1, first.top() + 1)), QColor("#555555"));
        QCOMPARE(QColor(image.pixel(second.left() + 1, second.top() + 1)), QColor("#445577"));
        // The point's text starts beside the box.
        QCOMPARE(d->delegate(BI)->sizeHint(QStyleOptionViewItem(), d->model(BI)->index(0, 0)).height(),
            QStyledItemDelegate().sizeHint(QStyleOptionViewItem(), d->model(BI)->index(0, 0)).height() + 2);
    }

    void dropBelowTheLastRowAppends()
    {
        auto d = withMap();
        QVERIFY(d);
        for (int i = 0; i < 3; ++i) {
            d->addBi();
            // The classes 0, 1 and 2 mark the rows, which start as 1/0, 2/1 and 5/2.
            edit(*d, BI, i, i, QString::number(i));
        }
        DnpModel *model = d->model(BI);
        // A move is a drop of the dragged row followed by the removal of its old place, as the view
        // does it.
        std::unique_ptr<QMimeData> data(model->mimeData({model->index(0, 0), model->index(0, 1)}));
        // Row and column -1 without a parent is how a view reports a drop below the last row. The
        // rows are then 1/0, 2/1, 5/2, 1/0 until the old row 0 goes.
        QVERIFY(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, QModelIndex()));
        model->removeRow(0);
        QCOMPARE(listed(*d, BI), QStringList({"2/1", "5/2", "1/0"}));
        // Between rows it lands where it was dropped, always whole and from column 0.
        data.reset(model->mimeData({model->index(2, 0), model->index(2, 1)}));
        // Dropped at column 1 on purpose: the row must still start in column 0. Inserted before
        // row 1 it pushes its old place from 2 to 3, which is the row removed next.
        QVERIFY(model->dropMimeData(data.get(), Qt::MoveAction, 1, 1, QModelIndex()));
        model->removeRow(3);
        QCOMPARE(listed(*d, BI), QStringList({"2/1", "1/0", "5/2"}));
        // Never into a row.
        data.reset(model->mimeData({model->index(0, 0), model->index(0, 1)}));
        // The valid parent means a drop onto row 1. A standard item model would make the dragged
        // cells children of that item, where a flat list would not show them. The copy has to
        // become a row of its own, and the loop below checks that no row has children.
        QVERIFY(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, model->index(1, 0)));
        model->removeRow(0);
        QCOMPARE(listed(*d, BI), QStringList({"2/1", "1/0", "5/2"}));
        for (int r = 0; r < model->rowCount(); ++r)
            QCOMPARE(model->rowCount(model->index(r, 0)), 0);
    }

    void writesTheEightLineExample()
    {
        auto d = withMap();
        QVERIFY(d);
        d->addBi();
        d->addBi();
        d->addCmd();
        // Positions 3 and 4 are the points 12 and 7. The command keeps position 0, which is point
        // 30.
        edit(*d, BI, 0, 3, "1");
        edit(*d, BI, 1, 4, "2");
        QVERIFY(d->saveFile(path("eight.cfg")));
        QCOMPARE(readFile(path("eight.cfg")), EightLines);
        // Saving under a name makes that file the open configuration.
        QCOMPARE(d->configPath(), path("eight.cfg"));
        // Empty lists: the five headers alone.
        d->clear();
        // clear() also took the choices and the columns, yet the file still gets each section
        // header in its place.
        QVERIFY(d->saveFile(path("empty.cfg")));
        QCOMPARE(readFile(path("empty.cfg")), QByteArray("[BI]\r\n[AI]\r\n[DBI]\r\n[CMD]\r\n[CNTR]\r\n"));
        QVERIFY(m_boxes->texts.isEmpty());
    }

    // Each row gives a configuration and what four of the lists hold after reading it. Double-bit
    // inputs have no column here; readingTwiceGivesTheSameLists() checks them.
    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("bi");
        QTest::addColumn<QStringList>("ai");
        QTest::addColumn<QStringList>("cmd");
        QTest::addColumn<QStringList>("cntr");
        const QStringList none;
        QTest::newRow("example") << EightLines << QStringList({"12/1", "7/2"}) << none << QStringList {"30"} << none;
        QTest::newRow("line feeds only") << QByteArray("[BI]\n12,1\n\n[CNTR]\n2,3\n") << QStringList {"12/1"} << none
                                         << none << QStringList {"2/3"};
        QTest::newRow("[bi] is not BI") << QByteArray("[bi]\n12,1\n[BI]\n7,2\n") << QStringList {"7/2"} << none << none
                                        << none;
        // The number is the first field and the class the last. With a single field both are the
        // same one, so 5 becomes point 5 with class 5.
        QTest::newRow("a lone 5 in BI") << QByteArray("[BI]\n5\n") << QStringList {"5/5"} << none << none << none;
        // Commands have no class, so whatever follows the number is ignored.
        QTest::newRow("5,2 in CMD") << QByteArray("[CMD]\n5,2\n") << none << none << QStringList {"5"} << none;
        // The class editor stops at 3, but reading a file does not limit the class.
        QTest::newRow("class 7 kept") << QByteArray("[AI]\n3,7\n") << none << QStringList {"3/7"} << none << none;
        QTest::newRow("two [AI] sections") << QByteArray("[AI]\n1,1\n[BI]\n7,0\n[AI]\n2,2\n") << QStringList {"7/0"}
                                           << QStringList({"1/1", "2/2"}) << none << none;
        // The map has no binary input 8 and no command 1. Such lines are left out and the rest of
        // the section is still read.
        QTest::newRow("unknown point dropped")
            << QByteArray("[BI]\n8,1\n12,1\n[CMD]\n1\n") << QStringList {"12/1"} << none << none << none;
        // Each kind looks up its own numbers, so point 1 can be a binary and an analog input at
        // once.
        QTest::newRow("one number, two kinds")
            << QByteArray("[BI]\n1,1\n[AI]\n1,2\n") << QStringList {"1/1"} << QStringList {"1/2"} << none << none;
        QTest::newRow("before the first header")
            << QByteArray("12,1\n[BI]\n7,1\n") << QStringList {"7/1"} << none << none << none;
        // An unknown header ends the section before it. Otherwise 12,1 would be added to the
        // binary inputs.
        QTest::newRow("other section") << QByteArray("[BI]\n7,1\n[XX]\n12,1\n") << QStringList {"7/1"} << none << none
                                       << none;
        // In "7,x" the class becomes 0. In "q,1" the point number becomes 0, which is not in the
        // map, so the line is dropped.
        QTest::newRow("not a number counts as 0")
            << QByteArray("[BI]\n7,x\nq,1\n") << QStringList {"7/0"} << none << none << none;
        QTest::newRow("class is the last field")
            << QByteArray("[BI]\n12,9,2\n") << QStringList {"12/2"} << none << none << none;
        QTest::newRow("text after the header")
            << QByteArray("[CNTR] counters\n2,1\n") << none << none << none << QStringList {"2/1"};
        QTest::newRow("last [ names the section")
            << QByteArray("[BI][AI]\n1,2\n") << none << QStringList {"1/2"} << none << none;
        QTest::newRow("header without ]") << QByteArray("[CMD\n30\n") << none << none << QStringList {"30"} << none;
    }
    void readingRules()
    {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, bi);
        QFETCH(QStringList, ai);
        QFETCH(QStringList, cmd);
        QFETCH(QStringList, cntr);
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(read(*d, config));
        QCOMPARE(listed(*d, BI), bi);
        QCOMPARE(listed(*d, AI), ai);
        QCOMPARE(listed(*d, CMD), cmd);
        QCOMPARE(listed(*d, CNTR), cntr);
        // The counts in the captions must follow what was read, including the lines that were
        // dropped.
        QCOMPARE(captions(*d, BI).first(), QString("Binary input (%1/100)").arg(bi.size()));
        QCOMPARE(captions(*d, CMD), QStringList {QString("Command (%1/100)").arg(cmd.size())});
        QCOMPARE(d->configPath(), path("read.cfg"));
    }

    void firstOfDuplicatePoints()
    {
        auto d = withMap();
        QVERIFY(d);
        // 12 is offered twice among the binary inputs: the first of them is the point.
        QVERIFY(read(*d, "[BI]\n12,1\n"));
        // Number 12 is at positions 3 and 5. The file holds only the number, so a row that was
        // chosen at position 5 comes back from a save as position 3.
        QCOMPARE(d->model(BI)->index(0, 0).data(DnpDelegate::PositionRole).toInt(), 3);
        QCOMPARE(texts(*d, BI), QStringList {d->delegate(BI)->items().at(3)});
        QCOMPARE(d->view(BI)->columnWidth(1), 50);
    }

    void readingTwiceGivesTheSameLists()
    {
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
        QStringList first;
        // The captions are compared as well, since a count that adds up over two readings would
        // show there.
        for (int kind = 0; kind < DnpFiles::KindCount; ++kind)
            first << listed(*d, kind).join(' ') << captions(*d, kind);
        // The second reading has to replace the rows of the first, not add to them.
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
        QStringList second;
        for (int kind = 0; kind < DnpFiles::KindCount; ++kind)
            second << listed(*d, kind).join(' ') << captions(*d, kind);
        QCOMPARE(second, first);
        QCOMPARE(listed(*d, DBI), QStringList {"6/0"});
        // Saved again, the fixture reads back byte for byte.
        QVERIFY(d->saveFile(path("again.cfg")));
        QCOMPARE(readFile(path("again.cfg")), readFile(fixture("dnp3.cfg")));
    }

    // Reading takes all 101 lines so that nothing is lost unseen. The limit of 100 applies when
    // adding and when saving, and the sections after the overfull one must still be written.
    void overfullListsWriteEverySection_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("warning");
        // The cast is needed because the column holds int, and QtTest checks that the type of the
        // data matches.
        QTest::newRow("BI") << int(BI) << QByteArray("12,1\r\n")
                            << "Too many BI entries (max 100, selected 101). Only the first 100 rows are used";
        QTest::newRow("CMD") << int(CMD) << QByteArray("30\r\n")
                             << "Too many CMD entries (max 100, selected 101). Only the first 100 rows are used";
        QTest::newRow("CNTR") << int(CNTR) << QByteArray("2,1\r\n")
                              << "Too many CNTR entries (max 100, selected 101). Only the first 100 rows are used";
    }
    void overfullListsWriteEverySection()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, line);
        QFETCH(QString, warning);
        // One line for each kind, indexed by kind, so the order here has to match the numbering in
        // DnpFiles. The entry under test is then replaced by 101 copies of its line.
        QByteArray sections[DnpFiles::KindCount] = {"7,2\r\n", "1,3\r\n", "6,0\r\n", "32\r\n", "1,1\r\n"};
        sections[kind] = repeated(line, 101);
        QByteArray config;
        for (int k = 0; k < DnpFiles::KindCount; ++k)
            config += '[' + DnpFiles::kindKey(k).toLatin1() + "]\r\n" + sections[k];
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(read(*d, config));
        QCOMPARE(d->model(kind)->rowCount(), 101);
        QVERIFY(captions(*d, kind).first().endsWith("(101/100)"));
        // A list over the limit takes no more, naming what it holds.
        m_boxes->reset();
        add(*d, kind);
        QCOMPARE(m_boxes->texts, QStringList {"Too many entries (max 100, selected 101)"});
        m_boxes->reset();
        QVERIFY(d->saveFile(path("full.cfg")));
        QCOMPARE(m_boxes->texts, QStringList {warning});
        // The expected file has the first 100 lines of the overfull section and the other four
        // sections unchanged.
        sections[kind] = repeated(line, 100);
        QByteArray expected;
        for (int k = 0; k < DnpFiles::KindCount; ++k)
            expected += '[' + DnpFiles::kindKey(k).toLatin1() + "]\r\n" + sections[k];
        QCOMPARE(readFile(path("full.cfg")), expected);
    }

    void failedOpenKeepsTheLists()
    {
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
        const QStringList rows = listed(*d, BI);
        QVERIFY(!d->openConfig(path("missing.cfg")));
        QCOMPARE(listed(*d, BI), rows);
        QCOMPARE(captions(*d, BI).first(), QString("Binary input (2/100)"));
        // The path stays with the file the rows came from, so a later reload reads that one and
        // not the missing file.
        QCOMPARE(d->configPath(), fixture("dnp3.cfg"));
        QVERIFY(d->errorString().contains("missing.cfg"));
        // Called by the main window after loading: no message there.
        QVERIFY(m_boxes->texts.isEmpty());
    }

    // A NUL byte in either file refuses it whole, with its line: nothing after it is dropped unseen, and
    // what was open stays.
    void nulBytesAreRefused()
    {
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
        const QStringList rows = listed(*d, BI);
        // The length is given because a QByteArray made from a plain C string would end at the
        // NUL. The bytes are 6 for the header and 5 for each of the three lines, 21 in all, with
        // the NUL in the line of point 2.
        QVERIFY(writeFile(path("nul.cfg"), QByteArray("[BI]\r\n1,1\r\n2,\0\r\n5,2\r\n", 21)));
        QVERIFY(!d->openConfig(path("nul.cfg")));
        QVERIFY2(d->errorString().contains("NUL byte in line 3"), qPrintable(d->errorString()));
        QCOMPARE(listed(*d, BI), rows);
        QCOMPARE(d->configPath(), fixture("dnp3.cfg"));

        // 20 bytes for the heading, 9 for the line with the NUL and 7 for the last line make 36.
        QVERIFY(writeFile(path("nul.txt"), QByteArray("ID\tType\tDescription\n1\tBI\tCB\0\n2\tBI\tX\n", 36)));
        QVERIFY(!d->loadMasterMap(path("nul.txt")));
        QVERIFY2(d->errorString().contains("NUL byte in line 2"), qPrintable(d->errorString()));
        QCOMPARE(d->delegate(BI)->items().size(), 6);
        QVERIFY(m_boxes->texts.isEmpty());
    }

    void openAndReloadTellWhatFailed()
    {
        auto d = withMap();
        QVERIFY(d);
        QString caption;
        // Starts as true, so the check below passes only if the chooser was really called for
        // opening.
        bool saving = true;
        QString answer = fixture("dnp3.cfg");
        // Stands in for the file dialog. It captures by reference, so changing `answer` later
        // changes what the next click gets.
        d->setFileChooser([&](QWidget *, bool save, const QString &c) {
            saving = save;
            caption = c;
            return answer;
        });
        d->openClicked();
        QCOMPARE(caption, QString("Open DNP config"));
        QVERIFY(!saving);
        QCOMPARE(listed(*d, BI), QStringList({"12/1", "7/2"}));
        QVERIFY(m_boxes->texts.isEmpty());

        answer = path("gone.cfg");
        d->openClicked();
        // The message box may come after openClicked() has returned, so this waits with the event
        // loop running.
        QTRY_COMPARE(m_boxes->texts.size(), 1);
        QVERIFY2(m_boxes->texts.first().startsWith("Could not open " + answer), qPrintable(m_boxes->texts.first()));
        QCOMPARE(m_boxes->titles.first(), QString("DNP"));
        QCOMPARE(listed(*d, BI), QStringList({"12/1", "7/2"}));

        // Reload reads the configuration again, and says so when it is gone.
        QFile::copy(fixture("dnp3.cfg"), path("reload.cfg"));
        QVERIFY(d->openConfig(path("reload.cfg")));
        // Changed on disk behind the dialog's back: the new row can only appear if the file is
        // read again.
        QVERIFY(writeFile(path("reload.cfg"), "[BI]\r\n5,0\r\n"));
        d->reloadClicked();
        QCOMPARE(listed(*d, BI), QStringList {"5/0"});
        QFile::remove(path("reload.cfg"));
        m_boxes->reset();
        // The file is gone but its path is still the open configuration. The reload must say so
        // and leave the row 5/0 in place.
        d->reloadClicked();
        QTRY_COMPARE(m_boxes->texts.size(), 1);
        QVERIFY(m_boxes->texts.first().startsWith("Could not open " + path("reload.cfg")));
        QCOMPARE(listed(*d, BI), QStringList {"5/0"});

        // Cancelled: nothing.
        answer.clear();
        m_boxes->reset();
        d->openClicked();
        QVERIFY(m_boxes->texts.isEmpty());
    }

    void saveAsAsksForTheName()
    {
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
        QString caption;
        QString answer = path("as.cfg");
        d->setFileChooser([&](QWidget *, bool save, const QString &c) {
            caption = c;
            // Answers only a request to save. If the dialog asked to open instead, it would get a
            // cancel and the file would not be written.
            return save ? answer : QString();
        });
        d->saveAsClicked();
        QCOMPARE(caption, QString("Save DNP config"));
        QCOMPARE(readFile(answer), readFile(fixture("dnp3.cfg")));
        QCOMPARE(d->configPath(), answer);
        // Save always writes the package's copy.
        QVERIFY(d->saveClicked());
        QCOMPARE(d->configPath(), path("dnp3.cfg"));
        QCOMPARE(readFile(path("dnp3.cfg")), readFile(fixture("dnp3.cfg")));
    }

    void failedSaveIsTold()
    {
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
        // The folders do not exist, and saving must not create them.
        const QString target = path("no/such/folder/dnp3.cfg");
        QVERIFY(!d->saveFile(target));
        QTRY_COMPARE(m_boxes->texts.size(), 1);
        QVERIFY2(m_boxes->texts.first().startsWith("Could not save " + target), qPrintable(m_boxes->texts.first()));
        QCOMPARE(m_boxes->titles.first(), QString("DNP"));
        QVERIFY(!QFile::exists(target));
    }

    void fullDiskKeepsTheOldFile()
    {
        // Declared before the dialog, so it is destroyed after it and the work directory exists as
        // long as the dialog does.
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("No right to mount a small file system here");
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
        // The old file has to be written before the disk is filled, as there is no room for it
        // afterwards.
        QVERIFY(writeFile(disk.filePath("dnp3.cfg"), "[BI]\r\n"));
        QVERIFY(disk.fill());
        d->setWorkDirectory(disk.path());
        QSignalSpy uploads(d.get(), &DnpDialog::uploadDnp);
        d->sendToRelayClicked();
        // The old content must survive whole, so a save may not empty the target before the new
        // content is completely written.
        QCOMPARE(readFile(disk.filePath("dnp3.cfg")), QByteArray("[BI]\r\n"));
        QTRY_COMPARE(m_boxes->texts.size(), 1);
        QVERIFY(m_boxes->texts.first().startsWith("Could not save"));
        // Without a saved file there is nothing to upload, so the signal must not be sent.
        QCOMPARE(uploads.size(), 0);
    }

    void sendSavesUploadsThenAsks()
    {
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
        QStringList steps;
        // Reads the file while the signal is being handled, so the hex text shows that the save
        // was complete before the upload was asked for. The upload gets the full path, while the
        // signal after it carries the file name alone.
        connect(d.get(), &DnpDialog::uploadDnp, this,
            [&](const QString &p) { steps << "upload " + p + " " + QString::fromLatin1(readFile(p).toHex()); });
        connect(d.get(), &DnpDialog::sendToRelay, this, [&](const QString &name) { steps << "send " + name; });
        d->sendToRelayClicked();
        const QString saved = path("dnp3.cfg");
        // One list for both signals, so their order is checked too: first the upload, then the
        // request to apply it.
        QCOMPARE(steps,
            QStringList({"upload " + saved + " " + QString::fromLatin1(readFile(fixture("dnp3.cfg")).toHex()),
                "send dnp3.cfg"}));
        QCOMPARE(d->configPath(), saved);
        // The send is confirmed beside the buttons and to the main window.
        QCOMPARE(d->statusText(), QString("dnp3.cfg saved and sent to the relay for applying."));

        // A save that fails sends nothing, and no confirmation stays.
        steps.clear();
        QSignalSpy status(d.get(), &DnpDialog::showStatus);
        // A folder that does not exist makes the save fail. The confirmation from the first send
        // must then disappear, as it would seem to speak of this one.
        d->setWorkDirectory(path("no/such/folder"));
        d->sendToRelayClicked();
        QCOMPARE(steps, QStringList());
        QCOMPARE(status.size(), 0);
        QCOMPARE(d->statusText(), QString());
        QTRY_COMPARE(m_boxes->texts.size(), 1);
        QVERIFY(m_boxes->texts.first().startsWith("Could not save"));
    }

    void oversizedFilesRefused()
    {
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
        // Smaller than both fixtures, so the same limit refuses the configuration and the master
        // map. Rows and choices stay as they were.
        d->setMaxFileBytes(16);
        QVERIFY(!d->openConfig(fixture("dnp3.cfg")));
        QVERIFY2(d->errorString().contains("is larger than the 16 bytes"), qPrintable(d->errorString()));
        QCOMPARE(listed(*d, BI), QStringList({"12/1", "7/2"}));
        QVERIFY(!d->loadMasterMap(fixture("dnp3_mastermap.txt")));
        QCOMPARE(d->pointNumbers(BI).size(), 6);
        // Exactly at the limit is still read.
        d->setMaxFileBytes(readFile(fixture("dnp3.cfg")).size());
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
    }

    // Rows, columns, choices and the map window all go. The path of the configuration and the work
    // directory stay, as the checks at the end show.
    void clearEmptiesEverything()
    {
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
        d->showMap();
        QVERIFY(d->mapWindow()->isVisible());
        d->clear();
        for (int kind = 0; kind < DnpFiles::KindCount; ++kind) {
            QCOMPARE(d->model(kind)->rowCount(), 0);
            QCOMPARE(d->model(kind)->columnCount(), 0);
            QVERIFY(d->pointNumbers(kind).isEmpty());
            QVERIFY(d->delegate(kind)->items().isEmpty());
        }
        QCOMPARE(d->mapWindow()->model()->rowCount(), 0);
        QCOMPARE(d->configPath(), fixture("dnp3.cfg"));
        QCOMPARE(d->workDirectory(), m_dir.path());
        // The choices went with the map, so adding does nothing until a master map is loaded
        // again.
        d->addBi();
        d->addCmd();
        QCOMPARE(d->model(BI)->rowCount(), 0);
        QCOMPARE(d->model(CMD)->rowCount(), 0);
        d->mapWindow()->hide();
    }

    void buttonsCallTheirSlots()
    {
        auto d = withMap();
        QVERIFY(d);
        // Clicks the buttons themselves, where the other tests call the slots directly, so a
        // missing connection shows here. Two commands are added and one removed, which leaves a
        // single 30.
        d->findChild<QToolButton *>("addAI")->click();
        d->findChild<QToolButton *>("addCMD")->click();
        d->findChild<QToolButton *>("addCMD")->click();
        d->findChild<QToolButton *>("removeCMD")->click();
        QCOMPARE(listed(*d, AI), QStringList {"1/1"});
        QCOMPARE(listed(*d, CMD), QStringList {"30"});
    }

    void screenshot()
    {
        const QString shots = qEnvironmentVariable("KX_SCREENSHOTS");
        // Makes a picture only on request; without the variable the test is skipped, not failed.
        if (shots.isEmpty())
            QSKIP("KX_SCREENSHOTS names no folder");
        auto d = withMap();
        QVERIFY(d);
        QVERIFY(d->openConfig(fixture("dnp3.cfg")));
        // Sent first so that the confirmation text is in the picture as well.
        d->sendToRelayClicked();
        d->show();
        QVERIFY(d->grab().save(shots + "/dnpdialog.png"));
    }
};

// The dialog needs a QApplication, which this macro creates when widgets are in use.
QTEST_MAIN(tst_DnpDialog)
#include "tst_dnpdialog.moc"
