#include "items/notegate.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsItemGroup>
#include <QGraphicsTextItem>
#include <QTextDocument>

namespace GC_NAMESPACE {

NoteGate::NoteGate(QGraphicsItem *parent)
    : LogicGate(parent)
{
    auto *group = new QGraphicsItemGroup(this);
    marginLeft = 0;
    marginTop = 20;
    marginRight = 0;
    marginBottom = 0;
    noteText = new QGraphicsTextItem(this);
    group->addToGroup(noteText);
    // Mouse and key events go to the text itself, which edits in place.
    group->setHandlesChildEvents(false);
    noteText->setTextWidth(noteWidth);
    noteText->setTextInteractionFlags(Qt::TextEditorInteraction);
    noteText->setDefaultTextColor(QColor(255, 255, 255));
    noteText->setPos(0, marginTop);
    textHeight = noteText->boundingRect().height();
    // The note's size follows its text: announce the change before the new size is reported.
    connect(noteText->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        &NoteGate::textSizeChanged);
    maxInputCount = 0;
    minInputCount = 0;
    gateRecord.setType(Gate::Note);
}

QRectF NoteGate::boundingRect() const
{
    return QRectF(0, 0, noteWidth, marginTop + textHeight);
}

void NoteGate::textSizeChanged()
{
    const qreal height = noteText->boundingRect().height();
    if (height == textHeight)
        return;
    prepareGeometryChange();
    textHeight = height;
}

LogicGateData NoteGate::gateData()
{
    gateRecord.clearPins();
    gateRecord.setNoteText(noteText->toPlainText());
    gateRecord.setPos(recordPosition());
    return gateRecord;
}

void NoteGate::setGateData(const LogicGateData &record)
{
    gateRecord = record;
    noteText->setPlainText(gateRecord.noteText());
    textSizeChanged();
    setPos(gateRecord.pos());
    placeOnGrid();
}

} // namespace GC_NAMESPACE
