/*
 * Tests the disclaimer dialog, whose check box ticks itself again when unticked and sets off an
 * animation in a separate figure window. Most tests do not wait for the timer: they call animate()
 * themselves and note the interval and the picture before each step. Pictures are compared with
 * the images in the resources, and sounds end up in a SoundSink instead of being played. The
 * edition is global and decides the set of pictures, so cleanup() sets it back after each test.
 */
#include "wizard/disclaimerdialog.h"
#include "soundsink.h"

#include "base/appglobals.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

namespace {

// Converted to QImage because images compare by their pixels, which QPixmap does not offer.
QImage shown(const QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage();
}

// topLevelWidgets() lists hidden windows too, so false means that the figure window is destroyed
// and not just out of sight.
bool figureWindowExists()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(),
        [](const QWidget *w) { return w->objectName() == QLatin1String("wizardFigure"); });
}

} // namespace

class tst_DisclaimerDialog : public QObject
{
    Q_OBJECT

private:
    QMap<QString, QImage> m_pictures;
    SoundSink m_sounds;

    // Each picture is decoded once and kept. A missing resource gives a null image, which
    // everyPictureIsThere() would show by its size.
    QImage figure(const QString &name)
    {
        if (!m_pictures.contains(name))
            m_pictures.insert(name, QPixmap(QStringLiteral(":/res/%1.png").arg(name)).toImage());
        return m_pictures.value(name);
    }

    // One animation from an untick to its end, as the timer would drive it: the waits and the pictures.
    static void runToTheEnd(DisclaimerDialog &dialog, QList<int> *waits, QList<QImage> *pictures)
    {
        while (dialog.animationTimer().isActive()) {
            // Both are noted before the step, so entry i of one list is the time for which entry i
            // of the other stays on screen.
            waits->append(dialog.animationTimer().interval());
            pictures->append(shown(dialog.figureWindow()));
            // The timer does not repeat: each step has to start it again with its own interval.
            QVERIFY(dialog.animationTimer().isSingleShot());
            dialog.animate();
            // A full run has 7 steps; the limit only stops a loop that would never finish.
            if (waits->size() > 20)
                QFAIL("the animation does not end");
        }
    }

private slots:
    void initTestCase()
    {
        setMakerName(QStringLiteral("Tovenz"));
        SoundPlayer::setProgram(&m_sounds);
    }

    // Assigns to the same object, so the pointer given to SoundPlayer in initTestCase() stays
    // valid while the recorded sounds are emptied.
    void init() { m_sounds = SoundSink(); }

    void cleanup() { setEdition(EditionOwn); }

    void construction()
    {
        DisclaimerDialog dialog;
        QCOMPARE(dialog.size(), QSize(700, 400));
        QCOMPARE(dialog.windowTitle(), QString());
        auto *text = dialog.findChild<QTextEdit *>();
        QVERIFY(text && text->isReadOnly());
        QVERIFY(text->toPlainText().startsWith(
            QStringLiteral("This software and related material should be used for educational purposes only.\n")));
        QVERIFY(text->toPlainText().contains(QStringLiteral("\nTovenz assumes no liability arising out of")));
        QCOMPARE(dialog.showAgainBox()->text(), QStringLiteral("Show this message again."));
        QVERIFY(dialog.showAgainBox()->isChecked());
        const auto buttons = dialog.findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("Close"));

