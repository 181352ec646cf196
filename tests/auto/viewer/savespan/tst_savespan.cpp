/*
 * Runs saving through a real MainWindow: a span marked in the save dialog, changed CT/VT ratings,
 * a whole record in primary values, and writes that fail. Each test loads span.cfg into its own
 * window, saves into the temporary folder, then checks the written lines or loads the new record
 * into a fresh CFGProperties. A shared message box catcher, emptied before each test, shows
 * whether an error was reported.
 */
#include "../recordfixtures.h"
#include "../viewertesthome.h"
#include "cfgproperties.h"
#include "ctvtdialog.h"
#include "mainwindow.h"
#include "messageboxcatcher.h"
#include "plotter.h"
#include "digitalplotter.h"
#include "savedialog.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the lines of a text file without line ends or trailing blank lines, so "a\r\nb\r\n"
// gives a and b. A file that cannot be opened gives an empty list, just like an empty file, and
// the callers' checks on the content then fail.
QList<QByteArray> lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> out = f.readAll().split('\n');
    for (QByteArray &l : out)
        l = l.trimmed();
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// sliderMoved comes only while the handle is down and the position changes, and that is the signal
// of a real drag.
void drag(QSlider *slider, int position)
{
    slider->setSliderDown(true);
    slider->setSliderPosition(position);
    slider->setSliderDown(false);
}

} // namespace

class tst_SaveSpan : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void spanThroughTheDialog();
    void ratingsOfTheCtvtDialog();
    void primaryValues();
    void failedWritesAreReported();

private:
    QTemporaryDir tmp;
    MessageBoxCatcher *boxes = nullptr;
};

void tst_SaveSpan::initTestCase()
{
    QVERIFY(tmp.isValid());
    boxes = new MessageBoxCatcher;
}

void tst_SaveSpan::init()
{
    boxes->reset();
}

// 1 ms samples from 0 to 100 ms; the span from 10 to 20 ms is marked and saved.
void tst_SaveSpan::spanThroughTheDialog()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("span.cfg")));
    QVERIFY(w.isRecordLoaded());
    const QString path = tmp.filePath(QStringLiteral("part"));
    bool marked = false;
    // Triggering the action blocks while the dialog is open, so the steps inside it are queued
    // beforehand and run from the dialog's event loop. The result goes into marked and is checked
    // afterwards, since a failed QVERIFY in here would leave only the lambda.
    QTimer::singleShot(0, &w, [&] {
        SaveDialog *d = w.saveFileDialog();
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_FilePath"))->setText(path);
        // With 1 ms samples from 0, position 10 is also 10 ms.
        drag(d->findChild<QSlider *>(QStringLiteral("horizontalSlider_StartPoint")), 10);
        drag(d->findChild<QSlider *>(QStringLiteral("horizontalSlider_EndPoint")), 20);
        // The plots show the marked span meanwhile.
        marked = w.mainPlotter()->startPointMs == 10 && w.mainPlotter()->endPointMs == 20
            && w.digitalPlotter()->startPointMs == 10;
        d->findChild<QPushButton *>(QStringLiteral("pushButton_Save"))->click();
    });
    w.findChild<QAction *>(QStringLiteral("saveAsAct"))->trigger();
    QVERIFY(marked);
    QVERIFY2(boxes->texts.isEmpty(), qPrintable(boxes->informativeTexts.join(QLatin1Char('|'))));
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("File saved."));
    // The markers are gone again.
    QVERIFY(w.mainPlotter()->startMarker->isHidden());

    const QList<QByteArray> dat = lines(path + QStringLiteral(".dat"));
    // Both ends belong to the span: 10 to 20 ms is 11 samples.
    QCOMPARE(dat.size(), 11);
    // Samples are numbered from 1 again and time restarts at 0. The raw value rises by one per
    // sample from 123, so it is 133 at 10 ms and 143 at 20 ms.
    QCOMPARE(dat.first(), QByteArray("1,0,133,0"));
    QCOMPARE(dat.last(), QByteArray("11,10000,143,0"));
    CFGProperties back;
    QVERIFY2(load(back, path + QStringLiteral(".cfg")), qPrintable(back.errorString));
    QCOMPARE(back.sampleCount, 11);
    QCOMPARE(back.times.first(), 0.0);
    // The file counts in microseconds and the model in milliseconds: 10000 is read back as 10.0.
    QCOMPARE(back.times.last(), 10.0);
    QCOMPARE(back.analogChannels.at(0).rawSamples.first(), 133.0f);
}

