// The content editors of the properties panel: pictures, texts, their conditions and those of measurement
// items, the rotation, and the measurement lines and bar settings. Each edit changes a copy of the selected
// item's properties, stores it in the item's row and announces it.

#include "propertiesmenu.h"

#include "measbarconfwidget.h"
#include "mimiceditorlists.h"
#include "base/colorbutton.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QListView>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

// ---- Pictures ----

QString PropertiesMenu::askForPicture(const QString &folder)
{
    // Without a function set the result is empty, the same as a cancelled dialog, and the callers
    // then change nothing.
    return openFile ? openFile(this, tr("Select image"), folder, QStringLiteral("PNG (*.png)")) : QString();
}

// Only picks the file. addImageFile() looks up the selected item again, so nothing read before the
// dialog is used after it.
void PropertiesMenu::addImage()
{
    int row = 0;
    if (!selectedItem(&row))
        return;
    // The dialog opens in the folder of the last added picture, which addImageFile() remembers.
    const QString fileName = askForPicture(lastImagePath);
    if (!fileName.isEmpty())
        addImageFile(fileName);
}

// Adds the file as the last picture of the selected item. The list row, its condition table and
// the size boxes are set up first, then the properties are stored and announced once, with
// everything in them.
void PropertiesMenu::addImageFile(const QString &fileName)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    // The row of the item list also indexes imageModels. For a measurement item that entry holds
    // the table of its lines, so a picture must not be appended there; hence the check of the
    // kind.
    if (!selectedItem(&row, &id, &p) || row >= imageModels.size() || kindOf(p) != Ordinary)
        return;
    const QPixmap pixmap(fileName);
    const qint64 size = imageByteSize(pixmap);
    // Checked before anything is changed, so a refused picture leaves no trace. The limit itself
    // is allowed: with the default of 10485760 bytes and 10000000 in use, a picture of 485760
    // bytes still fits and one of 485761 does not.
    if (m_totalImageSize + size > m_maxTotalImageSize) {
        emit maxTotalImageSizeExceeded();
        return;
    }
    m_totalImageSize += size;
    lastImagePath = QFileInfo(fileName).absolutePath();

    QStandardItemModel *images = imageModels.at(row);
    // A view gets a new selection model along with a new model, so the connections are made after
    // this call, not before it.
    setViewModel(imageView, images);
    connectImageView();
    QStandardItem *image = imageRow(fileName);
    QStandardItemModel *table = nullptr;
    // The row carries a key in ContentKeyRole, and imageConditionModels finds the picture's
    // condition table by it. The key stays with the row when others are removed and the row
    // numbers shift.
    newContentRow(image, imageConditionModels, &table);
    images->appendRow(image);
    // The row number in the list is also the index of the picture in the properties; both lists
    // must keep the same order.
    const int i = image->row();
    {
        // Blocked because imageSelected() would read the item's stored properties, which do not
        // have picture i until storeAndEmit() below.
        const QSignalBlocker blocker(imageView->selectionModel());
        selectRow(imageView, i);
    }
    showImageConditions(table);

    p.setImagePixmap(i, pixmap);
    p.setImageWidth(i, pixmap.width());
    p.setImageHeight(i, pixmap.height());
    p.setCurrentImage(i);
    p.setImageFileName(i, QFileInfo(fileName).fileName());
    // Reads the current picture, so it has to come after setCurrentImage() and the size setters.
    setSizeBoxes(p.currentImageWidth(), p.currentImageHeight());
    storeAndEmit(row, id, p);
    verifyButtons();
}

// Shows the next picture of properties that already hold it, as a row in the list; it neither
// stores nor announces anything. The item's own list must already be in imageView, and the calls
// must run through the pictures in order.
void PropertiesMenu::addImage(const ItemProperties &properties)
{
    QStandardItemModel *images = modelOf(imageView);
    if (!images)
        return;
    // The number of rows present tells which picture comes next: with two rows in the list, this
    // call adds picture 2, counted from 0.
    const int i = images->rowCount();
    QStandardItem *image = imageRow(properties.imageFileName(i));
    QStandardItemModel *table = nullptr;
    newContentRow(image, imageConditionModels, &table);
    images->appendRow(image);
    // The picture counts towards the total, but the limit is not applied here: it only holds back
    // files the user chooses.
    m_totalImageSize += imageByteSize(properties.imagePixmap(i));
    {
        const QSignalBlocker blocker(imageView->selectionModel());
        selectRow(imageView, i);
    }
    // The table must be in its view before addImageCondition() runs, because that fills whatever
    // table the view shows.
    showImageConditions(table);
    if (properties.imageConditionCount(i) > 0)
        addImageCondition(i, properties);
    setSizeBoxes(properties.currentImageWidth(), properties.currentImageHeight());
    verifyButtons();
}

