// The rear panel's dialog, model and drawing: where cards are placed, their pictures and overlay,
// updates in place, and what the model releases when it goes.

#include "operation/abstractcard.h"
#include "operation/rearpaneldialog.h"
#include "operation/relay.h"
#include "operation/relaycard.h"
#include "operation/relaycards.h"
#include "operation/relayview.h"

#include <QLabel>
#include <QPointer>
#include <QtTest>

namespace {

// Takes the slot as a plain int so that data rows and loops can pass numbers. Names and tool tips
// stay empty; a test that looks at labels fills them in itself.
SlotInfo record(int slot, int cardType, Card::CardState state = Card::Normal,
                Card::TerminalType terminalType = Card::BaseTerminals)
{
    SlotInfo si;
    si.slot = Panel::Slot(slot);
    si.cardType = cardType;
    si.state = state;
    si.terminalType = terminalType;
    return si;
}

} // namespace

// Most tests build their own dialog, choose a case with reset and hand over records through
// setCardData, which updates both the model behind relay() and the widgets in relayView(). The
// checks then read positions, sizes, labels and pixels from the widgets by slot. The last two
// tests leave the dialog out and use a card widget and the model directly.
class tst_RelayView : public QObject
{
    Q_OBJECT

private slots:
    void optionSlotPositions_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QPoint>("position");
        // Slots run down each column before moving right: x is 43 + 75 * (slot / 2) and y is 35 +
        // 252 * (slot % 2). N is slot 13, so x = 43 + 75 * 6 = 493 and y = 35 + 252 = 287.
        QTest::newRow("A") << 0 << QPoint(43, 35);
        QTest::newRow("B") << 1 << QPoint(43, 287);
        QTest::newRow("C") << 2 << QPoint(118, 35);
        QTest::newRow("N") << 13 << QPoint(493, 287);
    }

    void optionSlotPositions()
    {
        QFETCH(int, slot);
        QFETCH(QPoint, position);
        RearPanelDialog dialog;
        dialog.reset(1);
        dialog.setCardData(record(slot, Card::DigitalInputs));
        AbstractCard *card = dialog.relayView()->cardAt(Panel::Slot(slot));
        QVERIFY(qobject_cast<DICard *>(card));
        QCOMPARE(card->pos(), position);
        QCOMPARE(card->size(), QSize(75, 252));
        QCOMPARE(card->parentWidget(), dialog.relayView());
    }

    void baseCardCentredByCaseSize_data()
    {
        QTest::addColumn<int>("caseSize");
        QTest::addColumn<QSize>("caseSizePicture");
        QTest::addColumn<QPoint>("position");
        // The base card is 100 x 384: its centre lies 49 and 191 pixels from its corner.
        QTest::newRow("0") << 0 << QSize(410, 571) << QPoint(325 - 49, 341 - 191);
        QTest::newRow("1") << 1 << QSize(742, 571) << QPoint(660 - 49, 331 - 191);
        QTest::newRow("2") << 2 << QSize(597, 571) << QPoint(510 - 49, 331 - 191);
        // An unknown case size gets the picture size of case 0 but no centring, so the base card
        // stays in the corner.
        QTest::newRow("other") << 5 << QSize(410, 571) << QPoint(0, 0);
    }

    void baseCardCentredByCaseSize()
    {
        QFETCH(int, caseSize);
        QFETCH(QSize, caseSizePicture);
        QFETCH(QPoint, position);
        RearPanelDialog dialog;
        dialog.reset(caseSize);
        QCOMPARE(dialog.relayView()->minimumSize(), caseSizePicture);
        dialog.setCardData(record(Panel::BaseCard, Card::BaseThreeInputs));
        AbstractCard *card = dialog.relayView()->cardAt(Panel::BaseCard);
        QVERIFY(qobject_cast<DefaultCard *>(card));
        QCOMPARE(card->pos(), position);
    }

    void currentCardCoversTheColumnToItsLeft_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("drawnAt");
        QTest::addColumn<QPoint>("position");
        // The slot two places back is the one beside it in the column to the left: E (4) is drawn
        // at C (2), F (5) at D (3).
        QTest::newRow("E at C") << 4 << 2 << QPoint(118, 35);
        QTest::newRow("F at D") << 5 << 3 << QPoint(118, 287);
        // The first column has none to its left: the card stays at its own slot.
        QTest::newRow("A at A") << 0 << 0 << QPoint(43, 35);
        QTest::newRow("B at B") << 1 << 1 << QPoint(43, 287);
    }

    void currentCardCoversTheColumnToItsLeft()
    {
        QFETCH(int, slot);
        QFETCH(int, drawnAt);
        QFETCH(QPoint, position);
        RearPanelDialog dialog;
        dialog.reset(0);
        // An output card already sits where the current card will be drawn, so the test also shows
        // that the current card displaces it.
        dialog.setCardData(record(drawnAt, Card::DigitalOutputs));
        dialog.setCardData(record(slot, Card::Current));
        RelayView *view = dialog.relayView();
        auto *card = qobject_cast<CurrentCard *>(view->cardAt(Panel::Slot(drawnAt)));
        QVERIFY(card);
        QCOMPARE(card->pos(), position);
        QCOMPARE(card->size(), QSize(139, 250));
        // A moved card is found under the slot it is drawn at, not under the slot of its record.
        // In the first column both are the same.
        if (slot != drawnAt)
            QVERIFY(!view->cardAt(Panel::Slot(slot)));
        // Looks among the child widgets as well, since a displaced card could be gone from cardAt
        // and still lie in the view.
        QCOMPARE(view->findChildren<AbstractCard *>().size(), 1);
    }

    void terminalVariantResizes()
    {
        RearPanelDialog dialog;
        dialog.reset(0);
        // The S variant is 5 pixels wider and has a picture of its own. Going back to base
        // terminals must change size and picture on the same widget, which the pointer comparison
        // below checks.
        dialog.setCardData(record(0, Card::MaInput, Card::Normal, Card::STerminals));
        AbstractCard *card = dialog.relayView()->cardAt(Panel::SlotA);
        QCOMPARE(card->size(), QSize(80, 252));
        QCOMPARE(card->pictureName(), QStringLiteral(":/images/relay/slotmain_s"));
        dialog.setCardData(record(0, Card::MaInput));
        QCOMPARE(dialog.relayView()->cardAt(Panel::SlotA), card);
        QCOMPARE(card->size(), QSize(75, 252));
        QCOMPARE(card->pictureName(), QStringLiteral(":/images/relay/slotmain"));
    }

    // A second record of the same type for a slot updates the widget and the model card in place;
    // a different type replaces them. Pointers to a card hold only until its type changes.
    void openingTwiceKeepsTheWidgets()
    {
        RearPanelDialog dialog;
        dialog.reset(0);
        SlotInfo si = record(2, Card::DigitalOutputs);
        si.inputNames = QStringList {"OUT6", "OUT7", "OUT8", "OUT9", "OUT10"};
        si.toolTips = QStringList {"a", "b", "c", "d", "e"};
        dialog.setCardData(si);
        AbstractCard *card = dialog.relayView()->cardAt(Panel::SlotC);
        RelayCard *model = dialog.relay()->card(Panel::SlotC);
        QCOMPARE(card->cardLabels().size(), 5);
        QCOMPARE(card->cardLabels().at(4)->text(), QStringLiteral("OUT10"));

        si.inputNames[0] = QStringLiteral("renamed");
        si.toolTips[0] = QStringLiteral("tip");
        si.state = Card::Surplus;
        dialog.setCardData(si);
        QCOMPARE(dialog.relayView()->cardAt(Panel::SlotC), card);
        QCOMPARE(dialog.relay()->card(Panel::SlotC), model);
        QCOMPARE(card->cardLabels().at(0)->text(), QStringLiteral("renamed"));
        QCOMPARE(card->cardLabels().at(0)->toolTip(), QStringLiteral("tip"));
        QCOMPARE(int(card->cardState()), 1);

        // Another card type replaces both.
        QPointer<AbstractCard> old(card);
        dialog.setCardData(record(2, Card::DigitalInputs));
        QVERIFY(!old);
        QVERIFY(qobject_cast<DICard *>(dialog.relayView()->cardAt(Panel::SlotC)));
        // No card empties the position; a reset empties every one.
        dialog.setCardData(record(2, Card::NoCard));
        QVERIFY(!dialog.relayView()->cardAt(Panel::SlotC));
        // Slot A is filled first so that the reset has something to remove from both the view and
        // the model.
        dialog.setCardData(record(0, Card::Voltage));
        dialog.reset(0);
        QVERIFY(dialog.relayView()->findChildren<AbstractCard *>().isEmpty());
        QCOMPARE(dialog.relay()->cardType(Panel::SlotA), 0);
    }

    void longerListsThanLabelsAreCut()
    {
        RearPanelDialog dialog;
        SlotInfo base = record(Panel::BaseCard, Card::BaseTwoInputs);
        // Ten names meet seven labels: N1 to N7 are shown, and N8 to N10 are dropped without an
        // error.
        for (int n = 1; n <= 10; ++n)
            base.inputNames << QStringLiteral("N%1").arg(n);
        dialog.setCardData(base);
        AbstractCard *card = dialog.relayView()->cardAt(Panel::BaseCard);
        QCOMPARE(card->cardLabels().size(), 7);
        QCOMPARE(card->cardLabels().last()->text(), QStringLiteral("N7"));
    }

    // The output card's upright labels are as tall as their texts: "OUT10" is not cut.
    void verticalLabelsFitTheirText()
    {
        RearPanelDialog dialog;
        dialog.reset(0);
        SlotInfo outputs = record(0, Card::DigitalOutputs);
        for (int n = 6; n <= 10; ++n)
            outputs.inputNames << QStringLiteral("OUT%1").arg(n);
        dialog.setCardData(outputs);
        AbstractCard *card = dialog.relayView()->cardAt(Panel::SlotA);
        QVERIFY(card);
        QCOMPARE(card->cardLabels().size(), 5);
        for (QLabel *label : card->cardLabels()) {
            // The text is turned upright, so its advance, a width in the font's terms, runs along
            // the label's height and is compared with that.
            QVERIFY2(label->height() >= label->fontMetrics().horizontalAdvance(label->text()),
                qPrintable(label->text() + ' ' + QString::number(label->height())));
            // A lower bound that does not depend on the font in use.
            QVERIFY(label->height() >= 30);
        }
    }

    void surplusOverlayIsRed()
    {
        RearPanelDialog dialog;
        dialog.reset(0);
        dialog.setCardData(record(0, Card::DigitalInputs, Card::Surplus));
        dialog.setCardData(record(1, Card::DigitalInputs));
        // An mA output card takes its state only from a later change, as the panel opened again.
        dialog.setCardData(record(2, Card::MaOutput, Card::Surplus));
        // A single pixel is compared at the same point on all cards. grab() renders the widget
        // into a picture, so the dialog need not be shown.
        const QPoint inside(30, 10);
        const QColor surplus = dialog.relayView()->cardAt(Panel::SlotA)->grab().toImage().pixelColor(inside);
        const QColor normal = dialog.relayView()->cardAt(Panel::SlotB)->grab().toImage().pixelColor(inside);
        AbstractCard *maOut = dialog.relayView()->cardAt(Panel::SlotC);
        // The record for C already said surplus, yet its first drawing has the colour of the
        // normal card in B.
        QCOMPARE(maOut->grab().toImage().pixelColor(inside), normal);
        // The margin of 60 asks for a clear shift to red, not a slight difference in colour; green
        // has to drop as well.
        QVERIFY2(surplus.red() > normal.red() + 60, qPrintable(surplus.name() + ' ' + normal.name()));
        QVERIFY(surplus.green() < normal.green());
        // The same record again counts as the later change: the card exists by now, so the widget
        // takes the state and shows the overlay.
        dialog.setCardData(record(2, Card::MaOutput, Card::Surplus));
        QCOMPARE(maOut->grab().toImage().pixelColor(inside), surplus);
    }

    void megaCardWithoutPictureHasNoSize()
    {
        // A type number with no picture gives an empty widget instead of a failure; a known option
        // card has the usual slot size.
        MegaCard unknown(42);
        QCOMPARE(unknown.size(), QSize(0, 0));
        MegaCard q(Card::OptionQ);
        QCOMPARE(q.size(), QSize(75, 252));
    }

    void relayReleasesItsCardsLater()
    {
        auto *relay = new Relay;
        QList<QPointer<RelayCard>> cards;
        // Slots A, F and the base card. The relay takes over the cards, which the test itself does
        // not delete; the list merely watches them.
        for (int slot : {0, 5, 14}) {
            cards << new RelayCard(Card::DigitalInputs);
            relay->insertCard(cards.last(), Panel::Slot(slot), Card::Normal);
        }
        // Replacing a card deletes the old one at once.
        QPointer<RelayCard> replaced = cards.takeAt(1);
        cards << new RelayCard(Card::Voltage);
        relay->insertCard(cards.last(), Panel::SlotF, Card::Normal);
        QVERIFY(!replaced);
        QCOMPARE(relay->card(Panel::SlotF), cards.last().data());

        delete relay;
        // The cards outlive the relay until their deferred deletion is handled, so a pointer to
        // one stays valid just after the relay has gone.
        for (const QPointer<RelayCard> &card : cards)
            QVERIFY(card);
        // The test does not return to an event loop here, so the pending deletions are delivered
        // by hand; without this call the cards would still exist in the loop below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<RelayCard> &card : cards)
            QVERIFY(!card);
    }
};

QTEST_MAIN(tst_RelayView)
#include "tst_relayview.moc"
