#include "sclpanel.h"

#include "domnode.h"
#include "ied.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

namespace sclpanel {

namespace {

QString attr(const DomNode *node, const char *name)
{
    return node ? node->attributes().value(QLatin1String(name)) : QString();
}

DomNode *child(const DomNode *node, const char *name)
{
    return node ? node->firstChildNamed(QLatin1String(name)) : nullptr;
}

} // namespace

SclPanel::SclPanel()
    : QDialog(nullptr)
{
    setWindowTitle(tr("IEC 61850"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(1000, 500);

    treeView.setModel(&nodeModel);
    treeView.setColumnWidth(0, 600);
    treeView.header()->setDefaultAlignment(Qt::AlignCenter);

    attributeView.setShowGrid(false);
    attributeView.setSelectionMode(QAbstractItemView::NoSelection);
    QHeaderView *rows = attributeView.verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->hide();
    rows->setMinimumSectionSize(22);
    rows->setMaximumSectionSize(22);
    rows->setDefaultSectionSize(22);
    attributeView.horizontalHeader()->setStretchLastSection(true);

    connect(&treeView, &QTreeView::clicked, this,
        [this](const QModelIndex &index) { showNodeAttributes(nodeModel.nodeFromIndex(index)); });

    auto *views = new QHBoxLayout;
    views->setSpacing(0);
    views->setContentsMargins(0, 0, 0, 0);
    views->addWidget(&treeView, 25);
    views->addWidget(&attributeView, 9);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(&toolBar);
    layout->addLayout(views);

    connect(&toolBar, &ToolBar::openExistingFileTriggerred, this, &SclPanel::openExistingFileHandler);
    connect(&toolBar, &ToolBar::openEmptyFileTriggered, this, &SclPanel::openEmptyFileHandler);
    connect(&toolBar, &ToolBar::openIcdFileTriggered, this, &SclPanel::openIcdFileHandler);
    connect(&toolBar, &ToolBar::saveTriggerred, this, &SclPanel::saveHandler);
    connect(&toolBar, &ToolBar::saveAsTriggerred, this, &SclPanel::saveAsHandler);
    connect(&toolBar, &ToolBar::saveKxsTriggerred, this, &SclPanel::saveKxsHandler);
    connect(&toolBar, &ToolBar::exportDatasetTriggerred, this, &SclPanel::exportDatasetHandler);
    connect(&toolBar, &ToolBar::exportLogicalNodeTriggerred, this, &SclPanel::exportLogicalNodeHandler);
    connect(&toolBar, &ToolBar::editConfigurationTriggerred, this, &SclPanel::editConfigurationHandler);
    connect(&toolBar, &ToolBar::editLogicalNodeTriggerred, this, &SclPanel::editLogicalNodeHandler);
    connect(&toolBar, &ToolBar::editDatasetTriggerred, this, &SclPanel::editDatasetHandler);
    connect(&toolBar, &ToolBar::gooseSetttingTriggerred, this, &SclPanel::gooseSetttingHandler);
    connect(&toolBar, &ToolBar::getDefaultFileTriggerred, this, &SclPanel::getDefaultFileHandler);
    connect(&toolBar, &ToolBar::sendToRelayTriggerred, this, &SclPanel::sendToRelayHandler);

    toolBar.setSaveToKxsEnabled(false);
    toolBar.setSendToRelayEnabled(false);
    toolBar.setFileEditActionsEnabled(false);

    // A template in the working directory replaces the built-in one, for relays with another model.
    edition1Template = loadTemplate(QStringLiteral("mSERVER.CID"), QStringLiteral(":/files/mSERVER.CID"));
    edition2Template = loadTemplate(QStringLiteral("mSERVER_ED2.CID"), QStringLiteral(":/files/mSERVER_ED2.CID"));
}

SclPanel::~SclPanel()
{
    // The views let go of the tree before it is destroyed.
    nodeModel.setRootNode(QWeakPointer<DomNode>());
}

QSharedPointer<DomNode> SclPanel::loadTemplate(const QString &fileName, const QString &resource)
{
    const QString used = QFileInfo::exists(fileName) ? fileName : resource;
    QString error;
    QSharedPointer<DomNode> result(DomNode::parseFile(used, error));
    if (!error.isEmpty())
        warn(tr("Error handling %1: %2").arg(used, error));
    return result;
}

void SclPanel::warn(const QString &text)
{
    QMessageBox::warning(this, tr("IEC61860 dialog"), text, QMessageBox::Ok);
}

QSharedPointer<DomNode> SclPanel::templateOfEdition(int edition) const
{
    return edition == 1 ? edition1Template : edition2Template;
}

bool SclPanel::haveTemplate(int edition)
{
    if (templateOfEdition(edition))
        return true;
    warn(tr("The edition %1 CID template is not loaded; nothing was changed.").arg(edition == 1 ? 1 : 2));
    return false;
}

void SclPanel::setFileName(const QString &path)
{
    filePath = path;
    if (path.isEmpty())
        setWindowTitle(tr("IEC 61850"));
    else
        setWindowTitle(tr("IEC 61850") + QLatin1String(" - ") + path);
}

void SclPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(tr("IEC 61850"));
    QDialog::changeEvent(event);
}

void SclPanel::setFileChooser(const FileChooser &chooser)
{
    fileChooser = chooser;
}

QString SclPanel::chooseFile(const FileRequest &request) const
{
    return fileChooser ? fileChooser(request) : runFileDialog(request);
}

void SclPanel::showNodeAttributes(DomNode *node)
{
    // The attribute table takes the clicked node once it has its model.
    Q_UNUSED(node)
}

void SclPanel::dropDocument()
{
    nodeModel.setRootNode(QWeakPointer<DomNode>());
    showNodeAttributes(nullptr);
    rootNode.reset();
    // Nothing is there to save or edit until a new document is filled in.
    toolBar.setFileEditActionsEnabled(false);
}

void SclPanel::refuseDocument()
{
    // A document that is not shown is not kept either: every handler sees an empty panel.
    rootNode.reset();
    toolBar.setFileEditActionsEnabled(false);
}

bool SclPanel::checkFileSize(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.size() <= maximumFileSize)
        return true;
    warn(tr("Error handling %1: %2")
             .arg(path,
                 tr("The file holds %1 bytes, more than the %2 bytes the panel opens.")
                     .arg(info.size())
                     .arg(maximumFileSize)));
    return false;
}

void SclPanel::clear()
{
    setFileName(QString());
    toolBar.setSaveToKxsEnabled(false);
    toolBar.setEditGooseEnabled(false);
    toolBar.setSendToRelayEnabled(false);
    toolBar.setFileEditActionsEnabled(false);
    showNodeAttributes(nullptr);
    nodeModel.setRootNode(QWeakPointer<DomNode>());
    rootNode.reset();
}

int SclPanel::fileEdition() const
{
    const DomNode *ied = child(child(rootNode.data(), "SCL"), "IED");
    // Without an IED the document speaks of no edition: the panel's own default holds.
    return ied ? IED::edition(ied) : 2;
}

ObjectControlModel SclPanel::objectControlModel() const
{
    if (!rootNode)
        return ObjectControlModel();
    return reader.objectControlModel();
}

void SclPanel::setSaveToKxsEnabled(bool enabled)
{
    toolBar.setSaveToKxsEnabled(enabled);
}

void SclPanel::setSendToRelayEnabled(bool enabled)
{
    toolBar.setSendToRelayEnabled(enabled);
}

void SclPanel::setEditGooseEnabled(bool enabled)
{
    toolBar.setEditGooseEnabled(enabled);
    gooseEditDisabled = !enabled;
}

void SclPanel::setFileEditActionsEnabled(bool enabled)
{
    toolBar.setFileEditActionsEnabled(enabled);
}

void SclPanel::setGooseSubscriptionInfo(const GooseSettings &settings)
{
    // Edition-2 documents hold their subscriptions themselves.
    if (fileEdition() == 1)
        relayGooseSettings = settings;
}

void SclPanel::emitSendToRelay()
{
    if (rootNode)
        emit sendToRelay(rootNode.data());
}

void SclPanel::selectActiveStages(const QVector<bool> &stages)
{
    // Forwarded to the dataset editor while one is open; none is open outside its own handler.
    Q_UNUSED(stages)
}

void SclPanel::openExistingFileHandler()
{
    FileRequest request;
    request.acceptMode = QFileDialog::AcceptOpen;
    request.nameFilter = tr("SCL files (*.CID *.ICD *.IID *.SCD)");
    const QString path = chooseFile(request);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".SCD"), Qt::CaseInsensitive)) {
        openCidFile(path);
        return;
    }
    // The extracted IED is built on both templates.
    if (!haveTemplate(1) || !haveTemplate(2))
        return;
    if (!checkFileSize(path))
        return;
    rootNode = extractCidFile(path);
    // An extracted document has no file of its own: Save asks for a name.
    setFileName(QString());
    if (!rootNode)
        return;
    if (isAnyFcdaWithoutDoName()) {
        warn(tr("FCDA with empty data object name detected in extracted IED"));
        refuseDocument();
        return;
    }
    populateData();
    // The control-block check, the empty-dataset clean-up and the review of the extracted GOOSE
    // subscriptions follow here as their editors join the panel.
}

