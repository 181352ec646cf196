#include "thermalwizview.h"

#include "thermalcalculation.h"
#include "thermalcurves.h"
#include "thermalgraph.h"
#include "wizardfiles.h"
#include "wizardgroup.h"
#include "wizarditem.h"
#include "wizardproblemline.h"
#include "wizardresources.h"
#include "wizardviewloader.h"
#include "wizardwindow.h"
#include "wizardwritewatch.h"

#include "base/appglobals.h"
#include "base/checkedsave.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QSaveFile>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QXmlStreamReader>

const char *const ThermalWizView::RedirectResource = ":/thermalwiz/res/redirect.txt";
const char *const ThermalWizView::ManualFile = "motor_manual.html";

namespace {

const QString FileFilter = QStringLiteral("Wizard file (*.kxwz)");

// The motor grammar wired to the window: groups nest, a row's items form a chain on one line, info values are
// manual pages, and every row edit is stored, calculated and drawn in that order.
class MotorPageLoader : public WizardViewLoader
{
public:
    MotorPageLoader(ThermalWizView *window, QGridLayout *grid, QMap<QString, WizardParam> *params)
        : WizardViewLoader(window, grid, params)
        , m_window(window)
    { }

protected:
    // Only groups build something; the rest (the graph element among them) is passed over and read inside.
    void startElement(QXmlStreamReader &xml) override
    {
        if (xml.name() == QLatin1String("group"))
            readGroup(xml);
    }

    // The description is the program's own: one that breaks off is a fault like any other in it.
    void xmlError(QXmlStreamReader &xml) override
    {
        fault(QStringLiteral("Cannot read view xml file: %1 (line %2, column %3)")
                  .arg(xml.errorString())
                  .arg(xml.lineNumber())
                  .arg(xml.columnNumber()));
    }

    QString infoPath(const QString &value) const override { return value; }

    void styleGroup(WizardGroup *group, const QXmlStreamAttributes &attributes) override
    {
        if (attributes.value(QLatin1String("frame")) != QLatin1String("no"))
            return;
        group->setObjectName(QStringLiteral("BorderlessGroup"));
        // The group's own rule for its info button stays.
        group->setStyleSheet(group->styleSheet() + QStringLiteral("#BorderlessGroup{border: transparent;}"));
    }

    // Groups nest; children of other names are skipped with all they hold.
    void readGroupChild(QXmlStreamReader &xml, WizardGroup *group, int *depth) override
    {
        Q_UNUSED(depth)
        if (xml.name() == QLatin1String("group"))
            readGroup(xml, group);
        else if (xml.name() == QLatin1String("item"))
            readChainRow(xml, group);
        else
            xml.skipCurrentElement();
    }

    void connectGroup(WizardGroup *group, bool currentCheck) override
    {
        QObject::connect(group, &WizardGroup::infoRequested, m_window, &ThermalWizView::openManual);
        QObject::connect(m_window, &ThermalWizView::updateItems, group, &WizardGroup::updateVisibility);
        if (currentCheck)
            QObject::connect(m_window, &ThermalWizView::updateItems, group, &WizardGroup::updateCurrentInfo);
    }

    void connectItem(WizardItem *item) override
    {
        QObject::connect(item, &WizardItem::dataChanged, m_window, &ThermalWizView::dataChanged);
        QObject::connect(item, &WizardItem::infoRequested, m_window, &ThermalWizView::openManual);
        QObject::connect(m_window, &ThermalWizView::updateItems, item, &WizardItem::updateItem);
        QObject::connect(item, &WizardItem::dataChanged, m_window, &ThermalWizView::calculateValues);
        QObject::connect(item, &WizardItem::dataChanged, m_window, &ThermalWizView::updateGraph);
        // Only what the user enters makes the window's data unsaved, not the calculated values.
        QObject::connect(item, &WizardItem::dataChanged, m_window, &ThermalWizView::markModified);
    }

    // The motor grammar has no radio choices, plots or diagram.
    void connectRadio(WizardRadioItem *) override { }
    void connectPlot(WizardDiffCharac *) override { }
    void connectPicture(WizardDiagramItem *) override { }

private:
    ThermalWizView *m_window;
};

} // namespace

