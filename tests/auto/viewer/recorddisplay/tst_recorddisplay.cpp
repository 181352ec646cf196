/*
 * Drives the viewer's main window from the outside: each test loads a record from the fixtures and
 * checks the lists, labels, plots and actions that result. Widgets are looked up by object name,
 * so renaming one breaks the tests here. List rows double as the keys of a plot's curves, which is
 * why row numbers and curve keys are used side by side. Tests that depend on plot sizes show the
 * window and wait for its layout, while the others work on a window that was never shown. Two
 * tests first write a changed copy of a fixture to a temporary directory and load that.
 */
#include "../recordfixtures.h"
#include "../viewertesthome.h"
#include "addplotterdialog.h"
#include "cfgproperties.h"
#include "mainwindow.h"
#include "messageboxcatcher.h"
#include "plotsettings.h"
#include "plotter.h"
#include "digitalplotter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <ctime>

namespace {

QStringList entries(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QListWidget *analogList(MainWindow &w)
{
    return w.findChild<QListWidget *>(QStringLiteral("listWidget"));
}

QListWidget *digitalList(MainWindow &w)
{
    return w.findChild<QListWidget *>(QStringLiteral("listWidget2"));
}

// A click on a list entry: the entry toggles, then the window hears of it.
void click(QListWidget *list, int row)
{
    // Selecting an item from code does not make the view emit clicked(), so the signal is sent by
    // hand. It comes after the toggle because a slot that reads the selection must find the new
    // state. The row must exist, as item() gives null for any other.
    QListWidgetItem *item = list->item(row);
    item->setSelected(!item->isSelected());
    emit list->clicked(list->model()->index(row, 0));
}

QByteArray readFixture(const QString &name)
{
    QFile f(fixture(name));
    // A file that cannot be opened gives an empty array, the same as an empty file; the tests that
    // write it to a copy then notice only when the copy fails to load.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the one named without it. Each test builds its own MainWindow; what passes
// from one test to the next is tmp, boxes and anything at namespace scope, such as sharedSettings.
class tst_RecordDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void deviceFieldsAndLists_data();
    void deviceFieldsAndLists();
    void digitalPreselection();
    void noDigitalChannels();
    void smallValues();
    void primSecPreselection();
    void curvesFromTheLists();
    void addAndRemovePlots();
    void cursorsAndOptions();
    void oneTimeWindow_data();
    void oneTimeWindow();
    void oneSampleRecord();
    void localTimes();
    void screenshot();
    void nextRecordStartsAfresh();
    void firstViewFitsItsValues();
    void firstViewFitsValuesBelowOne();
    void notesUnderTheRecord();
    void everySampleIsShown();
    void samplesThatAreNoNumber();
    void localTimeByTheTimeCode_data();
    void localTimeByTheTimeCode();

private:
    // Holds the edited records and the screenshot, and is deleted with the test object.
    QTemporaryDir tmp;
    // Records the title, text and informative text of message boxes. It is shared by the tests, so
    // one that compares the exact list of messages has to call reset() first.
    MessageBoxCatcher *boxes = nullptr;
};

void tst_RecordDisplay::initTestCase()
{
    QVERIFY(tmp.isValid());
    boxes = new MessageBoxCatcher;
}

void tst_RecordDisplay::deviceFieldsAndLists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("analog");
    QTest::addColumn<QStringList>("digital");
    // The two recorded channels come first and their fundamentals after them, so IA, UA, IA_FFT
    // and UA_FFT are rows 0 to 3. Other tests use these numbers for clicks and curve keys.
    QTest::newRow("cfg") << QStringLiteral("sine1999.cfg") << QStringList {"IA", "UA", "IA_FFT", "UA_FFT"}
                         << QStringList {"TRIP", "PICKUP"};
    // Measured values get no fundamental.
    QTest::newRow("MEAS") << QStringLiteral("measured.cfg") << QStringList {"MEAS_I0", "IB", "IB_FFT"}
                          << QStringList {};
    // Text recordings get none at all.
    QTest::newRow("txt") << QStringLiteral("relay.txt") << QStringList {"IA", "UB"} << QStringList {};
}

void tst_RecordDisplay::deviceFieldsAndLists()
{
    QFETCH(QString, name);
    QFETCH(QStringList, analog);
    QFETCH(QStringList, digital);
    MainWindow w;
    w.loadFile(fixture(name));
    // The informative texts of the message boxes become the failure message, so that a refused
    // file tells its reason in the test log.
    QVERIFY2(w.isRecordLoaded(), qPrintable(boxes->informativeTexts.join(QLatin1Char('|'))));
    QCOMPARE(entries(analogList(w)), analog);
    QCOMPARE(entries(digitalList(w)), digital);
    QCOMPARE(analogList(w)->selectionMode(), QAbstractItemView::MultiSelection);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("label4"))->text(), w.model()->stationName);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("label5"))->text(), w.model()->recDevId);
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("label10"))->text(), w.model()->startTime);
    auto *reference = w.findChild<QComboBox *>(QStringLiteral("referenceCombo"));
    // One entry more than there are analog channels: "-" takes index 0, so the channels start at
    // index 1.
    QCOMPARE(reference->count(), w.model()->analogCount + 1);
    QCOMPARE(reference->itemText(0), QStringLiteral("-"));
    // The reference only counts while angles are shown; cursorsAndOptions() ticks the box and
    // finds the combo box enabled.
    QVERIFY(!reference->isEnabled());
    for (const char *a : {"removeCursorsAct", "addPlotterAct", "saveAsAct", "saveAsPrimaryAct", "rescaleCtvtAct"})
        QVERIFY2(w.findChild<QAction *>(QLatin1String(a))->isEnabled(), a);
    QVERIFY(!w.findChild<QAction *>(QStringLiteral("removePlotterAct"))->isEnabled());
    QVERIFY(w.findChild<QCheckBox *>(QStringLiteral("showAnglesBox"))->isEnabled());
    QVERIFY(w.findChild<QScrollBar *>(QStringLiteral("plotScrollBar")));
    w.close();
}