void SclPanel::openCidFile(const QString &path)
{
    dropDocument();
    setFileName(path);
    if (!checkFileSize(path))
        return;
    QString error;
    rootNode.reset(DomNode::parseFile(path, error));
    if (!error.isEmpty())
        warn(tr("Error handling %1: %2").arg(path, error));
    if (!rootNode)
        return;
    if (isAnyFcdaWithoutDoName()) {
        warn(tr("FCDA with empty data object name detected"));
        refuseDocument();
        return;
    }
    populateData();
}

QSharedPointer<DomNode> SclPanel::extractCidFile(const QString &path)
{
    dropDocument();
    ScdHandler handler;
    const DomNode *templateIed
        = edition2Template ? edition2Template->firstChildNamedRecursively(QStringLiteral("IED")) : nullptr;
    handler.setManufacturer(attr(templateIed, "manufacturer"));
    handler.setEdition1Template(edition1Template);
    handler.setEdition2Template(edition2Template);
    if (iedChooser)
        handler.setIedChooser(iedChooser);
    QString error;
    QSharedPointer<DomNode> result = handler.extractIed(path, error);
    if (!error.isEmpty())
        warn(tr("Error handling %1: %2").arg(path, error));
    return result;
}

void SclPanel::openEmptyFileHandler(int edition)
{
    if (!haveTemplate(edition))
        return;
    dropDocument();
    setFileName(QString());
    rootNode.reset(templateOfEdition(edition)->clone(true));
    const QList<DomNode *> devices = rootNode->findChildNodesRecursively(QStringLiteral("LDevice"));
    for (DomNode *device : devices) {
        int i = 0;
        while (i < device->childNodes().size()) {
            DomNode *node = device->childNodes().at(i);
            const QString lnClass = attr(node, "lnClass");
            if (lnClass != QLatin1String("LLN0") && lnClass != QLatin1String("LPHD"))
                device->removeChild(node);
            else
                ++i;
        }
    }
    populateData();
}

