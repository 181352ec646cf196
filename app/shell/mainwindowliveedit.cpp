// The main window's signal names and live edit: the user texts of the relay's signals, the
// live-edit switch and its permission, and the GOOSE subscription read back from the relay.

#include "mainwindow.h"

#include "devicelink/datathread.h"
#include "mimic450/carousel450.h"
#include "mimic450/carouseldesigner.h"
#include "operation/recorddialog.h"
#include "pages/databaseclient.h"
#include "settingsfile/signaltexts.h"
#include "ui_mainwindow.h"

#include <sclpanel/panel/sclpanel.h>
#include <view/logicview.h>
#include <view/logicview41x.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

namespace area {
struct LiveEditing;
}

// The steps of entering live edit.
template<> struct MainWindow::Steps<area::LiveEditing>
{
    // Reads every value of the package from the relay into the cache, in blocks, with a progress
    // dialog; false (reported, nothing taken) on a time-out, a dropped link or a cancel.
    static bool readPackageFromRelay(MainWindow &mw);
    // The edition (1 or 2) of the SCL file in the IEC 61850 panel; 2 while none is loaded.
    static int iec61850FileEdition(const MainWindow &mw);
    static void liveEditActivate(MainWindow &mw);
    static void setGooseSubscriptionInfo(MainWindow &mw, const sclpanel::GooseSettings &settings);
};

void MainWindow::connectLiveEditAndLaunchers()
{
    Ui_MainWindow &f = *m_ui;
    connect(m_indicators.liveEditSwitch, &QCheckBox::toggled, this,
        [this] { Steps<area::LiveEditing>::liveEditActivate(*this); });
    connect(m_worker, &DataThread::liveEditAllowed, this, &MainWindow::allowLiveEdit);
    connect(this, &MainWindow::liveValuesRead, this, &MainWindow::updateTrans);
    connect(&m_linkRequests, &LinkRequests::readValueBlock, m_worker, &DataThread::readValueBlock);
    // A write the relay did not confirm may or may not have been taken: the fields show what the
    // relay holds once it answers again.
    connect(m_worker, &DataThread::writeUnconfirmed, this, [this](const QList<db_param_handle_t> &handles) {
        const int tag = ++m_live.readSerial;
        m_live.readBacks.insert(tag, {handles, m_live.readBackAttempts});
        emit m_linkRequests.readValueBlock(tag, handles);
    });
    connect(m_worker, &DataThread::valueBlockRead, this,
        [this](int tag, const QList<db_param_handle_t> &handles, const QList<QString> &texts, bool complete) {
            if (!m_live.readBacks.contains(tag))
                return;
            LiveEdit::ReadBack readBack = m_live.readBacks.take(tag);
            if (complete) {
                m_dbClient->takeRelayValues(handles, texts);
                return;
            }
            if (--readBack.attemptsLeft <= 0 || !m_worker->isConnected())
                return;
            QTimer::singleShot(m_live.readBackRetryMs, this, [this, readBack] {
                if (!m_worker->isConnected())
                    return;
                const int again = ++m_live.readSerial;
                m_live.readBacks.insert(again, readBack);
                emit m_linkRequests.readValueBlock(again, readBack.handles);
            });
        });

    connect(f.actionClear_Matrix, &QAction::triggered, this, &MainWindow::clearMatrix);
    connect(f.actionGet_kxs_file, &QAction::triggered, this, &MainWindow::getKxs);
    connect(f.actionLaunch_KXviewer, &QAction::triggered, this, &MainWindow::launchKXviewer);
    connect(f.actionKX_400_Documentation, &QAction::triggered, this, &MainWindow::showRelayDocumentation);
    connect(f.actionOpenSupport, &QAction::triggered, this, &MainWindow::showSupportPage);
    connect(f.actionLogic_Editor, &QAction::triggered, this, &MainWindow::showGateCanvas);
    connect(f.actionLogic_Editor_2, &QAction::triggered, this, &MainWindow::showGateCanvasNew);
    connect(f.actionMimic_editor, &QAction::triggered, this, &MainWindow::showMimicEditor);
    connectFirmware();
    connect(f.action450_Mimic_Editor, &QAction::triggered, this, &MainWindow::showMimic450Editor);
    connect(f.action450_Carousel_Designer, &QAction::triggered, m_dialogs.carousel450, &QWidget::show);
}

// Copies the user texts of the relay's signals into their names and the event texts, then
// hands the signal lists to the logic editors and the signal locator.
void MainWindow::updateTrans()
{
    // A read that waits for the relay processes events; a second request meanwhile (the name
    // refresh after an edit) is answered by the running one.
    if (m_live.updateTransRunning)
        return;
    m_live.updateTransRunning = true;

    const SignalTexts texts(m_paramDb);
    // The signals' and the events' texts in one read: in live edit each read waits for the relay.
    QList<QString> values;
    if (!texts.signalList().isEmpty())
        values = m_live.liveEdit ? getFreshData(texts.handles()) : m_dbClient->values(texts.handles());
    if (!texts.apply(m_paramDb, values)) {
        m_live.updateTransRunning = false;
        return;
    }
    emit translationChanged();
    updateSignalLocatorSignals();
    updateLogicSignalLists();
    m_live.updateTransRunning = false;
}