void tst_RecordDisplay::digitalPreselection()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("sine1999.cfg")));
    // TRIP changes, PICKUP stays 0.
    QVERIFY(digitalList(w)->item(0)->isSelected());
    QVERIFY(!digitalList(w)->item(1)->isSelected());
    QCOMPARE(w.digitalPlotter()->curveCount(), 1);
    QVERIFY(!w.digitalPlotter()->isHidden());
    // The height is 20 pixels for each curve plus a fixed 100, which makes 120 for TRIP alone.
    QCOMPARE(w.digitalPlotter()->height(), 20 * 1 + 100);
    // The first analog channels are shown at once (this record has two), selected in the list; the
    // fundamentals are not.
    QCOMPARE(w.mainPlotter()->curveCount(), 2);
    QVERIFY(analogList(w)->item(0)->isSelected());
    QVERIFY(analogList(w)->item(1)->isSelected());
    QVERIFY(!analogList(w)->item(2)->isSelected());
    // Takes away the only digital curve; a digital plot without curves is hidden, not left empty.
    click(digitalList(w), 0);
    QCOMPARE(w.digitalPlotter()->curveCount(), 0);
    QVERIFY(w.digitalPlotter()->isHidden());
    // PICKUP never changes and so was not preselected, but it can still be chosen by hand and
    // brings the plot back.
    click(digitalList(w), 1);
    QVERIFY(!w.digitalPlotter()->isHidden());
    w.close();
}

void tst_RecordDisplay::noDigitalChannels()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("measured.cfg")));
    QCOMPARE(w.digitalPlotter()->height(), 0);
    QVERIFY(w.digitalPlotter()->isHidden());
    // Its time axis is the analog one, never of no width.
    QCOMPARE(w.digitalPlotter()->baseSettings.maxX, w.mainPlotter()->baseSettings.maxX);
    QVERIFY(w.digitalPlotter()->visibleSettings().spanX() > 0);
    w.close();
}

void tst_RecordDisplay::smallValues()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("measured.cfg")));
    // The base range stays at +-1 although the values here are only a few hundredths. The range
    // actually shown is a different one, see firstViewFitsValuesBelowOne().
    QCOMPARE(w.mainPlotter()->baseSettings.minY, -1.0);
    QCOMPARE(w.mainPlotter()->baseSettings.maxY, 1.0);
    QCOMPARE(w.mainPlotter()->baseSettings.maxX, 19.0);
    QCOMPARE(w.mainPlotter()->baseSettings.numXTicks, 11.0);
    w.close();
}

void tst_RecordDisplay::primSecPreselection()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("sine1999.cfg")));
    auto *primSec = w.findChild<QComboBox *>(QStringLiteral("primSecCombo"));
    QCOMPARE(primSec->count(), 3);
    QCOMPARE(primSec->itemText(2), QStringLiteral("Per Unit"));
    QCOMPARE(primSec->currentText(), QStringLiteral("S")); // IA is recorded as secondary values
    QCOMPARE(w.primSecMode(), 1);
    // The same window loads a second record, so the choice has to follow the new record and not
    // stay at the "S" of the one before.
    w.loadFile(fixture(QStringLiteral("measured.cfg")));
    QCOMPARE(primSec->currentText(), QStringLiteral("P"));
    QCOMPARE(w.primSecMode(), 0);
    w.close();
}