void SclPanel::openIcdFileHandler(int edition)
{
    if (!haveTemplate(edition))
        return;
    dropDocument();
    setFileName(QString());
    rootNode.reset(templateOfEdition(edition)->clone(true));
    const QString templateName = QStringLiteral("TEMPLATE");
    DomNode *scl = child(rootNode.data(), "SCL");
    if (scl) {
        for (DomNode *ied : scl->findChildNodes(QStringLiteral("IED"), QString(), QString()))
            ied->setAttribute(QStringLiteral("name"), templateName);
        for (DomNode *communication : scl->findChildNodes(QStringLiteral("Communication"), QString(), QString())) {
            for (DomNode *subNetwork :
                communication->findChildNodes(QStringLiteral("SubNetwork"), QString(), QString())) {
                for (DomNode *ap : subNetwork->findChildNodes(QStringLiteral("ConnectedAP"), QString(), QString()))
                    ap->setAttribute(QStringLiteral("iedName"), templateName);
            }
        }
    }
    populateData();
}

void SclPanel::populateData()
{
    if (!rootNode)
        return;
    const int edition = fileEdition();
    if (edition != 1) {
        for (DomNode *device : rootNode->findChildNodesRecursively(QStringLiteral("LDevice"))) {
            if (!device->attributes().contains(QStringLiteral("ldName")))
                device->setAttribute(QStringLiteral("ldName"), QString());
        }
    }
    reader.setRootNode(rootNode);
    writer.setRootNode(rootNode);
    nodeModel.setRootNode(rootNode);
    treeView.expand(nodeModel.index(0, 0, QModelIndex()));

    editionTemplate = edition == 2 ? edition2Template : edition1Template;

    toolBar.setFileEdition(edition);
    toolBar.setFileEditActionsEnabled(true);
    toolBar.setEditGooseEnabled(edition != 1 && !gooseEditDisabled);

    // The relay's own access point; a document without one (no Communication, no ConnectedAP for
    // the relay's IED) has nothing here to fill in.
    DomNode *connectedAp = reader.mainConnectedAp();
    if (edition == 1) {
        // Edition-1 relays take their MAC address from the hardware; the file carries a fixed one.
        if (DomNode *address = child(connectedAp, "Address")) {
            for (DomNode *p :
                address->findChildNodes(QStringLiteral("P"), QStringLiteral("type"), QStringLiteral("MAC-Address")))
                p->setText(QStringLiteral("00-01-02-03-04-05"));
        }
    }
    // The configuration, logical-node and GOOSE subscription editors are filled here from the
    // document (and the template of its edition) as they join the panel.
}

