#include "devicelink/tlsnet.h"

#include <net/kxnet.h>

#include <QtTest>

// Both socket layers link into one program and each answers through its own functions.
class tst_LinkBoth : public QObject
{
    Q_OBJECT

private slots:
    void bothLayersLink()
    {
        QCOMPARE(tlsnet_init(), 0);
        QCOMPARE(net_init(), 0);
        QVERIFY(!tlsnet_is_valid(-1));
        QVERIFY(!net_is_open(-1));
    }
};

QTEST_GUILESS_MAIN(tst_LinkBoth)
#include "tst_linkboth.moc"