void tst_RecordDisplay::curvesFromTheLists()
{
    // Shown, so that the plots have their size: the scaling follows what they draw.
    MainWindow w;
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.loadFile(fixture(QStringLiteral("sine1999.cfg")));
    // The layout gives the plots their width only once events are handled, so this is tried
    // repeatedly instead of checked once.
    QTRY_VERIFY(w.mainPlotter()->width() > 400);
    Plotter *main = w.mainPlotter();
    // IA and UA are shown from the start.
    QCOMPARE(main->curveMap.keys(), (QList<int> {0, 1}));
    click(analogList(w), 0); // IA off
    click(analogList(w), 2); // IA_FFT
    // The keys are rows of the analog list: row 0 was switched off and row 2 on, while UA in row 1
    // was left alone.
    QCOMPARE(main->curveMap.keys(), (QList<int> {1, 2}));
    QCOMPARE(main->curveMap.value(1).count, 60);
    // The axis fits what is shown: UA is 100 at most (secondary: x 0.005 → 0.5).
    QVERIFY(main->maxAbsValue > 0);
    // Nothing shown may be cut off, so the top of the axis is at or above the largest value.
    QVERIFY(main->visibleSettings().maxY >= double(main->maxAbsValue));
    // Nor may the curves be lost in an axis far too large: up to twice the largest value is
    // accepted, or anything up to 4. For a largest value of 0.5 the limits are 1 and 4, so 4
    // decides; from 2 upwards the factor of two does. The 1e-9 absorbs rounding.
    QVERIFY(
        main->visibleSettings().maxY <= 2.0 * double(main->maxAbsValue) + 1e-9 || main->visibleSettings().maxY <= 4.0);
    click(analogList(w), 1);
    QCOMPARE(main->curveMap.keys(), QList<int> {2});
    w.close();
}

