#ifndef PROPERTIESMENU_H
#define PROPERTIESMENU_H

#include "itemproperties.h"

#include <QItemSelection>
#include <QMap>
#include <QModelIndex>
#include <QSize>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <functional>

class ColorButton;
class ConditionDelegate;
class MeasBarConfWidget;
class MeasDelegate;
class MimicItemLibrary;
class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;
class QSpinBox;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class SpinStyle;

// The panel beside the 450-series mimic view: the list of the mimic's items in stacking order (first
// row on top, and the order the mimic file keeps), and the editors of the selected item: control
// function and rotation, pictures, texts, conditions, measurement lines and bar settings. It never
// calls the view: both speak of an item by its id and exchange whole ItemProperties values, and the
// editor window connects them.
class PropertiesMenu : public QWidget
{
    Q_OBJECT

public:
    // The roles of the rows of the item list and of the picture and text tables.
    static constexpr int IdRole = Qt::UserRole + 1;
    static constexpr int PropertiesRole = Qt::UserRole + 2;
    static constexpr int ContentKeyRole = Qt::UserRole + 3;
    static constexpr qint64 DefaultMaxTotalImageSize = 10 * 1024 * 1024;

    // Asks for a picture file: parent, caption, folder, filter. QFileDialog::getOpenFileName unless a test
    // sets another.
    using OpenFileFunction = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    PropertiesMenu(const QSize &frameSize, QWidget *parent = nullptr);
    ~PropertiesMenu() override;

    QVector<ItemProperties> itemPropertiesList() const;

    // The byte size of a picture as the mimic file stores it: Qt's marker and the PNG encoding.
    static qint64 imageByteSize(const QPixmap &pixmap);
    qint64 totalImageSize() const { return m_totalImageSize; }
    qint64 maxTotalImageSize() const { return m_maxTotalImageSize; }
    void setMaxTotalImageSize(qint64 bytes) { m_maxTotalImageSize = bytes; }
    void setOpenFileFunction(const OpenFileFunction &function) { openFile = function; }

    // For the editor window and the tests.
    QStandardItemModel *items() const { return itemModel; }
    QListView *itemList() const { return itemView; }
    QListView *imageList() const { return imageView; }
    QListView *textList() const { return textView; }
    QTreeView *measurementTable() const { return measurementView; }
    QTreeView *imageConditionTable() const { return imageConditionView; }
    QTreeView *textConditionTable() const { return textConditionView; }
    QTreeView *measConditionTable() const { return measConditionView; }
    MeasBarConfWidget *measBarConf() const { return measBarConfWidget; }
    MimicItemLibrary *itemLibrary() const { return library; }
    QCheckBox *toggleBox() const { return toggleCheck; }
    QCheckBox *controlBox() const { return controlCheck; }
    QCheckBox *stepBox() const { return stepCheck; }
    QCheckBox *writeObjectBox() const { return writeObjectCheck; }
    QComboBox *toggleChooser() const { return toggleCombo; }
    QComboBox *controlObjectChooser() const { return controlObjectCombo; }
    QComboBox *stepChooser() const { return stepCombo; }
    QComboBox *writeObjectChooser1() const { return writeObjectCombo1; }
    QComboBox *writeObjectChooser2() const { return writeObjectCombo2; }
    QLineEdit *writeObjectValueEdit1() const { return writeObjectEdit1; }
    QLineEdit *writeObjectValueEdit2() const { return writeObjectEdit2; }
    QSpinBox *imageWidthBox() const { return imageWidthSpin; }
    QSpinBox *imageHeightBox() const { return imageHeightSpin; }
    QSpinBox *rotationBox() const { return rotationSpin; }
    QSpinBox *fontSizeBox() const { return fontSizeSpin; }
    QSpinBox *measFontSizeBox() const { return measFontSizeSpin; }
    QCheckBox *resizeAllBox() const { return resizeAllCheck; }
    QToolButton *aspectLock() const { return chainButton; }
    QWidget *rotationWidgets() const { return rotationRow; }
    QWidget *contentWidgets() const { return contentPanel; }
    QWidget *controlWidgets() const { return controlPanel; }
    QWidget *measurementWidgets() const { return measurementPanel; }
    QWidget *measConditionWidgets() const { return measConditionPanel; }
    QWidget *itemButtons() const { return itemButtonBar; }
    QPushButton *fromLibrary() const { return fromLibraryButton; }
    QPushButton *addToLibrary() const { return addToLibraryButton; }

signals:
    void itemSelected(uintptr_t id);
    void propertiesChanged(uintptr_t id, ItemProperties properties);
    void changeZValue(uintptr_t id1, int zvalue1);
    void maxTotalImageSizeExceeded();
    void removeRequested(uintptr_t id);

public slots:
    // Frame and item list.
    void addItem(uintptr_t id, ItemProperties properties);
    void prependItem(uintptr_t id, ItemProperties properties);
    void selectItem(uintptr_t id);
    void itemSelected(const QItemSelection &selected);
    void itemSelected(const QModelIndex &index);
    void updateProperties(uintptr_t id, ItemProperties properties);
    void removeSelectedItem();
    void removeItem(uintptr_t id);
    void moveUp();
    void moveDown();
    void moveToTop();
    void moveToBottom();
    void nameChanged(QStandardItem *item);

