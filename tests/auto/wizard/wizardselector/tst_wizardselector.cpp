/*
 * Checks the wizard chooser dialog from outside: it is shown as a real window, pointer events go
 * to that window, and the pictures, signals and visibility that follow are compared with the
 * expected ones. Entries are found by object name, and inWindow() turns a place inside an entry
 * into the window coordinates the events need. The cases that send pointer events first wait until
 * the window is exposed. Each case builds its own widgets, so no hover state or closed dialog
 * carries over to the next.
 */
#include "wizard/wizardselector.h"
#include "wizard/wizardselectoritem.h"

#include <QLabel>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

namespace {

// A path that cannot be loaded gives a null image, and two null images compare equal. The size
// checks beside some comparisons are what prove that a picture was really loaded.
QImage picture(const QString &path)
{
    return QPixmap(path).toImage();
}

// Images are compared instead of pixmaps because QImage has a pixel comparison and QPixmap has
// none. A label without a picture gives a null image.
QImage shown(const QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage();
}

} // namespace

class tst_WizardSelector : public QObject
{
    Q_OBJECT

private:
    // findChild returns null for a name that no child carries. layout() checks that the three
    // names used here resolve; the other cases build on that.
    WizardSelectorItem *item(WizardSelector &selector, const char *name)
    {
        return selector.findChild<WizardSelectorItem *>(QLatin1String(name));
    }

    // A position inside `widget`, in the coordinates of its window.
    static QPoint inWindow(QWidget *widget, QPoint at = QPoint(-1, -1))
    {
        // The default (-1, -1) is a marker for the centre, so that very point cannot be asked for.
        // Any other point is taken as given, relative to the widget's top left corner.
        if (at == QPoint(-1, -1))
            at = widget->rect().center();
        return widget->mapTo(widget->window(), at);
    }

private slots:
    void layout()
    {
        WizardSelector selector;
        QCOMPARE(selector.windowTitle(), QStringLiteral("Wizard"));
        QVERIFY(!selector.isModal());
        selector.show();
        // The positions compared below hold only after the layout has run, which showing the
        // dialog brings about.
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        WizardSelectorItem *trafo = item(selector, "trafoItem");
        WizardSelectorItem *generator = item(selector, "generatorItem");
        WizardSelectorItem *motor = item(selector, "motorItem");
        QVERIFY(trafo && generator && motor);
        // The short name is spliced into the resource path: "traf" gives wiz_traf_n.png for the
        // normal picture and wiz_traf_s.png for the hover picture.
        for (const auto &[entry, name] : {std::pair {trafo, "traf"}, {generator, "gen"}, {motor, "motor"}}) {
            const QImage normal = picture(QStringLiteral(":/ws/images/wiz_%1_n.png").arg(QLatin1String(name)));
            QCOMPARE(normal.size(), QSize(300, 258));
            QCOMPARE(shown(entry), normal);
            QCOMPARE(entry->hoverPixmap().toImage(),
                picture(QStringLiteral(":/ws/images/wiz_%1_s.png").arg(QLatin1String(name))));
        }
        // The transformer on the left, the generator above the figure in the middle, the motor on the right.
        QLabel *centre = selector.centreLabel();
        QCOMPARE(shown(centre), picture(QStringLiteral(":/ws/images/wiz.png")));
        QCOMPARE(centre->pixmap(Qt::ReturnByValue).size(), QSize(128, 258));
        // QRect::right() is left + width - 1, so the strict comparison allows neighbours that
        // touch but none that overlap: an entry at 10 with width 300 ends at 309, and the next
        // must start at 310 or later.
        QVERIFY(trafo->geometry().right() < generator->geometry().left());
        QVERIFY(generator->geometry().right() < motor->geometry().left());
        QVERIFY(generator->geometry().bottom() < centre->geometry().top());
        QVERIFY(centre->geometry().left() > trafo->geometry().right());
        QVERIFY(centre->geometry().right() < motor->geometry().left());
    }

