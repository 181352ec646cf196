/*
 * Drives AddPlotterDialog through its real widgets and checks its form, the moving of channel
 * names between two lists, and refilling. Each test builds its own dialog, so no state passes
 * between them. Widgets are looked up by object name, so renaming one in the dialog makes
 * findChild return null and the test crash on the next dereference. The texts overloads turn list
 * contents into strings that QCOMPARE can compare and print.
 */
#include "addplotterdialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {

QStringList texts(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList texts(const QList<QListWidgetItem *> &items)
{
    QStringList out;
    for (QListWidgetItem *item : items)
        out << item->text();
    return out;
}

} // namespace

class tst_AddPlotterDialog : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void moving();
    void refilling();
};

void tst_AddPlotterDialog::form()
{
    AddPlotterDialog d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Add Graph"));
    QCOMPARE(d.size(), QSize(435, 470));
    auto *left = d.findChild<QListWidget *>(QStringLiteral("listWidget_unSelected"));
    auto *right = d.findChild<QListWidget *>(QStringLiteral("listWidget_Selected"));
    QCOMPARE(left->selectionMode(), QAbstractItemView::MultiSelection);
    QCOMPARE(right->selectionMode(), QAbstractItemView::MultiSelection);
    QCOMPARE(d.findChild<QPushButton *>(QStringLiteral("pushButton_add"))->text(), QStringLiteral(">>"));
    QCOMPARE(d.findChild<QPushButton *>(QStringLiteral("pushButton_remove"))->text(), QStringLiteral("<<"));
}

void tst_AddPlotterDialog::moving()
{
    AddPlotterDialog d;
    d.setChannels({"IA", "UA", "IB", "IA_FFT"});
    auto *left = d.findChild<QListWidget *>(QStringLiteral("listWidget_unSelected"));
    auto *right = d.findChild<QListWidget *>(QStringLiteral("listWidget_Selected"));
    auto *add = d.findChild<QPushButton *>(QStringLiteral("pushButton_add"));
    auto *remove = d.findChild<QPushButton *>(QStringLiteral("pushButton_remove"));

    // Nothing selected: nothing moves.
    add->click();
    // The outer parentheses keep the preprocessor from splitting the braced list at its commas
    // into extra macro arguments.
    QCOMPARE(texts(left), (QStringList {"IA", "UA", "IB", "IA_FFT"}));
    QVERIFY(d.chosenItems().isEmpty());

    // Three at once keep the order of the selection.
    left->item(3)->setSelected(true);
    left->item(0)->setSelected(true);
    left->item(2)->setSelected(true);
    // Taken before the click, while the items are still selected on the left. The expected order
    // comes from selectedItems() itself, so the test does not assume whether Qt reports click
    // order (3, 0, 2) or row order.
    const QStringList selected = texts(left->selectedItems());
    add->click();
    QCOMPARE(texts(right), selected);
    QCOMPARE(texts(left), QStringList {"UA"});
    // Then one more, at the end.
    left->item(0)->setSelected(true);
    add->click();
    QCOMPARE(texts(d.chosenItems()), selected + QStringList {"UA"});

    right->item(0)->setSelected(true);
    remove->click();
    // The left list was emptied by the second add, so the returned item is its only entry, and 4 -
    // 1 = 3 remain chosen.
    QCOMPARE(texts(left), QStringList {selected.at(0)});
    QCOMPARE(d.chosenItems().size(), 3);
}

void tst_AddPlotterDialog::refilling()
{
    AddPlotterDialog d;
    d.findChild<QLineEdit *>(QStringLiteral("lineEdit_graphName"))->setText(QStringLiteral("Currents"));
    d.setChannels({"IA", "UA"});
    auto *left = d.findChild<QListWidget *>(QStringLiteral("listWidget_unSelected"));
    left->item(0)->setSelected(true);
    d.findChild<QPushButton *>(QStringLiteral("pushButton_add"))->click();
    // A new record: only its names on the left, an empty right list, the name kept.
    d.setChannels({"IB"});
    QCOMPARE(texts(left), QStringList {"IB"});
    QVERIFY(d.chosenItems().isEmpty());
    QCOMPARE(d.graphName(), QStringLiteral("Currents"));
    // OK with nothing chosen still accepts.
    QTimer::singleShot(0, &d,
        [&] { d.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click(); });
    // exec() blocks in its own event loop, where the zero timer fires and clicks OK. The timer
    // must be queued first, or nothing would close the dialog.
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    QVERIFY(d.chosenItems().isEmpty());
}

// Supplies main() with the QApplication that widgets need.
QTEST_MAIN(tst_AddPlotterDialog)
#include "tst_addplotterdialog.moc"
