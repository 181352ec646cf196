// The main window's launchers of editors and tools, the relay series' editor actions, and the
// output matrix's clearing in the package's logic file.

#include "mainwindow.h"

#include "mimic/mimiceditor.h"

#include "editionlinks.h"
#include "shelllog.h"
#include "mimic450/mimic450.h"
#include "mimic450/mimiceditorlists.h"
#include "operation/diconfigurator.h"
#include "operation/rearpaneldialog.h"
#include "operation/relaycontroller.h"
#include "pages/databaseclient.h"
#include "settingsfile/matrixsection.h"
#include "base/appglobals.h"
#include "ui_mainwindow.h"

#include <view/logicview.h>
#include <view/logicview41x.h>

#include <QAction>
#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMap>
#include <QMessageBox>
#include <QProcess>

#include <optional>

namespace area {
struct Launchers;
}

// The steps of the logic editors and the launchers.
template<> struct MainWindow::Steps<area::Launchers>
{
    // Opens the page in the web browser; an empty address reports `noPageText`.
    static void openWebPage(MainWindow &mw, const QUrl &page, const QString &noPageText);
    static QByteArray logicSnapshot(MainWindow &mw);
    // Before a logic editor replaces the other: true when that one may go.
    static bool mayDiscardLogic(MainWindow &mw);
    static void showLogicPage(MainWindow &mw);
    static void openLogicEditor(MainWindow &mw, bool tabbed);
    // The values the cache holds for these signals, in order; empty when it holds no list for them.
    static QList<QString> cachedSignalValues(MainWindow &mw, const QStringList &names);
    // The cached value text of a parameter; none when the relay has no such parameter.
    static std::optional<QString> cachedValue(MainWindow &mw, const char *name);
    // The display texts of the parameters named, empty for a name without parameter.
    static QStringList displayTexts(MainWindow &mw, const QStringList &names);
    static MimicEditorLists mimicEditorLists(MainWindow &mw);
    static void attachLogicEditor(MainWindow &mw);
};

namespace {

// The relay's own settings package, as the relay names it.
const QString RelayPackageName = QStringLiteral("settingfile.kxs");

} // namespace

void MainWindow::clearMatrix()
{
    QString text;
    // A logic file that cannot be read is left as it is: writing the empty text would lose it.
    if (!readLogicText(&text))
        return;
    bool changed = false;
    const QString cleared = MatrixSection::withoutConnections(text, &changed);
    if (!changed) {
        setStatusText(tr("The output matrix has no connections."));
        return;
    }
    if (!saveLogicFile(cleared))
        return;
    // The cleared matrix is offered when the changed settings are written.
    m_package.markLogicModified();
    emit matrixCleared();
    setStatusText(tr("Output matrix cleared."));
}

// Asks the relay for its own settings package.
void MainWindow::getKxs()
{
    emit m_linkRequests.packKxs(RelayPackageName);
}

