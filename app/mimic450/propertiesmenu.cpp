// The properties panel of the 450-series mimic editor: its widgets, the item list with its per-row tables,
// the stacking order, the control objects, which panels show and which inputs are enabled, and the library.

#include "propertiesmenu.h"

#include "conditiondelegate.h"
#include "contentkey.h"
#include "measbarconfwidget.h"
#include "measdelegate.h"
#include "mimiceditorlists.h"
#include "mimicitemlibrary.h"
#include "base/colorbutton.h"
#include "spinstyle.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QWidget *panelWithLayout(QWidget *parent, QBoxLayout **layout)
{
    auto *panel = new QWidget(parent);
    *layout = new QVBoxLayout(panel);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return panel;
}

QTreeView *conditionStyleView(QWidget *parent)
{
    auto *view = new QTreeView(parent);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setDefaultSectionSize(150);
    view->setRootIsDecorated(false);
    QObject::connect(view, &QTreeView::clicked, view, qOverload<const QModelIndex &>(&QTreeView::edit));
    return view;
}

} // namespace

PropertiesMenu::PropertiesMenu(const QSize &frameSize, QWidget *parent)
    : QWidget(parent)
    , m_frameSize(frameSize)
    , itemModel(new QStandardItemModel(this))
{
    qRegisterMetaType<uintptr_t>("uintptr_t");
    qRegisterMetaType<ItemProperties>("ItemProperties");
    openFile = [](QWidget *parent, const QString &caption, const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    };

    setMinimumWidth(450);
    setMaximumWidth(650);
    setStyleSheet(QStringLiteral("QComboBox{min-width: 120px;}"));
    spinStyle = new SpinStyle;
    spinStyle->setParent(this);
    conditionDelegate = new ConditionDelegate(this);
    measDelegate = new MeasDelegate(this);
    library = new MimicItemLibrary(this);
    library->setWindowModality(Qt::WindowModal);

    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignTop);

    // 1. The item list with its restacking menu.
    itemView = new QListView(this);
    itemView->setModel(itemModel);
    itemView->setMinimumHeight(200);
    itemView->setSelectionMode(QAbstractItemView::SingleSelection);
    itemView->setContextMenuPolicy(Qt::ActionsContextMenu);
    const QList<QPair<QString, void (PropertiesMenu::*)()>> itemActions = {
        {tr("Move up"), &PropertiesMenu::moveUp},
        {tr("Move to top"), &PropertiesMenu::moveToTop},
        {tr("Move down"), &PropertiesMenu::moveDown},
        {tr("Move to bottom"), &PropertiesMenu::moveToBottom},
        {tr("Delete"), &PropertiesMenu::removeSelectedItem},
    };
    for (const auto &entry : itemActions) {
        auto *action = new QAction(entry.first, itemView);
        connect(action, &QAction::triggered, this, entry.second);
        itemView->addAction(action);
    }
    layout->addWidget(itemView);

    // 2. The item buttons.
    itemButtonBar = new QWidget(this);
    auto *itemButtonLayout = new QHBoxLayout(itemButtonBar);
    auto *upButton = new QPushButton(tr("Up"), itemButtonBar);
    auto *downButton = new QPushButton(tr("Down"), itemButtonBar);
    fromLibraryButton = new QPushButton(tr("From library"), itemButtonBar);
    addToLibraryButton = new QPushButton(tr("Add to library"), itemButtonBar);
    for (QPushButton *button : {upButton, downButton, fromLibraryButton, addToLibraryButton})
        itemButtonLayout->addWidget(button);
    connect(upButton, &QPushButton::clicked, this, &PropertiesMenu::moveUp);
    connect(downButton, &QPushButton::clicked, this, &PropertiesMenu::moveDown);
    connect(fromLibraryButton, &QPushButton::clicked, this, qOverload<>(&PropertiesMenu::importItem));
    connect(addToLibraryButton, &QPushButton::clicked, this, &PropertiesMenu::addItemToLibrary);
    layout->addWidget(itemButtonBar);

    // 3. Control objects and rotation.
    controlPanel = new QWidget(this);
    auto *controlLayout = new QGridLayout(controlPanel);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    toggleCheck = new QCheckBox(tr("Toggle"), controlPanel);
    toggleCombo = new QComboBox(controlPanel);
    controlCheck = new QCheckBox(tr("Control object"), controlPanel);
    controlObjectCombo = new QComboBox(controlPanel);
    stepCheck = new QCheckBox(tr("Step"), controlPanel);
    stepCombo = new QComboBox(controlPanel);
    writeObjectCheck = new QCheckBox(tr("Write object (I/0)"), controlPanel);
    writeObjectCombo1 = new QComboBox(controlPanel);
    writeObjectCombo2 = new QComboBox(controlPanel);
    writeObjectEdit1 = new QLineEdit(controlPanel);
    writeObjectEdit2 = new QLineEdit(controlPanel);
    controlLayout->addWidget(toggleCheck, 0, 0);
    controlLayout->addWidget(toggleCombo, 0, 1);
    controlLayout->addWidget(controlCheck, 1, 0);
    controlLayout->addWidget(controlObjectCombo, 1, 1);
    controlLayout->addWidget(stepCheck, 2, 0);
    controlLayout->addWidget(stepCombo, 2, 1);
    controlLayout->addWidget(writeObjectCheck, 3, 0);
    controlLayout->addWidget(writeObjectCombo1, 3, 1);
    controlLayout->addWidget(writeObjectCombo2, 3, 2);
    controlLayout->addWidget(writeObjectEdit1, 4, 1);
    controlLayout->addWidget(writeObjectEdit2, 4, 2);
    rotationRow = new QWidget(controlPanel);
    auto *rotationLayout = new QHBoxLayout(rotationRow);
    rotationLayout->setContentsMargins(0, 0, 0, 0);
    rotationLayout->addWidget(new QLabel(tr("Rotation (deg):"), rotationRow));
    rotationSpin = new QSpinBox(rotationRow);
    rotationSpin->setRange(0, 359);
    rotationLayout->addWidget(rotationSpin);
    controlLayout->addWidget(rotationRow, 5, 0, 1, 2);
    layout->addWidget(controlPanel);

    toggleCombo->addItems(mimicPcsInputTexts());
    controlObjectCombo->addItems(mimicControlObjects());
    stepCombo->addItems(mimicStepInputTexts());
    writeObjectCombo1->addItems(mimicWriteObjectTexts());
    writeObjectCombo2->addItems(mimicWriteObjectTexts());

    // 4. Pictures and texts of an ordinary item.
    QBoxLayout *contentLayout = nullptr;
    contentPanel = panelWithLayout(this, &contentLayout);
    imageView = new QListView(contentPanel);
    imageView->setObjectName(QStringLiteral("IMAGES VIEW"));
    imageView->setMinimumHeight(120);
    contentLayout->addWidget(imageView);
    auto *imageButtons = new QHBoxLayout;
    auto *addImageButton = new QPushButton(tr("Add image"), contentPanel);
    changeImageButton = new QPushButton(tr("Change image"), contentPanel);
    removeImageButton = new QPushButton(tr("Remove image"), contentPanel);
    for (QPushButton *button : {addImageButton, changeImageButton, removeImageButton})
        imageButtons->addWidget(button);
    contentLayout->addLayout(imageButtons);
    auto *sizeRow = new QHBoxLayout;
    resizeAllCheck = new QCheckBox(tr("Resize all"), contentPanel);
    imageWidthSpin = new QSpinBox(contentPanel);
    imageHeightSpin = new QSpinBox(contentPanel);
    chainButton = new QToolButton(contentPanel);
    chainButton->setStyleSheet(QStringLiteral("QToolButton{border: none;}"));
    chainButton->setCheckable(true);
    chainButton->setChecked(true);
    QIcon chainIcon;
    chainIcon.addFile(QStringLiteral(":/images/chain.png"), QSize(), QIcon::Normal, QIcon::On);
    chainIcon.addFile(QStringLiteral(":/images/unchain.png"), QSize(), QIcon::Normal, QIcon::Off);
    chainButton->setIcon(chainIcon);
    for (QSpinBox *box : {imageWidthSpin, imageHeightSpin}) {
        box->setMaximum(10000);
        box->setStyle(spinStyle);
    }
    sizeRow->addWidget(resizeAllCheck);
    sizeRow->addWidget(imageWidthSpin);
    sizeRow->addWidget(chainButton);
    sizeRow->addWidget(imageHeightSpin);
    contentLayout->addLayout(sizeRow);

    QBoxLayout *imageConditionLayout = nullptr;
    imageConditionPanel = panelWithLayout(contentPanel, &imageConditionLayout);
    imageConditionView = conditionStyleView(imageConditionPanel);
    imageConditionLayout->addWidget(imageConditionView);
    auto *imageConditionButtons = new QHBoxLayout;
    addImageConditionButton = new QPushButton(tr("Add image condition"), imageConditionPanel);
    removeImageConditionButton = new QPushButton(tr("Remove image condition"), imageConditionPanel);
    imageConditionButtons->addWidget(addImageConditionButton);
    imageConditionButtons->addWidget(removeImageConditionButton);
    imageConditionLayout->addLayout(imageConditionButtons);
    contentLayout->addWidget(imageConditionPanel);

    textView = new QListView(contentPanel);
    contentLayout->addWidget(textView);
    auto *textButtons = new QHBoxLayout;
    auto *addTextButton = new QPushButton(tr("Add text"), contentPanel);
    removeTextButton = new QPushButton(tr("Remove text"), contentPanel);
    textPosXSpin = new QSpinBox(contentPanel);
    textPosYSpin = new QSpinBox(contentPanel);
    textPosXSpin->setRange(0, frameSize.width());
    textPosYSpin->setRange(0, frameSize.height());
    textPosXSpin->setStyle(spinStyle);
    textPosYSpin->setStyle(spinStyle);
    textButtons->addWidget(addTextButton);
    textButtons->addWidget(removeTextButton);
    textButtons->addWidget(textPosXSpin);
    textButtons->addWidget(textPosYSpin);
    contentLayout->addLayout(textButtons);
    auto *textStyleRow = new QHBoxLayout;
    fontSizeSpin = new QSpinBox(contentPanel);
    fontSizeSpin->setRange(1, 72);
    textColorButton = new ColorButton(0, contentPanel);
    textBgColorButton = new ColorButton(1, contentPanel);
    textStyleRow->addWidget(fontSizeSpin);
    textStyleRow->addWidget(textColorButton);
    textStyleRow->addWidget(textBgColorButton);
    contentLayout->addLayout(textStyleRow);

    QBoxLayout *textConditionLayout = nullptr;
    textConditionPanel = panelWithLayout(contentPanel, &textConditionLayout);
    textConditionView = conditionStyleView(textConditionPanel);
    textConditionLayout->addWidget(textConditionView);
    auto *textConditionButtons = new QHBoxLayout;
    addTextConditionButton = new QPushButton(tr("Add text condition"), textConditionPanel);
    removeTextConditionButton = new QPushButton(tr("Remove text condition"), textConditionPanel);
    textConditionButtons->addWidget(addTextConditionButton);
    textConditionButtons->addWidget(removeTextConditionButton);
    textConditionLayout->addLayout(textConditionButtons);
    contentLayout->addWidget(textConditionPanel);
    contentPanel->hide();
    layout->addWidget(contentPanel);

    // 5. Measurement lines.
    QBoxLayout *measurementLayout = nullptr;
    measurementPanel = panelWithLayout(this, &measurementLayout);
    measurementView = conditionStyleView(measurementPanel);
    measurementView->setItemDelegate(measDelegate);
    measurementView->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *measUpAction = new QAction(tr("Move up"), measurementView);
    auto *measDownAction = new QAction(tr("Move down"), measurementView);
    measurementView->addAction(measUpAction);
    measurementView->addAction(measDownAction);
    connect(measUpAction, &QAction::triggered, this, &PropertiesMenu::moveMeasUp);
    connect(measDownAction, &QAction::triggered, this, &PropertiesMenu::moveMeasDown);
    measurementLayout->addWidget(measurementView);
    auto *measButtons = new QHBoxLayout;
    auto *addMeasurementButton = new QPushButton(QStringLiteral("+"), measurementPanel);
    removeMeasurementButton = new QPushButton(QStringLiteral("-"), measurementPanel);
    measButtons->addWidget(addMeasurementButton);
    measButtons->addWidget(removeMeasurementButton);
    measurementLayout->addLayout(measButtons);
    auto *measStyleRow = new QHBoxLayout;
    measFontSizeSpin = new QSpinBox(measurementPanel);
    measFontSizeSpin->setRange(1, 72);
    measColorButton = new ColorButton(0, measurementPanel);
    measBgColorButton = new ColorButton(1, measurementPanel);
    measStyleRow->addWidget(measFontSizeSpin);
    measStyleRow->addWidget(measColorButton);
    measStyleRow->addWidget(measBgColorButton);
    measurementLayout->addLayout(measStyleRow);
    measurementPanel->hide();
    layout->addWidget(measurementPanel);

    // 6. Bar settings.
    measBarConfWidget = new MeasBarConfWidget(this);
    measBarConfWidget->hide();
    layout->addWidget(measBarConfWidget);

    // 7. Conditions of a measurement item or bar.
    QBoxLayout *measConditionLayout = nullptr;
    measConditionPanel = panelWithLayout(this, &measConditionLayout);
    measConditionView = conditionStyleView(measConditionPanel);
    measConditionLayout->addWidget(measConditionView);
    auto *measConditionButtons = new QHBoxLayout;
    addMeasConditionButton = new QPushButton(tr("Add meas condition"), measConditionPanel);
    removeMeasConditionButton = new QPushButton(tr("Remove meas condition"), measConditionPanel);
    measConditionButtons->addWidget(addMeasConditionButton);
    measConditionButtons->addWidget(removeMeasConditionButton);
    measConditionLayout->addLayout(measConditionButtons);
    measConditionPanel->hide();
    layout->addWidget(measConditionPanel);

    for (QTreeView *view : {imageConditionView, textConditionView, measConditionView})
        view->setItemDelegate(conditionDelegate);

    // Connections.
    connect(itemModel, &QStandardItemModel::itemChanged, this, &PropertiesMenu::nameChanged);
    connect(itemView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        qOverload<const QItemSelection &>(&PropertiesMenu::itemSelected));
    connect(itemView, &QListView::clicked, this, qOverload<const QModelIndex &>(&PropertiesMenu::itemSelected));
    connect(toggleCheck, &QCheckBox::toggled, this, &PropertiesMenu::toggleChanged);
    connect(controlCheck, &QCheckBox::toggled, this, &PropertiesMenu::controlChanged);
    connect(stepCheck, &QCheckBox::toggled, this, &PropertiesMenu::stepChanged);
    connect(writeObjectCheck, &QCheckBox::toggled, this, &PropertiesMenu::writeObjectChanged);
    connect(toggleCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &PropertiesMenu::toggleParamChanged);
    connect(stepCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, &PropertiesMenu::stepParamChanged);
    connect(controlObjectCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &PropertiesMenu::controlObjectChanged);
    for (QComboBox *combo : {writeObjectCombo1, writeObjectCombo2})
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &PropertiesMenu::writeObjectParamChanged);
    for (QLineEdit *edit : {writeObjectEdit1, writeObjectEdit2})
        connect(edit, &QLineEdit::textChanged, this, &PropertiesMenu::writeObjectParamChanged);
    connect(library, &MimicItemLibrary::itemImported, this, qOverload<ItemProperties>(&PropertiesMenu::importItem));
    connect(measBarConfWidget, &MeasBarConfWidget::measBarConfChanged, this, &PropertiesMenu::updateMeasBar);

    connect(addImageButton, &QPushButton::clicked, this, qOverload<>(&PropertiesMenu::addImage));
    connect(changeImageButton, &QPushButton::clicked, this, &PropertiesMenu::changeImage);
    connect(removeImageButton, &QPushButton::clicked, this, &PropertiesMenu::removeImage);
    connect(imageWidthSpin, qOverload<int>(&QSpinBox::valueChanged), this, &PropertiesMenu::imageWidthChanged);
    connect(imageHeightSpin, qOverload<int>(&QSpinBox::valueChanged), this, &PropertiesMenu::imageHeightChanged);
    connect(addTextButton, &QPushButton::clicked, this, qOverload<>(&PropertiesMenu::addText));
    connect(removeTextButton, &QPushButton::clicked, this, &PropertiesMenu::removeText);
    connect(fontSizeSpin, qOverload<int>(&QSpinBox::valueChanged), this, &PropertiesMenu::fontSizeChanged);
    connect(textPosXSpin, qOverload<int>(&QSpinBox::valueChanged), this, &PropertiesMenu::textPosXChanged);
    connect(textPosYSpin, qOverload<int>(&QSpinBox::valueChanged), this, &PropertiesMenu::textPosYChanged);
    connect(textColorButton, &ColorButton::colorSelected, this, &PropertiesMenu::textColorChanged);
    connect(textBgColorButton, &ColorButton::colorSelected, this, &PropertiesMenu::textBgColorChanged);
    connect(addImageConditionButton, &QPushButton::clicked, this, qOverload<>(&PropertiesMenu::addImageCondition));
    connect(removeImageConditionButton, &QPushButton::clicked, this, &PropertiesMenu::removeImageCondition);
    connect(addTextConditionButton, &QPushButton::clicked, this, qOverload<>(&PropertiesMenu::addTextCondition));
    connect(removeTextConditionButton, &QPushButton::clicked, this, &PropertiesMenu::removeTextCondition);
    connect(addMeasConditionButton, &QPushButton::clicked, this, qOverload<>(&PropertiesMenu::addMeasCondition));
    connect(removeMeasConditionButton, &QPushButton::clicked, this, &PropertiesMenu::removeMeasCondition);
    connect(rotationSpin, qOverload<int>(&QSpinBox::valueChanged), this, &PropertiesMenu::rotationChanged);
    connect(addMeasurementButton, &QPushButton::clicked, this, qOverload<>(&PropertiesMenu::addMeasurement));
    connect(removeMeasurementButton, &QPushButton::clicked, this, &PropertiesMenu::removeMeasurement);
    connect(
        measFontSizeSpin, qOverload<int>(&QSpinBox::valueChanged), this, &PropertiesMenu::measurementFontSizeChanged);
    connect(measColorButton, &ColorButton::colorSelected, this, &PropertiesMenu::measurementColorChanged);
    connect(measBgColorButton, &ColorButton::colorSelected, this, &PropertiesMenu::measurementBgColorChanged);

    auto *pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    pageUp->setContext(Qt::WindowShortcut);
    connect(pageUp, &QShortcut::activated, this, &PropertiesMenu::moveUp);
    auto *pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    pageDown->setContext(Qt::WindowShortcut);
    connect(pageDown, &QShortcut::activated, this, &PropertiesMenu::moveDown);

    measBarConfWidget->updateMeasurementList();
    verifyButtons();
}

