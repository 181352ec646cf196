#include "mimic450/conditiondelegate.h"
#include "mimic450/measdelegate.h"
#include "mimic450/mimiceditorlists.h"
#include "paramdb/paramtypes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QTreeView>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Records the text of every closed combo box a delegate draws with it.
class RecordingStyle : public QProxyStyle
{
public:
    void drawControl(
        ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        if (element == CE_ComboBoxLabel)
            if (auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option))
                labels << box->currentText;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QStringList labels;
};

struct Descriptor
{
    Descriptor(const char *format, const QString &options)
    {
        std::memset(&desc, 0, sizeof desc);
        std::strncpy(desc.format, format, sizeof desc.format);
        text.text = options;
        desc.optionsText = &text;
    }
    db_param_desc_t desc;
    TextEntry text;
};

} // namespace

class tst_Delegates : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Descriptor> breaker, mode, free;
    std::unique_ptr<QWidget> panel;
    RecordingStyle *style = nullptr;
    ConditionDelegate *conditions = nullptr;
    MeasDelegate *measurements = nullptr;
    QStandardItemModel conditionModel {0, 3};
    QStandardItemModel measurementModel {0, 2};

    QModelIndex cell(const QString &table, const QStringList &row, int column)
    {
        QStandardItemModel &model = table == "condition" ? conditionModel : measurementModel;
        model.removeRows(0, model.rowCount());
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items << new QStandardItem(text);
        model.appendRow(items);
        return model.index(0, column);
    }
    QStyledItemDelegate *delegate(const QString &table)
    {
        return table == "condition" ? static_cast<QStyledItemDelegate *>(conditions) : measurements;
    }