void MainWindow::updateLogicSignalLists()
{
    if (!m_logicEditors.tabbed && !m_logicEditors.onePage)
        return;
    const auto textsOf = [this](const QStringList &names) {
        QStringList texts;
        texts.reserve(names.size());
        for (const QString &name : names)
            texts << m_paramDb.nameOf(m_paramDb.handleByName(name));
        return texts;
    };
    const LogicSignalLists lists = m_guiDescription.logicSignalLists();
    const QStringList inputTexts = textsOf(lists.inputs);
    const QStringList outputTexts = textsOf(lists.outputs);
    if (m_logicEditors.tabbed) {
        m_logicEditors.tabbed->setInputSignals(lists.inputs, inputTexts);
        m_logicEditors.tabbed->setOutputSignals(lists.outputs, outputTexts);
        const QStringList analog = m_guiDescription.mimicViewItems();
        m_logicEditors.tabbed->setAnalogSignals(analog, textsOf(analog));
    }
    if (m_logicEditors.onePage) {
        m_logicEditors.onePage->setInputSignals(lists.inputs, inputTexts);
        m_logicEditors.onePage->setOutputSignals(lists.outputs, outputTexts);
    }
}

void MainWindow::updateSignalLocatorSignals()
{
    m_logicEditors.locatorSignalNames = m_guiDescription.logicElements(QStringLiteral("inputa"))
        + m_guiDescription.logicElements(QStringLiteral("outputa"));
    setSignalLocatorNames(m_logicEditors.locatorSignalNames);
}

// Follows the live-edit check box: asks before switching on, then reads the relay's texts.
void MainWindow::Steps<area::LiveEditing>::liveEditActivate(MainWindow &mw)
{
    if (mw.m_indicators.liveEditSwitch->isChecked()) {
        QMessageBox box(QMessageBox::Question, tr("Live edit"),
            tr("Changing to live-edit mode will replace all unsaved settings in this *.kxs-file with IED setting "
               "values. Only parameter values are written directly to IED in live edit mode (matrix/logic for "
               "example is not written automatically).\nContinue?"),
            QMessageBox::Yes | QMessageBox::No, &mw);
        if (box.exec() != QMessageBox::Yes) {
            // Unchecking comes back here and switches off.
            mw.m_indicators.liveEditSwitch->setChecked(false);
            return;
        }
    }
    const bool on = mw.m_indicators.liveEditSwitch->isChecked();
    if (on) {
        // What the question promised: every value of the package becomes the relay's, also on the
        // pages never shown, so that what is saved in live edit is what the relay holds. Live edit
        // stays off while the values are read (nothing is polled or written meanwhile).
        if (!Steps<area::LiveEditing>::readPackageFromRelay(mw)) {
            mw.m_indicators.liveEditSwitch->setChecked(false);
            return;
        }
        // Switched off while the values were read (the link dropped, the package went).
        if (!mw.m_indicators.liveEditSwitch->isChecked())
            return;
        // The cache now holds the relay's texts: the names and the GOOSE settings come from it
        // without reading the same values again.
        if (Steps<area::LiveEditing>::iec61850FileEdition(mw) == 1)
            mw.enterLiveEdit();
        emit mw.liveValuesRead();
    }
    mw.m_live.liveEdit = on;
    mw.m_worker->liveEdit = on;
    // The fields' values are live, or the settings file's, from now on.
    mw.m_dbClient->liveEditSwitched();
    if (!on) {
        // The live views' values are no longer polled.
        emit mw.m_linkRequests.clearIdx();
    }
}