    void clickClosesThenLaunches_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("launch"); // 0 transformer, 1 generator, 2 motor
        QTest::newRow("transformer") << "trafoItem" << 0;
        QTest::newRow("generator") << "generatorItem" << 1;
        QTest::newRow("motor") << "motorItem" << 2;
    }

    void clickClosesThenLaunches()
    {
        QFETCH(QString, name);
        QFETCH(int, launch);
        WizardSelector selector;
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QList<int> launched;
        QList<bool> visibleAtLaunch;
        // Visibility is noted inside the signal handler, because after the click it could no
        // longer be told whether the dialog closed before or after the launch signal.
        const auto record = [&](int which) {
            launched << which;
            visibleAtLaunch << selector.isVisible();
        };
        connect(&selector, &WizardSelector::launchTrafoWiz, this, [&] { record(0); });
        connect(&selector, &WizardSelector::launchGenWiz, this, [&] { record(1); });
        connect(&selector, &WizardSelector::launchMotorWiz, this, [&] { record(2); });

        // The temporary byte array lives until the end of this full expression, so the pointer
        // stays valid for the whole lookup.
        WizardSelectorItem *entry = item(selector, name.toLatin1().constData());
        QSignalSpy clicked(entry, &WizardSelectorItem::clicked);
        // The click goes to the window and not to the entry, so Qt's own hit test has to find the
        // entry under the point.
        QTest::mouseClick(selector.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(entry));
        QCOMPARE(clicked.count(), 1);
        // Comparing the whole list also catches a second launch or one from the wrong signal.
        QCOMPARE(launched, QList<int> {launch});
        QCOMPARE(visibleAtLaunch, QList<bool> {false});
        QVERIFY(!selector.isVisible());
    }

    void dragOffStillLaunches()
    {
        WizardSelector selector;
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        WizardSelectorItem *motor = item(selector, "motorItem");
        QSignalSpy launched(&selector, &WizardSelector::launchMotorWiz);
        QSignalSpy other(&selector, &WizardSelector::launchGenWiz);
        QWindow *window = selector.windowHandle();
        // Qt keeps sending mouse events to the widget that took the press until the button is
        // released. The release over the generator therefore still reaches the motor entry.
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inWindow(motor));
        const QPoint away = inWindow(item(selector, "generatorItem"));
        QTest::mouseMove(window, away);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, away);
        QCOMPARE(launched.count(), 1);
        QCOMPARE(other.count(), 0);
        QVERIFY(!selector.isVisible());
    }

    void hoverChangesTheFigure()
    {
        WizardSelector selector;
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QStringList events;
        for (const char *name : {"trafoItem", "generatorItem", "motorItem"}) {
            WizardSelectorItem *entry = item(selector, name);
            // The pointer is captured by value: the string literal outlives the loop, while the
            // loop variable does not.
            connect(entry, &WizardSelectorItem::hovered, this,
                [&events, name] { events << name + QStringLiteral(" hovered"); });
            connect(entry, &WizardSelectorItem::cleared, this,
                [&events, name] { events << name + QStringLiteral(" cleared"); });
        }
        QWindow *window = selector.windowHandle();
        QLabel *centre = selector.centreLabel();

        // In from the dialog's margin, as a pointer comes.
        QTest::mouseMove(window, QPoint(1, 1));
        WizardSelectorItem *trafo = item(selector, "trafoItem");
        QTest::mouseMove(window, inWindow(trafo));
        QCOMPARE(shown(centre), picture(QStringLiteral(":/ws/images/wiz_traf.png")));
        QCOMPARE(shown(trafo), picture(QStringLiteral(":/ws/images/wiz_traf_s.png")));

        // Straight from one machine to the next: the first clears, then the second reacts.
        events.clear();
        WizardSelectorItem *generator = item(selector, "generatorItem");
        QTest::mouseMove(window, inWindow(generator));
        // Comparing the list in order fixes the sequence: were the clear to come second, it would
        // put the neutral figure back over the generator's.
        QCOMPARE(events, (QStringList {"trafoItem cleared", "generatorItem hovered"}));
        QCOMPARE(shown(centre), picture(QStringLiteral(":/ws/images/wiz_gen.png")));
        QCOMPARE(shown(trafo), picture(QStringLiteral(":/ws/images/wiz_traf_n.png")));

        WizardSelectorItem *motor = item(selector, "motorItem");
        QTest::mouseMove(window, inWindow(motor));
        QCOMPARE(shown(centre), picture(QStringLiteral(":/ws/images/wiz_motor.png")));

        // Onto the figure itself: no machine is chosen.
        events.clear();
        QTest::mouseMove(window, inWindow(centre));
        QCOMPARE(events, QStringList {"motorItem cleared"});
        QCOMPARE(shown(centre), picture(QStringLiteral(":/ws/images/wiz.png")));
        QCOMPARE(shown(motor), picture(QStringLiteral(":/ws/images/wiz_motor_n.png")));
    }

    void centreFigures()
    {
        WizardSelector selector;
        // The slots are called directly on a dialog that is never shown, so the figure must follow
        // from the slot alone, without pointer or window. selectionCleared comes last and has to
        // replace the motor figure with the neutral one.
        const struct
        {
            void (WizardSelector::*slot)();
            const char *path;
        } cases[] = {{&WizardSelector::generatorHovered, ":/ws/images/wiz_gen.png"},
            {&WizardSelector::trafoHovered, ":/ws/images/wiz_traf.png"},
            {&WizardSelector::motorHovered, ":/ws/images/wiz_motor.png"},
            {&WizardSelector::selectionCleared, ":/ws/images/wiz.png"}};
        for (const auto &c : cases) {
            (selector.*c.slot)();
            const QImage expected = picture(QLatin1String(c.path));
            QCOMPARE(expected.size(), QSize(128, 258));
            QCOMPARE(shown(selector.centreLabel()), expected);
        }
    }

    void itemWithoutPictures()
    {
        WizardSelectorItem entry;
        QVERIFY(entry.normalPixmap().isNull() && entry.hoverPixmap().isNull());
        // The event is sent by hand to an entry that was never shown. With no hover picture set,
        // entering must leave the label empty.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&entry, &enter);
        QVERIFY(entry.pixmap(Qt::ReturnByValue).isNull());
        QPixmap normal(4, 4);
        normal.fill(Qt::red);
        entry.setNormalPixmap(normal);
        QCOMPARE(shown(&entry), normal.toImage());
        // The contents of this pixmap are undefined, but its size of 2 by 2 against 4 by 4 is
        // enough to tell the two pictures apart.
        entry.setHoverPixmap(QPixmap(2, 2));
        QCOMPARE(shown(&entry), normal.toImage()); // the hover picture waits for the pointer
    }
};

// Supplies main() with the QApplication that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_WizardSelector)
#include "tst_wizardselector.moc"
