#ifndef SCENEHELPERS_H
#define SCENEHELPERS_H

// Events and look-ups for scene tests: double-clicks, keys, wheel, finding the dialogs a scene opens,
// and a reporter that keeps the messages instead of showing boxes.
#include "items/logicgate.h"
#include "items/signalline.h"
#include "scene/messagereporter.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QStringList>
#include <QWidget>

struct ReportedMessages
{
    ReportedMessages()
    {
        GC_NAMESPACE::MessageReporter::setHandler(
            [this](GC_NAMESPACE::MessageReporter::Level, QWidget *, const QString &title, const QString &text) {
                titles.append(title);
                texts.append(text);
            });
    }
    ~ReportedMessages() { GC_NAMESPACE::MessageReporter::setHandler({}); }
    QStringList titles;
    QStringList texts;
};

inline void doubleClickScene(QGraphicsScene *scene, const QPointF &point)
{
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setScenePos(point);
    press.setButton(Qt::LeftButton);
    press.setButtons(Qt::LeftButton);
    QCoreApplication::sendEvent(scene, &press);
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setScenePos(point);
    release.setButton(Qt::LeftButton);
    QCoreApplication::sendEvent(scene, &release);
    QGraphicsSceneMouseEvent twice(QEvent::GraphicsSceneMouseDoubleClick);
    twice.setScenePos(point);
    twice.setButton(Qt::LeftButton);
    twice.setButtons(Qt::LeftButton);
    QCoreApplication::sendEvent(scene, &twice);
    QCoreApplication::sendEvent(scene, &release);
}

inline void releaseScene(QGraphicsScene *scene, const QPointF &point)
{
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setScenePos(point);
    release.setButton(Qt::LeftButton);
    QCoreApplication::sendEvent(scene, &release);
}

inline void moveOnScene(QGraphicsScene *scene, const QPointF &point)
{
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setScenePos(point);
    QCoreApplication::sendEvent(scene, &move);
}

inline void pressKey(QGraphicsScene *scene, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(scene, &event);
}

inline void wheelScene(QGraphicsScene *scene, const QPointF &point, int delta, Qt::KeyboardModifiers modifiers)
{
    QGraphicsSceneWheelEvent event(QEvent::GraphicsSceneWheel);
    event.setScenePos(point);
    event.setDelta(delta);
    event.setOrientation(Qt::Vertical);
    event.setModifiers(modifiers);
    QCoreApplication::sendEvent(scene, &event);
}

template<typename T> T *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<T *>(widget)) {
            if (dialog->isVisible())
                return dialog;
        }
    }
    return nullptr;
}

inline void closeAllDialogs()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline int countOf(const QGraphicsScene &scene, int type)
{
    int count = 0;
    for (QGraphicsItem *item : scene.items()) {
        if (item->type() == type)
            ++count;
    }
    return count;
}

// Moves every running snap of the scene's elements to its end.
inline void finishSnaps(const QGraphicsScene &scene)
{
    for (QGraphicsItem *item : scene.items()) {
        if (item->type() != GC_NAMESPACE::LogicGate::Type)
            continue;
        if (QPropertyAnimation *snap = static_cast<GC_NAMESPACE::LogicGate *>(item)->snapAnimation())
            snap->setCurrentTime(snap->duration());
    }
}

#endif // SCENEHELPERS_H