void PropertiesMenu::changeImage()
{
    int row = 0;
    if (!selectedItem(&row) || selectedRow(imageView) < 0)
        return;
    const QString fileName = askForPicture(QString());
    if (!fileName.isEmpty())
        changeImageFile(fileName);
}

// Puts another file in the place of the selected picture. The row keeps its key, so the picture's
// conditions stay with it.
void PropertiesMenu::changeImageFile(const QString &fileName)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int i = selectedRow(imageView);
    QStandardItemModel *images = modelOf(imageView);
    if (!selectedItem(&row, &id, &p) || i < 0 || !images)
        return;
    // A replacement counts like any other picture: the total follows it and keeps its limit.
    const QPixmap pixmap(fileName);
    // The old picture's bytes are given back before the limit is tested. With 9000000 bytes in
    // use, replacing 2000000 by 3000000 gives 10000000, which fits the default limit, although
    // adding the new picture beside the old one would not.
    const qint64 total = m_totalImageSize - imageByteSize(p.imagePixmap(i)) + imageByteSize(pixmap);
    if (total > m_maxTotalImageSize) {
        emit maxTotalImageSizeExceeded();
        return;
    }
    m_totalImageSize = total;
    images->item(i)->setText(QFileInfo(fileName).fileName());
    p.setImagePixmap(i, pixmap);
    p.setImageWidth(i, pixmap.width());
    p.setImageHeight(i, pixmap.height());
    p.setCurrentImage(i);
    p.setImageFileName(i, QFileInfo(fileName).fileName());
    setSizeBoxes(p.currentImageWidth(), p.currentImageHeight());
    storeAndEmit(row, id, p);
}

// Removes the selected picture with its condition table, its key and its share of the total size,
// then stores the item.
void PropertiesMenu::removeImage()
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int i = selectedRow(imageView);
    QStandardItemModel *images = modelOf(imageView);
    if (!selectedItem(&row, &id, &p) || i < 0 || !images)
        return;
    const quint32 key = images->item(i)->data(ContentKeyRole).toUInt();
    if (QStandardItemModel *table = imageConditionModels.take(key)) {
        // The view has to let go of the table before it is deleted, or it would keep pointing at a
        // deleted model.
        if (imageConditionView->model() == table)
            setViewModel(imageConditionView, nullptr);
        delete table;
    }
    usedContentKeys.removeAll(key);
    // Measured before removeImage(), since afterwards index i no longer means this picture.
    m_totalImageSize -= imageByteSize(p.imagePixmap(i));
    p.removeImage(i);
    setSizeBoxes(p.currentImageWidth(), p.currentImageHeight());
    {
        // Removing the selected row can move the selection to a neighbour. Unblocked,
        // imageSelected() would then work on stored properties that still contain the removed
        // picture, with indexes that no longer match the list.
        const QSignalBlocker blocker(imageView->selectionModel());
        images->removeRow(i);
    }
    storeAndEmit(row, id, p);
    verifyButtons();
}