PropertiesMenu::~PropertiesMenu()
{
    // The views go before the models they show: no selection change may reach the half-gone panel.
    disconnect(itemView->selectionModel(), nullptr, this, nullptr);
    disconnect(itemModel, nullptr, this, nullptr);
}

// ---- Helpers ----

QStandardItem *PropertiesMenu::imageRow(const QString &fileName)
{
    auto *row = new QStandardItem(QFileInfo(fileName).fileName());
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return row;
}

PropertiesMenu::Kind PropertiesMenu::kindOf(const ItemProperties &properties)
{
    if (properties.isMeasurement())
        return Measurement;
    return properties.isMeasBar() ? MeasurementBar : Ordinary;
}

qint64 PropertiesMenu::imageByteSize(const QPixmap &pixmap)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    writeItemPicture(out, pixmap);
    return bytes.size();
}

qint64 PropertiesMenu::imagesByteSize(const ItemProperties &properties) const
{
    qint64 total = 0;
    for (const ItemImage &image : properties.images())
        total += imageByteSize(image.pixmap);
    return total;
}

uintptr_t PropertiesMenu::idOf(const QStandardItem *item)
{
    // Ids are addresses: kept at their full 64 bits, never cut to an int.
    return item ? uintptr_t(item->data(IdRole).toULongLong()) : 0;
}