void tst_RecordDisplay::addAndRemovePlots()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("sine1999.cfg")));
    // Three channels chosen one after the other in the dialog: UA_FFT, IA, UA.
    QTimer::singleShot(0, &w, [&] {
        // This runs while the dialog is open, inside the trigger() call further down.
        AddPlotterDialog *d = w.addPlotDialog();
        auto *left = d->findChild<QListWidget *>(QStringLiteral("listWidget_unSelected"));
        auto *add = d->findChild<QPushButton *>(QStringLiteral("pushButton_add"));
        for (const QString &name : {QStringLiteral("UA_FFT"), QStringLiteral("IA"), QStringLiteral("UA")}) {
            // The exact match matters, as a search for "UA" by substring would find "UA_FFT" as
            // well. Adding one name at a time fixes the order in which the channels are chosen.
            left->findItems(name, Qt::MatchExactly).first()->setSelected(true);
            add->click();
        }
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_graphName"))->setText(QStringLiteral("Phase A"));
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    // The timer has to be set before this call: the dialog is filled in and accepted while
    // trigger() is still running, and the new plot is expected as soon as it returns.
    w.findChild<QAction *>(QStringLiteral("addPlotterAct"))->trigger();
    QCOMPARE(w.extraPlotters().size(), 1);
    Plotter *extra = w.extraPlotters().first();
    QStringList chosen;
    // The dialog keeps its choice after it has closed, and in the order of choosing.
    for (QListWidgetItem *item : w.addPlotDialog()->chosenItems())
        chosen << item->text();
    QCOMPARE(chosen, (QStringList {"UA_FFT", "IA", "UA"}));
    // The curves are keyed by list row in rising order, so UA_FFT, IA and UA (rows 3, 0 and 1)
    // come out as 0, 1, 3. The order of choosing survives only in the dialog.
    QCOMPARE(extra->curveMap.keys(), (QList<int> {0, 1, 3}));
    QCOMPARE(extra->kind, QStringLiteral("1"));
    QCOMPARE(extra->titleLabel->text(), QStringLiteral("Phase A"));
    // Added plots go between the main plot and the digital one, which stays last however many
    // there are.
    auto *layout = qobject_cast<QVBoxLayout *>(extra->parentWidget()->layout());
    QCOMPARE(layout->indexOf(w.mainPlotter()), 0);
    QCOMPARE(layout->indexOf(extra), 1);
    QCOMPARE(layout->indexOf(w.digitalPlotter()), 2);
    // Links are checked from both ends, because a link in one direction only would let one plot
    // move without the other.
    QVERIFY(extra->linkedPlotters.contains(w.mainPlotter()));
    QVERIFY(extra->linkedPlotters.contains(w.digitalPlotter()));
    QVERIFY(w.mainPlotter()->linkedPlotters.contains(extra));
    QVERIFY(w.digitalPlotter()->linkedPlotters.contains(extra));
    QVERIFY(w.findChild<QAction *>(QStringLiteral("removePlotterAct"))->isEnabled());

    // Channels can also be given by name, without the dialog. The second plot must be linked to
    // the first added one too, not just to the two that are always there.
    w.addPlotter({QStringLiteral("IA")});
    Plotter *second = w.extraPlotters().at(1);
    QCOMPARE(second->kind, QStringLiteral("2"));
    QCOMPARE(layout->indexOf(second), 2);
    QCOMPARE(layout->indexOf(w.digitalPlotter()), 3);
    QVERIFY(second->linkedPlotters.contains(extra));
    QVERIFY(extra->linkedPlotters.contains(second));

    // The last added goes first.
    w.findChild<QAction *>(QStringLiteral("removePlotterAct"))->trigger();
    QCOMPARE(w.extraPlotters(), QList<Plotter *> {extra});
    // After the removal, second serves only as an address to search for and must not be
    // dereferenced. A link left behind would point to a plot that is no longer in the window.
    QVERIFY(!extra->linkedPlotters.contains(second));
    QCOMPARE(w.mainPlotter()->linkedPlotters.size(), 2);
    w.findChild<QAction *>(QStringLiteral("removePlotterAct"))->trigger();
    QVERIFY(w.extraPlotters().isEmpty());
    QVERIFY(!w.findChild<QAction *>(QStringLiteral("removePlotterAct"))->isEnabled());
    w.close();
}

void tst_RecordDisplay::cursorsAndOptions()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("sine1999.cfg")));
    Plotter *main = w.mainPlotter();
    // The window is not shown, so the plot gets a size by hand that has the cursor position inside
    // it.
    main->resize(800, 300);
    main->addCursorAt(QPoint(200, 150));
    w.addPlotter({QStringLiteral("IA")});
    Plotter *extra = w.extraPlotters().first();
    // The new plot takes the cursors over, and with them the margin that lines its axis up.
    QCOMPARE(extra->cursorTimes, main->cursorTimes);
    QCOMPARE(extra->cursorMargin, main->cursorMargin);
    w.findChild<QAction *>(QStringLiteral("removeCursorsAct"))->trigger();
    // The cast gives the braced list a single element type, which a loop over such a list needs.
    for (Plotter *p : {main, extra, static_cast<Plotter *>(w.digitalPlotter())}) {
        QVERIFY(p->cursorTimes.isEmpty());
        QCOMPARE(p->cursorCount, 0);
        QCOMPARE(p->cursorMargin, 0);
    }
    auto *angles = w.findChild<QCheckBox *>(QStringLiteral("showAnglesBox"));
    angles->setChecked(true);
    QVERIFY(w.anglesShown());
    QVERIFY(w.findChild<QComboBox *>(QStringLiteral("referenceCombo"))->isEnabled());
    w.findChild<QComboBox *>(QStringLiteral("referenceCombo"))->setCurrentIndex(2);
    QCOMPARE(w.referenceIndex(), 2);
    w.findChild<QComboBox *>(QStringLiteral("primSecCombo"))->setCurrentIndex(2);
    QCOMPARE(w.primSecMode(), 2);
    // The zoom actions reach the plots.
    const double before = main->visibleSettings().maxX;
    // The window starts at 0 here, so zooming in shows as a smaller right end. The added plot has
    // to follow to exactly the same value.
    w.findChild<QAction *>(QStringLiteral("zoomInAct"))->trigger();
    QVERIFY(main->visibleSettings().maxX < before);
    QCOMPARE(extra->visibleSettings().maxX, main->visibleSettings().maxX);
    w.findChild<QAction *>(QStringLiteral("zoomResetAct"))->trigger();
    QCOMPARE(main->visibleSettings().maxX, before);
    w.close();
}

void tst_RecordDisplay::oneTimeWindow_data()
{
    QTest::addColumn<QByteArray>("endSample");
    QTest::newRow("as recorded") << QByteArray("1000,60");
    // The rate line ends before the last sample: the digital channels' end is not the record's.
    QTest::newRow("short rate line") << QByteArray("1000,50");
}