// Sets the width of the selected picture, or of all the item's pictures when resizeAllCheck is
// checked. With chainButton checked, the height then follows the proportions of the current
// picture.
void PropertiesMenu::imageWidthChanged(int w)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int i = selectedRow(imageView);
    if (!selectedItem(&row, &id, &p) || i < 0)
        return;
    if (resizeAllCheck->isChecked()) {
        for (int k = 0; k < p.imageCount(); ++k)
            p.setImageWidth(k, w);
    } else {
        p.setImageWidth(i, w);
    }
    // Stored before the height box is touched: setting that box runs imageHeightChanged(), which
    // reads the stored properties anew and would otherwise miss the new width.
    storeAndEmit(row, id, p);
    if (chainButton->isChecked() && !resizingImage) {
        const QPixmap pixmap = p.currentImagePixmap();
        // A null pixmap has width 0, and dividing by it must be avoided.
        if (pixmap.width() > 0) {
            // While the flag is set, the handler of the other box does not set this one in return.
            // Otherwise the rounded height would come back as a slightly different width.
            resizingImage = true;
            // The ratio comes from the pixmap and not from the boxes, so rounding does not add up
            // over several edits. A 200 x 100 picture set to width 50 gets height 100 * (50 / 200)
            // = 25; width 33 gives 16.5, cut to 16.
            imageHeightSpin->setValue(int(float(pixmap.height()) * (float(w) / float(pixmap.width()))));
            resizingImage = false;
        }
    }
}

// The counterpart of imageWidthChanged(), with the same order: store first, then let the width
// follow under resizingImage.
void PropertiesMenu::imageHeightChanged(int h)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int i = selectedRow(imageView);
    if (!selectedItem(&row, &id, &p) || i < 0)
        return;
    if (resizeAllCheck->isChecked()) {
        for (int k = 0; k < p.imageCount(); ++k)
            p.setImageHeight(k, h);
    } else {
        p.setImageHeight(i, h);
    }
    storeAndEmit(row, id, p);
    if (chainButton->isChecked() && !resizingImage) {
        const QPixmap pixmap = p.currentImagePixmap();
        if (pixmap.height() > 0) {
            resizingImage = true;
            // For a 200 x 100 picture, height 25 gives width 200 * (25 / 100) = 50.
            imageWidthSpin->setValue(int(float(pixmap.width()) * (float(h) / float(pixmap.height()))));
            resizingImage = false;
        }
    }
}

// Makes the selected row the item's current picture and shows its conditions and size. With an
// empty selection the condition table is taken out of its view and the properties stay as they
// are.
void PropertiesMenu::imageSelected(const QItemSelection &selected)
{
    if (selected.indexes().isEmpty()) {
        setViewModel(imageConditionView, nullptr);
        return;
    }
    const int i = selected.indexes().first().row();
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    QStandardItemModel *images = modelOf(imageView);
    if (!selectedItem(&row, &id, &p) || !images || !images->item(i))
        return;
    // An unknown key yields a null table from QMap::value().
    showImageConditions(imageConditionModels.value(images->item(i)->data(ContentKeyRole).toUInt()));
    p.setCurrentImage(i);
    setSizeBoxes(p.currentImageWidth(), p.currentImageHeight());
    // The current picture is part of the properties, so merely selecting another one is stored and
    // announced like an edit.
    storeAndEmit(row, id, p);
    verifyButtons();
}

// ---- Texts ----

void PropertiesMenu::addText()
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    // An entry of textModels can be null; such an item takes no texts.
    if (!selectedItem(&row, &id, &p) || row >= textModels.size() || !textModels.at(row))
        return;
    QStandardItemModel *texts = textModels.at(row);
    setViewModel(textView, texts);
    connectTextView();
    // The row count is both the index of the new text and the number in its name: the third text
    // is called Text_2. Names may repeat after a removal, which does no harm because rows are told
    // apart by their keys.
    const int j = texts->rowCount();
    auto *text = new QStandardItem(tr("Text_%1").arg(j));
    QStandardItemModel *table = nullptr;
    newContentRow(text, textConditionModels, &table);
    texts->appendRow(text);
    showTextConditions(table);
    p.setTextString(j, text->text());
    p.setTextFontSize(j, 12);
    p.setTextColor(j, mimicDefaultTextColor());
    // Alpha 0 makes the default background fully transparent.
    p.setTextBgColor(j, QColor::fromRgba(0x00FFFFFF));
    p.setCurrentText(j);
    {
        // As with a new picture, textSelected() must not run before the stored properties contain
        // text j.
        const QSignalBlocker blocker(textView->selectionModel());
        selectRow(textView, j);
    }
    {
        // Filling the boxes is not an edit. Their change handlers would load and store the item's
        // old properties, which lack the new text.
        const QSignalBlocker b1(fontSizeSpin), b2(textPosXSpin), b3(textPosYSpin);
        fontSizeSpin->setValue(p.currentTextFontSize());
        textPosXSpin->setValue(int(p.currentTextPos().x()));
        textPosYSpin->setValue(int(p.currentTextPos().y()));
        textColorButton->setColor(p.currentTextColor());
        textBgColorButton->setColor(p.currentTextBgColor());
    }
    storeAndEmit(row, id, p);
    verifyButtons();
}

