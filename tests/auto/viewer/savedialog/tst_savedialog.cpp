/*
 * Exercises SaveDialog alone, without a main window: each test gives it a list of times, shows it,
 * moves its sliders or types a path, and reads the outcome from signal spies. No test here writes
 * a record, since saving ends in the saveRequested signal. Message boxes go to a shared catcher,
 * which init() empties before each test, so a test counts only its own boxes. The temporary folder
 * is shared as well and keeps its files from test to test, so the tests that need an existing file
 * use names of their own.
 */
#include "../recordfixtures.h"
#include "messageboxcatcher.h"
#include "savedialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Finds a widget of the form by object name. A wrong name or type aborts the run and prints the
// name, where a null pointer would crash later without a hint.
template<typename T> T *child(SaveDialog &d, const char *name)
{
    auto *w = d.findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}

// A drag of the handle: the slider reports sliderMoved.
void drag(QSlider *slider, int position)
{
    // QSlider emits sliderMoved only while the handle is down and the position really changes, so
    // a drag to the current position reports nothing.
    slider->setSliderDown(true);
    slider->setSliderPosition(position);
    slider->setSliderDown(false);
}

// Slider positions are indexes into this list: 0 stands for 0.0 ms, 2 for 12.4 and 5 for 40.0. The
// uneven steps and fractions show whether the dialog looks the time up and where it rounds.
QVector<double> sampleTimes()
{
    return {0.0, 5.0, 12.4, 20.0, 33.3, 40.0};
}

} // namespace

class tst_SaveDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void showingResets();
    void onlyDragsMoveMarkers();
    void closeAndCancel();
    void savesTheMarkedTimes();
    void refusesEmptyPathAndReversedSpan();
    void asksWhenEitherFileExists_data();
    void asksWhenEitherFileExists();
    void continueOverwrites();

private:
    QTemporaryDir tmp;
    // Created in initTestCase() and null until then; continueOverwrites() replaces it for a while.
    MessageBoxCatcher *boxes = nullptr;
};

void tst_SaveDialog::initTestCase()
{
    QVERIFY(tmp.isValid());
    boxes = new MessageBoxCatcher;
}

void tst_SaveDialog::init()
{
    // QtTest calls init() before each data row too, so the rows of asksWhenEitherFileExists()
    // don't see each other's boxes.
    boxes->reset();
}