        QLabel *figureWindow = dialog.figureWindow();
        // A window of its own, created with the dialog but hidden until the first untick.
        QVERIFY(figureWindow->isWindow() && !figureWindow->isVisible());
        QVERIFY(figureWindow->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(figureWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(figureWindow->windowType(), Qt::SplashScreen);
        QVERIFY(figureWindow->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(figureWindow->geometry(), QRect(100, 100, 1228, 842));
        QCOMPARE(shown(figureWindow), figure(QStringLiteral("wiz_01")));
        QCOMPARE(dialog.frameCounter(), 0);
        QVERIFY(!dialog.animationTimer().isActive());

        // The sounds come from the program's resources.
        for (const char *path : {":/res/blink.wav", ":/res/aww.wav"})
            QVERIFY2(QFile::exists(QLatin1String(path)), path);
    }

    void everyPictureIsThere()
    {
        for (const char *name : {"wiz_01", "wiz_02", "wiz_03", "wiz_01_b", "wiz_02_b", "wiz_03_b"})
            QCOMPARE(figure(QLatin1String(name)).size(), QSize(1228, 842));
        // The "_b" set differs from the plain one (it lacks the maker's emblem).
        QVERIFY(figure(QStringLiteral("wiz_01")) != figure(QStringLiteral("wiz_01_b")));
    }

    void untickingTicksAgainAndAnimates()
    {
        DisclaimerDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy clicked(dialog.showAgainBox(), &QCheckBox::clicked);
        // On its box: the check box is as wide as the dialog.
        QTest::mouseClick(
            dialog.showAgainBox(), Qt::LeftButton, Qt::NoModifier, QPoint(8, dialog.showAgainBox()->height() / 2));
        QCOMPARE(clicked.count(), 1);
        // The signal still carries the user's untick, while the box itself is ticked again by the
        // next line. Setting it back from code emits no second clicked().
        QCOMPARE(clicked.first().first().toBool(), false);
        QVERIFY(dialog.showAgainBox()->isChecked());
        QVERIFY(dialog.figureWindow()->isVisible());
        QVERIFY(dialog.animationTimer().isActive());
        QCOMPARE(dialog.animationTimer().interval(), 2000);
        // The untick itself shows the first frame; the counter is 0 only before any animation.
        QCOMPARE(dialog.frameCounter(), 1);
        QCOMPARE(shown(dialog.figureWindow()), figure(QStringLiteral("wiz_01")));

        // Ticking it (as it is ticked now, a click unticks it again) is the only way a click is seen twice.
        dialog.showAgainClicked(true);
        QCOMPARE(dialog.frameCounter(), 1);
    }

    void stepsAddUpToTheWholeAnimation()
    {
        DisclaimerDialog dialog;
        // click() works on a dialog that was never shown, so no window has to be exposed here.
        dialog.showAgainBox()->click();
        QList<int> waits;
        QList<QImage> pictures;
        runToTheEnd(dialog, &waits, &pictures);
        // The waits belong to the pictures below: wiz_02 shows twice for 100 ms, wiz_03 once for
        // 2000 ms, and wiz_01 fills the rest.
        QCOMPARE(waits, (QList<int> {2000, 100, 200, 100, 1000, 2000, 1000}));
        QCOMPARE(std::accumulate(waits.cbegin(), waits.cend(), 0), 6400);
        const QStringList expected = {"wiz_01", "wiz_02", "wiz_01", "wiz_02", "wiz_01", "wiz_03", "wiz_01"};
        QCOMPARE(pictures.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(pictures.at(i) == figure(expected.at(i)), qPrintable(expected.at(i)));
        // The two blinks on two voices of one sound, so that the second can start while the first plays.
        QCOMPARE(m_sounds.played, (QStringList {"blink.wav", "blink.wav#1", "aww.wav"}));
        QVERIFY(!dialog.figureWindow()->isVisible());
        // The untick counts as 1 and six steps bring it to 7; the seventh step only hides the
        // window and leaves the counter alone.
        QCOMPARE(dialog.frameCounter(), 7);
        dialog.animate(); // a late timeout: nothing more happens
        QVERIFY(!dialog.figureWindow()->isVisible());
        QVERIFY(!dialog.animationTimer().isActive());
        QCOMPARE(dialog.frameCounter(), 7);
    }

    void secondUntickRestarts()
    {
        DisclaimerDialog dialog;
        dialog.showAgainBox()->click();
        dialog.animate();
        dialog.animate();
        dialog.animate();
        // 1 from the untick and 3 steps make 4, whose wait is the fourth in the list of the whole
        // animation, 100 ms.
        QCOMPARE(dialog.frameCounter(), 4);
        QCOMPARE(dialog.animationTimer().interval(), 100);
        QSignalSpy clicked(dialog.showAgainBox(), &QCheckBox::clicked);
        dialog.showAgainBox()->click();
        QCOMPARE(clicked.count(), 1);
        QVERIFY(dialog.showAgainBox()->isChecked());
        QCOMPARE(dialog.frameCounter(), 1);
        QCOMPARE(dialog.animationTimer().interval(), 2000);
        QCOMPARE(shown(dialog.figureWindow()), figure(QStringLiteral("wiz_01")));

        // Unticked again after the animation ended: it plays once more, whole.
        QList<int> waits;
        QList<QImage> pictures;
        // Plays the restarted animation to its end, so that the next untick begins from a finished
        // one.
        runToTheEnd(dialog, &waits, &pictures);
        dialog.showAgainBox()->click();
        // Only the waits are summed below, so the pictures of both runs may pile up in their list.
        waits.clear();
        runToTheEnd(dialog, &waits, &pictures);
        QCOMPARE(std::accumulate(waits.cbegin(), waits.cend(), 0), 6400);
    }

    void editionsChooseTheirPictures_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("suffix");
        // Only the own edition uses the plain pictures; the others share the "_b" set.
        QTest::newRow("own") << int(EditionOwn) << "";
        QTest::newRow("Lumo") << int(EditionLumo) << "_b";
        QTest::newRow("Orvo") << int(EditionOrvo) << "_b";
        QTest::newRow("Varda") << int(EditionVarda) << "_b";
        QTest::newRow("Salvint") << int(EditionSalvint) << "_b";
    }

    void editionsChooseTheirPictures()
    {
        QFETCH(int, edition);
        QFETCH(QString, suffix);
        // Set before the dialog is built, so that its first picture already belongs to the
        // edition.
        setEdition(edition);
        DisclaimerDialog dialog;
        dialog.showAgainBox()->click();
        QList<int> waits;
        QList<QImage> pictures;
        runToTheEnd(dialog, &waits, &pictures);
        const QStringList expected = {"wiz_01", "wiz_02", "wiz_01", "wiz_02", "wiz_01", "wiz_03", "wiz_01"};
        QCOMPARE(pictures.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(pictures.at(i) == figure(expected.at(i) + suffix), qPrintable(expected.at(i) + suffix));
    }

    void closingDeletesEvenMidAnimation()
    {
        // QPointer turns null when the dialog is deleted, which makes the deletion visible further
        // down.
        QPointer<DisclaimerDialog> dialog = new DisclaimerDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setModal(true);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->showAgainBox()->click();
        // One step on, the timer is still running and the figure window is visible: the state in
        // which closing matters most.
        dialog->animate();
        QVERIFY(figureWindowExists());
        dialog->findChild<QPushButton *>()->click();
        // Deletion on close is posted as an event, and no event loop runs here to deliver it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog.isNull());
        // The figure window is a top-level window of its own, yet it has to go together with the
        // dialog.
        QVERIFY(!figureWindowExists());
    }
};

// Creates the QApplication that widgets and pixmaps need.
QTEST_MAIN(tst_DisclaimerDialog)
#include "tst_disclaimerdialog.moc"