bool SclPanel::isAnyFcdaWithoutDoName() const
{
    if (!rootNode)
        return false;
    for (const DomNode *ied : rootNode->findChildNodesRecursively(QStringLiteral("IED"))) {
        for (const DomNode *fcda : ied->findChildNodesRecursively(QStringLiteral("FCDA"))) {
            if (attr(fcda, "doName").isEmpty())
                return true;
        }
    }
    return false;
}

void SclPanel::saveKxsHandler()
{
    if (rootNode)
        emit saveToKxs(rootNode.data());
}

// The handlers below work on a loaded document only; their bodies arrive with the panel's saving,
// export, sending and editor code.
void SclPanel::saveHandler()
{
    if (!rootNode)
        return;
}

void SclPanel::saveAsHandler()
{
    if (!rootNode)
        return;
}

void SclPanel::exportDatasetHandler()
{
    if (!rootNode)
        return;
}

void SclPanel::exportLogicalNodeHandler()
{
    if (!rootNode)
        return;
}

void SclPanel::sendToRelayHandler()
{
    if (!rootNode)
        return;
}

void SclPanel::getDefaultFileHandler(int edition)
{
    Q_UNUSED(edition)
}

void SclPanel::editConfigurationHandler()
{
    if (!rootNode)
        return;
}

void SclPanel::gooseSetttingHandler()
{
    if (!rootNode)
        return;
}

void SclPanel::editDatasetHandler()
{
    if (!rootNode)
        return;
}

void SclPanel::editLogicalNodeHandler()
{
    if (!rootNode)
        return;
}

} // namespace sclpanel
