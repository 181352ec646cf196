/*
 * Turns a key press into key-sequence text that replaces the field's content, without passing the
 * key on to QLineEdit. The release then clears an unfinished combination or emits editingFinished.
 */
#include "shortcutedit.h"

#include <QKeyEvent>
#include <QKeySequence>

ShortcutEdit::ShortcutEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void ShortcutEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Tested before the modifiers, so Backspace empties the field whatever else is held.
    if (key == Qt::Key_Backspace) {
        clear();
        return;
    }
    const Qt::KeyboardModifiers held = event->modifiers();
    int code = key;
    if (held & Qt::ControlModifier)
        code |= Qt::CTRL;
    if (held & Qt::ShiftModifier)
        code |= Qt::SHIFT;
    if (held & Qt::AltModifier)
        code |= Qt::ALT;
    if (held & Qt::MetaModifier)
        code |= Qt::META;

    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt) {
        // A modifier alone: show the last one held, as "Ctrl+" and the like.
        int single = 0;
        // Later tests overwrite earlier ones: with Ctrl and Alt held, only Alt shows.
        if (held & Qt::ControlModifier)
            single = Qt::CTRL;
        if (held & Qt::ShiftModifier)
            single = Qt::SHIFT;
        if (held & Qt::AltModifier)
            single = Qt::ALT;
        if (held & Qt::MetaModifier)
            single = Qt::META;
        code = single;
    } else if (held & Qt::ShiftModifier) {
        // Shift that only chose a character (as for "!" or "?") is not shown.
        const QString text = QKeySequence(code & ~Qt::SHIFT).toString(QKeySequence::NativeText);
        // Shift with "!" gives "!", equal to its lower case, so Shift goes; "E" differs from "e",
        // so Shift+E keeps it.
        if (text == text.toLower())
            code &= ~Qt::SHIFT;
    }
    setText(QKeySequence(code).toString(QKeySequence::NativeText));
}

void ShortcutEdit::keyReleaseEvent(QKeyEvent *event)
{
    // A held key repeats its releases; only the real one ends the entry.
    if (event->isAutoRepeat())
        return;
    if (text().endsWith(QLatin1Char('+')))
        clear();
    else
        emit editingFinished();
}
