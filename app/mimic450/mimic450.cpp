#include "mimic450.h"

#include "mimic450resources.h"
#include "mimicslotfile.h"
#include "mimicview.h"
#include "propertiesmenu.h"
#include "base/appglobals.h"
#include "base/checkedsave.h"
#include "base/colorbutton.h"

#include <QBrush>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char MimicFilter[] = "Mimic configuration (*.kxmc)";
constexpr int SlotCount = 5;

} // namespace

Mimic450::Mimic450(QString workDir, QSize frameSize, MimicEditorLists lists, QWidget *parent)
    : QWidget(parent)
    , workDir(workDir)
{
    initMimic450Resources();
    openFile = [](QWidget *parent, const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    };
    saveFile = [](QWidget *parent, const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, folder, filter);
    };

    // 1. The lists come first: the panel fills its choosers from them.
    storeMimicEditorLists(lists);

    // 2. View and panel.
    mimicView = new MimicView(frameSize, this);
    propertiesMenu = new PropertiesMenu(frameSize, this);

    // 3. Tool buttons.
    struct Tool
    {
        const char *icon;
        QString tip;
        std::function<void()> action;
    };
    const QList<Tool> tools = {
        {":/images/new.png", tr("New"), [this] { mimicView->clearItems(); }},
        {":/images/reload.png", tr("Reload"), [this] { loadLastSlot(); }},
        {":/images/save.png", tr("Save"), [this] { saveMimicToKxs(); }},
        {":/images/open.png", tr("Open"), [this] { importMimic(); }},
        {":/images/saveas.png", tr("Save as.."), [this] { exportMimic(); }},
        {":/images/send.png", tr("Send to relay"), [this] { sendClicked(); }},
    };
    QList<QToolButton *> buttons;
    for (const Tool &tool : tools) {
        auto *button = new QToolButton(this);
        button->setIcon(QIcon(QString::fromLatin1(tool.icon)));
        button->setIconSize(QSize(32, 32));
        button->setToolTip(tool.tip);
        connect(button, &QToolButton::clicked, this, tool.action);
        buttons.append(button);
    }
    sendButton = buttons.last();

    // 4. Slots.
    slotCombo = new QComboBox(this);
    slotCombo->addItems({tr("Mimic 1"), tr("Mimic 2"), tr("Mimic 3"), tr("Mimic 4"), tr("Mimic 5")});
    slotLabel = new QLabel(this);
    slotLabel->setMaximumWidth(150);

    // 5. to 7. Grid, alarm indicator and colours.
    useGridCheck = new QCheckBox(tr("Use grid"), this);
    auto *gridSizeLabel = new QLabel(tr("Grid size:"), this);
    gridSizeSpin = new QSpinBox(this);
    gridSizeSpin->setRange(1, 100);
    showAlarmsCheck = new QCheckBox(tr("Show alarms"), this);
    alarmPosXSpin = new QSpinBox(this);
    alarmPosXSpin->setRange(0, frameSize.width() - 420);
    alarmPosYSpin = new QSpinBox(this);
    alarmPosYSpin->setRange(0, frameSize.height() - 70);
    alarmPosXLabel = new QLabel(QStringLiteral("X:"), this);
    alarmPosYLabel = new QLabel(QStringLiteral("Y:"), this);
    alarmColorLabel = new QLabel(QStringLiteral("Alarm color:"), this);
    backgroundColorLabel = new QLabel(QStringLiteral("Background color:"), this);
    alarmColorButton = new ColorButton(0, this);
    alarmColorButton->setColor(QColor(255, 255, 230));
    connect(alarmColorButton, &ColorButton::colorSelected, this,
        [this] { mimicView->setAlarmColor(alarmColorButton->color()); });
    backgroundColorButton = new ColorButton(1, this);
    setBackground(mimicColourTheme() == 1 ? QColor(255, 255, 255) : QColor(48, 48, 48));
    connect(backgroundColorButton, &ColorButton::colorSelected, this,
        [this] { setBackground(backgroundColorButton->color()); });

    // 8. Layout.
    auto *grid = new QGridLayout;
    grid->setAlignment(Qt::AlignLeft);
    grid->addWidget(slotCombo, 0, 0, 1, 6);
    grid->addWidget(slotLabel, 0, 6, 1, 3);
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons.at(i), 1, i);
    grid->addWidget(useGridCheck, 2, 0, 1, 2);
    grid->addWidget(gridSizeLabel, 2, 2);
    grid->addWidget(gridSizeSpin, 2, 3, 1, 2);
    grid->addWidget(showAlarmsCheck, 2, 5);
    grid->addWidget(alarmPosXLabel, 2, 6);
    grid->addWidget(alarmPosXSpin, 2, 7);
    grid->addWidget(alarmPosYLabel, 2, 8);
    grid->addWidget(alarmPosYSpin, 2, 9);
    grid->addWidget(alarmColorLabel, 2, 10);
    grid->addWidget(alarmColorButton, 2, 11);
    grid->addWidget(backgroundColorLabel, 2, 12);
    grid->addWidget(backgroundColorButton, 2, 13);
    auto *left = new QVBoxLayout;
    left->setAlignment(Qt::AlignTop);
    left->addLayout(grid);
    left->addWidget(mimicView);
    left->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setMinimumWidth(400);
    propertiesMenu->setObjectName(QStringLiteral("scrollWidget"));
    scroll->setWidget(propertiesMenu);
    scroll->setWidgetResizable(true);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(scroll);

    // 9. View and panel speak only through these.
    connect(mimicView, &MimicView::itemAdded, propertiesMenu, &PropertiesMenu::addItem);
    connect(mimicView, &MimicView::itemPrepended, propertiesMenu, &PropertiesMenu::prependItem);
    connect(propertiesMenu, qOverload<uintptr_t>(&PropertiesMenu::itemSelected), mimicView, &MimicView::selectItem);
    connect(mimicView, &MimicView::itemSelected, propertiesMenu, &PropertiesMenu::selectItem);
    connect(propertiesMenu, &PropertiesMenu::propertiesChanged, mimicView, &MimicView::udpateProperties);
    connect(mimicView, &MimicView::itemRemoved, propertiesMenu, &PropertiesMenu::removeItem);
    connect(propertiesMenu, &PropertiesMenu::changeZValue, mimicView, &MimicView::changeZOrder);
    connect(useGridCheck, &QCheckBox::toggled, mimicView, &MimicView::setUseGrid);
    connect(gridSizeSpin, qOverload<int>(&QSpinBox::valueChanged), mimicView, &MimicView::setGridSize);
    connect(mimicView, &MimicView::itemChanged, propertiesMenu, &PropertiesMenu::updateProperties);
    connect(propertiesMenu, &PropertiesMenu::maxTotalImageSizeExceeded, this, &Mimic450::mimicImagesSizeExceeded);
    connect(showAlarmsCheck, &QCheckBox::toggled, mimicView, &MimicView::setShowAlarms);
    connect(alarmPosXSpin, qOverload<int>(&QSpinBox::valueChanged), mimicView, &MimicView::setAlarmPosX);
    connect(alarmPosYSpin, qOverload<int>(&QSpinBox::valueChanged), mimicView, &MimicView::setAlarmPosY);
    connect(propertiesMenu, &PropertiesMenu::removeRequested, mimicView, &MimicView::removeItemWithId);

    // 10. Start values, through the connections.
    gridSizeSpin->setValue(48);
    mimicView->setGridSize(48);
    useGridCheck->setChecked(true);
    alarmPosXSpin->setValue((frameSize.width() - 20) / 2 - 200);
    mimicView->setAlarmPosX(alarmPosXSpin->value());
    alarmPosYSpin->setValue(frameSize.height() - 70);
    mimicView->setAlarmPosY(alarmPosYSpin->value());
    mimicView->setHmiMimicVersion(12);
    checkExistingSlots();
    markSaved();
}