// Zoom, a rescale, scrolling, an added plot and a reset: every plot shows the same time window.
void tst_RecordDisplay::oneTimeWindow()
{
    QFETCH(QByteArray, endSample);
    QByteArray cfg = readFixture(QStringLiteral("sine1999.cfg"));
    // The first row replaces the text with itself and leaves the record as it is. The second
    // announces 50 samples while the sample file still holds 60.
    cfg.replace("1000,60", endSample);
    writeFile(tmp.filePath(QStringLiteral("window.cfg")), cfg);
    // Both copies share a base name, since only the .cfg is passed to loadFile() and the samples
    // have to be found from it.
    writeFile(tmp.filePath(QStringLiteral("window.dat")), readFixture(QStringLiteral("sine1999.dat")));
    MainWindow w;
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.loadFile(tmp.filePath(QStringLiteral("window.cfg")));
    QVERIFY2(w.isRecordLoaded(), qPrintable(boxes->informativeTexts.join(QLatin1Char('|'))));
    QTRY_VERIFY(w.mainPlotter()->width() > 400);
    const auto sameWindow = [&w](const char *step) {
        const PlotSettings m = w.mainPlotter()->visibleSettings();
        // The list is built anew on each call, so a plot added between two steps is compared as
        // well.
        QList<Plotter *> others {w.digitalPlotter()};
        others += w.extraPlotters();
        for (Plotter *p : qAsConst(others)) {
            const PlotSettings s = p->visibleSettings();
            // The values are compared without a tolerance: the plots must share one window, not
            // merely have similar ones.
            if (s.minX != m.minX || s.maxX != m.maxX || s.numXTicks != m.numXTicks) {
                // QVERIFY would only report that the result was false; this names the step, the
                // plot and both windows.
                qWarning("%s: %s shows %g-%g ms (%g ticks), the main plot %g-%g ms (%g ticks)", step,
                    qPrintable(p->kind), s.minX, s.maxX, s.numXTicks, m.minX, m.maxX, m.numXTicks);
                return false;
            }
        }
        return true;
    };
    QVERIFY(sameWindow("loaded"));
    w.findChild<QAction *>(QStringLiteral("zoomInAct"))->trigger();
    w.findChild<QAction *>(QStringLiteral("zoomInAct"))->trigger();
    QVERIFY(sameWindow("zoomed in"));
    // IA is shown from the start; off and on again, which re-scales the values.
    click(analogList(w), 0);
    click(analogList(w), 0);
    QVERIFY(w.mainPlotter()->maxAbsValue > 0);
    QVERIFY(sameWindow("IA shown"));
    QScrollBar *bar = w.plotScrollBar();
    // Scrolling works only because of the two zoom steps above; with the whole record in view the
    // bar has no range.
    bar->setValue(bar->value() + 1);
    bar->setValue(bar->value() + 1);
    QVERIFY(w.mainPlotter()->visibleSettings().minX > 0);
    QVERIFY(sameWindow("scrolled"));
    {
        // Scrolled to the end, the window ends where the record does (or within a step after it), not beyond.
        const int at = bar->value();
        bar->setValue(bar->maximum());
        const PlotSettings end = w.mainPlotter()->visibleSettings();
        const double d = double(w.record()->durationMs);
        // The width of one tick, the most by which the window may run past the end of the record.
        const double step = end.spanX() / end.numXTicks;
        // For a record of 59 ms and ticks of 2 ms, an end from 59 to just under 61 ms passes. An
        // earlier end would leave the last samples out of reach, a later one would scroll into
        // empty space.
        QVERIFY2(end.maxX >= d - 1e-6 && end.maxX < d + step + 1e-6,
            qPrintable(QStringLiteral("window %1-%2 ms, record %3 ms").arg(end.minX).arg(end.maxX).arg(d)));
        // Back to the middle of the record, so that the next plot is added while the window is
        // both zoomed and scrolled.
        bar->setValue(at);
    }
    // A new plot must open on the window the others show at this moment, not on the whole record.
    w.addPlotter({QStringLiteral("UA")});
    QVERIFY(sameWindow("plot added"));
    bar->setValue(bar->value() + 1);
    QVERIFY(sameWindow("scrolled again"));
    w.findChild<QAction *>(QStringLiteral("zoomResetAct"))->trigger();
    QVERIFY(sameWindow("reset"));
    w.findChild<QAction *>(QStringLiteral("zoomInAct"))->trigger();
    QVERIFY(sameWindow("zoomed in after the reset"));
    w.close();
}

void tst_RecordDisplay::oneSampleRecord()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("onesample.cfg")));
    QVERIFY2(w.isRecordLoaded(), qPrintable(boxes->informativeTexts.join(QLatin1Char('|'))));
    click(analogList(w), 0);
    click(analogList(w), 1);
    Plotter *main = w.mainPlotter();
    // A single sample spans no time, so a window taken straight from the data would have no width,
    // and scaling by it would divide by zero.
    QVERIFY(main->visibleSettings().spanX() > 0);
    QVERIFY(main->visibleSettings().spanY() > 0);
    QVERIFY(std::isfinite(main->visibleSettings().maxY));
    // Zooming on both axes and resetting must not bring the empty window back.
    w.findChild<QAction *>(QStringLiteral("zoomInAct"))->trigger();
    w.findChild<QAction *>(QStringLiteral("vZoomInAct"))->trigger();
    w.findChild<QAction *>(QStringLiteral("zoomResetAct"))->trigger();
    QVERIFY(main->visibleSettings().spanX() > 0);
    w.close();
}

