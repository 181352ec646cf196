#include "sclpanel.h"

#include "dataseteditdialog.h"
#include "datasetexport.h"
#include "datasetlistdialog.h"
#include "domnode.h"
#include "ied.h"
#include "logicalnode.h"
#include "logicalnodeexport.h"
#include "saveasdialog.h"

#include "checkedsave.h"

#include <QBuffer>
#include <QComboBox>
#include <QCryptographicHash>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScopedPointer>
#include <QSet>
#include <QTextStream>
#include <QVBoxLayout>
#include <QXmlStreamWriter>

#include <algorithm>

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

    attributeView.setModel(&attributeModel);
    attributeView.setShowGrid(false);
    attributeView.setSelectionMode(QAbstractItemView::NoSelection);
    QHeaderView *rows = attributeView.verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->hide();
    rows->setMinimumSectionSize(22);
    rows->setMaximumSectionSize(22);
    rows->setDefaultSectionSize(22);
    attributeView.horizontalHeader()->setStretchLastSection(true);

    connect(&attributeModel, &AttributeModel::dataChanged, this, &SclPanel::attributeChanged);
    connect(&attributeModel, &AttributeModel::dataAboutToChanged, this,
        [this](const QString &value) { lastAttributeValue = value; });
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
    QMessageBox::warning(this, tr("IEC 61850 dialog"), text, QMessageBox::Ok);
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
    gooseDialog.setFileChooser(chooser);
}

QString SclPanel::chooseFile(const FileRequest &request) const
{
    return fileChooser ? fileChooser(request) : runFileDialog(request);
}

void SclPanel::showNodeAttributes(DomNode *node)
{
    attributeModel.setNode(node);
}

void SclPanel::dropDocument()
{
    nodeModel.setRootNode(QWeakPointer<DomNode>());
    showNodeAttributes(nullptr);
    rootNode.reset();
    // Nothing is there to save or edit until a new document is filled in.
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
    packageFingerprint.clear();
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
        gooseDialog.setGooseSettings(settings);
}

void SclPanel::emitSendToRelay()
{
    if (rootNode)
        emit sendToRelay(rootNode.data());
}

// The dataset editor that the running dataset list has open, if any.
DatasetEditDialog *SclPanel::openDatasetEditor() const
{
    return openDatasetList ? openDatasetList->currentEditor : nullptr;
}

void SclPanel::selectActiveStages(const QVector<bool> &stages)
{
    if (DatasetEditDialog *editor = openDatasetEditor())
        editor->selectActiveStages(stages);
}

void SclPanel::openExistingFileHandler()
{
    FileRequest request;
    request.acceptMode = QFileDialog::AcceptOpen;
    request.nameFilter = tr("SCL files (*.CID *.ICD *.IID *.SCD)");
    const QString path = chooseFile(request);
    if (path.isEmpty())
        return;
    if (!mayDiscardEdits())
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
    // The open document stays until the extracted one is known to be good.
    const QSharedPointer<DomNode> extracted = extractCidFile(path);
    if (!extracted)
        return;
    if (hasFcdaWithoutDoName(extracted.data())) {
        warn(tr("FCDA with empty data object name detected in extracted IED"));
        return;
    }
    dropDocument();
    rootNode = extracted;
    // An extracted document has no file of its own: Save asks for a name.
    setFileName(QString());
    populateData();
    checkMultipleControlBlocks();
    clearEmptyDatasets();
    reviewExtractedGoose();
    // What the extraction made has no file yet: it counts as unsaved.
    savedFingerprint.clear();
}

void SclPanel::reviewExtractedGoose()
{
    if (gooseDialog.gooseSettings().isEmpty())
        return;
    bool accepted = false;
    const QMetaObject::Connection connection
        = connect(&gooseDialog, &QDialog::accepted, this, [&accepted] { accepted = true; });
    for (;;) {
        gooseSetttingHandler();
        if (accepted)
            break;
        if (QMessageBox::warning(this, tr("IEC 61850 dialog"),
                tr("All GOOSE subscriptions will be removed from extracted IED"), QMessageBox::Ok | QMessageBox::Cancel)
            == QMessageBox::Ok) {
            gooseDialog.setGooseSettings(GooseSettings());
            writer.writeGooseSettings(GooseSettings(), editionTemplate);
            break;
        }
    }
    disconnect(connection);
}

namespace {

// The names of the DataSet elements of the relay's LN0, in document order.
QStringList dataSetNames(const SclReader &reader)
{
    QStringList names;
    if (const DomNode *ln0 = child(reader.mainLDevice(), "LN0")) {
        for (const DomNode *set : ln0->findChildNodes(QStringLiteral("DataSet"), QString(), QString()))
            names.append(attr(set, "name"));
    }
    return names;
}

// Datasets of the file that no control block refers to: the reader passes them over, so a rewrite of
// the datasets drops them.
QStringList datasetsWithoutControlBlock(const SclReader &reader)
{
    QSet<QString> known;
    for (const Dataset &dataset : reader.datasets())
        known.insert(dataset.name());
    QStringList result;
    for (const QString &name : dataSetNames(reader)) {
        if (!known.contains(name)) {
            known.insert(name);
            result.append(name);
        }
    }
    return result;
}

} // namespace