QList<QWidget *> Mimic450::versionWidgets() const
{
    return {showAlarmsCheck, alarmPosXSpin, alarmPosYSpin, alarmPosXLabel, alarmPosYLabel, backgroundColorButton,
        backgroundColorLabel, alarmColorButton, alarmColorLabel};
}

void Mimic450::setHmiMimicVersion(int mimic_version)
{
    // The version decides what a slot file holds: work that was saved stays saved.
    const bool unsaved = hasUnsavedWork();
    mimicView->setHmiMimicVersion(mimic_version);
    propertiesMenu->decideWidgetsToShow();
    const QList<QWidget *> widgets = versionWidgets();
    // How many of the widgets above, from the end, the version lacks.
    int shown = widgets.size();
    if (mimic_version <= 5)
        shown = 0;
    else if (mimic_version == 6)
        shown = 1;
    else if (mimic_version <= 9)
        shown = 5;
    else if (mimic_version <= 11)
        shown = 7;
    for (int i = 0; i < widgets.size(); ++i)
        widgets.at(i)->setVisible(i < shown);
    if (!unsaved)
        markSaved();
}

void Mimic450::setNetworkActionsEnabled(bool enabled)
{
    sendButton->setEnabled(enabled);
}

void Mimic450::setBackground(const QColor &color)
{
    backgroundColorButton->setColor(color);
    mimicView->setBackgroundBrush(QBrush(color));
}