void tst_RecordDisplay::localTimes()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("sine1999.cfg")));
    auto *startTime = w.findChild<QLabel *>(QStringLiteral("label10"));
    QCOMPARE(startTime->text(), QStringLiteral("10:15:30.123"));
    // Ticked after loading, so the label already shown must be converted; localTimeByTheTimeCode()
    // ticks it before loading.
    w.findChild<QCheckBox *>(QStringLiteral("checkBox_convertToLocal"))->setChecked(true);
    QDateTime utc
        = QDateTime::fromString(QStringLiteral("01/02/2024 10:15:30.123"), QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz"));
    // Changes only how the time is read, not its digits: 10:15:30.123 now counts as UTC. The
    // expected text is then computed with the zone of the machine, so the test does not depend on
    // where it runs.
    utc.setTimeSpec(Qt::UTC);
    QCOMPARE(startTime->text(), utc.toLocalTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    // A date in another layout leaves the fields empty while the option is on.
    w.loadFile(fixture(QStringLiteral("sine1991.cfg")));
    QCOMPARE(startTime->text(), QString());
    // The recorded time comes back, so the conversion that gave an empty field did not overwrite
    // it.
    w.findChild<QCheckBox *>(QStringLiteral("checkBox_convertToLocal"))->setChecked(false);
    QCOMPARE(startTime->text(), QStringLiteral("10:15:30.123"));
    w.close();
}

void tst_RecordDisplay::screenshot()
{
    MainWindow w;
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.loadFile(fixture(QStringLiteral("sine1999.cfg")));
    Plotter *main = w.mainPlotter();
    QTRY_VERIFY(main->width() > 400);
    // Brings the stored pixmap up to date with the current size, as its pixels are read below.
    main->refreshPixmap();
    const QString file = tmp.filePath(QStringLiteral("shot.png"));
    QVERIFY(w.saveScreenShotTo(file));
    QImage image(file);
    QVERIFY(!image.isNull());
    QWidget *area = main->parentWidget();
    QCOMPARE(image.size(), area->size());
    // A grey grid line turns black; the plot's own transparent ground turns white.
    const PlotSettings s = main->visibleSettings();
    // The x of the first grid line after the left edge, in the plot's own coordinates: 100 pixels
    // of left margin plus one tick of the remaining width. A plot 1103 wide with 10 ticks and no
    // cursor margin has 1000 pixels to divide, which puts the line at 200. If the drawing code
    // changes its margins, this has to change with it.
    const int gridX = 100 + 1 * (main->width() - 103 - main->cursorMargin) / int(s.numXTicks);
    // The image covers the whole area with all its plots, so a position in the main plot has to be
    // converted first.
    const QPoint grid = main->mapTo(area, QPoint(gridX, 100));
    QCOMPARE(main->staticPixmap().toImage().pixelColor(gridX, 100), QColor(150, 150, 150));
    QCOMPARE(image.pixelColor(grid), QColor(Qt::black));
    // Column 20 lies in the left margin, where no grid is drawn and the ground shows through.
    const QPoint ground = main->mapTo(area, QPoint(20, 150));
    QCOMPARE(image.pixelColor(ground), QColor(Qt::white));
    QCOMPARE(image.pixelColor(ground).alpha(), 255);
    // The plots are back on their dark ground.
    QVERIFY(main->styleSheet().contains(QLatin1String("#313034")));

    // A file that cannot be written is reported.
    boxes->reset();
    // The folder does not exist and saving does not create it, so the write fails.
    QVERIFY(!w.saveScreenShotTo(tmp.filePath(QStringLiteral("missing/folder/shot.png"))));
    QCOMPARE(boxes->titles, QStringList {QStringLiteral("Application")});
    QVERIFY(boxes->texts.value(0).startsWith(QStringLiteral("Cannot write the screenshot")));
    w.close();
}

void tst_RecordDisplay::nextRecordStartsAfresh()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("relay.txt"))); // 1750 ms long
    // The whole record is shown: there is nothing to scroll to.
    QCOMPARE(w.plotScrollBar()->maximum(), 0);
    // With a maximum of 0 the bar limits the 5 to 0, and the view stays at the start of the
    // record.
    w.plotScrollBar()->setValue(5);
    QCOMPARE(w.mainPlotter()->visibleSettings().minX, 0.0);
    // Leaves the window zoomed and scrollable, a state that the next record must not inherit.
    w.findChild<QAction *>(QStringLiteral("zoomInAct"))->trigger();
    QVERIFY(w.plotScrollBar()->maximum() > 0);
    w.loadFile(fixture(QStringLiteral("sine1999.cfg"))); // 59 ms long
    QCOMPARE(w.plotScrollBar()->maximum(), 0);
    // The new record opens on its own time window, not on the last one's.
    QCOMPARE(w.mainPlotter()->visibleSettings().maxX, w.mainPlotter()->homeSettings.maxX);
    QVERIFY(w.mainPlotter()->homeSettings.maxX < 100);
    // sharedSettings lives outside the window, so the range of the 1750 ms record would remain
    // there if loading did not replace it.
    QCOMPARE(sharedSettings.maxX, w.mainPlotter()->homeSettings.maxX);
    w.close();
}

