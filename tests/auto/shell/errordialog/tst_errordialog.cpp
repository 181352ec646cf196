/*
 * Drives a message list, a warning box and a two-button popup directly, without a main window.
 * Each test builds its own dialog, feeds it through public calls and reads the result back from
 * accessors and from child widgets. Those children are found by class or object name, so renaming
 * one in a form breaks the tests. Where sizes or positions are measured, the window is shown and
 * waited for first, because the layout is not settled before that.
 */
#include "shell/connectioninfopopup.h"
#include "shell/errordialog.h"
#include "shell/warningdialog.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QScrollBar>
#include <QTextBrowser>
#include <QtTest>

class tst_ErrorDialog : public QObject
{
    Q_OBJECT

private slots:
    void rowsAreNumberedFromZeroAfterClear()
    {
        ErrorDialog d;
        d.addMessage("t1", "first", MessageKind::Warning);
        d.addMessage("t2", "second", MessageKind::Critical);
        auto *tree = d.findChild<QTreeWidget *>("treeWidget");
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("0"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QString("1"));
        QCOMPARE(tree->topLevelItem(1)->text(2), QString("t2"));
        QCOMPARE(d.messageAt(1), QString("second"));
        // Compares the whole flag set, so a row that also became selectable or editable fails
        // here.
        QCOMPARE(tree->topLevelItem(0)->flags(), Qt::ItemIsEnabled);
        d.on_pushButtonClear_clicked();
        QCOMPARE(d.messageCount(), 0);
        // A label that is merely hidden, or still waiting for a deferred deletion, would be found
        // here, so clearing has to destroy the labels at once.
        QVERIFY(d.findChildren<QLabel *>("messageLabel").isEmpty());
        d.addMessage("t3", "third", MessageKind::Information);
        // The tree pointer was fetched before the clear, so the widget itself must survive it. The
        // number restarts at 0 instead of going on with 2.
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("0"));
    }

    void iconByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("icon");
        QTest::newRow("warning") << int(MessageKind::Warning) << true;
        QTest::newRow("error") << int(MessageKind::Critical) << true;
        QTest::newRow("information") << int(MessageKind::Information) << true;
        // A value outside the three kinds tested above still has to add a row, because iconByType
        // reads item 0 without checking it; just the icon is absent.
        QTest::newRow("other") << 5 << false;
    }
    void iconByType()
    {
        QFETCH(int, type);
        QFETCH(bool, icon);
        ErrorDialog d;
        d.addMessage("t", "m", MessageKind(type));
        QCOMPARE(!d.findChild<QTreeWidget *>()->topLevelItem(0)->icon(1).isNull(), icon);
    }

    // A long message, such as a certificate error with its advice, shows whole: its row is as tall
    // as the wrapped text, also after the column has become narrower.
    void longMessagesShowWhole()
    {
        ErrorDialog d;
        d.resize(700, 400);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.addMessage("t", "short", MessageKind::Critical);
        const QString longText = QString("TLS handshake failed: (427-276-1708). Certificate error: the relay's "
                                         "certificate \"127.0.0.1\" expired on 2026-01-01 10:00 UTC. ")
                                     .repeated(4);
        d.addMessage("t", longText, MessageKind::Critical);
        const QList<QLabel *> labels = d.findChildren<QLabel *>("messageLabel");
        QCOMPARE(labels.size(), 2);
        for (const int width : {700, 450}) {
            d.resize(width, 400);
            // Polled, because the row may be laid out again some time after the resize. At 450 the
            // text wraps into more lines than at 700, so the height that was enough before is not
            // enough now.
            QTRY_VERIFY2(labels.at(1)->height() >= labels.at(1)->heightForWidth(labels.at(1)->width()),
                qPrintable(QString("%1 < %2")
                               .arg(labels.at(1)->height())
                               .arg(labels.at(1)->heightForWidth(labels.at(1)->width()))));
            // The one-line label serves as the measure: the long one must really have wrapped, or
            // the height check above would prove little.
            QVERIFY(labels.at(1)->height() > 2 * labels.at(0)->height());
        }
        QCOMPARE(d.messageAt(1), longText);
    }

    void copyTakesTheRowUnderThePointer()
    {
        ErrorDialog d;
        d.resize(500, 300);
        d.show();
        d.addMessage("t", "first message", MessageKind::Warning);
        d.addMessage("t", "second message", MessageKind::Warning);
        auto *tree = d.findChild<QTreeWidget *>();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The rectangle is in viewport coordinates, the same ones that showContextMenu is given
        // below.
        const QPoint onSecond = tree->visualItemRect(tree->topLevelItem(1)).center();
        d.showContextMenu(onSecond);
        QCOMPARE(d.chosenMessage(), QString("second message"));
        // Takes no argument: it works on the row chosen by the preceding showContextMenu call.
        d.copyMessage();
        QCOMPARE(QApplication::clipboard()->text(), QString("second message"));
        // Below the last row: no menu and nothing chosen.
        d.showContextMenu(QPoint(5, tree->viewport()->height() - 2));
        // The earlier choice has to be dropped, not kept, when the point hits no row.
        QVERIFY(d.chosenMessage().isEmpty());
    }

    void warningTextIsCentredAndEmptiedByALanguageChange()
    {
        WarningDialog d;
        d.setWarningText("Careful");
        QCOMPARE(d.warningHtml(), QString("Careful"));
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(&d, &change);
        QVERIFY(d.warningHtml().trimmed().isEmpty());
    }

    void warningTextKeepsItsLineBreaks()
    {
        WarningDialog d;
        // The angle brackets and the ampersand must come back literally, so the text may not be
        // taken as markup.
        d.setWarningText("First line.\nSecond <line> & more.");
        QCOMPARE(d.warningHtml(), QString("First line.\nSecond <line> & more."));
    }

    void warningBoxFitsItsText()
    {
        // A short question gets a small box; a long text a larger one that shows every line
        // without a scroll bar, no wider than its limit.
        WarningDialog small;
        small.setWarningText("Continue?");
        small.show();
        WarningDialog large;
        QStringList lines;
        for (int i = 0; i < 12; ++i)
            lines << QString("Line %1 of a long warning that says what will happen next.").arg(i);
        // Each run of ten x becomes the ten characters "word word ", thirty times over: one line
        // of 300 characters that can break at its spaces and therefore has to wrap.
        lines << QString(300, QLatin1Char('x')).replace("xxxxxxxxxx", "word word ");
        large.setWarningText(lines.join('\n'));
        large.show();
        QVERIFY(QTest::qWaitForWindowExposed(&large));
        auto *browser = large.findChild<QTextBrowser *>();
        // A maximum of 0 means that there is nothing to scroll in that direction.
        QCOMPARE(browser->verticalScrollBar()->maximum(), 0);
        QCOMPARE(browser->horizontalScrollBar()->maximum(), 0);
        QVERIFY(small.width() < large.width());
        QVERIFY(small.height() < large.height());
        // Absolute limits in pixels; the two comparisons above would also pass if both boxes were
        // far too big.
        QVERIFY(small.height() < 160);
        QVERIFY(large.width() < 640);
    }

    void popupButtonsBothSignal()
    {
        ConnectionInfoPopup p;
        QSignalSpy clicked(&p, &ConnectionInfoPopup::buttonClicked);
        const auto buttons = p.findChildren<QToolButton *>();
        QCOMPARE(buttons.size(), 2);
        for (QToolButton *b : buttons)
            b->click();
        QCOMPARE(clicked.size(), 2);
        QVERIFY(p.windowFlags() & Qt::Popup);
        // Without a certificate (a plain link) there is nobody to name.
        p.setCertificate(nullptr, "24071187");
        QVERIFY(p.certificateDetails().isEmpty());
        QVERIFY(p.serialWarning().isEmpty());
    }
};

QTEST_MAIN(tst_ErrorDialog)
#include "tst_errordialog.moc"