QString Mimic450::slotPath() const
{
    const int index = slotCombo->currentIndex();
    if (index <= 0)
        return workDir + QStringLiteral("/mimic.kxmc");
    return workDir + QStringLiteral("/mimic%1.kxmc").arg(index + 1);
}

void Mimic450::setSlotLabel()
{
    slotLabel->setText(tr("Last loaded slot: %1").arg(slotCombo->currentIndex() + 1));
}

MimicSlotContents Mimic450::currentContents() const
{
    MimicSlotContents contents;
    contents.version = MimicSlotFile::writtenVersion(hmiMimicVersion);
    contents.useGrid = mimicView->useGrid();
    contents.gridSize = mimicView->gridSize();
    contents.showAlarms = mimicView->showAlarms();
    contents.alarmPos = QPoint(alarmPosXSpin->value(), alarmPosYSpin->value());
    contents.backgroundColor = backgroundColorButton->color();
    contents.alarmColor = alarmColorButton->color();
    contents.items = propertiesMenu->itemPropertiesList();
    return contents;
}

QByteArray Mimic450::currentBytes() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    MimicSlotFile::write(buffer, currentContents());
    return bytes;
}

bool Mimic450::hasUnsavedWork() const
{
    return currentBytes() != savedBytes;
}

void Mimic450::markSaved()
{
    savedBytes = currentBytes();
}

bool Mimic450::isSlotPath(const QString &path) const
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (int n = 1; n <= SlotCount; ++n) {
        const QString slot
            = n == 1 ? workDir + QStringLiteral("/mimic.kxmc") : workDir + QStringLiteral("/mimic%1.kxmc").arg(n);
        if (QFileInfo(slot).absoluteFilePath() == absolute)
            return true;
    }
    return false;
}

bool Mimic450::saveMimic(QString filename)
{
    const MimicSlotContents contents = currentContents();
    const int version = contents.version;

    // The old slot stays until the new one is complete: a full disk or a failed stream loses nothing.
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly)) {
        emit mimicError(tr("Could not save mimic. %1").arg(file.errorString()));
        return false;
    }
    mimicWriteVersion = version;
    QString error;
    if (!MimicSlotFile::write(file, contents)) {
        error = file.error() != QFileDevice::NoError ? file.errorString() : tr("The mimic could not be written.");
        file.cancelWriting();
        file.commit();
        emit mimicError(tr("Could not save mimic. %1").arg(error));
        return false;
    }
    if (!CheckedSave::commit(file, &error)) {
        emit mimicError(tr("Could not save mimic. %1").arg(error));
        return false;
    }
    // Saved into the package: a mimic written elsewhere is not yet.
    if (isSlotPath(filename))
        markSaved();
    emit showMessage(tr("Mimic saved."));
    return true;
}

