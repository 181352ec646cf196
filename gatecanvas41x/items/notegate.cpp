#include "items/notegate.h"

#include "data/gatelimits.h"
#include "scene/messagereporter.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsItemGroup>
#include <QGraphicsTextItem>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>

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
    connect(noteText->document(), &QTextDocument::contentsChange, this, &NoteGate::textChanged);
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

bool NoteGate::hasLongWord(const QString &text)
{
    if (text.size() <= longestWrappedWord)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    int last = 0;
    for (int at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        if (at - last > longestWrappedWord)
            return true;
        last = at;
    }
    return false;
}

// Wrapping at word boundaries, a line scans the rest of a word that does not fit before it breaks the
// word anywhere: a word of n characters takes time in the square of n. A text with such a word wraps
// anywhere instead, in time linear in its length; every other note keeps its words whole.
void NoteGate::followText(const QString &text)
{
    const QTextOption::WrapMode mode
        = hasLongWord(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    QTextDocument *document = noteText->document();
    QTextOption option = document->defaultTextOption();
    if (option.wrapMode() == mode)
        return;
    option.setWrapMode(mode);
    document->setDefaultTextOption(option);
}

// Edits keep the note within the length a file may hold, so that the editor never writes a note it
// would refuse to read: what goes past it is taken out again once the edit is done.
void NoteGate::textChanged(int position, int, int added)
{
    QTextDocument *document = noteText->document();
    followText(document->toPlainText());
    if (added <= 0 || trimPending || GateLimits::isNoteLength(document->characterCount() - 1))
        return;
    trimPending = true;
    trimEnd = position + added;
    QTimer::singleShot(0, this, &NoteGate::trimToLimit);
}

void NoteGate::trimToLimit()
{
    if (!trimPending)
        return;
    trimPending = false;
    QTextDocument *document = noteText->document();
    const int length = document->characterCount() - 1;
    const int excess = length - GateLimits::maxNoteLength;
    if (excess <= 0)
        return;
    const int end = qBound(excess, trimEnd, length);
    QTextCursor cursor(document);
    cursor.setPosition(end - excess);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    MessageReporter::report(MessageReporter::Warning, nullptr, tr("Note"),
        tr("A note holds at most %1 characters: the rest of what was typed or pasted was left out.")
            .arg(GateLimits::maxNoteLength));
}

LogicGateData NoteGate::gateData()
{
    // A record read before the trim came round is not to hold more than a note may.
    trimToLimit();
    gateRecord.clearPins();
    gateRecord.setNoteText(noteText->toPlainText());
    gateRecord.setPos(recordPosition());
    return gateRecord;
}

void NoteGate::setGateData(const LogicGateData &record)
{
    gateRecord = record;
    // The wrap is chosen before the text is laid out.
    followText(gateRecord.noteText());
    noteText->setPlainText(gateRecord.noteText());
    textSizeChanged();
    setPos(gateRecord.pos());
    placeOnGrid();
}

} // namespace GC_NAMESPACE
