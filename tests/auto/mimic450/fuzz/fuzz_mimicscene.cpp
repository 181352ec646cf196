// libFuzzer target for what the 450-series mimic scene takes from outside: item records read from a mimic
// file, which the view loads, lays out, moves and draws, and the option texts of the relay's enumerated
// parameters, which the condition delegate splits, paints and edits. The first byte picks which.
// An item's geometry must not change while it is drawn, and every item must stay at a finite place.
// Built only with clang (-DKX_FUZZ=ON).
#include "fuzzquiet.h"
#include "mimic450/conditiondelegate.h"
#include "mimic450/itemproperties.h"
#include "mimic450/mimiceditorlists.h"
#include "mimic450/mimicitem.h"
#include "mimic450/mimicview.h"
#include "paramdb/paramtypes.h"

#include <QApplication>
#include <QDataStream>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_mimicscene: %s\n", what);
    std::abort();
}

struct Setup
{
    QWidget panel;
    MimicView *view = nullptr;
    ConditionDelegate *delegate = nullptr;
    QStandardItemModel model {1, 3};
    QImage canvas {390, 225, QImage::Format_ARGB32_Premultiplied};
    db_param_desc_t descriptor;
    TextEntry options;
};

Setup *setup = nullptr;

void loadAndDraw(const QByteArray &bytes)
{
    if (bytes.size() < 3)
        return;
    const int version = quint8(bytes.at(0)) % (NewestMimicVersion + 1);
    setup->view->setUseGrid(bytes.at(1) & 1);
    setup->view->setGridSize(qint8(bytes.at(2)));
    QVector<ItemProperties> items;
    {
        const MimicVersionScope scope(mimicReadVersion, version);
        QDataStream in(bytes.mid(3));
        in.setVersion(QDataStream::Qt_5_15);
        in >> items;
    }
    setup->view->clearItems();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const ItemProperties &item : qAsConst(items))
        setup->view->addItem(item);

    const QList<uintptr_t> ids = setup->view->itemIds();
    for (uintptr_t id : ids) {
        MimicItem *item = setup->view->item(id);
        // Edited properties come back as the panel would send them, and the user drags the item.
        setup->view->udpateProperties(id, item->properties());
        setup->view->selectItem(id);
        setup->view->changeZOrder(id, 0);
        const ItemProperties properties = item->properties();
        item->setPos(properties.textPos(0) + properties.pos());
        if (!std::isfinite(item->pos().x()) || !std::isfinite(item->pos().y()))
            fail("an item stands at a place that is no number");
    }

    QVector<QRectF> before;
    for (uintptr_t id : ids)
        before << setup->view->item(id)->boundingRect();
    setup->canvas.fill(Qt::white);
    QPainter painter(&setup->canvas);
    setup->view->scene()->render(&painter, QRectF(setup->canvas.rect()), setup->view->scene()->sceneRect());
    painter.end();
    for (int i = 0; i < ids.size(); ++i)
        if (setup->view->item(ids.at(i))->boundingRect() != before.at(i))
            fail("drawing changed an item's geometry");
}

void editOptions(const QByteArray &bytes)
{
    if (bytes.size() < 2)
        return;
    static const char *const formats[] = {"%e", "%d", "%e%e%e%e"};
    std::memset(setup->descriptor.format, 0, sizeof setup->descriptor.format);
    std::memcpy(setup->descriptor.format, formats[quint8(bytes.at(0)) % 3],
        qMin(sizeof setup->descriptor.format, std::strlen(formats[quint8(bytes.at(0)) % 3])));
    setup->options.text = QString::fromUtf8(bytes.mid(2));
    setup->model.setData(setup->model.index(0, 0), QStringLiteral("ENUM"));
    setup->model.setData(setup->model.index(0, 2), QString::number(qint8(bytes.at(1))));

    const QModelIndex value = setup->model.index(0, 2);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 20);
    setup->canvas.fill(Qt::white);
    QPainter painter(&setup->canvas);
    setup->delegate->paint(&painter, option, value);
    painter.end();
    QWidget *editor = setup->delegate->createEditor(&setup->panel, option, value);
    setup->delegate->setEditorData(editor, value);
    setup->delegate->setModelData(editor, &setup->model, value);
    delete editor;
    // The queued opening of the list must find the editor gone.
    QCoreApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static application would take down the widgets at exit, after the thread data
    // they need is gone.
    new QApplication(*argc, *argv);
    setup = new Setup;
    setup->view = new MimicView(QSize(800, 480), &setup->panel);
    setup->view->setShowAlarms(true);
    setup->delegate = new ConditionDelegate(&setup->panel);
    std::memset(&setup->descriptor, 0, sizeof setup->descriptor);
    setup->descriptor.optionsText = &setup->options;
    setMimicConditionNames({QStringLiteral("ENUM")});
    setMimicConditionTexts({QStringLiteral("Enumerated")});
    setMimicConditionDescriptors({&setup->descriptor});
    setMimicMeasurementNames({QStringLiteral("MEAS_IL1")});
    setMimicMeasurementTexts({QStringLiteral("IL1")});
    setMimicMeasurementUnits({QStringLiteral("A")});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), int(size - 1));
    if (data[0] % 2 == 0)
        loadAndDraw(bytes);
    else
        editOptions(bytes);
    if (mimicReadVersion != NewestMimicVersion)
        fail("the reader's format version was left changed");
    return 0;
}