// The first view of sine1999 is the secondary one (its first channel's values are secondary):
// IA peaks at 1 A, UA at 0.5 kV there. The axis fits them at once, as when the view is chosen
// again, not the +-100 of the recorded values.
void tst_RecordDisplay::firstViewFitsItsValues()
{
    MainWindow w;
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.loadFile(fixture(QStringLiteral("sine1999.cfg")));
    QCOMPARE(w.primSecMode(), 1);
    Plotter *main = w.mainPlotter();
    // IA at 1 is the largest value shown, and the axis may reach at most twice that.
    const double first = main->visibleSettings().maxY;
    QVERIFY2(first >= 1.0 && first <= 2.0, qPrintable(QString::number(first)));
    auto *primSec = w.findChild<QComboBox *>(QStringLiteral("primSecCombo"));
    // Index 0 is the primary view, whose values are far larger: the axis must reach at least 200,
    // where 2 was the limit before.
    primSec->setCurrentIndex(0);
    QVERIFY2(main->visibleSettings().maxY >= 200.0, qPrintable(QString::number(main->visibleSettings().maxY)));
    primSec->setCurrentIndex(1);
    // The first view and one chosen later must give exactly the same axis, whatever was shown in
    // between.
    QCOMPARE(main->visibleSettings().maxY, first);
    w.close();
}

// Measured values of a few hundredths (MEAS_I0 0.05, IB 0.08) fill the first view instead of
// lying flat on an axis of +-1.
void tst_RecordDisplay::firstViewFitsValuesBelowOne()
{
    MainWindow w;
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.loadFile(fixture(QStringLiteral("measured.cfg")));
    Plotter *main = w.mainPlotter();
    QVERIFY(main);
    // The largest absolute value shown, which is IB's 0.08; the narrow range around it leaves room
    // for float rounding.
    const double extent = main->visibleExtent();
    QVERIFY2(extent > 0.079 && extent < 0.081, qPrintable(QString::number(extent)));
    const PlotSettings s = main->visibleSettings();
    // For 0.08 the top may lie between 0.08 and 0.16, and the bottom likewise below zero.
    QVERIFY2(s.maxY >= extent && s.maxY <= 2.0 * extent, qPrintable(QString::number(s.maxY)));
    QVERIFY2(s.minY <= -extent && s.minY >= -2.0 * extent, qPrintable(QString::number(s.minY)));
    w.close();
}

void tst_RecordDisplay::notesUnderTheRecord()
{
    MainWindow w;
    auto *notes = w.findChild<QLabel *>(QStringLiteral("recordNotes"));
    QVERIFY(notes);
    w.loadFile(fixture(QStringLiteral("wrapstamps.cfg")));
    QVERIFY2(w.isRecordLoaded(), qPrintable(boxes->informativeTexts.join(QLatin1Char('|'))));
    // The window is never shown, so isVisible() would be false in any case. isVisibleTo() tells
    // whether the label would appear together with the window.
    QVERIFY(notes->isVisibleTo(&w));
    QVERIFY2(notes->text().contains(QLatin1String("sample 379")), qPrintable(notes->text()));
    // A record that agrees with itself has none.
    w.loadFile(fixture(QStringLiteral("sine1999.cfg")));
    QVERIFY(!notes->isVisibleTo(&w));
    QVERIFY(notes->text().isEmpty());
    w.close();
}

