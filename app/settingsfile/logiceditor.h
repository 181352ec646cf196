#ifndef LOGICEDITOR_H
#define LOGICEDITOR_H

#include <QString>
#include <QVector>
#include <QtGlobal>

class QDataStream;
class QObject;

// A delay or counter gate of a diagram: the relay keeps its times and trigger as parameters named
// by the gate's number.
struct LogicTimerGate
{
    enum Kind { Delay, Counter };

    Kind kind = Delay;
    int id = 0;
    quint32 delayLow = 0;
    quint32 delayHigh = 0;
    quint32 counterTrigger = 0;
};

// What the logic handler uses of a logic editor on screen. Each editor generation gets a small
// adapter (onepagelogiceditor.h, tabbedlogiceditor.h); the handler never owns one.
class LogicEditor
{
public:
    virtual ~LogicEditor() = default;

    // The object whose destruction ends this editor; the handler forgets the editor then.
    virtual QObject *editorObject() = 0;

    // The diagram's logic script, every line ending with a line break. When the diagram fails the
    // editor's test the editor has already shown why, *ok is false and the text must not be stored.
    virtual QString logicScript(bool *ok) = 0;
    // The element positions and notes that rebuild the diagram with the script (one-page editor).
    virtual QString logicDetails() = 0;
    // Rebuilds the diagram from a script and a details text. False, with the reason in *error, when
    // the texts cannot be read; the diagram stays as it was then.
    virtual bool generateLogicFromFiles(const QString &script, const QString &details, QString *error) = 0;
    // The delay and counter gates of every page, in page and gate order.
    virtual QVector<LogicTimerGate> timerGates() = 0;

    // The diagram as a .kxl stream.
    virtual void writeLogic(QDataStream &out) = 0;
    // Reads one .kxl stream and shows it only when it was read cleanly (the stream's status stays
    // Ok) and the editor takes it. False otherwise; the diagram stays as it was then. A stream read
    // cleanly that the editor refuses (more pages than it holds, a setting its dialogs would refuse)
    // gives the editor's reason in *refusal; a damaged one leaves *refusal empty. What the editor
    // left out of a logic it showed (elements of unknown kinds, wires to no pin) is in *leftOut.
    virtual bool readLogic(QDataStream &in, QString *refusal, QString *leftOut) = 0;
    // The newest .kxl stream version the editor reads.
    virtual qint32 logicStreamVersion() const = 0;
};

#endif // LOGICEDITOR_H