// Shows the next text of properties that already hold it, without storing anything. As with
// pictures, the row count picks the text, so the item's own list must be in textView and the calls
// must go in order.
void PropertiesMenu::addText(const ItemProperties &properties)
{
    QStandardItemModel *texts = modelOf(textView);
    if (!texts)
        return;
    const int j = texts->rowCount();
    auto *text = new QStandardItem(properties.textString(j));
    QStandardItemModel *table = nullptr;
    newContentRow(text, textConditionModels, &table);
    texts->appendRow(text);
    // Comes before addTextCondition(), which fills the table that the view shows.
    showTextConditions(table);
    addTextCondition(j, properties);
    const QSignalBlocker blocker(textView->selectionModel());
    selectRow(textView, j);
}

// Removes the selected text, its condition table and its key in the same order as removeImage():
// the view releases the table before it is deleted.
void PropertiesMenu::removeText()
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int j = selectedRow(textView);
    QStandardItemModel *texts = modelOf(textView);
    if (!selectedItem(&row, &id, &p) || j < 0 || !texts)
        return;
    const quint32 key = texts->item(j)->data(ContentKeyRole).toUInt();
    if (QStandardItemModel *table = textConditionModels.take(key)) {
        if (textConditionView->model() == table)
            setViewModel(textConditionView, nullptr);
        delete table;
    }
    usedContentKeys.removeAll(key);
    p.removeText(j);
    {
        // Keeps textSelected() from running while the list is already one row shorter than the
        // stored properties.
        const QSignalBlocker blocker(textView->selectionModel());
        texts->removeRow(j);
    }
    storeAndEmit(row, id, p);
    verifyButtons();
}

void PropertiesMenu::textChanged(QStandardItem *item)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    // A change in a list that is not the one on show is ignored; its row numbers would be applied
    // to the wrong item.
    if (!item || item->model() != modelOf(textView) || !selectedItem(&row, &id, &p))
        return;
    p.setTextString(item->row(), item->text());
    storeAndEmit(row, id, p);
}

// Makes the selected text the item's current one, shows its conditions and fills the editors from
// it, then stores the item.
void PropertiesMenu::textSelected(const QItemSelection &selection)
{
    // Called before the early return, so that the buttons are also brought up to date when the
    // selection has become empty.
    verifyButtons();
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    QStandardItemModel *texts = modelOf(textView);
    if (selection.indexes().isEmpty() || !texts || !selectedItem(&row, &id, &p))
        return;
    const int j = selection.indexes().first().row();
    if (!texts->item(j))
        return;
    showTextConditions(textConditionModels.value(texts->item(j)->data(ContentKeyRole).toUInt()));
    p.setCurrentText(j);
    {
        // Without the blockers each box would store its value as an edit while the editors are
        // only being filled.
        const QSignalBlocker b1(fontSizeSpin), b2(textPosXSpin), b3(textPosYSpin);
        fontSizeSpin->setValue(p.currentTextFontSize());
        textPosXSpin->setValue(int(p.currentTextPos().x()));
        textPosYSpin->setValue(int(p.currentTextPos().y()));
        textColorButton->setColor(p.currentTextColor());
        textBgColorButton->setColor(p.currentTextBgColor());
    }
    storeAndEmit(row, id, p);
    verifyButtons();
}

void PropertiesMenu::fontSizeChanged(int size)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int j = selectedRow(textView);
    if (!selectedItem(&row, &id, &p) || j < 0)
        return;
    p.setTextFontSize(j, size);
    storeAndEmit(row, id, p);
}

void PropertiesMenu::textPosXChanged(int x)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int j = selectedRow(textView);
    if (!selectedItem(&row, &id, &p) || j < 0)
        return;
    // The box knows just one coordinate; the other is taken from the stored position so that it is
    // kept.
    p.setTextPos(j, QPointF(x, p.textPos(j).y()));
    storeAndEmit(row, id, p);
}