void SclPanel::checkMultipleControlBlocks()
{
    // Held for the call: the chooser's event loop must not see the tree go under it.
    const QSharedPointer<DomNode> document = rootNode;
    if (!document)
        return;
    const DomNode *firstDataSet = document->firstChildNamedRecursively(QStringLiteral("DataSet"));
    DomNode *holder = firstDataSet ? firstDataSet->parentNode() : nullptr;
    if (!holder)
        return;

    // Per dataset its control blocks, newest first: the GOOSE blocks, then the report blocks, each in
    // reverse document order. The map orders the datasets by their names' code units.
    QMap<QString, QStringList> entries;
    for (const QString &kind : {QStringLiteral("ReportControl"), QStringLiteral("GSEControl")}) {
        for (const DomNode *block : holder->findChildNodes(kind, QString(), QString()))
            entries[attr(block, "datSet")].prepend(kind + QLatin1Char(' ') + attr(block, "name"));
    }

    QDialog chooser;
    chooser.setWindowTitle(tr("Choose control block"));
    chooser.setWindowFlags(chooser.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(&chooser);
    layout->addWidget(
        new QLabel(tr("Only ONE control block allowed for each dataset.\nNo more than 2 GOOSE control block in total."),
            &chooser));
    layout->addSpacing(8);
    auto *rows = new QWidget(&chooser);
    auto *form = new QFormLayout(rows);
    form->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rows);
    layout->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(tr("OK"), &chooser);
    connect(ok, &QPushButton::clicked, &chooser, &QDialog::accept);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    QMap<QString, QComboBox *> boxes;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        auto *box = new QComboBox(rows);
        box->addItem(tr("<Remove dataset>"));
        box->addItems(it.value());
        box->setCurrentIndex(1);
        // A name is shown as it stands, never as rich text.
        auto *label = new QLabel(it.key(), rows);
        label->setTextFormat(Qt::PlainText);
        label->setBuddy(box);
        form->addRow(label, box);
        boxes.insert(it.key(), box);
    }

    // An IED with more datasets than the screen has room for scrolls, so that OK stays in reach.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && rows->sizeHint().height() > screen->availableGeometry().height() * 2 / 3) {
        auto *scroll = new QScrollArea(&chooser);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        layout->replaceWidget(rows, scroll);
        scroll->setWidget(rows);
    }

    const QString goosePrefix = QStringLiteral("GSEControl ");
    for (;;) {
        int result = QDialog::Rejected;
        if (controlBlockChooserRunner) {
            result = controlBlockChooserRunner(chooser);
        } else {
            result = chooser.exec();
            // A loop ended from outside (the program quitting) would never show the chooser again:
            // the document is left as it was.
            if (result != QDialog::Accepted && chooser.isVisible())
                return;
        }
        if (result != QDialog::Accepted)
            continue;
        const int goose = int(std::count_if(boxes.cbegin(), boxes.cend(),
            [&goosePrefix](const QComboBox *box) { return box->currentText().startsWith(goosePrefix); }));
        if (goose <= 2)
            break;
    }

    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        const QComboBox *box = it.value();
        for (int i = 1; i < box->count(); ++i) {
            if (i == box->currentIndex())
                continue;
            QStringList parts = box->itemText(i).split(QLatin1Char(' '));
            const QString kind = parts.takeFirst();
            const QString name = parts.join(QLatin1Char(' '));
            // Only this dataset's blocks: a block of the same kind and name under another dataset
            // stays, whichever comes first.
            for (DomNode *block : holder->findChildNodes(kind, QStringLiteral("name"), name)) {
                if (attr(block, "datSet") == it.key()) {
                    holder->removeChild(block);
                    break;
                }
            }
        }
    }
}

void SclPanel::openCidFile(const QString &path)
{
    // A file that is refused leaves the open document, its title and its edits as they were.
    if (!checkFileSize(path))
        return;
    QString error;
    const QSharedPointer<DomNode> parsed(DomNode::parseFile(path, error));
    if (!error.isEmpty())
        warn(tr("Error handling %1: %2").arg(path, error));
    if (!parsed)
        return;
    if (hasFcdaWithoutDoName(parsed.data())) {
        warn(tr("FCDA with empty data object name detected"));
        return;
    }
    dropDocument();
    setFileName(path);
    rootNode = parsed;
    populateData();
    markSaved();
}

QSharedPointer<DomNode> SclPanel::extractCidFile(const QString &path)
{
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
    if (!haveTemplate(edition) || !mayDiscardEdits())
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
    // The template's datasets name nodes that are gone now: they go with them, and so do their blocks.
    writer.setRootNode(rootNode);
    writer.removeDanglingReferences();
    populateData();
    markSaved();
}

void SclPanel::openIcdFileHandler(int edition)
{
    if (!haveTemplate(edition) || !mayDiscardEdits())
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
    markSaved();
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
    configurationDialog.setEdition(edition);
    configurationDialog.setMainConfig(reader.mainConfig(connectedAp));
    // Edition-1 relays keep their subscriptions as setting parameters: the program hands them over.
    gooseDialog.setFileEdition(edition);
    gooseDialog.setGooseSettings(edition == 1 ? GooseSettings() : reader.gooseSettings());
    // The logical-node editor's rows are the relay's complete model: the template's first device.
    logicalNodeDialog.setFileEdition(edition);
    QVector<DomNode *> templateNodes;
    if (const DomNode *modelDevice
        = editionTemplate ? editionTemplate->firstChildNamedRecursively(QStringLiteral("LDevice")) : nullptr) {
        for (DomNode *node : modelDevice->childNodes()) {
            if (node->name() == QLatin1String("LN0") || node->name() == QLatin1String("LN"))
                templateNodes.append(node);
        }
    }
    logicalNodeDialog.setLogicalNodes(templateNodes);
}