bool MainWindow::Steps<area::LiveEditing>::readPackageFromRelay(MainWindow &mw)
{
    const QList<db_param_handle_t> all = mw.m_dbClient->packageHandles();
    if (all.isEmpty())
        return true;
    const int blockSize = qMax(1, mw.m_live.readBlockSize);
    const int blocks = (all.size() + blockSize - 1) / blockSize;
    QProgressDialog progress(tr("Reading the settings from the relay..."), tr("Cancel"), 0, blocks, &mw);
    progress.setWindowTitle(tr("Live edit"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setValue(0);

    // One block is with the device link at a time; its answer carries the block's tag.
    int waitingTag = 0;
    bool answered = false;
    bool complete = false;
    QList<db_param_handle_t> blockHandles;
    QList<QString> blockTexts;
    const QMetaObject::Connection answers = connect(mw.m_worker, &DataThread::valueBlockRead, &mw,
        [&](int tag, const QList<db_param_handle_t> &handles, const QList<QString> &texts, bool whole) {
            if (tag != waitingTag)
                return;
            answered = true;
            complete = whole;
            blockHandles = handles;
            blockTexts = texts;
        });

    QList<db_param_handle_t> readHandles;
    QList<QString> readTexts;
    readHandles.reserve(all.size());
    readTexts.reserve(all.size());
    QString failure;
    for (int block = 0; block < blocks && failure.isEmpty(); ++block) {
        const QList<db_param_handle_t> part = all.mid(block * blockSize, blockSize);
        QElapsedTimer clock;
        clock.start();
        // A block the device link could not read now (a poll or another read on the wire) is
        // asked again within the limit.
        for (;;) {
            answered = false;
            complete = false;
            waitingTag = ++mw.m_live.readSerial;
            emit mw.m_linkRequests.readValueBlock(waitingTag, part);
            // Unchecking the switch meanwhile (the package closed, live edit refused) ends it too.
            const auto cancelled
                = [&] { return progress.wasCanceled() || !mw.m_indicators.liveEditSwitch->isChecked(); };
            while (!answered && mw.isOnline() && mw.m_worker->isConnected() && !cancelled()
                && clock.elapsed() < mw.m_session.freshReadTimeout())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
            if (!mw.isOnline() || !mw.m_worker->isConnected()) {
                failure = tr("the connection to the relay was lost");
                break;
            }
            if (cancelled()) {
                failure = tr("reading them was cancelled");
                break;
            }
            if (answered && complete) {
                readHandles += blockHandles;
                readTexts += blockTexts;
                break;
            }
            if (clock.elapsed() >= mw.m_session.freshReadTimeout()) {
                failure = tr("the relay did not answer");
                break;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        }
        progress.setValue(block + 1);
    }
    disconnect(answers);
    waitingTag = 0;
    progress.reset();
    if (!failure.isEmpty()) {
        // Nothing of a partial read is taken: the package stays as it was.
        mw.showErrorMessage(tr("Live edit was not switched on: the settings could not be read from the relay (%1). "
                               "The settings file is unchanged.")
                                .arg(failure),
            MessageKind::Critical);
        return false;
    }
    mw.m_dbClient->takeRelayValues(readHandles, readTexts);
    return true;
}

// Reads the GOOSE subscription settings of the inputs in use for the IEC 61850 panel.
void MainWindow::enterLiveEdit()
{
    static const char *const settingNames[] = {"GOOSE_IN_INUSE_%1", "GOOSE_IN_APPID_%1", "GOOSE_IN_CONFREV_%1",
        "GOOSE_IN_DATAIDX_%1", "GOOSE_IN_NEXTIDXISQ_%1"};
    constexpr int PerInput = int(sizeof settingNames / sizeof settingNames[0]);

    // Only inputs with all their settings are read, all in one read.
    QList<int> inputs;
    QList<db_param_handle_t> handles;
    for (int n = sclpanel::GooseSetting::inputNumberBegin(); n < sclpanel::GooseSetting::inputNumberEnd(); ++n) {
        QList<db_param_handle_t> own;
        for (const char *name : settingNames) {
            const db_param_handle_t handle = m_paramDb.handleByName(QString::fromLatin1(name).arg(n));
            if (handle == 0)
                break;
            own << handle;
        }
        if (own.size() != PerInput)
            continue;
        inputs << n;
        handles += own;
    }

    QList<QString> values;
    if (!handles.isEmpty())
        values = m_live.liveEdit ? getFreshData(handles) : m_dbClient->values(handles);
    sclpanel::GooseSettings settings;
    if (values.size() == handles.size()) {
        for (int i = 0; i < inputs.size(); ++i) {
            // Text that is no number reads as 0.
            const auto number = [&](int k) { return values.at(PerInput * i + k).toUInt(); };
            if (number(0) == 0)
                continue;
            sclpanel::GooseSetting setting;
            setting.setInputNumber(inputs.at(i));
            setting.field3().setAppId(number(1));
            setting.field4().setConfRev(number(2));
            setting.field3().setDataIdx(number(3));
            setting.field3().setNextIndexQuality(number(4));
            settings.append(setting);
        }
    }
    Steps<area::LiveEditing>::setGooseSubscriptionInfo(*this, settings);
}

int MainWindow::Steps<area::LiveEditing>::iec61850FileEdition(const MainWindow &mw)
{
    return mw.m_dialogs.sclPanel->fileEdition();
}

void MainWindow::Steps<area::LiveEditing>::setGooseSubscriptionInfo(
    MainWindow &mw, const sclpanel::GooseSettings &settings)
{
    mw.m_live.gooseInputs = settings;
    // Edition-1 relays keep their subscriptions as parameters: the panel's editor starts from them.
    mw.m_dialogs.sclPanel->setGooseSubscriptionInfo(settings);
}

void MainWindow::allowLiveEdit(bool allow)
{
    m_live.allowed = allow;
    if (allow) {
        m_indicators.liveEditSwitch->show();
        m_indicators.liveEditNotAllowed->hide();
        return;
    }
    // Unchecking switches live edit off.
    m_indicators.liveEditSwitch->setChecked(false);
    m_indicators.liveEditSwitch->hide();
    m_indicators.liveEditNotAllowed->show();
}

// A parameter's handle by its name as Latin-1; 0 when the relay has no such parameter.
db_param_handle_t MainWindow::paramHandle(const QString &name) const
{
    // The relay's names are Latin-1: what is not becomes '?' and names no parameter.
    return m_paramDb.handleByName(QString::fromLatin1(name.toLatin1()));
}
