// The output matrix's header: as wide as its view and 40 pixels high.

#include "mimic450/customheader.h"

#include <QStandardItemModel>
#include <QTreeView>
#include <QtTest>

class tst_CustomHeader : public QObject
{
    Q_OBJECT

private slots:
    void sizeHint()
    {
        QTreeView view;
        view.setHeader(new CustomHeader(Qt::Horizontal, &view));
        QStandardItemModel model(1, 3);
        view.setModel(&model);
        view.resize(333, 200);
        QCOMPARE(view.header()->sizeHint(), QSize(333, 40));
        view.resize(120, 200);
        QCOMPARE(view.header()->sizeHint(), QSize(120, 40));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.header()->height(), 40);

        const CustomHeader alone(Qt::Horizontal);
        QCOMPARE(alone.sizeHint(), QSize(0, 40));
    }
};

QTEST_MAIN(tst_CustomHeader)
#include "tst_customheader.moc"
