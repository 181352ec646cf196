// The main window's central area: the registered page widgets and the page on screen.

#include "../onlinetest.h"

#include "pages/group.h"

#include <QtTest>

class tst_MainWindowViews : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestCa> m_ca;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(onlinetest::setUp("KalventoMainWindowViewsTest", m_dir.path(), m_ca));
    }

    void deletedWidgetsAreSkipped()
    {
        MainWindow w;
        auto *kept = new QWidget(&w);
        auto *gone = new QWidget(&w);
        w.registerViewWidget(kept);
        w.registerViewWidget(gone);
        w.registerViewWidget(nullptr);
        QCOMPARE(w.viewWidgetList(), QList<QWidget *>({kept, gone}));
        delete gone;
        QCOMPARE(w.viewWidgetList(), QList<QWidget *>({kept}));
        w.setActiveViewPath("1.2");
        QCOMPARE(w.activeViewPath(), QString("1.2"));
        QVERIFY(w.eventSequenceNumbers(3).isEmpty());
        QCOMPARE(w.dateFormat(), QString("dd.MM.yyyy"));
    }
};

QTEST_MAIN(tst_MainWindowViews)
#include "tst_mainwindowviews.moc"
