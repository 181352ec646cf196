// Opening records: the Open dialog, unpacking zipped records, the read in the model's thread
// and what the window shows of success and failure.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "appglobals.h"
#include "cfgproperties.h"
#include "ctvtdialog.h"
#include "plotsettings.h"
#include "plotter.h"
#include "digitalplotter.h"
#include "vectordialog.h"
#include "ziprecordextractor.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPointer>
#include <QScrollBar>
#include <QSplashScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Clears a flag when the scope ends, however it ends.
class FlagGuard
{
public:
    explicit FlagGuard(bool &flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &flag_;
};

// The loading animation over the middle of the window while a record is read.
class LoadingAnimation
{
public:
    explicit LoadingAnimation(QWidget *window)
        : label_(new QLabel(window))
    {
        label_->setAttribute(Qt::WA_DeleteOnClose);
        label_->setObjectName(QStringLiteral("loadingAnimation"));
        auto *movie = new QMovie(QStringLiteral(":/images/loading.gif"), QByteArray(), label_);
        movie->setScaledSize(QSize(100, 100));
        label_->setMovie(movie);
        label_->setGeometry(window->width() / 2 - 50, window->height() / 2 - 50, 100, 100);
        movie->start();
        label_->show();
        label_->raise();
    }
    ~LoadingAnimation()
    {
        if (label_)
            label_->close();
    }
    LoadingAnimation(const LoadingAnimation &) = delete;
    LoadingAnimation &operator=(const LoadingAnimation &) = delete;

private:
    QPointer<QLabel> label_;
};

} // namespace

void MainWindow::open()
{
    // The records folder, where the main program stores fetched records; the home folder while there is none.
    const QString folder = !drFilesPath.isEmpty() && QFileInfo(drFilesPath).isDir() ? drFilesPath : QDir::homePath();
    QStringList patterns;
    for (const QString &suffix : CFGProperties::recordSuffixes())
        patterns << QStringLiteral("*.") + suffix;
    const QString fileName = QFileDialog::getOpenFileName(
        this, tr("Open File"), folder, tr("DR-files (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (!fileName.isEmpty())
        loadFile(fileName);
}

void MainWindow::setSplashScreen(QSplashScreen *splash)
{
    splashScreen = splash;
}

void MainWindow::closeSplashScreen()
{
    if (splashScreen && splashScreen->isVisible())
        splashScreen->close();
}

void MainWindow::showWarning(const QString &text, const QString &details)
{
    closeSplashScreen();
    QMessageBox box(QMessageBox::Warning, tr("Application"), text, QMessageBox::Ok, this);
    box.setInformativeText(details);
    box.exec();
}

void MainWindow::loadFile(const QString &path)
{
    // Both waits below keep the window responsive, so Open can come again meanwhile.
    if (loading || closing) {
        statusBar()->showMessage(tr("A record is still being opened."), 2000);
        return;
    }
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            closeSplashScreen();
            QMessageBox::warning(this, tr("Application"),
                tr("Cannot read file %1:\n%2.").arg(QDir::toNativeSeparators(path), file.errorString()));
            return;
        }
    }
    FlagGuard busy(loading);

    // The file's own extension tells the record type, whatever its folders are called.
    QString recordPath = path;
    CFGProperties::RecordKind kind = CFGProperties::recordKind(path);
    if (kind == CFGProperties::ZippedRecord) {
        if (!startZip(path) || closing)
            return;
        if (!extractOk) {
            if (extractArchiveBad) {
                closeSplashScreen();
                QMessageBox box(QMessageBox::Critical, tr("Error"),
                    tr("The zip file is not valid.\nPlease select another file."), QMessageBox::Close, this);
                box.setInformativeText(extractError);
                box.exec();
            } else {
                showWarning(tr("The zip file cannot be unpacked."), extractError);
            }
            return;
        }
        recordPath = extractedCfg;
        kind = CFGProperties::recordKind(recordPath);
    } else if (kind == CFGProperties::NoRecord) {
        showWarning(tr("File not supported."),
            tr("%1 is neither a COMTRADE record (.cfg), a text recording (.txt) nor a zipped record (.zip).")
                .arg(QFileInfo(path).fileName()));
        return;
    }
    comtradeRecord = kind != CFGProperties::TextRecording;

    LoadingAnimation animation(this);
    clearView();
    properties->path = recordPath;
    properties->fallbackEncoding = encoding;
    if (!waitForModel())
        return;
    if (!properties->loaded) {
        ctvtDialog->clearChannels();
        showWarning(tr("File not supported."), properties->errorString);
        return;
    }

    setupRecordView();
    ctvtDialog->clearChannels();
    // Most channels share their ratings: one text for each run of equal ones (-0 is written
    // apart from 0).
    const auto ratingTexts = [](const QVector<double> &ratings) {
        QStringList texts;
        texts.reserve(ratings.size());
        for (int i = 0; i < ratings.size(); ++i) {
            const double r = ratings.at(i);
            const bool asBefore = i > 0 && r == ratings.at(i - 1) && std::signbit(r) == std::signbit(ratings.at(i - 1));
            texts << (asBefore ? texts.last() : QString::number(r, 'g', 6));
        }
        return texts;
    };
    const QStringList primaries = ratingTexts(properties->primaryRatings);
    const QStringList secondaries = ratingTexts(properties->secondaryRatings);
    ctvtDialog->setChannels(properties->analogIds, primaries, secondaries);
    recordLoaded = true;
    rescaleCtvtAct->setEnabled(true);

    setWindowTitle(productName() + QStringLiteral(" - ") + QFileInfo(recordPath).fileName());
    setCurrentFile(recordPath);
    statusBar()->showMessage(tr("File loaded"), 2000);
}