bool Mimic450::loadMimic(QString filename)
{
    if (filename.isEmpty() || !QFileInfo::exists(filename)) {
        QMessageBox::information(this, tr("Load mimic"), tr("Mimic doesn't exist."), QMessageBox::Ok);
        return false;
    }
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return false;

    // The whole file is read before anything is applied: a refused file leaves the editor as it was.
    MimicSlotContents contents;
    switch (MimicSlotFile::read(file, &contents)) {
    case MimicSlotFile::Read:
        break;
    case MimicSlotFile::TooNew:
        emit mimicError(tr("%1 version too old. Please update %1.").arg(productName()));
        return false;
    case MimicSlotFile::NotMimic:
        // The reason comes before the path: a long path is what a narrow message column cuts.
        emit mimicError(tr("Not loaded: the file is not a mimic file. %1").arg(QDir::toNativeSeparators(filename)));
        return false;
    case MimicSlotFile::Damaged:
        emit mimicError(tr("Not loaded: the mimic file is damaged or incomplete. %1")
                            .arg(QDir::toNativeSeparators(filename)));
        return false;
    case MimicSlotFile::TooManyPixels:
        emit mimicError(tr("The mimic file %1 was not loaded. %2")
                            .arg(QDir::toNativeSeparators(filename), ItemPictureBudget::exceededMessage()));
        return false;
    }

    if (contents.hasGrid()) {
        useGridCheck->setChecked(contents.useGrid);
        gridSizeSpin->setValue(contents.gridSize);
    }
    if (contents.hasShowAlarms())
        showAlarmsCheck->setChecked(contents.showAlarms);
    if (contents.hasAlarmPos()) {
        alarmPosXSpin->setValue(contents.alarmPos.x());
        alarmPosYSpin->setValue(contents.alarmPos.y());
    }
    setBackground(contents.hasBackgroundColor() ? contents.backgroundColor : QColor(48, 48, 48));
    if (contents.hasAlarmColor()) {
        alarmColorButton->setColor(contents.alarmColor);
        mimicView->setAlarmColor(contents.alarmColor);
    }
    mimicView->clearItems();
    for (const ItemProperties &item : qAsConst(contents.items))
        mimicView->addItem(item);
    // A slot of the package is what the package holds; a file opened from elsewhere is not yet in it.
    if (isSlotPath(filename))
        markSaved();
    emit showMessage(tr("Mimic loaded."));
    return true;
}

void Mimic450::loadLastSlot()
{
    if (loadMimic(slotPath()))
        setSlotLabel();
}

void Mimic450::saveMimicToKxs()
{
    saveToSlot();
}

QString Mimic450::packageEditorName() const
{
    return tr("Mimic Editor");
}

QString Mimic450::unsavedPackagePart() const
{
    return slotCombo->currentText();
}

bool Mimic450::saveToSlot()
{
    const bool saved = saveMimic(slotPath());
    setSlotLabel();
    checkExistingSlots();
    return saved;
}

void Mimic450::sendClicked()
{
    const QString path = slotPath();
    if (saveMimic(path))
        emit sendMimic(path);
    setSlotLabel();
    checkExistingSlots();
}

void Mimic450::exportMimic()
{
    const QString name
        = saveFile ? saveFile(this, tr("Save mimic"), QString(), QString::fromLatin1(MimicFilter)) : QString();
    if (!name.isEmpty())
        saveMimic(name);
}

void Mimic450::importMimic()
{
    const QString name
        = openFile ? openFile(this, tr("Open mimic"), QString(), QString::fromLatin1(MimicFilter)) : QString();
    if (!name.isEmpty())
        loadMimic(name);
}

void Mimic450::mimicImagesSizeExceeded()
{
    QMessageBox::critical(this, tr("Error"),
        tr("Total images size exceeds the allowed limit. Please reduce the file size of the images."), QMessageBox::Ok);
}

void Mimic450::checkExistingSlots()
{
    auto *model = qobject_cast<QStandardItemModel *>(slotCombo->model());
    if (!model)
        return;
    for (int k = 0; k < qMin(SlotCount, slotCombo->count()); ++k) {
        const QString path
            = k == 0 ? workDir + QStringLiteral("/mimic.kxmc") : workDir + QStringLiteral("/mimic%1.kxmc").arg(k + 1);
        if (QStandardItem *entry = model->item(k))
            entry->setData(QFileInfo::exists(path) ? QVariant() : QVariant(QColor(204, 204, 204)), Qt::ForegroundRole);
    }
}
