// The ten configurable objects of the older-series mimic: their kinds, names and kind texts read
// through a fake window, matched to the objects by handle.

#include "../mimictest.h"

#include "mimic/objectlist.h"
#include "mimic/objects.h"

#include <QtTest>

using namespace mimictest;

namespace {

QString kindName(int n)
{
    return QStringLiteral("OBJ%1_OBJECTTYPE").arg(n);
}

QString nameWord(int n, int word = 1)
{
    return QStringLiteral("OBJ%1_OBJECTNAME_%2").arg(n).arg(word);
}

// The breaker on a withdrawable cart of the "IEC" style: its fixed lines and plug contacts, four
// breaker states and four cart states.
bool isBreakerOnCart(const ObjectData &d)
{
    return d.occupied && d.hasStates && d.lines.size() == 4 && d.arcs.size() == 2 && d.primaryStates.size() == 4
        && d.secondaryStates.size() == 4;
}

bool isDisconnector(const ObjectData &d)
{
    return d.occupied && d.hasStates && d.lines.size() == 3 && d.arcs.isEmpty() && d.primaryStates.size() == 4
        && d.secondaryStates.isEmpty();
}

bool isBreaker(const ObjectData &d)
{
    return d.occupied && d.lines.size() == 4 && d.arcs.isEmpty() && d.primaryStates.size() == 4
        && d.secondaryStates.isEmpty();
}

} // namespace

class tst_ObjectList : public QObject
{
    Q_OBJECT

private slots:
    void beforeTheFirstRefreshAllAreEmpty()
    {
        ObjectList list;
        for (int n = 1; n <= 10; ++n) {
            QVERIFY(!list.object(n).occupied);
            QVERIFY(list.object(n).lines.isEmpty());
        }
    }

    void missingKindsAreBreakersOnCarts()
    {
        FakeHost host;
        ObjectList list;
        list.setMainWindow(&host);
        list.refresh(W, H, false);
        for (int n = 1; n <= 10; ++n) {
            QVERIFY2(isBreakerOnCart(list.object(n)), qPrintable(QString::number(n)));
            QVERIFY(list.object(n).name.isEmpty());
            QVERIFY(list.object(n).type.isEmpty());
            QCOMPARE(list.object(n).handle, 0);
        }
        // Without a window every reading is empty, with the same result.
        ObjectList bare;
        bare.refresh(W, H, false);
        for (int n = 1; n <= 10; ++n)
            QVERIFY(isBreakerOnCart(bare.object(n)));
        // And so while the cache is empty.
        for (int n = 1; n <= 10; ++n)
            host.set(kindName(n), "3", "0=CB cart;1=CB;2=MDisc;3=Disc");
        host.emptyCache = true;
        list.refresh(W, H, false);
        for (int n = 1; n <= 10; ++n) {
            QVERIFY(isBreakerOnCart(list.object(n)));
            QCOMPARE(list.object(n).type, QString("CB cart"));
        }
    }

