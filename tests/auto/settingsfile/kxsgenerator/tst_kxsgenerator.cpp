#include <QtTest>
class tst_KxsGenerator : public QObject { Q_OBJECT };
QTEST_MAIN(tst_KxsGenerator)
#include "tst_kxsgenerator.moc"