// The record viewer: the viewer beside this program unless it names an absolute path.
QString MainWindow::viewerProgram()
{
    const QString name = viewerExecutable();
    if (name.isEmpty() || QFileInfo(name).isAbsolute())
        return name;
    // Not searched for along the path or in the current folder: the one beside this program.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

void MainWindow::launchKXviewer()
{
    const QString program = viewerProgram();
    if (program.isEmpty() || !QFileInfo::exists(program)) {
        showErrorMessage(
            tr("The record viewer was not found: %1").arg(QDir::toNativeSeparators(program)), MessageKind::Critical);
        return;
    }
    if (!QProcess::startDetached(program, QStringList()))
        showErrorMessage(tr("The record viewer could not be started: %1").arg(QDir::toNativeSeparators(program)),
            MessageKind::Critical);
}

void MainWindow::Steps<area::Launchers>::openWebPage(MainWindow &mw, const QUrl &page, const QString &noPageText)
{
    if (page.isEmpty()) {
        mw.showErrorMessage(noPageText, MessageKind::Critical);
        return;
    }
    if (!QDesktopServices::openUrl(page))
        mw.showErrorMessage(tr("Could not open %1 in the web browser.").arg(page.toString()), MessageKind::Critical);
}

void MainWindow::showRelayDocumentation()
{
    Steps<area::Launchers>::openWebPage(
        *this, EditionLinks::documentationPage(edition()), tr("This edition has no documentation page."));
}

void MainWindow::showSupportPage()
{
    Steps<area::Launchers>::openWebPage(
        *this, EditionLinks::supportPage(edition()), tr("This edition has no support page."));
}

// Shows the editor actions of the loaded package's relay series, once its values are cached.
RelaySeries::Series MainWindow::applyRelaySeries()
{
    const auto cached = [this](const char *name) -> std::optional<QString> {
        const db_param_handle_t handle = m_paramDb.handleByName(QString::fromLatin1(name));
        if (handle == 0)
            return std::nullopt;
        return m_dbClient->values({handle}).value(0);
    };
    const RelaySeries::Series series
        = RelaySeries::seriesOf(cached("MODEL_VALIDATOR"), cached("DEV_HWCONF_1").value_or(QString()));
    for (const RelaySeries::ActionState &state : RelaySeries::editorActions(series, hasLogicDetails())) {
        auto *action = findChild<QAction *>(QString::fromLatin1(state.actionName));
        if (!action)
            continue;
        action->setVisible(state.visible);
        if (state.enabling != RelaySeries::KeepEnabling)
            setCommandEnabled(action, state.enabling == RelaySeries::Enable);
    }
    // The rear panel shows the case of this relay, empty until it is opened.
    const int caseSize = RelayController::caseSizeOf(series == RelaySeries::Series450,
                                                     cached("SYS_FRAME_SIZE").value_or(QString()));
    m_dialogs.rearPanel->reset(caseSize);
    m_dialogs.relayController->setSlotRange(caseSize);
    return series;
}

void MainWindow::showRearDialog()
{
    m_dialogs.relayController->readSlots();
    m_dialogs.rearPanel->show();
}

// ---- Logic editors ----

namespace {

// A logic editor's style sheet: the look both editors share, then the editor's own rules, from the
// program's resources. Without them the editor keeps the application's look.
QString logicEditorStyle(const QString &own)
{
    QString sheet;
    for (const QString &resource : {QStringLiteral(":/logic_editor/style_logic_base.css"), own}) {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qCDebug(lcShell) << "cannot open style" << file.errorString();
            return QString();
        }
        sheet += QString::fromUtf8(file.readAll());
    }
    return sheet;
}

} // namespace

QByteArray MainWindow::Steps<area::Launchers>::logicSnapshot(MainWindow &mw)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    if (mw.m_logicEditors.onePage)
        out << mw.m_logicEditors.onePage->logicData();
    else if (mw.m_logicEditors.tabbed)
        out << mw.m_logicEditors.tabbed->logicData();
    return bytes;
}

// Takes what the logic editor shows as saved (after loading it or saving it into the package),
// tells whether it holds changes since, and deletes both editors as closing the package does.
void MainWindow::markLogicSaved()
{
    m_logicEditors.savedLogic = Steps<area::Launchers>::logicSnapshot(*this);
}

bool MainWindow::hasUnsavedLogic()
{
    return (m_logicEditors.tabbed || m_logicEditors.onePage)
        && Steps<area::Launchers>::logicSnapshot(*this) != m_logicEditors.savedLogic;
}