void PropertiesMenu::textPosYChanged(int y)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int j = selectedRow(textView);
    if (!selectedItem(&row, &id, &p) || j < 0)
        return;
    p.setTextPos(j, QPointF(p.textPos(j).x(), y));
    storeAndEmit(row, id, p);
}

void PropertiesMenu::textColorChanged(QColor color)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int j = selectedRow(textView);
    if (!selectedItem(&row, &id, &p) || j < 0)
        return;
    p.setTextColor(j, color);
    storeAndEmit(row, id, p);
}

void PropertiesMenu::textBgColorChanged(QColor color)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int j = selectedRow(textView);
    if (!selectedItem(&row, &id, &p) || j < 0)
        return;
    p.setTextBgColor(j, color);
    storeAndEmit(row, id, p);
}

// ---- Conditions ----

namespace {

// How an item's properties hold one kind of condition list; `owner` is the picture or text index (a
// measurement item has one list and no owner).
struct ConditionAccess
{
    // Plain function pointers are enough because the lambdas in the table below capture nothing.
    // They let one set of functions serve all three kinds of conditions.
    int (*count)(const ItemProperties &p, int owner);
    QString (*param)(const ItemProperties &p, int owner, int k);
    int (*op)(const ItemProperties &p, int owner, int k);
    QString (*value)(const ItemProperties &p, int owner, int k);
    // addCondition() calls the setters with k one past the last condition, starting with this one,
    // so they must accept that index.
    void (*setParam)(ItemProperties &p, int owner, int k, const QString &param);
    void (*setOp)(ItemProperties &p, int owner, int k, int op);
    void (*setValue)(ItemProperties &p, int owner, int k, const QString &value);
    void (*remove)(ItemProperties &p, int owner, int k);
};

// In the order of PropertiesMenu::ConditionKind.
const ConditionAccess ConditionAccessOf[] = {
    {[](const ItemProperties &p, int i) { return p.imageConditionCount(i); },
        [](const ItemProperties &p, int i, int k) { return p.imageConditionParam(i, k); },
        [](const ItemProperties &p, int i, int k) { return p.imageConditionOp(i, k); },
        [](const ItemProperties &p, int i, int k) { return p.imageConditionValue(i, k); },
        [](ItemProperties &p, int i, int k, const QString &param) { p.setImageConditionParam(i, k, param); },
        [](ItemProperties &p, int i, int k, int op) { p.setImageConditionOp(i, k, op); },
        [](ItemProperties &p, int i, int k, const QString &value) { p.setImageConditionValue(i, k, value); },
        [](ItemProperties &p, int i, int k) { p.removeImageCondition(i, k); }},
    {[](const ItemProperties &p, int j) { return p.textConditionCount(j); },
        [](const ItemProperties &p, int j, int k) { return p.textConditionParam(j, k); },
        [](const ItemProperties &p, int j, int k) { return p.textConditionOp(j, k); },
        [](const ItemProperties &p, int j, int k) { return p.textConditionValue(j, k); },
        [](ItemProperties &p, int j, int k, const QString &param) { p.setTextConditionParam(j, k, param); },
        [](ItemProperties &p, int j, int k, int op) { p.setTextConditionOp(j, k, op); },
        [](ItemProperties &p, int j, int k, const QString &value) { p.setTextConditionValue(j, k, value); },
        [](ItemProperties &p, int j, int k) { p.removeTextCondition(j, k); }},
    {[](const ItemProperties &p, int) { return p.measConditionCount(); },
        [](const ItemProperties &p, int, int k) { return p.measConditionParam(k); },
        [](const ItemProperties &p, int, int k) { return p.measConditionOp(k); },
        [](const ItemProperties &p, int, int k) { return p.measConditionValue(k); },
        [](ItemProperties &p, int, int k, const QString &param) { p.setMeasConditionParam(k, param); },
        [](ItemProperties &p, int, int k, int op) { p.setMeasConditionOp(k, op); },
        [](ItemProperties &p, int, int k, const QString &value) { p.setMeasConditionValue(k, value); },
        [](ItemProperties &p, int, int k) { p.removeMeasCondition(k); }},
};

} // namespace