// CT/VT 400/1 on a channel recorded as secondary values.
void tst_SaveSpan::ratingsOfTheCtvtDialog()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("span.cfg")));
    w.findChild<QAction *>(QStringLiteral("rescaleCtvtAct"))->trigger();
    CTVTDialog *ctvt = w.ctvt();
    // The dialog is not modal, so trigger() returns with it open and the test can work on it
    // directly, without a timer.
    QVERIFY(ctvt->isVisible());
    QVERIFY(!ctvt->isModal());
    QAbstractItemModel *rows = ctvt->findChild<QTableView *>(QStringLiteral("tableView_ratings"))->model();
    QCOMPARE(rows->rowCount(), 1);
    rows->setData(rows->index(0, 1), QStringLiteral("400"));
    rows->setData(rows->index(0, 2), QStringLiteral("1"));
    ctvt->findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->click();
    // Primary over secondary: 400 / 1 = 400.
    QCOMPARE(w.model()->analogChannels.at(0).toPrimary, 400.0);
    QCOMPARE(w.primSecMode(), 1); // the record's own side: secondary
    // Polls while events are processed, so the zoom need not be in place right after the click.
    QTRY_COMPARE(w.mainPlotter()->xZoom, 1.0);

    const QString path = tmp.filePath(QStringLiteral("rated.cfg"));
    QVERIFY(w.saveSpan(path, 0, 100));
    const QList<QByteArray> cfg = lines(path);
    // The third line of a .cfg describes the first channel. The new ratings are written, while the
    // S keeps the values marked as secondary. value() gives an empty line if the file is too
    // short, so the check fails instead of asserting.
    QVERIFY2(cfg.value(2).contains(",400.000000,1.000000,S"), cfg.value(2).constData());
}

// Primary 1000, secondary 5, raw 123: 24600 when read back.
void tst_SaveSpan::primaryValues()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("span.cfg")));
    const QString path = tmp.filePath(QStringLiteral("primary"));
    QVERIFY(w.saveAsPrimaryTo(path));
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("File saved."));
    CFGProperties back;
    QVERIFY2(load(back, path + QStringLiteral(".cfg")), qPrintable(back.errorString));
    // 123 * 1000 / 5 = 24600.
    QCOMPARE(back.analogChannels.at(0).values().first(), 24600.0f);
    // The whole record is saved: 0 to 100 ms in 1 ms steps, both ends included, is 101 samples.
    QCOMPARE(back.sampleCount, 101);
}

void tst_SaveSpan::failedWritesAreReported()
{
    MainWindow w;
    w.loadFile(fixture(QStringLiteral("span.cfg")));
    // Emptied so that the check below sees only what the failed save puts there.
    w.statusBar()->clearMessage();
    // The parent folders don't exist and saving doesn't create them, so the write fails.
    const QString missing = tmp.filePath(QStringLiteral("no/such/folder/x"));
    QVERIFY(!w.saveSpan(missing, 0, 10));
    QCOMPARE(boxes->texts, QStringList {QStringLiteral("The span cannot be saved.")});
    QVERIFY2(boxes->informativeTexts.value(0).startsWith(QStringLiteral("Cannot write ")),
        qPrintable(boxes->informativeTexts.value(0)));
    QVERIFY(w.statusBar()->currentMessage().isEmpty());
    // The next comparison expects exactly one text, so the first failure's box has to go.
    boxes->reset();
    QVERIFY(!w.saveAsPrimaryTo(missing));
    QCOMPARE(boxes->texts, QStringList {QStringLiteral("The record cannot be saved in primary values.")});
    QVERIFY(!QFileInfo::exists(missing + QStringLiteral(".cfg")));
}

KX_VIEWER_TEST_MAIN(tst_SaveSpan)
#include "tst_savespan.moc"