bool MainWindow::Steps<area::Launchers>::mayDiscardLogic(MainWindow &mw)
{
    if (!mw.hasUnsavedLogic())
        return true;
    const int answer = QMessageBox::question(&mw, tr("Logic editor"),
        tr("The logic editor holds changes that are not saved in the settings file. Discard them and open the "
           "other logic editor?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

void MainWindow::discardLogicEditors()
{
    if (m_logicEditors.tabbed) {
        m_logicEditors.tabbed->clearLogic();
        delete m_logicEditors.tabbed;
        m_logicEditors.tabbed = nullptr;
    }
    if (m_logicEditors.onePage) {
        m_logicEditors.onePage->clearLogic();
        delete m_logicEditors.onePage;
        m_logicEditors.onePage = nullptr;
    }
    m_logicEditors.savedLogic.clear();
}

void MainWindow::Steps<area::Launchers>::showLogicPage(MainWindow &mw)
{
    if (mw.m_central.centralMode == 2)
        return;
    mw.resetCentralView();
    mw.m_ui->stackedWidget->setCurrentWidget(mw.m_central.centralPages.at(2));
    mw.m_central.centralMode = 2;
}

void MainWindow::Steps<area::Launchers>::openLogicEditor(MainWindow &mw, bool tabbed)
{
    QWidget *other
        = tabbed ? static_cast<QWidget *>(mw.m_logicEditors.onePage) : static_cast<QWidget *>(mw.m_logicEditors.tabbed);
    if (other) {
        if (!mayDiscardLogic(mw))
            return;
        mw.discardLogicEditors();
    }
    QWidget *editor
        = tabbed ? static_cast<QWidget *>(mw.m_logicEditors.tabbed) : static_cast<QWidget *>(mw.m_logicEditors.onePage);
    if (!editor) {
        Q_INIT_RESOURCE(logiceditors);
        if (tabbed)
            editor = mw.m_logicEditors.tabbed = new gatecanvas::LogicView(nullptr);
        else
            editor = mw.m_logicEditors.onePage = new gatecanvas41x::LogicView41x(nullptr);
        editor->setStyleSheet(logicEditorStyle(tabbed ? QStringLiteral(":/logic_editor/style_logic.css")
                                                      : QStringLiteral(":/logic_editor/style_logic41x.css")));
        mw.updateLogicSignalLists();
        // The tabbed editor's live values come with the next refresh of the views.
        if (!tabbed)
            mw.updateLogicView41xSignals();
        attachLogicEditor(mw);
        mw.m_central.centralPages.at(2)->layout()->addWidget(editor);
        mw.markLogicSaved();
    }
    showLogicPage(mw);
}

// The one-page and the tabbed logic editor; opening one closes the other, asking first when it
// holds changes that are not saved.
void MainWindow::showGateCanvas()
{
    Steps<area::Launchers>::openLogicEditor(*this, false);
}

void MainWindow::showGateCanvasNew()
{
    Steps<area::Launchers>::openLogicEditor(*this, true);
}

// ---- The older-series mimic editor ----

void MainWindow::showMimicEditor()
{
    if (!m_central.mimicEditor) {
        resetCentralView();
        auto *editor = new MimicEditor(this, this);
        if (!isOnline())
            editor->setNetworkActionsEnabled(false);
        connect(editor, &MimicEditor::sendMimicRequested, this, &MainWindow::updateMimic);
        editor->setStyleSheet(styleSheet());
        m_central.centralPages.at(0)->layout()->addWidget(editor);
        m_central.mimicEditor = editor;
    }
    m_ui->stackedWidget->setCurrentWidget(m_central.centralPages.at(0));
    m_central.centralMode = 0;
}

QList<QString> MainWindow::Steps<area::Launchers>::cachedSignalValues(MainWindow &mw, const QStringList &names)
{
    // A name without a parameter keeps its place with handle 0 (an empty text).
    QList<db_param_handle_t> handles;
    handles.reserve(names.size());
    for (const QString &name : names)
        handles << mw.m_paramDb.handleByName(name);
    const QList<QString> values = mw.m_dbClient->values(handles);
    return values.size() == names.size() ? values : QList<QString>();
}

// The live values of the signals the logic editors use, from the value cache.
void MainWindow::updateLogicViewSignals()
{
    if (!m_logicEditors.tabbed)
        return;
    const QStringList names = m_logicEditors.tabbed->usedSignals();
    const QList<QString> values = Steps<area::Launchers>::cachedSignalValues(*this, names);
    if (values.isEmpty() && !names.isEmpty())
        return;
    QMap<QString, bool> states;
    for (int i = 0; i < names.size(); ++i)
        states.insert(names.at(i), (values.at(i).toUInt() & 1u) != 0);
    m_logicEditors.tabbed->setSignalValues(states);
}

void MainWindow::updateLogicView41xSignals()
{
    if (!m_logicEditors.onePage)
        return;
    const QStringList names = m_logicEditors.onePage->usedSignals();
    const QList<QString> values = Steps<area::Launchers>::cachedSignalValues(*this, names);
    if (values.isEmpty() && !names.isEmpty())
        return;
    QMap<QString, int> states;
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        // The delay and counter settings are whole numbers; the signals are states.
        const bool setting = name.startsWith(QLatin1String("LOGIC_CNTRTRIGG_"))
            || name.startsWith(QLatin1String("LOGIC_DLYLO_")) || name.startsWith(QLatin1String("LOGIC_DLYHI_"));
        states.insert(name, setting ? values.at(i).toInt() : int(values.at(i).toUInt() & 1u));
    }
    m_logicEditors.onePage->setSignalValues(states);
}

// ---- The 450-series mimic editor ----

std::optional<QString> MainWindow::Steps<area::Launchers>::cachedValue(MainWindow &mw, const char *name)
{
    const db_param_desc_t *desc = nullptr;
    if (mw.m_paramDb.descriptorByName(name, desc) != 0 || !desc)
        return std::nullopt;
    return mw.m_dbClient->values({db_param_handle_t(desc->handle)}).value(0);
}

QStringList MainWindow::Steps<area::Launchers>::displayTexts(MainWindow &mw, const QStringList &names)
{
    QStringList texts;
    texts.reserve(names.size());
    for (const QString &name : names)
        texts << mw.m_paramDb.nameOf(mw.m_paramDb.handleByName(name));
    return texts;
}

MimicEditorLists MainWindow::Steps<area::Launchers>::mimicEditorLists(MainWindow &mw)
{
    MimicEditorLists lists;
    lists.pcsInputNames = mw.m_guiDescription.logicElements(QStringLiteral("list_PCSinput"));
    lists.pcsInputTexts = displayTexts(mw, lists.pcsInputNames);
    for (int n = 1; n <= 10; ++n)
        lists.controlObjects << tr("Object %1").arg(n);
    lists.controlObjects << tr("Phase-Wise Object 1");
    lists.stepInputNames = mw.m_guiDescription.logicElements(QStringLiteral("list_stepinput"));
    lists.stepInputTexts = displayTexts(mw, lists.stepInputNames);
    lists.writeObjectNames = mw.m_guiDescription.logicElements(QStringLiteral("list_writeobject"));
    lists.writeObjectTexts = displayTexts(mw, lists.writeObjectNames);
    lists.conditionNames = mw.m_guiDescription.logicElements(QStringLiteral("list_mimic_conditions"));
    for (const QString &name : qAsConst(lists.conditionNames)) {
        const db_param_desc_t *desc = nullptr;
        if (mw.m_paramDb.descriptorByName(name.toLatin1().constData(), desc) != 0)
            desc = nullptr;
        lists.conditionDescriptors << desc;
        lists.conditionTexts << mw.m_paramDb.nameOfDescriptor(desc);
    }
    return lists;
}

void MainWindow::setupMimic450()
{
    delete m_mimic450.editor;

    // A relay without a colour theme gets the dark one, not the theme of the relay before.
    bool number = false;
    const uint theme = Steps<area::Launchers>::cachedValue(*this, "LCD_COLOUR_THEME").value_or(QString()).toUInt(&number);
    setMimicColourTheme(number ? int(theme) : 0);

    const MimicEditorLists lists = Steps<area::Launchers>::mimicEditorLists(*this);
    const QStringList measurements = m_guiDescription.mimicViewItems();
    QStringList units;
    for (const QString &name : measurements) {
        const db_param_desc_t *desc = nullptr;
        if (m_paramDb.descriptorByName(name.toLatin1().constData(), desc) == 0 && desc)
            units << QString::fromLatin1(desc->unit, int(qstrnlen(desc->unit, sizeof desc->unit)));
        else
            units << QString();
    }
    setMimicMeasurementNames(measurements);
    setMimicMeasurementTexts(Steps<area::Launchers>::displayTexts(*this, measurements));
    setMimicMeasurementUnits(units);

    const QString frame = Steps<area::Launchers>::cachedValue(*this, "SYS_FRAME_SIZE").value_or(QString());
    const QSize size = frame == QLatin1String("1") || frame == QLatin1String("2") ? QSize(480, 800) : QSize(800, 480);
    auto *editor = new Mimic450(workDirectory(), size, lists, nullptr);
    m_mimic450.editor = editor;
    const std::optional<QString> version = Steps<area::Launchers>::cachedValue(*this, "MIMIC_VERSION");
    editor->setHmiMimicVersion(version ? version->toInt() : 1);
    editor->setNetworkActionsEnabled(isOnline());
    // Connected before the first load, so that a refused slot file is told.
    connect(editor, &Mimic450::sendMimic, this, &MainWindow::updateMimic);
    connect(editor, &Mimic450::mimicError, this,
        [this](const QString &message) { showErrorMessage(message, MessageKind::Warning); });
    connect(editor, &Mimic450::saveFailed, this, &MainWindow::reportSaveFailure);
    connect(editor, &Mimic450::showMessage, this, &MainWindow::setStatusText);
    if (QFileInfo::exists(workDirectory() + QLatin1String("/mimic.kxmc")))
        editor->loadLastSlot();
    m_central.centralPages.at(1)->layout()->addWidget(editor);
}

void MainWindow::showMimic450Editor()
{
    if (m_central.centralMode == 1)
        return;
    resetCentralView();
    if (!m_mimic450.editor)
        setupMimic450();
    m_ui->stackedWidget->setCurrentWidget(m_central.centralPages.at(1));
    m_central.centralMode = 1;
}

// Hands a new logic editor the package's logic; takes it as saved once its diagram settled.
void MainWindow::Steps<area::Launchers>::attachLogicEditor(MainWindow &mw)
{
    // The handler forgets an editor when it is deleted.
    if (mw.m_logicEditors.onePage) {
        OnePageLogicEditor::attach(mw.m_logicEditors.onePage, mw.m_logicFiles.get());
        mw.m_logicFiles->loadLogicFromKxs41x();
    } else if (mw.m_logicEditors.tabbed) {
        TabbedLogicEditor::attach(mw.m_logicEditors.tabbed, mw.m_logicFiles.get());
        mw.m_logicFiles->loadLogicFromKxs();
    }
}