// Finds the place from what is selected right now. `row` matters for measurement items only; for
// pictures and texts the selected content row leads through its key to the table.
PropertiesMenu::ConditionPlace PropertiesMenu::conditionPlace(ConditionKind kind, int row) const
{
    if (kind == MeasConditions) {
        // Any row outside the list, such as the -1 that removeCondition() passes, gives a null
        // table.
        QStandardItemModel *table = row >= 0 && row < measConditionModels.size() ? measConditionModels.at(row) : nullptr;
        return {measConditionView, 0, table};
    }
    QListView *contentView = kind == ImageConditions ? imageView : textView;
    const QMap<quint32, QStandardItemModel *> &tables
        = kind == ImageConditions ? imageConditionModels : textConditionModels;
    const int owner = selectedRow(contentView);
    QStandardItemModel *contents = modelOf(contentView);
    // The table is null without a list, without a selected row, or when the key has no table.
    QStandardItemModel *table
        = contents && owner >= 0 ? tables.value(contents->item(owner)->data(ContentKeyRole).toUInt()) : nullptr;
    return {kind == ImageConditions ? imageConditionView : textConditionView, owner, table};
}

void PropertiesMenu::showConditions(ConditionKind kind, QStandardItemModel *table)
{
    if (kind == ImageConditions)
        showImageConditions(table);
    else if (kind == TextConditions)
        showTextConditions(table);
    else
        setViewModel(measConditionView, table);
}

void PropertiesMenu::addCondition(ConditionKind kind)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    if (!selectedItem(&row, &id, &p))
        return;
    const ConditionPlace place = conditionPlace(kind, row);
    if (place.owner < 0 || !place.table)
        return;
    // The new row is selected through the view, so the view must show the owner's table first.
    showConditions(kind, place.table);
    // A new condition reads "-" = "0", selected.
    appendConditionRow(place.table, QStringLiteral("-"), Equal, QStringLiteral("0"));
    // The appended row's number is also the index of the condition in the properties, just as for
    // pictures and texts.
    const int k = place.table->rowCount() - 1;
    selectRow(place.view, k);
    const ConditionAccess &access = ConditionAccessOf[kind];
    access.setParam(p, place.owner, k, QStringLiteral("-"));
    access.setOp(p, place.owner, k, Equal);
    access.setValue(p, place.owner, k, QStringLiteral("0"));
    storeAndEmit(row, id, p);
    verifyButtons();
}

// Removes the condition under the same index from the properties and from the table, so that the
// two stay in step.
void PropertiesMenu::removeCondition(ConditionKind kind)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    // The table is taken from the view below, so only the view and the owner are needed here and
    // no item row is passed.
    const ConditionPlace place = conditionPlace(kind, -1);
    const int k = selectedRow(place.view);
    QStandardItemModel *table = modelOf(place.view);
    if (!selectedItem(&row, &id, &p) || place.owner < 0 || k < 0 || !table)
        return;
    ConditionAccessOf[kind].remove(p, place.owner, k);
    table->removeRow(k);
    storeAndEmit(row, id, p);
    verifyButtons();
}

void PropertiesMenu::conditionChanged(ConditionKind kind, QStandardItem *item)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    if (!item || !selectedItem(&row, &id, &p))
        return;
    // Only the table of the selected picture, text or measurement item belongs to it.
    const ConditionPlace place = conditionPlace(kind, row);
    // Also covers a missing owner or table. Writing a cell of some other table would change a
    // condition of the wrong owner.
    if (place.owner < 0 || !place.table || item->model() != place.table)
        return;
    const ConditionAccess &access = ConditionAccessOf[kind];
    const int k = item->row();
    // The columns are parameter, operator and value; an edit in another column stores nothing.
    switch (item->column()) {
    case 0:
        access.setParam(p, place.owner, k, item->text());
        break;
    case 1:
        // The table shows the operator as text while the properties keep it as a number, so it is
        // translated back here.
        access.setOp(p, place.owner, k, operatorOf(item->text()));
        break;
    case 2:
        access.setValue(p, place.owner, k, item->text());
        break;
    default:
        return;
    }
    storeAndEmit(row, id, p);
}