    // Control objects: the choosers report indexes, which map to names one to one.
    void toggleChanged(bool toggle);
    void toggleParamChanged(int index);
    void controlChanged(bool control);
    void controlObjectChanged(int object);
    void stepChanged(bool step);
    void stepParamChanged(int index);
    void writeObjectChanged(bool write);
    void writeObjectParamChanged();

    void decideWidgetsToShow();
    void verifyButtons();
    void importItem();
    void addItemToLibrary();

    // Pictures.
    void addImage();
    void addImage(const ItemProperties &properties);
    void changeImage();
    void removeImage();
    void imageWidthChanged(int w);
    void imageHeightChanged(int h);
    void imageSelected(const QItemSelection &selected);
    // The same as addImage() and changeImage() with the file already chosen.
    void addImageFile(const QString &fileName);
    void changeImageFile(const QString &fileName);

    // Texts.
    void addText();
    void addText(const ItemProperties &properties);
    void removeText();
    void textChanged(QStandardItem *item);
    void textSelected(const QItemSelection &selection);
    void fontSizeChanged(int size);
    void textPosXChanged(int x);
    void textPosYChanged(int y);
    void textColorChanged(QColor color);
    void textBgColorChanged(QColor color);

    // Conditions.
    void addImageCondition();
    void addTextCondition();
    void addMeasCondition();
    void removeImageCondition();
    void removeTextCondition();
    void removeMeasCondition();
    void imageConditionChanged(QStandardItem *item);
    void textConditionChanged(QStandardItem *item);
    void measurementConditionChanged(QStandardItem *item);
    void addImageCondition(int image_index, const ItemProperties &properties);
    void addTextCondition(int text_index, const ItemProperties &properties);
    void addMeasCondition(const ItemProperties &properties);

    void rotationChanged(int rotation);
    void importItem(ItemProperties properties);

    // Measurement lines and bars.
    void addMeasurement();
    void addMeasurement(const ItemProperties &properties);
    void removeMeasurement();
    void moveMeasUp();
    void moveMeasDown();
    void measurementChanged(QStandardItem *item);
    void measurementSelected(const QItemSelection &selection);
    void measurementFontSizeChanged(int size);
    void measurementColorChanged(QColor color);
    void measurementBgColorChanged(QColor color);
    void updateMeasBar();

private:
    enum Kind { Ordinary, Measurement, MeasurementBar };
    static Kind kindOf(const ItemProperties &properties);
    static QStandardItem *imageRow(const QString &fileName);

    void insertItem(int row, uintptr_t id, const ItemProperties &properties);
    int rowOf(uintptr_t id) const;
    static uintptr_t idOf(const QStandardItem *item);
    // The selected row of the item list with its id and stored properties; false without one.
    bool selectedItem(int *row, uintptr_t *id = nullptr, ItemProperties *properties = nullptr) const;
    static int selectedRow(const QAbstractItemView *view);
    // Writes the properties into the row without running nameChanged.
    void store(int row, const ItemProperties &properties);
    void storeAndEmit(int row, uintptr_t id, const ItemProperties &properties);
    // Runs edit on a copy of the selected item's properties, then stores and announces it; false with none selected.
    bool editSelected(const std::function<void(ItemProperties &p)> &edit);
    void updateZValues();
    void moveRow(int from, int to);

    // Gives a view another model; the old selection model goes. True when the model changed.
    static bool setViewModel(QAbstractItemView *view, QStandardItemModel *model);
    QStandardItemModel *newConditionModel();
    static QStandardItemModel *modelOf(const QAbstractItemView *view);
    static void selectRow(QAbstractItemView *view, int row);
    void showImageConditions(QStandardItemModel *model);
    void showTextConditions(QStandardItemModel *model);
    static void appendConditionRow(QStandardItemModel *model, const QString &param, int op, const QString &value);
    static QString operatorText(int op);
    static int operatorOf(const QString &text);
    // The three lists of conditions an item carries: each picture's, each text's, and a measurement item's own.
    enum ConditionKind { ImageConditions, TextConditions, MeasConditions };
    // Where the selected item's conditions of a kind stand: their table view, the owner (the selected picture or
    // text row, below 0 for none; 0 for a measurement item) and the owner's table (null where there is none).
    struct ConditionPlace
    {
        QTreeView *view;
        int owner;
        QStandardItemModel *table;
    };
    // `row` is the selected item's row; the pictures' and texts' owners are read from their lists.
    ConditionPlace conditionPlace(ConditionKind kind, int row) const;
    void showConditions(ConditionKind kind, QStandardItemModel *table);
    // Appends "-" = "0" to the selected owner's table, selects it and gives it to the item.
    void addCondition(ConditionKind kind);
    // Removes the selected condition of the kind's table view.
    void removeCondition(ConditionKind kind);
    // Writes one edited cell (parameter, operator or value) of the selected owner's table into the item.
    void conditionChanged(ConditionKind kind, QStandardItem *item);
    // Shows the owner's conditions in the kind's table view, the last one selected.
    void fillConditions(ConditionKind kind, int owner, const ItemProperties &properties);
    void freeRowKeys(QStandardItemModel *table, QMap<quint32, QStandardItemModel *> &conditions);
    quint32 newContentRow(
        QStandardItem *row, QMap<quint32, QStandardItemModel *> &conditions, QStandardItemModel **conditionModel);