private slots:
    void initTestCase()
    {
        breaker.reset(new Descriptor("%e", QStringLiteral("0=Open;1=Closed")));
        mode.reset(new Descriptor("%e", QStringLiteral("0=Off;1=On;")));
        free.reset(new Descriptor("%d", QStringLiteral("0=A;1=B")));
        setMimicConditionNames({"CB_POS", "MODE", "LEVEL", "NODESC"});
        setMimicConditionTexts({"Breaker", "Mode", "Level", "No descriptor"});
        setMimicConditionDescriptors({&breaker->desc, &mode->desc, &free->desc, nullptr});
        setMimicMeasurementNames({"MEAS_IL1", "MEAS_IL2", "MEAS_U12"});
        setMimicMeasurementTexts({"Current", "Current", "Voltage"});
        panel.reset(new QWidget);
        style = new RecordingStyle;
        style->setParent(panel.get());
        panel->setStyle(style);
        conditions = new ConditionDelegate(panel.get());
        measurements = new MeasDelegate(panel.get());
    }

    void cleanupTestCase()
    {
        clearMimicEditorLists();
        panel.reset();
    }

    // What each cell shows, which editor it gets and what the editor starts on. An empty `entries` with
    // current -2 means the standard editor, and a null `painted` the standard look.
    void cells_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("painted");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("current");

        const QStringList texts {"Breaker", "Mode", "Level", "No descriptor"};
        const QStringList operators {"==", "<=", ">=", "!="};
        const QStringList measurementTexts {"Current", "Current", "Voltage"};
        const QStringList none;
        QTest::newRow("parameter by its text")
            << "condition" << QStringList {"MODE", "==", "1"} << 0 << "Mode" << texts << 1;
        QTest::newRow("unknown parameter painted raw")
            << "condition" << QStringList {"GONE", "==", "1"} << 0 << "GONE" << texts << 0;
        QTest::newRow("operator") << "condition" << QStringList {"MODE", ">=", "1"} << 1 << ">=" << operators << 2;
        QTest::newRow("enumerated: ends in ';', three options")
            << "condition" << QStringList {"MODE", "==", "1"} << 2 << "On" << QStringList {"Off", "On", ""} << 1;
        QTest::newRow("enumerated: beyond the options empty")
            << "condition" << QStringList {"MODE", "==", "7"} << 2 << "" << QStringList {"Off", "On", ""} << -1;
        QTest::newRow("enumerated: not numeric, the first option")
            << "condition" << QStringList {"CB_POS", "==", "x"} << 2 << "Open" << QStringList {"Open", "Closed"} << 0;
        QTest::newRow("value of a non-enumerated format")
            << "condition" << QStringList {"LEVEL", "==", "5"} << 2 << QString() << none << -2;
        QTest::newRow("value of a parameter without descriptor")
            << "condition" << QStringList {"NODESC", "==", "5"} << 2 << QString() << none << -2;
        QTest::newRow("value of a row without parameter")
            << "condition" << QStringList {"", "==", "5"} << 2 << QString() << none << -2;
        QTest::newRow("measurement by its text")
            << "measurement" << QStringList {"IL2", "MEAS_IL2"} << 1 << "Current" << measurementTexts << 1;
        QTest::newRow("unknown measurement painted raw")
            << "measurement" << QStringList {"X", "RAW_NAME"} << 1 << "RAW_NAME" << measurementTexts << 0;
        QTest::newRow("measurement text column")
            << "measurement" << QStringList {"IL2", "MEAS_IL2"} << 0 << QString() << none << -2;
    }

    void cells()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, row);
        QFETCH(int, column);
        QFETCH(QString, painted);
        QFETCH(QStringList, entries);
        QFETCH(int, current);
        const QModelIndex index = cell(table, row, column);
        QStyledItemDelegate *d = delegate(table);

        QImage image(200, 30, QImage::Format_ARGB32);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        style->labels.clear();
        d->paint(&painter, option, index);
        painter.end();
        if (painted.isNull())
            QVERIFY(style->labels.isEmpty());
        else
            QCOMPARE(style->labels, QStringList {painted});

        QWidget host;
        std::unique_ptr<QWidget> editor(d->createEditor(&host, option, index));
        d->setEditorData(editor.get(), index);
        auto *cb = qobject_cast<QComboBox *>(editor.get());
        if (current == -2) {
            QVERIFY(!cb);
            QVERIFY(qobject_cast<QLineEdit *>(editor.get()));
            return;
        }
        QVERIFY(cb);
        QStringList shown;
        for (int i = 0; i < cb->count(); ++i)
            shown << cb->itemText(i);
        QCOMPARE(shown, entries);
        QCOMPARE(cb->currentIndex(), current);
    }

    void storesTheChoice_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("stored");

        QTest::newRow("parameter name") << "condition" << QStringList {"MODE", "==", "1"} << 0 << 2 << "LEVEL";
        QTest::newRow("operator text") << "condition" << QStringList {"MODE", "==", "1"} << 1 << 3 << "!=";
        QTest::newRow("option index") << "condition" << QStringList {"MODE", "==", "1"} << 2 << 2 << "2";
        QTest::newRow("no option chosen keeps the value")
            << "condition" << QStringList {"MODE", "==", "7"} << 2 << -1 << "7";
        // Two measurements share the text "Current": the chosen entry's own name is stored.
        QTest::newRow("duplicate texts: the chosen name")
            << "measurement" << QStringList {"IL", "MEAS_U12"} << 1 << 1 << "MEAS_IL2";
        QTest::newRow("duplicate texts: the first")
            << "measurement" << QStringList {"IL", "MEAS_U12"} << 1 << 0 << "MEAS_IL1";
    }

    void storesTheChoice()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, row);
        QFETCH(int, column);
        QFETCH(int, choice);
        QFETCH(QString, stored);
        const QModelIndex index = cell(table, row, column);
        QStyledItemDelegate *d = delegate(table);
        QWidget host;
        std::unique_ptr<QWidget> editor(d->createEditor(&host, QStyleOptionViewItem(), index));
        auto *cb = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(cb);
        d->setEditorData(cb, index);
        if (choice >= 0)
            cb->setCurrentIndex(choice);
        d->setModelData(cb, const_cast<QAbstractItemModel *>(index.model()), index);
        QCOMPARE(index.data(Qt::EditRole).toString(), stored);
    }

    void emptyConditionListLeavesTheCell()
    {
        const QStringList names = mimicConditionNames();
        const QStringList texts = mimicConditionTexts();
        setMimicConditionNames({});
        setMimicConditionTexts({});
        const QModelIndex index = cell("condition", {"MODE", "==", "1"}, 0);
        QWidget host;
        std::unique_ptr<QWidget> editor(conditions->createEditor(&host, QStyleOptionViewItem(), index));
        auto *cb = qobject_cast<QComboBox *>(editor.get());
        QCOMPARE(cb->count(), 0);
        conditions->setEditorData(cb, index);
        conditions->setModelData(cb, &conditionModel, index);
        QCOMPARE(index.data().toString(), QStringLiteral("MODE"));
        setMimicConditionNames(names);
        setMimicConditionTexts(texts);
    }

    // One click opens the list; choosing, even the entry already chosen, commits and closes.
    void choosingCommitsAndCloses_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("column");
        QTest::newRow("condition parameter") << "condition" << 0;
        QTest::newRow("operator") << "condition" << 1;
        QTest::newRow("enumerated value") << "condition" << 2;
        QTest::newRow("measurement parameter") << "measurement" << 1;
    }

    void choosingCommitsAndCloses()
    {
        QFETCH(QString, table);
        QFETCH(int, column);
        const QModelIndex index = table == "condition" ? cell(table, {"CB_POS", "<=", "1"}, column)
                                                       : cell(table, {"IL", "MEAS_U12"}, column);
        QTreeView view;
        view.setModel(const_cast<QAbstractItemModel *>(index.model()));
        view.setItemDelegate(delegate(table));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy commits(delegate(table), &QAbstractItemDelegate::commitData);
        QList<QAbstractItemDelegate::EndEditHint> closes;
        connect(delegate(table), &QAbstractItemDelegate::closeEditor, this,
            [&closes](QWidget *, QAbstractItemDelegate::EndEditHint hint) { closes << hint; });
        view.edit(index);
        auto *cb = view.findChild<QComboBox *>();
        QVERIFY(cb);
        QTRY_VERIFY(cb->view()->isVisible());
        const QString before = index.data().toString();
        emit cb->activated(cb->currentIndex());
        QCOMPARE(commits.count(), 1);
        QCOMPARE(closes.count(), 1);
        QCOMPARE(closes.at(0), QAbstractItemDelegate::NoHint);
        QCOMPARE(index.data().toString(), before);
        QTRY_VERIFY(!view.findChild<QComboBox *>());
        disconnect(delegate(table), &QAbstractItemDelegate::closeEditor, this, nullptr);
        view.setItemDelegate(nullptr);
    }

    // The queued opening of the list finds an editor closed before it ran gone, and leaves it.
    void closedEditorIsNotOpened()
    {
        const QModelIndex index = cell("condition", {"MODE", "==", "1"}, 1);
        QWidget host;
        delete conditions->createEditor(&host, QStyleOptionViewItem(), index);
        delete measurements->createEditor(&host, QStyleOptionViewItem(), cell("measurement", {"a", "b"}, 1));
        QCoreApplication::processEvents();
        QVERIFY(host.findChildren<QWidget *>().isEmpty());
    }

    void sizeHints_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("twenty");
        QTest::newRow("condition parameter") << "condition" << 0 << true;
        QTest::newRow("operator") << "condition" << 1 << true;
        QTest::newRow("value") << "condition" << 2 << false;
        QTest::newRow("measurement text") << "measurement" << 0 << false;
        QTest::newRow("measurement parameter") << "measurement" << 1 << true;
    }

    void sizeHints()
    {
        QFETCH(QString, table);
        QFETCH(int, column);
        QFETCH(bool, twenty);
        const QModelIndex index
            = table == "condition" ? cell(table, {"MODE", "==", "1"}, column) : cell(table, {"IL", "MEAS_IL1"}, column);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 137, 5);
        QFont big;
        big.setPointSize(40);
        option.font = big;
        const QSize hint = delegate(table)->sizeHint(option, index);
        if (twenty)
            QCOMPARE(hint, QSize(137, 20));
        else
            QVERIFY(hint.height() > 20);
    }

    void optionTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("ends in ';'") << "0=Off;1=On;" << QStringList {"Off", "On", ""};
        QTest::newRow("white space simplified") << "0=Off;\n 1=On" << QStringList {"Off", "On"};
        QTest::newRow("after the last '='") << "a=b=c;plain" << QStringList {"c", "plain"};
        QTest::newRow("empty parts kept") << ";;" << QStringList {"", "", ""};
        QTest::newRow("no option text") << "" << QStringList {};
    }

    void optionTexts()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, options);
        Descriptor descriptor("%e", text);
        QCOMPARE(ConditionDelegate::optionTexts(&descriptor.desc), options);
        descriptor.desc.optionsText = nullptr;
        QVERIFY(ConditionDelegate::optionTexts(&descriptor.desc).isEmpty());
        QVERIFY(ConditionDelegate::optionTexts(nullptr).isEmpty());
    }

    // A format that fills its whole field has no terminator; it is no "%e".
    void fullFormatFieldIsNotEnumerated()
    {
        Descriptor full("%e", QStringLiteral("0=Off;1=On"));
        std::memcpy(full.desc.format, "%e%e%e%e", sizeof full.desc.format);
        setMimicConditionDescriptors({&full.desc, &mode->desc, &free->desc, nullptr});
        const QModelIndex index = cell("condition", {"CB_POS", "==", "1"}, 2);
        QWidget host;
        std::unique_ptr<QWidget> editor(conditions->createEditor(&host, QStyleOptionViewItem(), index));
        QVERIFY(qobject_cast<QLineEdit *>(editor.get()));
        setMimicConditionDescriptors({&breaker->desc, &mode->desc, &free->desc, nullptr});
    }

    // Without a widget parent the cells are drawn with the application style.
    void paintsWithoutWidgetParent()
    {
        MeasDelegate loose;
        const QModelIndex index = cell("measurement", {"IL", "MEAS_U12"}, 1);
        QImage image(200, 30, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        style->labels.clear();
        loose.paint(&painter, option, index);
        painter.end();
        QVERIFY(style->labels.isEmpty());
        QImage blank(image.size(), image.format());
        blank.fill(Qt::transparent);
        QVERIFY(image != blank);
    }
};

QTEST_MAIN(tst_Delegates)
#include "tst_delegates.moc"