int PropertiesMenu::rowOf(uintptr_t id) const
{
    for (int row = 0; row < itemModel->rowCount(); ++row)
        if (itemModel->item(row)->data(IdRole).toULongLong() == quint64(id))
            return row;
    return -1;
}

int PropertiesMenu::selectedRow(const QAbstractItemView *view)
{
    const QItemSelectionModel *selection = view->selectionModel();
    if (!selection || !view->model())
        return -1;
    const QModelIndexList indexes = selection->selectedIndexes();
    return indexes.isEmpty() ? -1 : indexes.first().row();
}

bool PropertiesMenu::selectedItem(int *row, uintptr_t *id, ItemProperties *properties) const
{
    const int r = selectedRow(itemView);
    if (r < 0 || r >= itemModel->rowCount())
        return false;
    *row = r;
    QStandardItem *item = itemModel->item(r);
    if (id)
        *id = idOf(item);
    if (properties)
        *properties = item->data(PropertiesRole).value<ItemProperties>();
    return true;
}

void PropertiesMenu::store(int row, const ItemProperties &properties)
{
    if (QStandardItem *item = itemModel->item(row)) {
        const bool was = storing;
        storing = true;
        item->setData(QVariant::fromValue(properties), PropertiesRole);
        storing = was;
    }
}