    void fillControlWidgets(const ItemProperties &properties);
    void fillMeasBarConf(const ItemProperties &properties);
    void setSizeBoxes(int width, int height);
    static void setChooser(QComboBox *combo, const QStringList &names, const QString &name);
    static QString chosenName(const QComboBox *combo, const QStringList &names);
    void uncheckOthers(QCheckBox *checked);
    void connectImageView();
    void connectTextView();
    void showItemTables(int row, const ItemProperties &properties);
    qint64 imagesByteSize(const ItemProperties &properties) const;
    QString askForPicture(const QString &folder);

    QSize m_frameSize;
    QStandardItemModel *itemModel = nullptr;
    QVector<QStandardItemModel *> imageModels;
    QVector<QStandardItemModel *> textModels;
    QVector<QStandardItemModel *> measConditionModels;
    QMap<quint32, QStandardItemModel *> imageConditionModels;
    QMap<quint32, QStandardItemModel *> textConditionModels;
    QVector<quint32> usedContentKeys;
    qint64 m_totalImageSize = 0;
    qint64 m_maxTotalImageSize = DefaultMaxTotalImageSize;
    QString lastImagePath;
    bool resizingImage = false;
    bool storing = false;
    MimicItemLibrary *library = nullptr;
    OpenFileFunction openFile;

    QListView *itemView = nullptr;
    QWidget *itemButtonBar = nullptr;
    QPushButton *fromLibraryButton = nullptr;
    QPushButton *addToLibraryButton = nullptr;
    QWidget *controlPanel = nullptr;
    QCheckBox *toggleCheck = nullptr;
    QComboBox *toggleCombo = nullptr;
    QCheckBox *controlCheck = nullptr;
    QComboBox *controlObjectCombo = nullptr;
    QCheckBox *stepCheck = nullptr;
    QComboBox *stepCombo = nullptr;
    QCheckBox *writeObjectCheck = nullptr;
    QComboBox *writeObjectCombo1 = nullptr;
    QComboBox *writeObjectCombo2 = nullptr;
    QLineEdit *writeObjectEdit1 = nullptr;
    QLineEdit *writeObjectEdit2 = nullptr;
    QWidget *rotationRow = nullptr;
    QSpinBox *rotationSpin = nullptr;

    QWidget *contentPanel = nullptr;
    QListView *imageView = nullptr;
    QPushButton *changeImageButton = nullptr;
    QPushButton *removeImageButton = nullptr;
    QCheckBox *resizeAllCheck = nullptr;
    QSpinBox *imageWidthSpin = nullptr;
    QToolButton *chainButton = nullptr;
    QSpinBox *imageHeightSpin = nullptr;
    QWidget *imageConditionPanel = nullptr;
    QTreeView *imageConditionView = nullptr;
    QPushButton *addImageConditionButton = nullptr;
    QPushButton *removeImageConditionButton = nullptr;
    QListView *textView = nullptr;
    QPushButton *removeTextButton = nullptr;
    QSpinBox *textPosXSpin = nullptr;
    QSpinBox *textPosYSpin = nullptr;
    QSpinBox *fontSizeSpin = nullptr;
    ColorButton *textColorButton = nullptr;
    ColorButton *textBgColorButton = nullptr;
    QWidget *textConditionPanel = nullptr;
    QTreeView *textConditionView = nullptr;
    QPushButton *addTextConditionButton = nullptr;
    QPushButton *removeTextConditionButton = nullptr;

    QWidget *measurementPanel = nullptr;
    QTreeView *measurementView = nullptr;
    QPushButton *removeMeasurementButton = nullptr;
    QSpinBox *measFontSizeSpin = nullptr;
    ColorButton *measColorButton = nullptr;
    ColorButton *measBgColorButton = nullptr;
    MeasBarConfWidget *measBarConfWidget = nullptr;
    QWidget *measConditionPanel = nullptr;
    QTreeView *measConditionView = nullptr;
    QPushButton *addMeasConditionButton = nullptr;
    QPushButton *removeMeasConditionButton = nullptr;

    SpinStyle *spinStyle = nullptr;
    ConditionDelegate *conditionDelegate = nullptr;
    MeasDelegate *measDelegate = nullptr;
};

#endif // PROPERTIESMENU_H