ThermalWizView::ThermalWizView(QWidget *parent)
    : QDialog(parent)
    , m_files(this, FileFilter, QStringLiteral("kxwz"))
{
    initWizardResources();
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    layout->addLayout(tools);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setStyleSheet(QStringLiteral("QWidget{background-color: transparent;}"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("scrollWidget"));
    m_scrollArea->setWidget(page);
    m_scrollArea->setWidgetResizable(true);
    m_grid = new QGridLayout(page);

    resize(1500, 800);
    // What the calculation could not deliver stands between the tool row and the page.
    m_problemLine = new WizardProblemLine(this);
    layout->addWidget(m_problemLine);
    layout->addWidget(m_scrollArea);

    m_tools = WizardToolRow(this, tools, QStringLiteral(":/thermalwiz/res/"), QStringLiteral(":/thermalwiz/res/"));
    tools->setAlignment(Qt::AlignLeft);

    connect(m_tools.openButton, &QToolButton::clicked, this, &ThermalWizView::openFile);
    connect(m_tools.saveButton, &QToolButton::clicked, this, &ThermalWizView::saveFile);
    connect(m_tools.saveAsButton, &QToolButton::clicked, this, &ThermalWizView::saveFileAs);
    connect(m_tools.connectButton, &QToolButton::clicked, this, &ThermalWizView::connectClicked);
    connect(m_tools.writeButton, &QToolButton::clicked, this, &ThermalWizView::writeClicked);

    m_writeWatch = new WizardWriteWatch(this);
    connect(m_writeWatch, &WizardWriteWatch::succeeded, this, &ThermalWizView::writeSucceeded);
    connect(m_writeWatch, &WizardWriteWatch::failed, this, &ThermalWizView::writeEnded);
}

ThermalWizView::~ThermalWizView() = default;

QMessageBox *ThermalWizView::message() const
{
    return m_message.data();
}

// ---- The page ----

bool ThermalWizView::loadView(const QString &path)
{
    MotorPageLoader loader(this, m_grid, m_params);
    if (!loader.load(path))
        return false;
    // The description only marks the curve's place; it always covers four rows of the second column.
    m_graph = new ThermalGraph;
    m_grid->addWidget(m_graph, 0, 1, 4, 1);
    calculateValues();
    updateGraph();
    return true;
}

QSharedPointer<LogicalOperator> ThermalWizView::parseVisibility(QXmlStreamReader &xml)
{
    MotorPageLoader loader(this, m_grid, m_params);
    return loader.parseVisibility(xml);
}

void ThermalWizView::calculateValues()
{
    if (!m_params)
        return;
    const ThermalCalculation::Result result = ThermalCalculation::calculate(*m_params);
    for (const ThermalCalculation::Value &value : result.values)
        emit dataChanged(value.name, value.text);
    m_problemLine->setProblems(result.problems, result.sentValueAffected);
}

void ThermalWizView::updateGraph()
{
    if (!m_params || !m_graph)
        return;
    const ThermalCurves::Plot plot = ThermalCurves::compute(*m_params);
    m_graph->setTimeRange(plot.timeMax);
    m_graph->setCurrentRange(plot.currentMax);
    m_graph->clearCurves();
    for (const ThermalCurves::Curve &curve : plot.curves)
        m_graph->addCurve(curve.points, ThermalCurves::pen(curve));
}

// ---- Files ----

void ThermalWizView::openFile()
{
    const QString name = m_files.chooseOpen();
    if (!name.isEmpty())
        emit openRequested(name);
}

void ThermalWizView::saveFile()
{
    const QString name = m_files.chooseSave();
    if (!name.isEmpty())
        emit saveRequested(name);
}

void ThermalWizView::saveFileAs()
{
    const QString name = m_files.chooseSaveAs();
    if (!name.isEmpty())
        emit saveRequested(name);
}

void ThermalWizView::fileOpened()
{
    m_files.takeRequested();
    m_modified = false;
}

void ThermalWizView::fileSaved()
{
    m_files.takeRequested();
    m_modified = false;
}

bool ThermalWizView::confirmExit()
{
    if (!m_modified)
        return true;
    return WizardFiles::confirmExit(this, tr("motor"), exitQuestion, [this] {
        saveFile();
        return !m_modified;
    });
}

void ThermalWizView::showError(const QString &message)
{
    showMessage(QMessageBox::Critical, tr("Error"), message);
}

void ThermalWizView::showMessage(int icon, const QString &title, const QString &text)
{
    if (m_message)
        m_message->close();
    auto *box = new QMessageBox(QMessageBox::Icon(icon), title, QString(), QMessageBox::Ok, this);
    // File names and parameter values are shown as they stand; a list of settings goes into the details.
    box->setTextFormat(Qt::PlainText);
    WizardWriteWatch::setMessage(box, text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_message = box;
    box->open();
}

// ---- The relay ----

void ThermalWizView::setIp(const QString &ip)
{
    m_tools.addressField->setText(ip);
}

void ThermalWizView::setOnlineMode(int mode)
{
    m_onlineMode = mode;
    if (mode == 1) {
        m_tools.connectButton->setIcon(QIcon(QStringLiteral(":/thermalwiz/res/disconnect.png")));
        m_tools.writeButton->setEnabled(true);
    } else {
        m_tools.connectButton->setIcon(QIcon(QStringLiteral(":/thermalwiz/res/connect.png")));
        // Offline the write goes into the open package, as an edit that Write Settings sends later.
        m_tools.writeButton->setEnabled(true);
        m_writeWatch->linkLost();
    }
}

void ThermalWizView::connectClicked()
{
    if (m_onlineMode == 1)
        emit disconnectRequested();
    else
        emit connectRequested(m_tools.addressField->text());
}

void ThermalWizView::writeClicked()
{
    // A sent setting that is stale or cut off would reach the relay as if it were right.
    if (m_problemLine->blocksWrite()) {
        showMessage(QMessageBox::Critical, tr("Error"), m_problemLine->refusalText());
        return;
    }
    if (m_writeWatch->isPending())
        return;
    m_writeWatch->start();
    emit writeToRelayRequested();
}

void ThermalWizView::valuesWritten(bool success)
{
    m_writeWatch->finish(success);
}

void ThermalWizView::writeRefused(const QStringList &names, const QStringList &values)
{
    m_writeWatch->refused(names, values);
}

void ThermalWizView::writeFailed(const QString &reason)
{
    m_writeWatch->fail(reason);
}

void ThermalWizView::writeSucceeded()
{
    showMessage(QMessageBox::Information, QStringLiteral("Motor Wizard"),
        m_onlineMode == 1 ? tr("Values have been written to the relay.")
                          : tr("The values are in the open package as edits: Write Settings sends them to the relay."));
}

void ThermalWizView::writeEnded(const QString &message)
{
    showMessage(QMessageBox::Critical, tr("Error"), message);
}

// ---- The manual ----

QString ThermalWizView::manualFolderUrl(const QString &folder)
{
    // Only unreserved characters, "/", ":" and percent escapes remain: nothing that a quote, "<", "&" or a
    // backslash in a folder's name could turn into markup or script.
    const QString path = QUrl::fromLocalFile(QDir::fromNativeSeparators(folder)).path(QUrl::FullyDecoded);
    const QByteArray encoded = QUrl::toPercentEncoding(path, "/:");
    return (QStringLiteral("file://") + QString::fromLatin1(encoded)).toHtmlEscaped();
}

void ThermalWizView::openManual(const QString &page)
{
    const QString path = workDirectory() + QStringLiteral("/redirect.html");
    QSaveFile link(path);
    if (!link.open(QIODevice::WriteOnly)) {
        showMessage(QMessageBox::Critical, tr("Error"),
            tr("Cannot open manual, error when creating link: %1").arg(link.errorString()));
        return;
    }
    QFile redirect {QString::fromLatin1(RedirectResource)};
    if (!redirect.open(QIODevice::ReadOnly)) {
        link.cancelWriting();
        showMessage(QMessageBox::Critical, tr("Error"),
            tr("Cannot open manual, error when reading link: %1").arg(redirect.errorString()));
        return;
    }
    QByteArray bytes = redirect.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // One substitution, so that an escape in the folder's URL is never taken for the page's place holder.
    const QString anchor = QString::fromLatin1(QUrl::toPercentEncoding(page)).toHtmlEscaped();
    const QString text = QString::fromUtf8(bytes).arg(manualFolderUrl(QDir::currentPath()), anchor);
    link.write(text.toUtf8());
    QString error;
    if (!CheckedSave::commit(link, &error)) {
        showMessage(
            QMessageBox::Critical, tr("Error"), tr("Cannot open manual, error when creating link: %1").arg(error));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    const bool opened = m_urlOpener ? m_urlOpener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        showMessage(QMessageBox::Critical, tr("Error"),
            tr("Cannot open manual: no program opens %1.").arg(QDir::toNativeSeparators(path)));
}

void ThermalWizView::showEvent(QShowEvent *event)
{
    if (!m_fittedToPage) {
        m_fittedToPage = true;
        WizardWindow::fitToPage(this, m_scrollArea);
    }
    QDialog::showEvent(event);
}