// Reads the record named by the model's path in the model's thread; the window keeps painting
// meanwhile. False when the window closed during the read: the model is gone then.
bool MainWindow::waitForModel()
{
    if (!modelThread->isRunning())
        return false;
    QEventLoop loop;
    connect(properties, &CFGProperties::initFinished, &loop, &QEventLoop::quit);
    connect(modelThread, &QThread::finished, &loop, &QEventLoop::quit);
    emit initProperties();
    loop.exec();
    return !closing && modelThread->isRunning();
}

// Unpacks the zip into this run's extraction folder and waits for the archiver, which the
// extractor stops after its time limit. False when the window closed meanwhile.
bool MainWindow::startZip(const QString &zipPath)
{
    extractOk = false;
    extractArchiveBad = false;
    extractedCfg.clear();
    extractError.clear();
    if (zipPath.isEmpty()) {
        extracting = false;
        return true;
    }
    if (!extractStarted) {
        // Another viewer may have taken the folder since this one started.
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        for (int n = 1; QFileInfo(extractDir).isDir(); ++n)
            extractDir = base + QStringLiteral("/tmp/files") + QString::number(n);
    }
    extracting = true;
    extractStarted = true;
    QEventLoop loop;
    connect(zipExtractor, &ZipRecordExtractor::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    if (!zipExtractor->start(zipPath, extractDir)) {
        extracting = false;
        extractError = zipExtractor->errorString();
        return true;
    }
    if (extracting)
        loop.exec();
    return !closing;
}

// The extractor's outcome: the record it found, or why there is none.
void MainWindow::processZip()
{
    extractOk = zipExtractor->errorString().isEmpty() && !zipExtractor->cfgPath().isEmpty();
    extractedCfg = zipExtractor->cfgPath();
    extractError = zipExtractor->errorString();
    extractArchiveBad = zipExtractor->failure() == ZipRecordExtractor::ArchiveRejected;
}

void MainWindow::endZip(int exitcode)
{
    Q_UNUSED(exitcode)
    extracting = false;
}

void MainWindow::clearView()
{
    showAnglesBox->setEnabled(false);
    for (QLabel *l : {ui->label4, ui->label5, ui->label9, ui->label10, ui->label11, ui->label12, ui->recordNotes})
        l->clear();
    ui->recordNotes->hide();
    ui->listWidget->clear();
    ui->listWidget2->clear();
    if (recordLoaded) {
        vectorDialog->setPlotter(nullptr);
        // The plots go before the record they read is replaced.
        QList<Plotter *> plots {mainPlot, digitalPlot};
        plots += extraPlots;
        for (Plotter *plot : qAsConst(plots)) {
            if (!plot)
                continue;
            plot->clearPlot();
            delete plot;
        }
        mainPlot = nullptr;
        digitalPlot = nullptr;
        extraPlots.clear();
        plotCounter = 0;
        delete plotLayout;
        plotLayout = nullptr;
        delete plotScroll;
        plotScroll = nullptr;
        removePlotterAct->setEnabled(false);
    }
    // After the plots: clearing one resets it, which writes its home window back here, and the
    // next record must not open on the window of this one.
    sharedSettings = PlotSettings(0, 0, 0, 0, 0, 0);
    ui->scrollWidget->repaint();
    ui->scrollWidget->update();
}