    void undefinedKindShowsNotDefined()
    {
        FakeHost host;
        host.set(kindName(3), "5");
        host.set(nameWord(3), "Q3");
        Objects objects;
        objects.setMainWindow(&host);
        objects.setCellSize(W, H, false);
        const ObjectData &d = objects.objectList()->object(3);
        QCOMPARE(d.name, QString("NOT DEFINED"));
        QCOMPARE(d.type, QString("NOT DEFINED"));
        QVERIFY(!d.occupied);
        QVERIFY(!d.hasStates);
        QVERIFY(d.lines.isEmpty() && d.arcs.isEmpty() && d.primaryStates.isEmpty());
        // The "Object 3" cell shows the text at the name's place and nothing else.
        const QPixmap cell = objects.draw(22, false, 0, 0, QString(), QString(), 0, 0, 0);
        QCOMPARE(objects.currentObject().relayName, QString("obj3"));
        QCOMPARE(objects.currentObject().code, 22);
        QVERIFY(!objects.currentObject().occupied);
        QVERIFY(inkCount(cell) > 0);
        const QImage image = cell.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < 5 * W / 8 - 1; ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        }
    }

    void nameEndsAtItsNul()
    {
        FakeHost host;
        host.set(kindName(2), "1");
        host.set(nameWord(2), QStringLiteral("Q01") + QChar(0) + QStringLiteral("old name"));
        host.set(nameWord(2, 2), "ignored");
        ObjectList list;
        list.setMainWindow(&host);
        list.refresh(W, H, false);
        QCOMPARE(list.object(2).name, QString("Q01"));
        QVERIFY(isBreaker(list.object(2)));
    }

    // The option texts map values to names: an empty entry is the empty name of its own value.
    void kindTextsByOptionValue()
    {
        FakeHost host;
        for (int n = 1; n <= 4; ++n)
            host.set(kindName(n), QString::number(n - 1), "0=CB cart;1=CB;2=;3=Disc");
        host.set(kindName(5), "7", "0=CB cart;1=CB;2=;3=Disc");
        host.set(kindName(6), "3", "3=Disc;0=CB cart");
        host.set(kindName(7), "1");
        host.dropOptions(kindName(7));
        ObjectList list;
        list.setMainWindow(&host);
        list.refresh(W, H, false);
        QCOMPARE(list.object(1).type, QString("CB cart"));
        QCOMPARE(list.object(2).type, QString("CB"));
        QCOMPARE(list.object(3).type, QString());
        QCOMPARE(list.object(4).type, QString("Disc"));
        QCOMPARE(list.object(5).type, QString("NOT DEFINED"));
        QCOMPARE(list.object(6).type, QString("Disc"));
        // A kind parameter without option texts has an empty type text.
        QCOMPARE(list.object(7).type, QString());
        QVERIFY(isBreaker(list.object(7)));
        QVERIFY(isDisconnector(list.object(3)));
        QCOMPARE(list.object(3).texts.value(0).text, QString("(M)--"));
        QVERIFY(isDisconnector(list.object(4)));
        QVERIFY(list.object(4).texts.isEmpty());
    }

    // The cache leaves out a kind parameter without a descriptor: the objects after it keep theirs.
    void missingDescriptorShiftsNothing()
    {
        FakeHost host;
        for (int n = 1; n <= 10; ++n) {
            host.set(kindName(n), n == 4 ? "3" : "1", "0=CB cart;1=CB;2=MDisc;3=Disc");
            host.set(nameWord(n), QStringLiteral("Q%1").arg(n));
        }
        host.dropDescriptor(kindName(3));
        // Object 7's first name word has no descriptor: its second word must not take its place.
        host.set(nameWord(7, 2), "second word");
        host.dropDescriptor(nameWord(7));
        ObjectList list;
        list.setMainWindow(&host);
        list.refresh(W, H, false);
        QVERIFY(isBreakerOnCart(list.object(3)));
        QCOMPARE(list.object(3).type, QString());
        QCOMPARE(list.object(3).name, QString("Q3"));
        QVERIFY(list.object(3).handle != 0);
        QVERIFY(isDisconnector(list.object(4)));
        QCOMPARE(list.object(4).type, QString("Disc"));
        for (int n : {1, 2, 5, 6, 7, 8, 9, 10}) {
            QVERIFY2(isBreaker(list.object(n)), qPrintable(QString::number(n)));
            QCOMPARE(list.object(n).type, QString("CB"));
            QCOMPARE(list.object(n).name, n == 7 ? QString() : QStringLiteral("Q%1").arg(n));
        }
    }

    // An answer that cannot be matched to the question is used for nothing.
    void answerOfAnotherLengthIsNotUsed()
    {
        FakeHost host;
        for (int n = 1; n <= 10; ++n) {
            host.set(kindName(n), "3");
            host.set(nameWord(n), QStringLiteral("Q%1").arg(n));
        }
        host.dropLastEntry = true;
        ObjectList list;
        list.setMainWindow(&host);
        list.refresh(W, H, false);
        for (int n = 1; n <= 10; ++n) {
            QVERIFY(isBreakerOnCart(list.object(n)));
            QCOMPARE(list.object(n).name, QString());
        }
    }

    void outOfRangeNumbersGiveObjectOne()
    {
        FakeHost host;
        host.set(kindName(1), "3");
        host.set(kindName(10), "1");
        ObjectList list;
        list.setMainWindow(&host);
        list.refresh(W, H, false);
        for (int n : {0, 1, 11, -1, 100})
            QCOMPARE(&list.object(n), &list.object(1));
        QVERIFY(&list.object(2) != &list.object(1));
        QVERIFY(isDisconnector(list.object(0)));
        QVERIFY(isBreaker(list.object(10)));
    }

    void kindPicturesOfBothStyles()
    {
        FakeHost host;
        for (int n = 1; n <= 4; ++n)
            host.set(kindName(n), QString::number(n - 1));
        ObjectList list;
        list.setMainWindow(&host);
        list.refresh(W, H, true);
        const ObjectData cart = list.object(1);
        QCOMPARE(cart.arcs.size(), 0);
        QCOMPARE(cart.lines.size(), 6);
        // The ANSI breaker is a square, outlined when open and filled when closed.
        QCOMPARE(cart.primaryStates.at(0).rect, QRect(19, 19, 12, 12));
        QVERIFY(!cart.primaryStates.at(0).filled);
        QVERIFY(cart.primaryStates.at(1).filled);
        QCOMPARE(cart.secondaryStates.at(1).lines.size(), 4);
        QCOMPARE(list.object(2).primaryStates.at(1).rect, QRect(12, 12, 25, 25));
        const QPixmap open = Objects::render(list.object(2), W, H, 0, 0);
        const QPixmap closed = Objects::render(list.object(2), W, H, 1, 0);
        QCOMPARE(alphaAt(open, 20, 20), 0);
        QCOMPARE(alphaAt(closed, 20, 20), 255);
        // Kinds 2 and 3 look the same in both styles.
        const ObjectData ansiMotorDisconnector = list.object(3);
        const ObjectData ansiDisconnector = list.object(4);
        list.refresh(W, H, false);
        QCOMPARE(list.object(3), ansiMotorDisconnector);
        QCOMPARE(list.object(4), ansiDisconnector);
        QVERIFY(list.object(1) != cart);
        QCOMPARE(list.object(1).secondaryStates.at(2).texts,
            (QList<SymbolText> {{QPoint(25, 48), "?"}, {QPoint(25, 9), "?"}}));
    }

    // Painting the configurable objects copies the records of the last refresh: a later change on
    // the relay shows only after the next one.
    void paintingUsesTheLastRefresh()
    {
        FakeHost host;
        host.set(kindName(6), "3");
        host.set(nameWord(6), "Q6");
        Objects objects;
        objects.setMainWindow(&host);
        objects.setCellSize(W, H, false);
        objects.draw(51, false, 0, 0, QString(), QString(), 0, 0, 0);
        ObjectData d = objects.currentObject();
        QCOMPARE(d.code, 51);
        QCOMPARE(d.relayName, QString("obj6"));
        QCOMPARE(d.name, QString("Q6"));
        QVERIFY(isDisconnector(d));
        QCOMPARE(d.handle, qint32(host.paramHandle(kindName(6))));
        host.set(kindName(6), "1");
        objects.draw(51, false, 0, 0, QString(), QString(), 0, 0, 0);
        QVERIFY(isDisconnector(objects.currentObject()));
        objects.setCellSize(W, H, false);
        objects.draw(51, false, 0, 0, QString(), QString(), 0, 0, 0);
        QVERIFY(isBreaker(objects.currentObject()));
        // The list's own record keeps its type word empty.
        QVERIFY(objects.objectList()->object(6).relayName.isEmpty());
    }
};

QTEST_MAIN(tst_ObjectList)
#include "tst_objectlist.moc"