// A configuration that gives 20 samples for the 60 in its sample file: all 60 are drawn, and
// the scroll bar covers them.
void tst_RecordDisplay::everySampleIsShown()
{
    QByteArray cfg = readFixture(QStringLiteral("sine1999.cfg"));
    // The line breaks are part of the search, so only the complete rate line matches. Without a
    // match the copy would stay unchanged, and the check for "20 samples" in the notes would fail.
    cfg.replace("\r\n1000,60\r\n", "\r\n1000,20\r\n");
    writeFile(tmp.filePath(QStringLiteral("short.cfg")), cfg);
    writeFile(tmp.filePath(QStringLiteral("short.dat")), readFixture(QStringLiteral("sine1999.dat")));
    MainWindow w;
    w.loadFile(tmp.filePath(QStringLiteral("short.cfg")));
    QVERIFY2(w.isRecordLoaded(), qPrintable(boxes->informativeTexts.join(QLatin1Char('|'))));
    // The count comes from the sample file, not from the 20 in the configuration; the digital
    // curve has to agree.
    QCOMPARE(w.mainPlotter()->curveMap.value(0).count, 60);
    QCOMPARE(w.digitalPlotter()->curveMap.value(0).count, 60);
    // At 1000 samples a second, 60 samples run from 0 to 59 ms.
    QVERIFY(w.mainPlotter()->homeSettings.maxX >= 59.0);
    QVERIFY(w.findChild<QLabel *>(QStringLiteral("recordNotes"))->text().contains(QLatin1String("20 samples")));
    w.close();
}

// Infinities and the largest floats: the value axis is finite and holds the finite values.
void tst_RecordDisplay::samplesThatAreNoNumber()
{
    MainWindow w;
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.loadFile(fixture(QStringLiteral("extremes.cfg")));
    QVERIFY2(w.isRecordLoaded(), qPrintable(boxes->informativeTexts.join(QLatin1Char('|'))));
    // Infinities are passed over when the limits are determined; a single one would otherwise make
    // the axis infinite and flatten every finite value.
    QCOMPARE(w.model()->analogChannels.at(0).maxValue(), 100.0f);
    QCOMPARE(w.model()->analogChannels.at(0).minValue(), -100.0f);
    Plotter *main = w.mainPlotter();
    QVERIFY(std::isfinite(main->homeSettings.maxY));
    QVERIFY(std::isfinite(main->homeSettings.minY));
    // With UA, the largest floats (1.7e36 kV as secondary values), the axis holds them.
    QCOMPARE(main->curveMap.keys(), (QList<int> {0, 1}));
    // From the largest value shown, 1.7e36, up to 6.8e36 is accepted, so the scaling must not
    // overflow on its way there.
    QVERIFY2(main->visibleSettings().maxY >= 1.7e36 && main->visibleSettings().maxY <= 3.4e36 * 2,
        qPrintable(QString::number(main->visibleSettings().maxY)));
    // IA alone: its finite values fit, the infinities are left out.
    click(analogList(w), 1);
    QCOMPARE(main->curveMap.keys(), QList<int> {0});
    const PlotSettings s = main->visibleSettings();
    // The axis must come down from 1e36 to the 100 of IA; one that only ever grew would show IA as
    // a flat line.
    QVERIFY2(s.maxY >= 100.0 && s.maxY <= 200.0, qPrintable(QString::number(s.maxY)));
    w.close();
}

void tst_RecordDisplay::localTimeByTheTimeCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start");
    // In both rows the trigger is 30 ms after the start. In the second, 10:15:30.123 UTC becomes
    // 12:15:30.123 in Helsinki, which is two hours ahead in winter.
    QTest::addColumn<QString>("trigger");
    // 12:00 two hours ahead of UTC is 10:00 UTC, which is 12:00 in Helsinki in January.
    QTest::newRow("time code +2h") << QStringLiteral("timecode.cfg") << QStringLiteral("12:00:00.000")
                                   << QStringLiteral("12:00:00.030");
    // Without a time code the stamps are UTC.
    QTest::newRow("no time code") << QStringLiteral("sine1999.cfg") << QStringLiteral("12:15:30.123")
                                  << QStringLiteral("12:15:30.153");
}

void tst_RecordDisplay::localTimeByTheTimeCode()
{
    QFETCH(QString, name);
    QFETCH(QString, start);
    QFETCH(QString, trigger);
    // Null if TZ is not set, which differs from set but empty; the restoring code below relies on
    // that.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Helsinki");
    // Makes the C library read TZ again; it has to be called after each change of the variable.
    tzset();
    MainWindow w;
    w.findChild<QCheckBox *>(QStringLiteral("checkBox_convertToLocal"))->setChecked(true);
    w.loadFile(fixture(name));
    // The texts are only stored here and compared once the zone is restored. A failed QCOMPARE
    // leaves the function at once and would otherwise keep the whole process in the Helsinki zone.
    const QString shownStart = w.findChild<QLabel *>(QStringLiteral("label10"))->text();
    const QString shownTrigger = w.findChild<QLabel *>(QStringLiteral("label12"))->text();
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
    QCOMPARE(shownStart, start);
    QCOMPARE(shownTrigger, trigger);
    w.close();
}

// The .moc file has to be included after the class because a class with Q_OBJECT is defined in
// this source file and not in a header.
KX_VIEWER_TEST_MAIN(tst_RecordDisplay)
#include "tst_recorddisplay.moc"