void PropertiesMenu::storeAndEmit(int row, uintptr_t id, const ItemProperties &properties)
{
    store(row, properties);
    emit propertiesChanged(id, properties);
}

bool PropertiesMenu::editSelected(const std::function<void(ItemProperties &p)> &edit)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    if (!selectedItem(&row, &id, &p))
        return false;
    edit(p);
    storeAndEmit(row, id, p);
    return true;
}

QStandardItemModel *PropertiesMenu::modelOf(const QAbstractItemView *view)
{
    return qobject_cast<QStandardItemModel *>(view->model());
}

bool PropertiesMenu::setViewModel(QAbstractItemView *view, QStandardItemModel *model)
{
    if (view->model() == model)
        return false;
    QItemSelectionModel *old = view->selectionModel();
    view->setModel(model);
    if (old && old != view->selectionModel())
        delete old;
    return true;
}

void PropertiesMenu::selectRow(QAbstractItemView *view, int row)
{
    if (QAbstractItemModel *model = view->model())
        view->selectionModel()->select(model->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

QStandardItemModel *PropertiesMenu::newConditionModel()
{
    auto *model = new QStandardItemModel(this);
    model->setHorizontalHeaderLabels({tr("Parameter"), tr("Condition"), tr("Value")});
    return model;
}

QString PropertiesMenu::operatorText(int op)
{
    switch (op) {
    case LessOrEqual:
        return QStringLiteral("<=");
    case GreaterOrEqual:
        return QStringLiteral(">=");
    case NotEqual:
        return QStringLiteral("!=");
    default:
        return QStringLiteral("==");
    }
}

int PropertiesMenu::operatorOf(const QString &text)
{
    if (text == QLatin1String("<="))
        return LessOrEqual;
    if (text == QLatin1String(">="))
        return GreaterOrEqual;
    if (text == QLatin1String("!="))
        return NotEqual;
    return Equal;
}

void PropertiesMenu::appendConditionRow(QStandardItemModel *model, const QString &param, int op, const QString &value)
{
    model->appendRow({new QStandardItem(param), new QStandardItem(operatorText(op)), new QStandardItem(value)});
}

void PropertiesMenu::showImageConditions(QStandardItemModel *model)
{
    if (setViewModel(imageConditionView, model) && imageConditionView->selectionModel())
        connect(imageConditionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PropertiesMenu::verifyButtons);
}

void PropertiesMenu::showTextConditions(QStandardItemModel *model)
{
    if (setViewModel(textConditionView, model) && textConditionView->selectionModel())
        connect(textConditionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PropertiesMenu::verifyButtons);
}

void PropertiesMenu::freeRowKeys(QStandardItemModel *table, QMap<quint32, QStandardItemModel *> &conditions)
{
    if (!table)
        return;
    for (int row = 0; row < table->rowCount(); ++row) {
        const quint32 key = table->item(row)->data(ContentKeyRole).toUInt();
        if (QStandardItemModel *model = conditions.take(key)) {
            for (QTreeView *view : {imageConditionView, textConditionView})
                if (view->model() == model)
                    setViewModel(view, nullptr);
            delete model;
        }
        usedContentKeys.removeAll(key);
    }
}

quint32 PropertiesMenu::newContentRow(
    QStandardItem *row, QMap<quint32, QStandardItemModel *> &conditions, QStandardItemModel **conditionModel)
{
    const quint32 key = nextFreeContentKey(usedContentKeys);
    row->setData(key, ContentKeyRole);
    QStandardItemModel *model = newConditionModel();
    conditions.insert(key, model);
    if (&conditions == &imageConditionModels)
        connect(model, &QStandardItemModel::itemChanged, this, &PropertiesMenu::imageConditionChanged);
    else
        connect(model, &QStandardItemModel::itemChanged, this, &PropertiesMenu::textConditionChanged);
    *conditionModel = model;
    return key;
}

void PropertiesMenu::setChooser(QComboBox *combo, const QStringList &names, const QString &name)
{
    // An item without a parameter shows the first entry; a stored name that the device does not list
    // shows none, rather than passing for another parameter, and stays stored until the user picks one.
    combo->setCurrentIndex(name.isEmpty() ? (combo->count() > 0 ? 0 : -1) : names.indexOf(name));
}

QString PropertiesMenu::chosenName(const QComboBox *combo, const QStringList &names)
{
    // By index: two parameters may share a display text.
    const int index = combo->currentIndex();
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

void PropertiesMenu::setSizeBoxes(int width, int height)
{
    const QSignalBlocker widthBlocker(imageWidthSpin);
    const QSignalBlocker heightBlocker(imageHeightSpin);
    imageWidthSpin->setValue(width);
    imageHeightSpin->setValue(height);
}

void PropertiesMenu::fillControlWidgets(const ItemProperties &p)
{
    // Showing an item changes nothing in it: the widgets are set with their signals blocked.
    const QSignalBlocker b1(toggleCheck), b2(toggleCombo), b3(controlCheck), b4(controlObjectCombo), b5(stepCheck),
        b6(stepCombo), b7(writeObjectCheck), b8(writeObjectCombo1), b9(writeObjectCombo2), b10(writeObjectEdit1),
        b11(writeObjectEdit2);
    toggleCheck->setChecked(p.toggle());
    setChooser(toggleCombo, mimicPcsInputNames(), p.toggleParam());
    controlCheck->setChecked(p.control());
    controlObjectCombo->setCurrentIndex(p.controlObject() < controlObjectCombo->count() ? p.controlObject() : -1);
    stepCheck->setChecked(p.step());
    setChooser(stepCombo, mimicStepInputNames(), p.stepParam());
    writeObjectCheck->setChecked(p.writeObject());
    setChooser(writeObjectCombo1, mimicWriteObjectNames(), p.writeObjectParam1());
    setChooser(writeObjectCombo2, mimicWriteObjectNames(), p.writeObjectParam2());
    writeObjectEdit1->setText(p.writeObjectValue1());
    writeObjectEdit2->setText(p.writeObjectValue2());
}

void PropertiesMenu::fillMeasBarConf(const ItemProperties &p)
{
    const QSignalBlocker blocker(measBarConfWidget);
    measBarConfWidget->setText(p.measBarText());
    measBarConfWidget->setMeasurement(p.measBarParam());
    measBarConfWidget->setMinimum(p.measBarMin());
    measBarConfWidget->setMaximum(p.measBarMax());
    measBarConfWidget->setFontSize(p.measurementFontSize());
    measBarConfWidget->setFontColor(p.measurementColor());
    measBarConfWidget->setBackgroundColor(p.measurementBgColor());
    measBarConfWidget->setBarColor(p.measBarColor());
    measBarConfWidget->setBarWidth(p.measBarWidth());
    measBarConfWidget->setBarHeight(p.measBarHeight());
    measBarConfWidget->setDisplayMode(p.measBarType());
}

void PropertiesMenu::connectImageView()
{
    if (QItemSelectionModel *selection = imageView->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this, &PropertiesMenu::imageSelected,
            Qt::UniqueConnection);
}

void PropertiesMenu::connectTextView()
{
    if (QItemSelectionModel *selection = textView->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this, &PropertiesMenu::textSelected,
            Qt::UniqueConnection);
}

void PropertiesMenu::showItemTables(int row, const ItemProperties &p)
{
    switch (kindOf(p)) {
    case Measurement: {
        setViewModel(measurementView, imageModels.at(row));
        if (QItemSelectionModel *selection = measurementView->selectionModel()) {
            connect(selection, &QItemSelectionModel::selectionChanged, this, &PropertiesMenu::measurementSelected,
                Qt::UniqueConnection);
            connect(selection, &QItemSelectionModel::selectionChanged, this, &PropertiesMenu::verifyButtons,
                Qt::UniqueConnection);
        }
        setViewModel(measConditionView, measConditionModels.at(row));
        const QSignalBlocker blocker(measFontSizeSpin);
        measFontSizeSpin->setValue(p.measurementFontSize());
        measColorButton->setColor(p.measurementColor());
        measBgColorButton->setColor(p.measurementBgColor());
        break;
    }
    case MeasurementBar:
        fillMeasBarConf(p);
        setViewModel(measConditionView, measConditionModels.at(row));
        break;
    case Ordinary:
        fillControlWidgets(p);
        setViewModel(imageView, imageModels.at(row));
        setViewModel(textView, textModels.at(row));
        connectImageView();
        connectTextView();
        break;
    }
}

// ---- Item list ----

void PropertiesMenu::insertItem(int row, uintptr_t id, const ItemProperties &p)
{
    auto *entry = new QStandardItem(p.name());
    entry->setData(QVariant::fromValue<quint64>(quint64(id)), IdRole);
    entry->setData(QVariant::fromValue(p), PropertiesRole);
    itemModel->insertRow(row, entry);

    // The row's tables exist, filled, before the row is selected, so that the selection shows them and
    // loading them announces nothing.
    auto *contents = new QStandardItemModel(this);
    QStandardItemModel *texts = nullptr;
    QStandardItemModel *conditions = nullptr;
    switch (kindOf(p)) {
    case Measurement:
        contents->setHorizontalHeaderLabels({tr("Measurement text"), tr("Measurement parameter")});
        connect(contents, &QStandardItemModel::itemChanged, this, &PropertiesMenu::measurementChanged);
        for (int i = 0; i < p.measurementCount(); ++i)
            contents->appendRow({new QStandardItem(p.measurementText(i)), new QStandardItem(p.measurementParam(i))});
        break;
    case MeasurementBar:
        break;
    case Ordinary:
        texts = new QStandardItemModel(this);
        connect(texts, &QStandardItemModel::itemChanged, this, &PropertiesMenu::textChanged);
        for (int i = 0; i < p.imageCount(); ++i) {
            QStandardItem *image = imageRow(p.imageFileName(i));
            QStandardItemModel *table = nullptr;
            newContentRow(image, imageConditionModels, &table);
            for (const ItemCondition &c : p.images().at(i).conditions)
                appendConditionRow(table, c.param, c.op, c.value);
            contents->appendRow(image);
            m_totalImageSize += imageByteSize(p.imagePixmap(i));
        }
        for (int j = 0; j < p.textCount(); ++j) {
            auto *text = new QStandardItem(p.textString(j));
            QStandardItemModel *table = nullptr;
            newContentRow(text, textConditionModels, &table);
            for (const ItemCondition &c : p.texts().at(j).conditions)
                appendConditionRow(table, c.param, c.op, c.value);
            texts->appendRow(text);
        }
        break;
    }
    if (kindOf(p) != Ordinary) {
        conditions = newConditionModel();
        connect(conditions, &QStandardItemModel::itemChanged, this, &PropertiesMenu::measurementConditionChanged);
        for (const ItemCondition &c : p.measConditions())
            appendConditionRow(conditions, c.param, c.op, c.value);
    }
    imageModels.insert(row, contents);
    textModels.insert(row, texts);
    measConditionModels.insert(row, conditions);

    {
        const QSignalBlocker blocker(rotationSpin);
        rotationSpin->setValue(p.rotation());
    }
    itemView->selectionModel()->select(itemModel->index(row, 0), QItemSelectionModel::ClearAndSelect);
    updateZValues();
    verifyButtons();
}

void PropertiesMenu::addItem(uintptr_t id, ItemProperties properties)
{
    insertItem(0, id, properties);
}

void PropertiesMenu::prependItem(uintptr_t id, ItemProperties properties)
{
    insertItem(itemModel->rowCount(), id, properties);
}

void PropertiesMenu::selectItem(uintptr_t id)
{
    const int row = rowOf(id);
    if (row >= 0)
        itemView->selectionModel()->select(itemModel->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void PropertiesMenu::itemSelected(const QModelIndex &index)
{
    if (index.isValid())
        itemSelected(QItemSelection(index, index));
}

void PropertiesMenu::itemSelected(const QItemSelection &selected)
{
    if (selected.indexes().isEmpty()) {
        for (QAbstractItemView *view :
            std::initializer_list<QAbstractItemView *> {imageView, measurementView, textView, measConditionView})
            setViewModel(view, nullptr);
        return;
    }
    const QModelIndex index = selected.indexes().first();
    if (!index.isValid())
        return;
    const int row = index.row();
    QStandardItem *item = itemModel->item(row);
    if (!item)
        return;
    if (row < imageModels.size()) {
        const ItemProperties p = item->data(PropertiesRole).value<ItemProperties>();
        {
            const QSignalBlocker blocker(rotationSpin);
            rotationSpin->setValue(p.rotation());
        }
        showItemTables(row, p);
    }
    emit itemSelected(idOf(item));
    verifyButtons();
}

void PropertiesMenu::updateProperties(uintptr_t id, ItemProperties properties)
{
    const int row = rowOf(id);
    if (row >= 0)
        store(row, properties);
}

void PropertiesMenu::nameChanged(QStandardItem *item)
{
    static bool running = false;
    if (running || storing || !item || item->model() != itemModel)
        return;
    running = true;
    ItemProperties p = item->data(PropertiesRole).value<ItemProperties>();
    p.setName(item->text());
    store(item->row(), p);
    running = false;
    emit propertiesChanged(idOf(item), p);
}

void PropertiesMenu::removeSelectedItem()
{
    int row = 0;
    uintptr_t id = 0;
    if (selectedItem(&row, &id))
        emit removeRequested(id);
}

void PropertiesMenu::removeItem(uintptr_t id)
{
    const int row = rowOf(id);
    if (row < 0)
        return;
    if (row < imageModels.size()) {
        const ItemProperties p = itemModel->item(row)->data(PropertiesRole).value<ItemProperties>();
        QStandardItemModel *contents = imageModels.at(row);
        if (kindOf(p) == Ordinary) {
            for (int i = 0; i < p.imageCount(); ++i)
                m_totalImageSize -= imageByteSize(p.imagePixmap(i));
            freeRowKeys(contents, imageConditionModels);
        }
        if (QStandardItemModel *texts = textModels.at(row)) {
            freeRowKeys(texts, textConditionModels);
            setViewModel(textView, textView->model() == texts ? nullptr : modelOf(textView));
            delete texts;
        }
        for (QAbstractItemView *view : std::initializer_list<QAbstractItemView *> {imageView, measurementView})
            if (view->model() == contents)
                setViewModel(view, nullptr);
        delete contents;
        if (QStandardItemModel *conditions = measConditionModels.at(row)) {
            if (measConditionView->model() == conditions)
                setViewModel(measConditionView, nullptr);
            delete conditions;
        }
        imageModels.remove(row);
        textModels.remove(row);
        measConditionModels.remove(row);
    }
    itemModel->removeRow(row);
    updateZValues();
    verifyButtons();
}

void PropertiesMenu::updateZValues()
{
    for (int row = 0; row < itemModel->rowCount(); ++row)
        emit changeZValue(idOf(itemModel->item(row)), row);
}

void PropertiesMenu::moveRow(int from, int to)
{
    const QList<QStandardItem *> taken = itemModel->takeRow(from);
    itemModel->insertRow(to, taken);
    if (from < imageModels.size() && to < imageModels.size()) {
        imageModels.move(from, to);
        textModels.move(from, to);
        measConditionModels.move(from, to);
    }
}

void PropertiesMenu::moveUp()
{
    int s = 0;
    if (!selectedItem(&s) || s == 0)
        return;
    moveRow(s - 1, s);
    selectRow(itemView, s - 1);
    updateZValues();
}

void PropertiesMenu::moveDown()
{
    int s = 0;
    if (!selectedItem(&s) || s == itemModel->rowCount() - 1)
        return;
    moveRow(s + 1, s);
    selectRow(itemView, s + 1);
    updateZValues();
}

void PropertiesMenu::moveToTop()
{
    int s = 0;
    if (!selectedItem(&s) || s == 0)
        return;
    moveRow(s, 0);
    itemView->selectionModel()->clearSelection();
    selectRow(itemView, 0);
    updateZValues();
}

void PropertiesMenu::moveToBottom()
{
    int s = 0;
    const int last = itemModel->rowCount() - 1;
    if (!selectedItem(&s) || s == last)
        return;
    moveRow(s, last);
    itemView->selectionModel()->clearSelection();
    selectRow(itemView, last);
    updateZValues();
}

QVector<ItemProperties> PropertiesMenu::itemPropertiesList() const
{
    QVector<ItemProperties> list;
    list.reserve(itemModel->rowCount());
    for (int row = 0; row < itemModel->rowCount(); ++row)
        list.append(itemModel->item(row)->data(PropertiesRole).value<ItemProperties>());
    return list;
}

// ---- Control objects ----

void PropertiesMenu::uncheckOthers(QCheckBox *checked)
{
    for (QCheckBox *box : {toggleCheck, controlCheck, stepCheck, writeObjectCheck})
        if (box != checked && box->isChecked())
            box->setChecked(false);
}

void PropertiesMenu::toggleChanged(bool toggle)
{
    if (toggle)
        uncheckOthers(toggleCheck);
    if (editSelected([&](ItemProperties &p) {
            p.setToggle(toggle);
            p.setToggleParam(chosenName(toggleCombo, mimicPcsInputNames()));
        }))
        verifyButtons();
}

void PropertiesMenu::toggleParamChanged(int)
{
    editSelected([&](ItemProperties &p) { p.setToggleParam(chosenName(toggleCombo, mimicPcsInputNames())); });
}

void PropertiesMenu::controlChanged(bool control)
{
    if (control)
        uncheckOthers(controlCheck);
    if (editSelected([&](ItemProperties &p) {
            p.setControl(control);
            p.setControlObject(controlObjectCombo->currentIndex());
        }))
        verifyButtons();
}

void PropertiesMenu::controlObjectChanged(int object)
{
    if (editSelected([&](ItemProperties &p) { p.setControlObject(object); }))
        verifyButtons();
}

void PropertiesMenu::stepChanged(bool step)
{
    if (step)
        uncheckOthers(stepCheck);
    if (editSelected([&](ItemProperties &p) {
            p.setStep(step);
            p.setStepParam(chosenName(stepCombo, mimicStepInputNames()));
        }))
        verifyButtons();
}

void PropertiesMenu::stepParamChanged(int)
{
    editSelected([&](ItemProperties &p) { p.setStepParam(chosenName(stepCombo, mimicStepInputNames())); });
}

void PropertiesMenu::writeObjectChanged(bool write)
{
    if (write)
        uncheckOthers(writeObjectCheck);
    if (editSelected([&](ItemProperties &p) {
            p.setWriteObject(write);
            p.setWriteObjectParam1(chosenName(writeObjectCombo1, mimicWriteObjectNames()));
            p.setWriteObjectParam2(chosenName(writeObjectCombo2, mimicWriteObjectNames()));
            p.setWriteObjectValue1(writeObjectEdit1->text());
            p.setWriteObjectValue2(writeObjectEdit2->text());
        }))
        verifyButtons();
}

void PropertiesMenu::writeObjectParamChanged()
{
    editSelected([&](ItemProperties &p) {
        p.setWriteObjectParam1(chosenName(writeObjectCombo1, mimicWriteObjectNames()));
        p.setWriteObjectParam2(chosenName(writeObjectCombo2, mimicWriteObjectNames()));
        p.setWriteObjectValue1(writeObjectEdit1->text());
        p.setWriteObjectValue2(writeObjectEdit2->text());
    });
}

// ---- Visibility and enable rules ----

void PropertiesMenu::decideWidgetsToShow()
{
    const int version = mimicWriteVersion;
    rotationRow->setVisible(version >= 8);
    int row = 0;
    ItemProperties p;
    if (!selectedItem(&row, nullptr, &p)) {
        for (QWidget *widget : {contentPanel, controlPanel, measurementPanel, measConditionPanel,
                 static_cast<QWidget *>(measBarConfWidget)})
            widget->hide();
        return;
    }
    const Kind kind = kindOf(p);
    if (kind != Ordinary) {
        contentPanel->hide();
        controlPanel->hide();
        measurementPanel->setVisible(kind == Measurement);
        measBarConfWidget->setVisible(kind == MeasurementBar);
        measConditionPanel->setVisible(version >= 3);
        return;
    }
    contentPanel->show();
    controlPanel->show();
    measurementPanel->hide();
    measConditionPanel->hide();
    measBarConfWidget->hide();
    const auto follow = [](QAbstractItemView *list, QWidget *panel, QAbstractItemView *conditions) {
        const bool shown = list->selectionModel() && list->selectionModel()->hasSelection();
        panel->setVisible(shown);
        if (shown)
            conditions->setVisible(conditions->model() && conditions->model()->rowCount() > 0);
    };
    follow(imageView, imageConditionPanel, imageConditionView);
    follow(textView, textConditionPanel, textConditionView);
}

void PropertiesMenu::verifyButtons()
{
    const auto current = [](const QAbstractItemView *view) {
        const QItemSelectionModel *selection = view->selectionModel();
        return view->model() && selection && (selection->hasSelection() || selection->currentIndex().isValid());
    };

    itemButtonBar->setEnabled(current(itemView));
    const int row = selectedRow(itemView);
    if (row >= 0 && row < imageModels.size()) {
        const bool ordinary = kindOf(itemModel->item(row)->data(PropertiesRole).value<ItemProperties>()) == Ordinary;
        fromLibraryButton->setEnabled(ordinary);
        addToLibraryButton->setEnabled(ordinary);
    }

    const bool image = current(imageView);
    for (QWidget *widget : std::initializer_list<QWidget *> {
             changeImageButton, removeImageButton, imageWidthSpin, imageHeightSpin, chainButton, resizeAllCheck})
        widget->setEnabled(image);
    removeImageConditionButton->setEnabled(current(imageConditionView));
    const bool text = current(textView);
    for (QWidget *widget : std::initializer_list<QWidget *> {
             removeTextButton, textPosXSpin, textPosYSpin, fontSizeSpin, textColorButton, textBgColorButton})
        widget->setEnabled(text);
    removeTextConditionButton->setEnabled(current(textConditionView));
    removeMeasurementButton->setEnabled(current(measurementView));
    removeMeasConditionButton->setEnabled(current(measConditionView));

    // The control functions exclude one another: the first checked box enables its own inputs only.
    const QList<QWidget *> toggleInputs = {toggleCombo};
    const QList<QWidget *> controlInputs = {controlObjectCombo};
    const QList<QWidget *> stepInputs = {stepCombo};
    const QList<QWidget *> writeInputs = {writeObjectCombo1, writeObjectCombo2, writeObjectEdit1, writeObjectEdit2};
    const QList<QPair<QCheckBox *, QList<QWidget *>>> functions = {
        {toggleCheck, toggleInputs},
        {controlCheck, controlInputs},
        {stepCheck, stepInputs},
        {writeObjectCheck, writeInputs},
    };
    QCheckBox *checked = nullptr;
    for (const auto &function : functions)
        if (function.first->isChecked()) {
            checked = function.first;
            break;
        }
    for (const auto &function : functions) {
        const bool own = function.first == checked;
        if (!own)
            function.first->setEnabled(!checked);
        for (QWidget *input : function.second)
            input->setEnabled(own);
    }
    decideWidgetsToShow();
}

// ---- Library ----

void PropertiesMenu::importItem()
{
    const int row = selectedRow(itemView);
    if (row >= 0 && row < imageModels.size())
        library->showLibrary(0);
}

void PropertiesMenu::addItemToLibrary()
{
    int row = 0;
    ItemProperties p;
    if (!selectedItem(&row, nullptr, &p))
        return;
    library->addUserItem(p);
    library->showLibrary(1);
}

void PropertiesMenu::importItem(ItemProperties properties)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties stored;
    if (!selectedItem(&row, &id, &stored) || row >= imageModels.size())
        return;
    // Only ordinary items take a library item's pictures and texts.
    if (kindOf(stored) != Ordinary || kindOf(properties) != Ordinary)
        return;
    const qint64 total = m_totalImageSize - imagesByteSize(stored) + imagesByteSize(properties);
    if (total > m_maxTotalImageSize) {
        emit maxTotalImageSizeExceeded();
        return;
    }
    m_totalImageSize = total;

    QStandardItem *entry = itemModel->item(row);
    {
        const bool was = storing;
        storing = true;
        entry->setText(properties.name());
        storing = was;
    }
    properties.setPos(stored.pos());

    QStandardItemModel *images = imageModels.at(row);
    QStandardItemModel *texts = textModels.at(row);
    freeRowKeys(images, imageConditionModels);
    images->removeRows(0, images->rowCount());
    freeRowKeys(texts, textConditionModels);
    texts->removeRows(0, texts->rowCount());
    fillControlWidgets(properties);

    setViewModel(imageView, images);
    setViewModel(textView, texts);
    connectImageView();
    connectTextView();
    for (int i = 0; i < properties.imageCount(); ++i) {
        QStandardItem *image = imageRow(properties.imageFileName(i));
        QStandardItemModel *table = nullptr;
        newContentRow(image, imageConditionModels, &table);
        for (const ItemCondition &c : properties.images().at(i).conditions)
            appendConditionRow(table, c.param, c.op, c.value);
        images->appendRow(image);
        properties.setCurrentImage(i);
        showImageConditions(table);
        const QSignalBlocker blocker(imageView->selectionModel());
        selectRow(imageView, i);
    }
    for (int j = 0; j < properties.textCount(); ++j) {
        auto *text = new QStandardItem(properties.textString(j));
        QStandardItemModel *table = nullptr;
        newContentRow(text, textConditionModels, &table);
        for (const ItemCondition &c : properties.texts().at(j).conditions)
            appendConditionRow(table, c.param, c.op, c.value);
        texts->appendRow(text);
        properties.setCurrentText(j);
        showTextConditions(table);
        const QSignalBlocker blocker(textView->selectionModel());
        selectRow(textView, j);
    }
    setSizeBoxes(properties.currentImageWidth(), properties.currentImageHeight());
    storeAndEmit(row, id, properties);
    verifyButtons();
}