void tst_SaveDialog::showingResets()
{
    SaveDialog d;
    d.times = sampleTimes();
    QSignalSpy starts(&d, &SaveDialog::setStartPoint);
    QSignalSpy ends(&d, &SaveDialog::setEndPoint);
    QCOMPARE(d.windowTitle(), QStringLiteral("Save File"));
    QVERIFY(child<QLabel>(d, "label_FileExists")->isHidden());
    for (int run = 0; run < 2; ++run) {
        d.show();
        QCOMPARE(d.path(), QString());
        QCOMPARE(child<QLineEdit>(d, "lineEdit_FilePath")->text(), QString());
        QCOMPARE(child<QSlider>(d, "horizontalSlider_StartPoint")->value(), 0);
        QCOMPARE(child<QSlider>(d, "horizontalSlider_EndPoint")->value(), 5);
        // Six times give the positions 0 to 5.
        QCOMPARE(child<QSlider>(d, "horizontalSlider_EndPoint")->maximum(), 5);
        QCOMPARE(child<QLineEdit>(d, "lineEdit_Start")->text(), QStringLiteral("0"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit_End")->text(), QStringLiteral("40"));
        // The spies run on through both passes, so last() picks the signal of the latest showing:
        // in the second pass the list reads 0, 12.4, 0.
        QCOMPARE(starts.last().at(0).toDouble(), 0.0);
        QCOMPARE(ends.last().at(0).toDouble(), 40.0);
        // Changed during the run ...
        child<QLineEdit>(d, "lineEdit_FilePath")->setText(tmp.filePath(QStringLiteral("x")));
        drag(child<QSlider>(d, "horizontalSlider_StartPoint"), 2);
        // show() does nothing on a dialog that is already visible, so it must be hidden for the
        // second pass to test a showing.
        d.hide(); // ... and reset by the next showing
    }
    QCOMPARE(starts.count(), 4); // two showings, two drags
}

void tst_SaveDialog::onlyDragsMoveMarkers()
{
    SaveDialog d;
    d.times = sampleTimes();
    d.show();
    // Connected after show(), because showing emits both signals too and would spoil the counts
    // below.
    QSignalSpy starts(&d, &SaveDialog::setStartPoint);
    QSignalSpy ends(&d, &SaveDialog::setEndPoint);
    drag(child<QSlider>(d, "horizontalSlider_StartPoint"), 2);
    QCOMPARE(child<QLineEdit>(d, "lineEdit_Start")->text(), QStringLiteral("12")); // whole ms shown
    QCOMPARE(starts.count(), 1);
    QCOMPARE(starts.last().at(0).toDouble(), 12.4); // the exact time marked
    // Moved another way (keys, a click on the groove): field and marker stay.
    child<QSlider>(d, "horizontalSlider_EndPoint")->setValue(3);
    QCOMPARE(child<QLineEdit>(d, "lineEdit_End")->text(), QStringLiteral("40"));
    QCOMPARE(ends.count(), 0);
    // The end time follows the marker, not the handle: the slider stands at 3, which is 20.0 ms,
    // yet the end is still 40.0.
    QCOMPARE(d.endTime(), 40.0);
    drag(child<QSlider>(d, "horizontalSlider_EndPoint"), 4);
    QCOMPARE(ends.last().at(0).toDouble(), 33.3);
    QCOMPARE(child<QLineEdit>(d, "lineEdit_End")->text(), QStringLiteral("33"));
}

// Both ways out hide the dialog, but only Cancel asks for the markers to be cleared. The second
// show() is needed because the close has already hidden it.
void tst_SaveDialog::closeAndCancel()
{
    SaveDialog d;
    d.times = sampleTimes();
    QSignalSpy clears(&d, &SaveDialog::clearPoints);
    d.show();
    d.close(); // the window's close button
    QCOMPARE(clears.count(), 0);
    d.show();
    child<QPushButton>(d, "pushButton_Cancel")->click();
    QCOMPARE(clears.count(), 1);
    QVERIFY(!d.isVisible());
}

void tst_SaveDialog::savesTheMarkedTimes()
{
    SaveDialog d;
    d.times = sampleTimes();
    d.show();
    QSignalSpy saves(&d, &SaveDialog::saveRequested);
    QSignalSpy clears(&d, &SaveDialog::clearPoints);
    child<QLineEdit>(d, "lineEdit_FilePath")->setText(tmp.filePath(QStringLiteral("span")));
    drag(child<QSlider>(d, "horizontalSlider_StartPoint"), 2);
    drag(child<QSlider>(d, "horizontalSlider_EndPoint"), 4);
    child<QPushButton>(d, "pushButton_Save")->click();
    QVERIFY(boxes->texts.isEmpty());
    QCOMPARE(saves.count(), 1);
    QCOMPARE(saves.at(0).at(0).toString(), tmp.filePath(QStringLiteral("span")));
    // The signal carries path, start and end. Positions 2 and 4 give 12.4 and 33.3, not the whole
    // numbers 12 and 33 that the fields show.
    QCOMPARE(saves.at(0).at(1).toDouble(), 12.4);
    QCOMPARE(saves.at(0).at(2).toDouble(), 33.3);
    QCOMPARE(clears.count(), 1);
    QVERIFY(!d.isVisible());
}

void tst_SaveDialog::refusesEmptyPathAndReversedSpan()
{
    SaveDialog d;
    d.times = sampleTimes();
    d.show();
    QSignalSpy saves(&d, &SaveDialog::saveRequested);
    // Showing has left the path empty, so Save answers with a message box, and the dialog stays
    // open for a correction.
    child<QPushButton>(d, "pushButton_Save")->click();
    QCOMPARE(boxes->titles, QStringList {QStringLiteral("Save file")});
    QVERIFY(d.isVisible());

    boxes->reset();
    child<QLineEdit>(d, "lineEdit_FilePath")->setText(tmp.filePath(QStringLiteral("reversed")));
    // The start goes to 33.3 ms and the end to 5.0. The sliders accept this order; it is refused
    // only when Save is clicked.
    drag(child<QSlider>(d, "horizontalSlider_StartPoint"), 4);
    drag(child<QSlider>(d, "horizontalSlider_EndPoint"), 1);
    child<QPushButton>(d, "pushButton_Save")->click();
    QCOMPARE(boxes->texts.size(), 1);
    QVERIFY(boxes->texts.at(0).startsWith(QStringLiteral("The start point lies after the end point")));
    // Counts both clicks, the one with the empty path and this one.
    QCOMPARE(saves.count(), 0);
    QVERIFY(d.isVisible());
}

// A record is a .cfg and .dat pair, so a typed name stands for two files. Each row has its own
// letter because files of earlier rows are still in the folder. The last column tells whether the
// note label must show.
void tst_SaveDialog::asksWhenEitherFileExists_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("note");
    QTest::newRow("name.cfg of a name without extension") << "a" << QStringList {"a.cfg"} << true;
    QTest::newRow("only the .dat of a .cfg name") << "b.cfg" << QStringList {"b.dat"} << true;
    QTest::newRow("only the .dat of a bare name") << "c" << QStringList {"c.dat"} << true;
    QTest::newRow("the name as typed") << "d.cfg" << QStringList {"d.cfg"} << true;
}

// Either file of the pair would be replaced: the question comes (the catcher declines it) and
// nothing is saved.
void tst_SaveDialog::asksWhenEitherFileExists()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, existing);
    QFETCH(bool, note);
    for (const QString &name : existing)
        writeFile(tmp.filePath(name), "old\n");
    SaveDialog d;
    d.times = sampleTimes();
    d.show();
    QSignalSpy saves(&d, &SaveDialog::saveRequested);
    // The files are written before this, because the note is checked straight after the path
    // changes.
    child<QLineEdit>(d, "lineEdit_FilePath")->setText(tmp.filePath(typed));
    QCOMPARE(!child<QLabel>(d, "label_FileExists")->isHidden(), note);
    child<QPushButton>(d, "pushButton_Save")->click();
    QCOMPARE(boxes->texts, QStringList {QStringLiteral("File already exists. Are you sure you want to overwrite it?")});
    QCOMPARE(saves.count(), 0);
    QVERIFY(d.isVisible());
    // A folder: no note, but the question.
    boxes->reset();
    child<QLineEdit>(d, "lineEdit_FilePath")->setText(tmp.path());
    QVERIFY(child<QLabel>(d, "label_FileExists")->isHidden());
    child<QPushButton>(d, "pushButton_Save")->click();
    QCOMPARE(boxes->texts.size(), 1);
}

void tst_SaveDialog::continueOverwrites()
{
    writeFile(tmp.filePath(QStringLiteral("e.dat")), "old\n");
    SaveDialog d;
    d.times = sampleTimes();
    d.show();
    QSignalSpy saves(&d, &SaveDialog::saveRequested);
    child<QLineEdit>(d, "lineEdit_FilePath")->setText(tmp.filePath(QStringLiteral("e")));
    // The catcher would decline the question, and this test needs it accepted.
    delete boxes; // this time the question is answered by hand
    boxes = nullptr;
    // Started before the click on Save, which does not return until the question is answered. The
    // timer fires while that box is open, looks through the top-level windows for it and presses
    // Continue.
    QTimer::singleShot(50, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box)
                continue;
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == QLatin1String("Continue"))
                    b->click();
            }
        }
    });
    child<QPushButton>(d, "pushButton_Save")->click();
    // init() uses boxes before each test, so a catcher has to be in place again before this one
    // ends.
    boxes = new MessageBoxCatcher;
    QCOMPARE(saves.count(), 1);
}

QTEST_MAIN(tst_SaveDialog)
#include "tst_savedialog.moc"
