// The main window's pages as a window on screen builds them (the first page at once, the rest
// late), the side bar, the load's progress, and the periodic refresh offline and online.

#include "../mainwindowviews/viewstest.h"

using namespace viewstest;

class tst_MainWindowLatePages : public QObject, public ViewsTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(onlinetest::setUp("KalventoMainWindowLatePagesTest", m_dir.path(), m_ca));
    }

    void pagesOnScreenBuildLate_data()
    {
        QTest::addColumn<bool>("htabs");
        QTest::addColumn<bool>("cmode");
        QTest::newRow("tabs") << true << true;
        QTest::newRow("icon view") << false << true;
        QTest::newRow("button list") << false << false;
    }

    void pagesOnScreenBuildLate()
    {
        QFETCH(bool, htabs);
        QFETCH(bool, cmode);
        std::unique_ptr<MainWindow> all = window(htabs, cmode);
        std::unique_ptr<MainWindow> w = window(htabs, cmode, pagestest::relayDir(), false, true);
        QVERIFY(all && w);
        // What shows first is there at once; a page under another side-bar entry is not yet.
        QCOMPARE(w->central().viewButtons.size(), 13);
        QCOMPARE(registered(*w, "0"), registered(*all, "0"));
        QVERIFY(registered(*w, "3.0.1").isEmpty());
        QVERIFY(!w->central().latePages.isEmpty());
        // The print selection lists every page all the same, in the same order.
        QCOMPARE(w->printSelector()->keys(), all->printSelector()->keys());
        QStringList texts;
        QStringList allTexts;
        for (QTreeWidgetItem *item : w->printSelector()->items())
            texts << item->text(0) + "/" + (item->parent() ? item->parent()->text(0) : QString());
        for (QTreeWidgetItem *item : all->printSelector()->items())
            allTexts << item->text(0) + "/" + (item->parent() ? item->parent()->text(0) : QString());
        QCOMPARE(texts, allTexts);
        // A side-bar entry builds its page when it shows.
        w->central().viewButtons.at(3)->click();
        QVERIFY(!registered(*w, "3").isEmpty());
        QCOMPARE(registered(*w, "3"), registered(*all, "3"));
        // The idle time builds the rest: then every page has what the window off screen built.
        QTRY_VERIFY_WITH_TIMEOUT(w->central().latePages.isEmpty(), 20000);
        for (const QString &path : all->printSelector()->keys())
            QCOMPARE(registered(*w, path), registered(*all, path));
        QCOMPARE(w->central().viewWidgetList().size(), all->central().viewWidgetList().size());
        QCOMPARE(w->form()->progressBar->value(), 100);
    }

    void aPageBuiltLateReadsAndWritesItsValues_data()
    {
        QTest::addColumn<int>("rowsPerSlice");
        QTest::newRow("groups built whole") << 0;
        // The page's groups build their rows in slices as well.
        QTest::newRow("rows in slices") << 1;
    }
    void aPageBuiltLateReadsAndWritesItsValues()
    {
        QFETCH(int, rowsPerSlice);
        const int saved = Group::rowsPerSlice();
        const auto restore = qScopeGuard([saved] { Group::setRowsPerSlice(saved); });
        if (rowsPerSlice)
            Group::setRowsPerSlice(rowsPerSlice);
        std::unique_ptr<MainWindow> w = window(true, true, pagestest::relayDir(), false, true);
        QVERIFY(w);
        w->central().viewButtons.at(1)->click();
        auto *tabs = named<TabViewMain>(mainStack(*w), "1");
        QVERIFY(tabs);
        QVERIFY(registered(*w, "1.2").isEmpty());
        tabs->setCurrentIndex(2);
        QCOMPARE(w->activeViewPath(), QString("1.2"));
        auto *group = named<Group>(mainStack(*w), "1.2");
        QVERIFY(group);
        QVERIFY(group->isVisible());
        if (rowsPerSlice) {
            QVERIFY(group->hasRowsLeft());
            // A refresh while rows are left touches those built; the idle time builds the others.
            w->updateView();
            QTRY_VERIFY(!group->hasRowsLeft());
            QCOMPARE(group->findChildren<LabelItem *>().size(), group->rows().size());
        }
        const db_param_handle_t pickup = w->paramDatabase().handleByName("OC1_PICKUP_3");
        LabelItem *row = nullptr;
        for (LabelItem *r : group->rows()) {
            if (r->descriptor() && r->descriptor()->handle == pickup)
                row = r;
        }
        QVERIFY(row);
        QVERIFY(row->isVisible());
        QCOMPARE(row->lineEditText(), QString("1.20"));
        row->lineEdit()->setText("2.50");
        row->editValReturn();
        QCOMPARE(w->databaseClient()->values({pickup}), QList<QString>({"2.50"}));
        // A value from elsewhere reaches the row at the next refresh.
        row->updateDisableTimeout();
        w->databaseClient()->writeValue(pickup, "3.10");
        w->updateView();
        QCOMPARE(row->lineEditText(), QString("3.10"));
    }

    void sideBarButtons()
    {
        std::unique_ptr<MainWindow> w = window();
        QVERIFY(w);
        const std::shared_ptr<ItemStruct> top = w->guiDescriptionReader().parseMenu(QString());
        QCOMPARE(top->tabCount, 13);
        QCOMPARE(w->central().viewButtons.size(), 13);
        for (int i = 0; i < top->tabCount; ++i) {
            auto *b = qobject_cast<QCommandLinkButton *>(w->central().viewButtons.at(i));
            QVERIFY(b);
            QCOMPARE(b->text(), top->tabNames.at(i));
            QCOMPARE(b->accessibleName(), QString::number(i));
            QVERIFY(b->isCheckable());
            // The first page shows once the menu is loaded.
            QCOMPARE(b->isChecked(), i == 0);
            // Full height where there is room; lower, down to 30, where the window has none for all.
            QCOMPARE(static_cast<QWidget *>(b)->sizeHint().height(), 70);
            QCOMPARE(b->minimumHeight(), 30);
            QCOMPARE(b->maximumHeight(), 70);
            QCOMPARE(b->maximumWidth(), 250);
            QCOMPARE(b->iconSize(), QSize(50, 50));
            QVERIFY(!b->icon().isNull());
            QVERIFY(w->form()->layout_LeftItems->indexOf(b) >= 0);
            // The side bar paints again once the load has placed every button.
            QVERIFY(b->updatesEnabled());
            // The buttons' shadow is the side bar's, one for all of them.
            QVERIFY(!b->graphicsEffect());
        }
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(w->form()->frame_buttonFrame->graphicsEffect());
        QVERIFY(shadow);
        QCOMPARE(shadow->blurRadius(), 0.0);
        QCOMPARE(shadow->offset(), QPointF(2, 2));
        QCOMPARE(shadow->color(), w->options().colorSettings[8]);
        // Cast within the bar, as the buttons' own shadows were.
        QCOMPARE(shadow->boundingRectFor(QRectF(0, 0, 250, 900)), QRectF(0, 0, 250, 900));
        QStackedWidget *stack = mainStack(*w);
        QCOMPARE(stack->objectName(), QString("Main"));
        QCOMPARE(stack->count(), top->tabCount);
        for (int i = 0; i < top->tabCount; ++i)
            QCOMPARE(stack->widget(i)->accessibleName(), QString::number(i));
        QCOMPARE(stack->parentWidget()->layout()->indexOf(stack), 0);
        // The pages' container shows with the first page.
        QVERIFY(!stack->parentWidget()->isHidden());
        QCOMPARE(stack->currentIndex(), 0);
        QCOMPARE(w->form()->progressBar->value(), 100);
        QCOMPARE(w->statusBar()->currentMessage(), QString("Menu struct loaded."));
        QCOMPARE(w->activeViewPath(), QString("0"));
        QCOMPARE(w->central().currentViewButton, 0);
        QVERIFY(w->central().refreshTimer->isActive());
        QCOMPARE(w->central().refreshTimer->interval(), w->options().updateInterval);
        QCOMPARE(w->form()->actionClose->isEnabled(), MainWindow::isAnswered(w->form()->actionClose));
        QVERIFY(!w->form()->actionUpgrade_Firmware->isEnabled());
        // The print selection mirrors the menu: the top level, then the pages below each entry.
        const QStringList keys = w->printSelector()->keys();
        QCOMPARE(keys.mid(0, 6), QStringList({"0", "1", "1.0", "1.1", "1.2", "1.3"}));
        QVERIFY(keys.contains("3.0.1"));
        QCOMPARE(keys.size(), 13 + 4 + 4 + 2);

        // With the system's colours there is no shadow.
        w = window(true, true, pagestest::relayDir(), true);
        QVERIFY(w);
        for (QAbstractButton *b : w->central().viewButtons)
            QVERIFY(!b->graphicsEffect());
        QVERIFY(!w->form()->frame_buttonFrame->graphicsEffect());
    }

    void loadingAgainReplacesEverything()
    {
        std::unique_ptr<MainWindow> w = window();
        QVERIFY(w);
        QPointer<QStackedWidget> old = mainStack(*w);
        QPointer<QAbstractButton> oldButton = w->central().viewButtons.first();
        const int widgets = w->central().viewWidgetList().size();
        w->central().viewButtons.at(2)->click();
        QCOMPARE(w->printSelector()->keys().size(), 23);
        w->loadMenuStructure();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
        QVERIFY(oldButton.isNull());
        QCOMPARE(w->central().viewButtons.size(), 13);
        QCOMPARE(w->central().viewStacks.size(), 1);
        QCOMPARE(w->central().viewWidgetList().size(), widgets);
        QCOMPARE(w->printSelector()->keys().size(), 23);
        QCOMPARE(w->form()->layout_LeftItems->count(), 13);
        // The page chosen before goes with the old buttons; the new menu shows its first page.
        QCOMPARE(w->activeViewPath(), QString("0"));
        QCOMPARE(w->central().currentViewButton, 0);
    }

    void progressRunsForwardToOneHundred_data()
    {
        QTest::addColumn<bool>("htabs");
        QTest::addColumn<bool>("cmode");
        QTest::newRow("defaults") << true << true;
        QTest::newRow("icons and a button list") << false << false;
    }

    void progressRunsForwardToOneHundred()
    {
        QFETCH(bool, htabs);
        QFETCH(bool, cmode);
        std::unique_ptr<MainWindow> w = window(htabs, cmode);
        QVERIFY(w);
        QList<int> values;
        connect(w->form()->progressBar, &QProgressBar::valueChanged, [&values](int v) { values << v; });
        w->loadMenuStructure();
        QVERIFY(values.size() > 10);
        QCOMPARE(values.first(), 1);
        QCOMPARE(values.last(), 100);
        for (int i = 2; i < values.size(); ++i)
            QVERIFY2(values.at(i) >= values.at(i - 1), qPrintable(QString::number(i)));
        // One step per entry (the sample has 13: 7 each), whatever the pages reported in between.
        const int entries = w->central().viewButtons.size();
        QCOMPARE(entries, 13);
        for (int k = 1; k <= entries; ++k)
            QVERIFY2(values.contains(100 / entries * k), qPrintable(QString::number(k)));
    }

    void refreshWhileDisconnected()
    {
        std::unique_ptr<MainWindow> w = window();
        QVERIFY(w);
        QSignalSpy events(&w->linkRequests(), &LinkRequests::readEvents);
        QSignalSpy clears(&w->linkRequests(), &LinkRequests::clearIdx);
        w->updateView();
        QCOMPARE(events.count(), 0);
        // The first page shows after loading: its refresh forgets what the page before asked for.
        QCOMPARE(clears.count(), 1);
        w->central().viewButtons.at(6)->click();
        QCOMPARE(clears.count(), 2);
        w->updateView();
        QCOMPARE(clears.count(), 3);
        QCOMPARE(events.count(), 0);
        QVERIFY(!w->central().refreshRunning);
        // The refresh timer asks too.
        w->central().refreshTimer->setInterval(20);
        QTRY_VERIFY(clears.count() > 3);
        QCOMPARE(events.count(), 0);
    }

    void refreshWhileConnected()
    {
        onlinetest::Online online;
        QVERIFY(online.start(*m_ca));
        MainWindow *w = online.window.get();
        w->loadMenuStructure();
        w->central().refreshTimer->stop();
        QVERIFY(online.connect());
        SimRelay &relay = *online.relay;
        // A handle only this test asks for.
        const quint32 handle = w->paramDatabase().handleByName("OUT8_PULSE");
        QVERIFY(handle != 0);
        const auto polled = [&relay, handle] {
            for (const QByteArray &r : relay.requests(TUNEDESK_REQ_READ_BY_HANDLE)) {
                if (SimRelay::readHandles(r).contains(handle))
                    return true;
            }
            return false;
        };
        emit w->databaseClient()->pollValues({db_param_handle_t(handle)});
        QTRY_VERIFY_WITH_TIMEOUT(polled(), 10000);

        QSignalSpy events(&w->linkRequests(), &LinkRequests::readEvents);
        relay.clearRequests();
        w->setActiveViewPath("6");
        w->updateView();
        QCOMPARE(events.count(), 1);
        QCOMPARE(events.first().at(0).toInt(), 64);
        QTRY_VERIFY_WITH_TIMEOUT(!relay.requests(TUNEDESK_REQ_READ_EVENTS).isEmpty(), 10000);
        // The poll set was emptied: the handle is asked for no more.
        QTest::qWait(800);
        relay.clearRequests();
        QTest::qWait(1500);
        QVERIFY(!polled());
    }
};

QTEST_MAIN(tst_MainWindowLatePages)
#include "tst_mainwindowlatepages.moc"