// Only fills the table; nothing is stored, because the conditions come from the properties
// themselves.
void PropertiesMenu::fillConditions(ConditionKind kind, int owner, const ItemProperties &properties)
{
    // In the order of ConditionKind, which serves as the index here and in ConditionAccessOf; a
    // new kind needs an entry at the same position in both.
    QTreeView *const views[] = {imageConditionView, textConditionView, measConditionView};
    QTreeView *view = views[kind];
    QStandardItemModel *table = modelOf(view);
    if (!table)
        return;
    const ConditionAccess &access = ConditionAccessOf[kind];
    // Rows are appended, so the table should be empty at the start; otherwise its row numbers
    // would no longer match the condition indexes. Two conditions in an empty table become rows 0
    // and 1, and row 1 ends up selected.
    for (int k = 0; k < access.count(properties, owner); ++k) {
        appendConditionRow(table, access.param(properties, owner, k), access.op(properties, owner, k),
            access.value(properties, owner, k));
        selectRow(view, table->rowCount() - 1);
    }
}

void PropertiesMenu::addImageCondition()
{
    addCondition(ImageConditions);
}

void PropertiesMenu::addTextCondition()
{
    addCondition(TextConditions);
}

void PropertiesMenu::addMeasCondition()
{
    addCondition(MeasConditions);
}

void PropertiesMenu::removeImageCondition()
{
    removeCondition(ImageConditions);
}

void PropertiesMenu::removeTextCondition()
{
    removeCondition(TextConditions);
}

void PropertiesMenu::removeMeasCondition()
{
    removeCondition(MeasConditions);
}

void PropertiesMenu::imageConditionChanged(QStandardItem *item)
{
    conditionChanged(ImageConditions, item);
}

void PropertiesMenu::textConditionChanged(QStandardItem *item)
{
    conditionChanged(TextConditions, item);
}

void PropertiesMenu::measurementConditionChanged(QStandardItem *item)
{
    conditionChanged(MeasConditions, item);
}

// The table of picture image_index must already be in imageConditionView, as addImage() arranges.
void PropertiesMenu::addImageCondition(int image_index, const ItemProperties &properties)
{
    fillConditions(ImageConditions, image_index, properties);
}

void PropertiesMenu::addTextCondition(int text_index, const ItemProperties &properties)
{
    fillConditions(TextConditions, text_index, properties);
}

void PropertiesMenu::addMeasCondition(const ItemProperties &properties)
{
    // The owner 0 is a mere placeholder: the accessors of this kind ignore it.
    fillConditions(MeasConditions, 0, properties);
}

void PropertiesMenu::rotationChanged(int rotation)
{
    editSelected([&](ItemProperties &p) { p.setRotation(rotation); });
}

// ---- Measurement lines and bars ----

void PropertiesMenu::addMeasurement()
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    // Only measurement items have lines; for an ordinary item the same entry of imageModels is its
    // picture list.
    if (!selectedItem(&row, &id, &p) || row >= imageModels.size() || kindOf(p) != Measurement)
        return;
    QStandardItemModel *lines = imageModels.at(row);
    const int line = lines->rowCount();
    const QString text = QStringLiteral("Meas_%1").arg(line);
    // Column 0 is the text and column 1 the parameter, as measurementChanged() expects. The
    // properties get the same two values below.
    lines->appendRow({new QStandardItem(text), new QStandardItem(QStringLiteral("-"))});
    // No line stays selected, so removing or moving one needs a new choice first.
    measurementView->clearSelection();
    p.setMeasurementLine(line, text, QStringLiteral("-"));
    storeAndEmit(row, id, p);
    verifyButtons();
}

// Shows the next line of properties that already hold it. The row count selects the line, so the
// calls must follow the order of the lines, starting with an empty table.
void PropertiesMenu::addMeasurement(const ItemProperties &properties)
{
    QStandardItemModel *lines = modelOf(measurementView);
    if (!lines)
        return;
    const int line = lines->rowCount();
    lines->appendRow(
        {new QStandardItem(properties.measurementText(line)), new QStandardItem(properties.measurementParam(line))});
    measurementView->clearSelection();
    verifyButtons();
}