bool SclPanel::isAnyFcdaWithoutDoName() const
{
    return hasFcdaWithoutDoName(rootNode.data());
}

bool SclPanel::hasFcdaWithoutDoName(const DomNode *document)
{
    if (!document)
        return false;
    for (const DomNode *ied : document->findChildNodesRecursively(QStringLiteral("IED"))) {
        for (const DomNode *fcda : ied->findChildNodesRecursively(QStringLiteral("FCDA"))) {
            if (attr(fcda, "doName").isEmpty())
                return true;
        }
    }
    return false;
}

void SclPanel::saveKxsHandler()
{
    if (!rootNode)
        return;
    emit saveToKxs(rootNode.data());
    // The program keeps it in the settings file from now on.
    markSaved();
}

QByteArray SclPanel::documentFingerprint() const
{
    if (!rootNode)
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    for (const DomNode *node : rootNode->childNodes())
        rootNode->saveNodeCanonically(xml, node);
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

void SclPanel::markSaved()
{
    savedFingerprint = documentFingerprint();
}

bool SclPanel::hasUnsavedEdits() const
{
    return rootNode && documentFingerprint() != savedFingerprint;
}

bool SclPanel::hasUnsavedPackageWork() const
{
    return rootNode && documentFingerprint() != packageFingerprint;
}

QString SclPanel::packageEditorName() const
{
    return tr("IEC 61850 panel");
}

bool SclPanel::takeInPackageWork()
{
    // The program stores the document and marks it saved; a write it could not make (and has told)
    // leaves it unsaved.
    saveKxsHandler();
    return !hasUnsavedPackageWork();
}

void SclPanel::markPackageWorkSaved()
{
    packageFingerprint = documentFingerprint();
}

bool SclPanel::mayDiscardEdits()
{
    if (!hasUnsavedEdits())
        return true;
    const QString name = filePath.isEmpty() ? tr("The open SCL document") : filePath;
    return QMessageBox::warning(this, tr("IEC 61850 dialog"),
               tr("%1 has changes that are not saved. Open another file and lose them?").arg(name),
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        == QMessageBox::Ok;
}

void SclPanel::saveHandler()
{
    if (!rootNode)
        return;
    if (filePath.isEmpty()) {
        saveAsHandler();
        return;
    }
    QString error;
    rootNode->saveToFile(filePath, error);
    if (error.isEmpty())
        markSaved();
    emit newStatusText(error.isEmpty() ? tr("SCL file saved.") : error);
}

void SclPanel::saveAsHandler()
{
    if (!rootNode)
        return;
    SaveAsDialog options(this);
    if (options.exec() != QDialog::Accepted)
        return;

    // Each removed RptEnabled goes back into its own ReportControl at its old place once the file is
    // written (or the name question cancelled); a ReportControl that had none gets none.
    struct Removed
    {
        DomNode *reportControl;
        int position;
        QSharedPointer<DomNode> copy;
    };
    QVector<Removed> removed;
    if (options.isRemoveRptEnabledChecked()) {
        const DomNode *ln0 = child(reader.mainLDevice(), "LN0");
        const QList<DomNode *> controls
            = ln0 ? ln0->findChildNodesRecursively(QStringLiteral("ReportControl")) : QList<DomNode *>();
        for (DomNode *control : controls) {
            DomNode *enabled = child(control, "RptEnabled");
            if (!enabled || attr(enabled, "max") != QLatin1String("1"))
                continue;
            removed.append(
                {control, int(control->childNodes().indexOf(enabled)), QSharedPointer<DomNode>(enabled->clone(true))});
            control->removeChild(enabled);
        }
    }

    FileRequest request;
    request.acceptMode = QFileDialog::AcceptSave;
    request.defaultSuffix = QStringLiteral("CID");
    request.nameFilter = QStringLiteral("CID (*.CID);; ICD (*.ICD);; IID (*.IID);; All files (*.*)");
    const QString path = chooseFile(request);
    bool saved = false;
    if (!path.isEmpty()) {
        setFileName(path);
        const QByteArray before = savedFingerprint;
        savedFingerprint.clear();
        saveHandler();
        saved = !savedFingerprint.isEmpty();
        if (!saved)
            savedFingerprint = before;
    }

    for (const Removed &r : qAsConst(removed)) {
        const int position = std::min(r.position, int(r.reportControl->childNodes().size()));
        r.reportControl->insertChild(position, r.copy->clone(true));
    }
    // The document as it stands now is the one the file holds, but for what the options left out.
    if (saved)
        markSaved();
}

bool SclPanel::writeTextFile(const QString &path, const QString &text, QString *error)
{
    // Written beside the target and renamed over it only when complete: a full disk or a lost folder
    // leaves any earlier export as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    QTextStream stream(&file);
    stream << text;
    return CheckedSave::commit(file, stream, error);
}

void SclPanel::exportText(const QString &caption, const QString &text, const QString &savedStatus)
{
    FileRequest request;
    request.acceptMode = QFileDialog::AcceptSave;
    request.caption = caption;
    request.nameFilter = QStringLiteral("Text (Tab delimited) (*.txt)");
    const QString path = chooseFile(request);
    if (path.isEmpty())
        return;
    QString error;
    if (!writeTextFile(path, text, &error)) {
        warn(tr("Error trying to save file %1: %2").arg(path, error));
        return;
    }
    emit newStatusText(savedStatus);
}

void SclPanel::exportDatasetHandler()
{
    if (!rootNode)
        return;
    exportText(tr("Export datasets info"), datasetsInfoText(rootNode), tr("Datasets info file saved."));
}

void SclPanel::exportLogicalNodeHandler()
{
    if (!rootNode)
        return;
    exportText(tr("Export logical nodes info"), logicalNodesInfoText(rootNode), tr("Logical nodes info file saved."));
}

QStringList SclPanel::addressWords(const QString &text)
{
    QStringList words;
    for (int i = 0; i < 8; ++i) {
        QString piece = text.mid(4 * i, 4);
        // The relay keeps an address as eight words of four characters; a short one ends in "\00".
        if (piece.size() < 4)
            piece += QLatin1String("\\00");
        words.append(piece);
    }
    return words;
}

void SclPanel::sendToRelayHandler()
{
    if (rootNode)
        emit sendToRelay(rootNode.data());
    if (!configurationDialog.isIpConfigToRelayChecked())
        return;
    const MainConfig config = configurationDialog.mainConfig();
    const QString addresses[] = {config.ip(), config.subnetMask(), config.gateway()};
    for (const QString &address : addresses) {
        if (address.isEmpty())
            return;
    }
    // The relay takes whatever words it is sent and reconfigures its port with them: an address the
    // dialog shows red would leave the relay unreachable.
    const QString labels[] = {tr("IP address"), tr("Subnet mask"), tr("Gateway")};
    for (int i = 0; i < 3; ++i) {
        if (!ConfigurationDialog::isIpv4Address(addresses[i])) {
            warn(tr("The IP configuration was not sent to the relay: %1 \"%2\" is not an IPv4 address.")
                     .arg(labels[i], addresses[i]));
            return;
        }
    }
    const char *families[] = {"NCOM1_IP_%1", "NCOM1_NM_%1", "NCOM1_GW_%1"};
    for (int i = 0; i < 3; ++i) {
        QStringList names;
        for (int n = 1; n <= 8; ++n)
            names.append(QString::fromLatin1(families[i]).arg(n));
        emit writeToDatabase(names, addressWords(addresses[i]));
    }
    emit writeToDatabase({QStringLiteral("NCOM1_RECONF")}, {QStringLiteral("1")});
}

void SclPanel::editConfigurationHandler()
{
    if (!rootNode)
        return;
    if (configurationDialog.exec() != QDialog::Accepted)
        return;
    // The relay's own access point, the one the dialog was filled from.
    writer.writeMainConfig(configurationDialog.mainConfig(), reader.mainConnectedAp());
}

void SclPanel::gooseSetttingHandler()
{
    // Without a document there is nothing to write the subscriptions into.
    if (!rootNode)
        return;
    const GooseSettings before = gooseDialog.gooseSettings();
    if (gooseDialog.exec() != QDialog::Accepted)
        return;
    const GooseSettings after = gooseDialog.gooseSettings();
    const int edition = fileEdition();
    QString error;
    // The document is rebuilt only when it would change: an OK without edits leaves it as it is.
    if (!documentHoldsSubscriptions(before, after) && !writer.writeGooseSettings(after, editionTemplate, &error)) {
        // The relay would otherwise subscribe to what the document does not hold.
        warn(error);
        return;
    }
    if (edition != 1)
        return;
    for (const auto &batch : gooseParameterChanges(before, after))
        emit writeToDatabase(batch.first, batch.second);
}

bool SclPanel::documentHoldsSubscriptions(const GooseSettings &before, const GooseSettings &after) const
{
    const bool anyValid = std::any_of(after.cbegin(), after.cend(), [](const GooseSetting &s) { return s.isValid(); });
    const DomNode *ld = reader.mainLDevice();
    const bool hasInputNode
        = ld && !ld->findChildNodes(QStringLiteral("LN"), QStringLiteral("prefix"), QStringLiteral("GI")).isEmpty();
    if (fileEdition() != 1)
        return anyValid ? reader.gooseSettings() == after : !hasInputNode;
    // Edition 1 files keep the relay's list in its parameters and not in a form that reads back: an
    // unchanged list leaves the document alone, unless it has no input node for the subscriptions.
    return before == after && (hasInputNode || !anyValid);
}

QVector<QPair<QStringList, QStringList>> SclPanel::gooseParameterChanges(
    const GooseSettings &before, const GooseSettings &after)
{
    QVector<QPair<QStringList, QStringList>> batches;
    QStringList names;
    QStringList values;
    const auto add = [&](const char *family, int n, unsigned int value) {
        names.append(QString::fromLatin1(family).arg(n));
        values.append(QString::number(value));
        if (names.size() == 16) {
            batches.append({names, values});
            names.clear();
            values.clear();
        }
    };
    for (int n = GooseSetting::inputNumberBegin(); n < GooseSetting::inputNumberEnd(); ++n) {
        const GooseSetting old = before.findGooseInput(n);
        const GooseSetting now = after.findGooseInput(n);
        if (old.isValid() != now.isValid())
            add("GOOSE_IN_INUSE_%1", n, now.isValid() ? 1 : 0);
        if (old.field3().appId() != now.field3().appId())
            add("GOOSE_IN_APPID_%1", n, now.field3().appId());
        if (old.field4().confRev() != now.field4().confRev())
            add("GOOSE_IN_CONFREV_%1", n, now.field4().confRev() ? now.field4().confRev() : 1);
        if (old.field3().dataIdx() != now.field3().dataIdx())
            add("GOOSE_IN_DATAIDX_%1", n, now.field3().dataIdx());
        if (old.field3().nextIndexQuality() != now.field3().nextIndexQuality())
            add("GOOSE_IN_NEXTIDXISQ_%1", n, now.field3().nextIndexQuality());
    }
    if (!names.isEmpty())
        batches.append({names, values});
    return batches;
}

void SclPanel::editDatasetHandler()
{
    if (!rootNode)
        return;
    if (!child(reader.mainLDevice(), "LN0")) {
        warn(tr("The file has no relay logical device with an LN0 in any access point of its first IED: there are "
                "no datasets to edit."));
        return;
    }
    DatasetListDialog dialog;
    connect(&dialog, &DatasetListDialog::activeStagesRequired, this, &SclPanel::activeStagesRequired);
    dialog.setRootNodes(rootNode, editionTemplate);
    dialog.setDatasets(reader.datasets());
    // The list has room for two GOOSE and eight report datasets; OK would drop the others from the file.
    QStringList lost = dialog.droppedDatasets();
    for (const QString &name : datasetsWithoutControlBlock(reader))
        lost.append(name);
    if (!lost.isEmpty()) {
        const QMessageBox::StandardButton answer = QMessageBox::question(this, tr("IEC 61850 dialog"),
            tr("The dataset list holds two GOOSE and eight report datasets, each with its control block. OK in it "
               "removes these datasets from the file:\n\n%1\n\nEdit the datasets all the same?")
                .arg(lost.join(QLatin1Char('\n'))),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    openDatasetList = &dialog;
    const int result = dialog.exec();
    openDatasetList = nullptr;
    if (result != QDialog::Accepted)
        return;
    QString error;
    if (!writer.writeDatasets(dialog.datasets(), &error))
        warn(error);
}

void SclPanel::clearEmptyDatasets()
{
    if (!rootNode)
        return;
    DatasetListDialog dialog;
    dialog.setRootNodes(rootNode, editionTemplate);
    // Counted in the file, not in the reader's list: a dataset without a control block goes too.
    const QStringList before = dataSetNames(reader);
    dialog.setDatasets(reader.datasets());
    dialog.accept();
    QString error;
    const bool written = writer.writeDatasets(dialog.datasets(), &error);
    QSet<QString> kept;
    for (const QString &name : dataSetNames(reader))
        kept.insert(name);
    QStringList removed;
    for (const QString &name : before) {
        if (!kept.contains(name)) {
            kept.insert(name);
            removed.append(name);
        }
    }
    // One message names every dataset that went: empty, without a control block or without room in the list.
    if (!removed.isEmpty()) {
        QMessageBox::information(this, tr("IEC 61850 dialog"),
            tr("These datasets were removed, as they were empty, had no control block or were beyond the two "
               "GOOSE and eight report datasets the relay keeps:\n\n%1")
                .arg(removed.join(QLatin1Char('\n'))),
            QMessageBox::Ok);
    }
    if (!written)
        warn(error);
}

namespace {

// The elements of a DataTypeTemplates section in the order the schema keeps them.
const char *const typeKinds[] = {"LNodeType", "DOType", "DAType", "EnumType"};

int typeKindRank(const QString &name)
{
    for (int i = 0; i < 4; ++i) {
        if (name == QLatin1String(typeKinds[i]))
            return i;
    }
    return -1;
}

DomNode *typeById(const DomNode *templates, const QString &id)
{
    if (!templates)
        return nullptr;
    for (DomNode *type : templates->childNodes()) {
        if (typeKindRank(type->name()) >= 0 && attr(type, "id") == id)
            return type;
    }
    return nullptr;
}

} // namespace

// The LDevice elements the editor works on: every one of the first IED, the relay's own device first.
// Null entries make no sense to the rewrite; an empty list tells the caller to refuse the document.
QVector<DomNode *> SclPanel::editableLogicalDevices()
{
    QVector<DomNode *> devices;
    const DomNode *ied = child(child(rootNode.data(), "SCL"), "IED");
    if (!ied)
        return devices;
    for (const DomNode *accessPoint : ied->findChildNodes(QStringLiteral("AccessPoint"), QString(), QString())) {
        if (const DomNode *server = child(accessPoint, "Server")) {
            for (DomNode *device : server->findChildNodes(QStringLiteral("LDevice"), QString(), QString()))
                devices.append(device);
        }
    }
    return devices;
}

// The template's types replace the document's; the kept LN0 and GOOSE-input node may use types the
// template does not define, and those come over from the old section with every type they refer to.
void SclPanel::keepReferencedTypes(
    const DomNode *oldTemplates, DomNode *newTemplates, const QVector<const DomNode *> &kept)
{
    if (!oldTemplates || !newTemplates)
        return;
    QStringList pending;
    for (const DomNode *node : kept) {
        if (node)
            pending.append(attr(node, "lnType"));
    }
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString id = pending.takeFirst();
        if (id.isEmpty() || seen.contains(id))
            continue;
        seen.insert(id);
        const DomNode *type = typeById(newTemplates, id);
        if (!type) {
            const DomNode *old = typeById(oldTemplates, id);
            if (!old)
                continue;
            // After the last type of its kind or an earlier one, so that the section keeps its order.
            const int rank = typeKindRank(old->name());
            int position = 0;
            const QVector<DomNode *> &children = newTemplates->childNodes();
            for (int i = 0; i < children.size(); ++i) {
                const int r = typeKindRank(children.at(i)->name());
                if (r >= 0 && r <= rank)
                    position = i + 1;
            }
            newTemplates->insertChild(position, old->clone(true));
            type = old;
        }
        // Every DO, SDO, DA and BDA names its type; enumerations and structures alike.
        for (const DomNode *member : type->childNodes())
            pending.append(attr(member, "type"));
    }
}

void SclPanel::editLogicalNodeHandler()
{
    if (!rootNode)
        return;
    DomNode *scl = child(rootNode.data(), "SCL");
    const QVector<DomNode *> oldDevices = editableLogicalDevices();
    DomNode *mainDevice = reader.mainLDevice();
    // Column 1 becomes the relay's own device and only columns 2 to 5 have indexes of their own: a
    // document outside that shape would come back broken, so it is left as it is.
    if (!scl || !mainDevice || !oldDevices.contains(mainDevice)) {
        warn(tr("The logical nodes cannot be edited: the file has no logical device of the relay itself "
                "(an LDevice without a description under the first access point)."));
        return;
    }
    if (oldDevices.size() > 5) {
        warn(tr("The logical nodes cannot be edited: the file has %1 logical devices, the relay takes five at most.")
                 .arg(oldDevices.size()));
        return;
    }
    QVector<DomNode *> ordered = oldDevices;
    ordered.removeOne(mainDevice);
    ordered.prepend(mainDevice);
    logicalNodeDialog.setLogicalDevices(ordered);
    if (logicalNodeDialog.exec() != QDialog::Accepted)
        return;

    DomNode *savedLn0 = nullptr;
    if (const DomNode *ln0 = child(mainDevice, "LN0"))
        savedLn0 = ln0->clone(true);
    DomNode *savedGooseInputs = nullptr;
    if (fileEdition() != 1) {
        const QList<DomNode *> gi
            = mainDevice->findChildNodes(QStringLiteral("LN"), QStringLiteral("prefix"), QStringLiteral("GI"));
        if (!gi.isEmpty())
            savedGooseInputs = gi.first()->clone(true);
    }

    // The relay's own device's server takes the new devices: it need not be under the first access point.
    DomNode *server = mainDevice->parentNode();
    QMap<int, QPair<QString, QString>> names;
    for (DomNode *device : oldDevices) {
        for (const DomNode *ln : device->childNodes()) {
            if (ln->name() == QLatin1String("LN"))
                names.insert(LogicalNode::privateIndex(ln), {attr(ln, "prefix"), attr(ln, "desc")});
        }
        if (DomNode *parent = device->parentNode())
            parent->removeChild(device);
    }
    mainDevice = nullptr;

    const QVector<DomNode *> newDevices = logicalNodeDialog.logicalDevices();
    for (int i = 0; i < newDevices.size(); ++i) {
        DomNode *device = newDevices.at(i);
        if (i == 0) {
            if (DomNode *templateLn0 = child(device, "LN0"))
                device->removeChild(templateLn0);
            if (savedLn0)
                device->insertChild(0, savedLn0);
            if (savedGooseInputs) {
                const QList<DomNode *> gi
                    = device->findChildNodes(QStringLiteral("LN"), QStringLiteral("prefix"), QStringLiteral("GI"));
                if (!gi.isEmpty())
                    device->removeChild(gi.first());
                device->appendChild(savedGooseInputs);
            }
        } else if (DomNode *ln0 = child(device, "LN0")) {
            // A further device's LN0 comes from the template, with the template device's datasets and
            // report blocks, whose members and IDs name the relay's own device: the dataset list edits
            // only that device, so the further ones start without any.
            for (const char *name : {"DataSet", "ReportControl", "LogControl", "GSEControl", "SampledValueControl"}) {
                for (DomNode *e : ln0->findChildNodes(QLatin1String(name), QString(), QString()))
                    ln0->removeChild(e);
            }
        }
        for (DomNode *ln : device->childNodes()) {
            if (ln->name() != QLatin1String("LN"))
                continue;
            const QPair<QString, QString> kept = names.value(LogicalNode::privateIndex(ln));
            if (kept.first.isEmpty() && kept.second.isEmpty())
                continue;
            ln->setAttribute(QStringLiteral("prefix"), kept.first);
            ln->setAttribute(QStringLiteral("desc"), kept.second);
        }
        const DomNode *association = child(server, "Association");
        if (association)
            server->insertChild(server->childNodes().indexOf(const_cast<DomNode *>(association)), device);
        else
            server->appendChild(device);
    }

    writer.writeObjectControlModel(configurationDialog.mainConfig().objectControlModel());

    DomNode *oldTemplates = rootNode->firstChildNamedRecursively(QStringLiteral("DataTypeTemplates"));
    QScopedPointer<DomNode> oldTemplatesCopy(oldTemplates ? oldTemplates->clone(true) : nullptr);
    if (oldTemplates && oldTemplates->parentNode())
        oldTemplates->parentNode()->removeChild(oldTemplates);
    if (const DomNode *templates = editionTemplate
            ? editionTemplate->firstChildNamedRecursively(QStringLiteral("DataTypeTemplates"))
            : nullptr) {
        DomNode *copy = templates->clone(true);
        scl->appendChild(copy);
        keepReferencedTypes(oldTemplatesCopy.data(), copy, {savedLn0, savedGooseInputs});
    } else if (oldTemplatesCopy) {
        // A template without types would leave the document with none.
        scl->appendChild(oldTemplatesCopy.take());
    }

    if (savedLn0) {
        const QVector<Fcda> mapped = reader.mappedFcdas();
        for (DomNode *fcda : savedLn0->findChildNodesRecursively(QStringLiteral("FCDA"))) {
            const QString prefix = attr(fcda, "prefix");
            const QString lnClass = attr(fcda, "lnClass");
            const QString lnInst = attr(fcda, "lnInst");
            const auto match = std::find_if(mapped.begin(), mapped.end(),
                [&](const Fcda &m) { return m.prefix() == prefix && m.lnClass() == lnClass && m.lnInst() == lnInst; });
            if (match == mapped.end()) {
                if (DomNode *parent = fcda->parentNode())
                    parent->removeChild(fcda);
            } else {
                fcda->setAttribute(QStringLiteral("ldInst"), match->ldInst());
            }
        }
    }
    writer.removeDanglingReferences();
    clearEmptyDatasets();
}

namespace {

struct KeptNode
{
    const char *prefix;
    const char *lnClass;
    const char *inst;
};

// The logical nodes of a default CID, as prefix, lnClass and inst; they stay in the template's order.
const KeptNode defaultNodes[] = {{"", "LLN0", ""}, {"", "LPHD", "1"}, {"OBJ1", "CSWI", "1"}, {"OBJ2", "CSWI", "2"},
    {"OBJ3", "CSWI", "3"}, {"OBJ4", "CSWI", "4"}, {"OBJ5", "CSWI", "5"}, {"OBJ6", "CSWI", "6"}, {"OBJ7", "CSWI", "7"},
    {"OBJ8", "CSWI", "8"}, {"OBJ9", "CSWI", "9"}, {"OBJ10", "CSWI", "10"}, {"I3", "MMXU", "1"}, {"FREQ", "MMXU", "1"},
    {"RESC", "MMXU", "1"}, {"RESF", "MMXU", "2"}, {"DI1", "GGIO", "1"}, {"DI2", "GGIO", "2"}, {"DI3", "GGIO", "3"},
    {"NOC1", "PTOC", "1"}, {"NOC2", "PTOC", "2"}, {"NOC3", "PTOC", "3"}, {"NOC4", "PTOC", "4"}};

bool isDefaultNode(const DomNode *node)
{
    const QString prefix = attr(node, "prefix");
    const QString lnClass = attr(node, "lnClass");
    const QString inst = attr(node, "inst");
    for (const KeptNode &kept : defaultNodes) {
        if (prefix == QLatin1String(kept.prefix) && lnClass == QLatin1String(kept.lnClass)
            && inst == QLatin1String(kept.inst))
            return true;
    }
    return false;
}

// The relay's logical device of a template: SCL/IED/AccessPoint/Server/LDevice, each the first.
DomNode *templateDevice(const DomNode *root)
{
    return child(child(child(child(child(root, "SCL"), "IED"), "AccessPoint"), "Server"), "LDevice");
}

Fcda member(const char *prefix, const char *lnClass, const QString &lnInst, const QString &doName, const char *fc)
{
    return Fcda(QStringLiteral("Relay"), QLatin1String(prefix), QLatin1String(lnClass), lnInst, doName,
        QLatin1String(fc), QString());
}

QVector<Dataset> defaultDatasets(int edition)
{
    QVector<Dataset> result;
    const QString ind = edition == 1 ? QStringLiteral("Ind") : QStringLiteral("Ind1");
    for (int pass = 0; pass < 6; ++pass) {
        const bool buffered = pass >= 3;
        const int n = pass % 3 + 1;
        ReportControl control;
        const QString name = QLatin1String(buffered ? "BRCB" : "URCB") + QString::number(n);
        control.setName(name);
        control.setRptId(name);
        if (buffered) {
            control.setBufTime(0);
            control.setBuffered(true);
        }
        control.setDchg(true);
        control.setDupd(true);
        control.setPeriod(true);
        control.setQchg(true);
        Dataset dataset;
        dataset.setName(QStringLiteral("DataSet") + name);
        dataset.setReportControl(control);
        QVector<Fcda> &members = dataset.fcdas();
        switch (pass) {
        case 0:
            for (const char *phase : {"A.phsA", "A.phsB", "A.phsC"})
                members.append(member("I3", "MMXU", QStringLiteral("1"), QLatin1String(phase), "MX"));
            break;
        case 1:
            members.append(member("FREQ", "MMXU", QStringLiteral("1"), QStringLiteral("Hz"), "MX"));
            break;
        case 2:
            members.append(member("RESC", "MMXU", QStringLiteral("1"), QStringLiteral("A.res"), "MX"));
            members.append(member("RESF", "MMXU", QStringLiteral("2"), QStringLiteral("A.res"), "MX"));
            break;
        case 3:
            for (int i = 1; i <= 3; ++i)
                members.append(Fcda(QStringLiteral("Relay"), QStringLiteral("DI%1").arg(i), QStringLiteral("GGIO"),
                    QString::number(i), ind, QStringLiteral("ST"), QString()));
            break;
        case 4:
            for (int i = 1; i <= 4; ++i) {
                for (const char *object : {"Str", "Op"})
                    members.append(Fcda(QStringLiteral("Relay"), QStringLiteral("NOC%1").arg(i), QStringLiteral("PTOC"),
                        QString::number(i), QLatin1String(object), QStringLiteral("ST"), QString()));
            }
            break;
        default:
            for (int i = 1; i <= 5; ++i)
                members.append(Fcda(QStringLiteral("Relay"), QStringLiteral("OBJ%1").arg(i), QStringLiteral("CSWI"),
                    QString::number(i), QStringLiteral("Pos"), QStringLiteral("ST"), QString()));
            break;
        }
        result.append(dataset);
    }
    return result;
}

} // namespace

void SclPanel::getDefaultFileHandler(int edition)
{
    const int used = edition == 1 ? 1 : 2;
    if (!haveTemplate(used))
        return;
    const QSharedPointer<DomNode> source = templateOfEdition(used);
    if (!templateDevice(source.data())) {
        warn(tr("The edition %1 CID template has no SCL/IED/AccessPoint/Server/LDevice; nothing was changed.")
                 .arg(used));
        return;
    }
    if (!mayDiscardEdits())
        return;
    dropDocument();
    // A new document: Save asks for a name instead of overwriting the file opened before.
    setFileName(QString());
    rootNode.reset(source->clone(true));
    DomNode *device = templateDevice(rootNode.data());
    int i = 0;
    while (i < device->childNodes().size()) {
        DomNode *node = device->childNodes().at(i);
        if (isDefaultNode(node))
            ++i;
        else
            device->removeChild(node);
    }
    // populateData roots the writer at the new tree, so it comes first.
    populateData();
    writer.writeDatasets(defaultDatasets(used));
    markSaved();
}

QString SclPanel::logicalNodeRuleError(
    DomNode *ln, const QString &attribute, const QString &value, const QString &oldValue) const
{
    const bool prefixEdit = attribute == QLatin1String("prefix");
    const QString prefix = prefixEdit ? value : attr(ln, "prefix");
    const QString inst = prefixEdit ? attr(ln, "inst") : value;
    if (prefixEdit) {
        if (oldValue.toUpper() == QLatin1String("GI"))
            return tr("Changing LN@prefix from GI is forbidden");
        if (value.toUpper() == QLatin1String("GI"))
            return tr("Changing LN@prefix to GI is forbidden");
    } else {
        static const QRegularExpression digits(QStringLiteral("\\A\\d{1,12}\\z"));
        if (!digits.match(value).hasMatch())
            return tr("LN@inst must contain 1-12 digits");
    }
    if (prefix.size() + inst.size() > 7)
        return tr("Combined lengths of LN@prefix and LN@inst must not exceed 7");
    // The edited node already carries the new value. It is passed over by identity: nodes without a
    // relay index all read index 0 and must still be compared with each other.
    const QString fullName = LogicalNode::fullName(ln);
    if (const DomNode *device = ln->parentNode()) {
        for (const DomNode *sibling : device->childNodes()) {
            if (sibling != ln && LogicalNode::fullName(sibling) == fullName)
                return tr("Logical node %1 already exist").arg(fullName);
        }
    }
    return QString();
}

QString SclPanel::logicalDeviceRuleError(DomNode *ld, const QString &inst) const
{
    if (inst.isEmpty())
        return tr("LDevice@inst must not be empty");
    const DomNode *accessPoint = ld->parentNode() ? ld->parentNode()->parentNode() : nullptr;
    const DomNode *ied = accessPoint ? accessPoint->parentNode() : nullptr;
    if (ied) {
        for (const DomNode *other : ied->findChildNodesRecursively(QStringLiteral("LDevice"))) {
            if (other != ld && attr(other, "inst") == inst)
                return tr("LDevice %1 already exist").arg(inst);
        }
    }
    return QString();
}

void SclPanel::renameInDatasets(DomNode *ln, const QString &attribute, const QString &oldValue)
{
    const bool prefixEdit = attribute == QLatin1String("prefix");
    writer.renameLogicalNode(
        ln, prefixEdit ? oldValue : attr(ln, "prefix"), prefixEdit ? attr(ln, "inst") : oldValue);
}

void SclPanel::renameLogicalDevice(DomNode *ld, const QString &oldInst)
{
    // Extra logical devices carry their inst as description.
    if (!attr(ld, "desc").isEmpty())
        ld->setAttribute(QStringLiteral("desc"), attr(ld, "inst"));
    writer.renameLogicalDevice(ld, oldInst);
}

void SclPanel::attributeChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    Q_UNUSED(roles)
    // Changes made by other code are reported on the Attribute column; only table edits of a Value
    // cell are checked, or the attribute's name would be taken for its new value.
    if (topLeft != bottomRight || topLeft.column() != 1)
        return;
    DomNode *element = attributeModel.node();
    if (!element || !rootNode)
        return;
    const QString value = topLeft.data(Qt::DisplayRole).toString();
    const QString name = topLeft.sibling(topLeft.row(), 0).data(Qt::DisplayRole).toString();
    const QString oldValue = lastAttributeValue;
    const bool ln = element->name() == QLatin1String("LN");
    const bool ld = element->name() == QLatin1String("LDevice");
    QString error;
    if (ln && (name == QLatin1String("prefix") || name == QLatin1String("inst")))
        error = logicalNodeRuleError(element, name, value, oldValue);
    else if (ld && name == QLatin1String("inst"))
        error = logicalDeviceRuleError(element, value);
    else
        return;

    if (!error.isEmpty()) {
        disconnect(&attributeModel, &AttributeModel::dataChanged, this, &SclPanel::attributeChanged);
        attributeModel.setData(topLeft, oldValue, Qt::DisplayRole);
        connect(&attributeModel, &AttributeModel::dataChanged, this, &SclPanel::attributeChanged);
        QMessageBox::critical(this, tr("IEC 61850 dialog"), error, QMessageBox::Ok);
        return;
    }
    if (ln)
        renameInDatasets(element, name, oldValue);
    else
        renameLogicalDevice(element, oldValue);
}

} // namespace sclpanel