void PropertiesMenu::removeMeasurement()
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int line = selectedRow(measurementView);
    QStandardItemModel *lines = modelOf(measurementView);
    if (!selectedItem(&row, &id, &p) || line < 0 || !lines)
        return;
    // p was read before the row goes and is stored after it. If the removal moves the selection
    // and measurementSelected() stores the old properties meanwhile, the store below still has the
    // last word.
    p.removeMeasurement(line);
    lines->removeRow(line);
    storeAndEmit(row, id, p);
    verifyButtons();
}

void PropertiesMenu::moveMeasUp()
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int line = selectedRow(measurementView);
    QStandardItemModel *lines = modelOf(measurementView);
    // Covers both no selection (-1) and the top line (0), which cannot go higher.
    if (!selectedItem(&row, &id, &p) || line <= 0 || !lines)
        return;
    p.moveMeasurement(line, line - 1);
    lines->insertRow(line - 1, lines->takeRow(line));
    storeAndEmit(row, id, p);
    verifyButtons();
}

void PropertiesMenu::moveMeasDown()
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    const int line = selectedRow(measurementView);
    QStandardItemModel *lines = modelOf(measurementView);
    if (!selectedItem(&row, &id, &p) || line < 0 || !lines || line >= lines->rowCount() - 1)
        return;
    p.moveMeasurement(line, line + 1);
    lines->insertRow(line + 1, lines->takeRow(line));
    storeAndEmit(row, id, p);
    verifyButtons();
}

void PropertiesMenu::measurementChanged(QStandardItem *item)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    // Only the selected item's own table counts, since its row numbers are used as line indexes in
    // that item's properties.
    if (!item || !selectedItem(&row, &id, &p) || row >= imageModels.size() || item->model() != imageModels.at(row))
        return;
    if (item->column() == 0)
        p.setMeasurementText(item->row(), item->text());
    else if (item->column() == 1)
        p.setMeasurementParam(item->row(), item->text());
    else
        return;
    storeAndEmit(row, id, p);
}

// Brings up the item's conditions when a line is selected. They belong to the whole item, so the
// table is the same for each of its lines.
void PropertiesMenu::measurementSelected(const QItemSelection &selection)
{
    int row = 0;
    uintptr_t id = 0;
    ItemProperties p;
    if (selection.indexes().isEmpty() || !selectedItem(&row, &id, &p) || row >= measConditionModels.size())
        return;
    if (QStandardItemModel *conditions = measConditionModels.at(row))
        setViewModel(measConditionView, conditions);
    // The properties are unchanged here; storing them serves to announce the item again.
    storeAndEmit(row, id, p);
    verifyButtons();
}

void PropertiesMenu::measurementFontSizeChanged(int size)
{
    // With no item selected, editSelected() does nothing and returns false.
    editSelected([&](ItemProperties &p) { p.setMeasurementFontSize(size); });
}

void PropertiesMenu::measurementColorChanged(QColor color)
{
    editSelected([&](ItemProperties &p) { p.setMeasurementColor(color); });
}

void PropertiesMenu::measurementBgColorChanged(QColor color)
{
    editSelected([&](ItemProperties &p) { p.setMeasurementBgColor(color); });
}

// Copies every setting of the bar widget into the item at once, whichever of them was changed, so
// the widget must show the selected item's values before this runs.
void PropertiesMenu::updateMeasBar()
{
    if (editSelected([&](ItemProperties &p) {
            p.setMeasBarText(measBarConfWidget->text());
            p.setMeasBarParam(measBarConfWidget->measurement());
            p.setMeasBarMin(measBarConfWidget->minimum());
            p.setMeasBarMax(measBarConfWidget->maximum());
            // The font size and the two colours use the same properties as measurement lines; the
            // bar has fields of its own only for the rest.
            p.setMeasurementFontSize(measBarConfWidget->fontSize());
            p.setMeasurementColor(measBarConfWidget->fontColor());
            p.setMeasurementBgColor(measBarConfWidget->backgroundColor());
            p.setMeasBarColor(measBarConfWidget->barColor());
            p.setMeasBarWidth(measBarConfWidget->barWidth());
            p.setMeasBarHeight(measBarConfWidget->barHeight());
        }))
        verifyButtons();
}
