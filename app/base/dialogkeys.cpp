#include "dialogkeys.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWheelEvent>

namespace {
const char guardProperty[] = "kxDialogKeys";
}

DialogKeys::DialogKeys(QDialog *dialog)
    : QObject(dialog)
    , m_dialog(dialog)
{
    dialog->installEventFilter(this);
}

void DialogKeys::guard(QDialog *dialog, QPushButton *naturalDefault)
{
    if (!dialog)
        return;
    auto *keys = dialog->property(guardProperty).value<DialogKeys *>();
    if (!keys) {
        keys = new DialogKeys(dialog);
        dialog->setProperty(guardProperty, QVariant::fromValue(keys));
    }
    keys->m_default = naturalDefault;
    keys->disarm();
}

bool DialogKeys::isGuarded(const QDialog *dialog)
{
    return dialog && dialog->property(guardProperty).value<DialogKeys *>();
}

QPushButton *DialogKeys::naturalDefault(const QDialog *dialog)
{
    const auto *keys = dialog ? dialog->property(guardProperty).value<DialogKeys *>() : nullptr;
    return keys ? keys->m_default.data() : nullptr;
}

void DialogKeys::disarm()
{
    const QList<QPushButton *> buttons = m_dialog->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        // Buttons of a dialog of their own (a message box inside) keep their own defaults.
        if (button->window() != m_dialog && qobject_cast<QDialog *>(button->window()))
            continue;
        button->setAutoDefault(false);
        button->setDefault(button == m_default);
    }
}

bool DialogKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_dialog)
        return false;
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ShowToParent:
        // Rows and buttons added since the last look are disarmed too.
        disarm();
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            break;
        // What reaches the dialog was not taken by the focused widget: a line edit, a list, a
        // spin box. Only the natural default may answer it.
        QPushButton *button = m_default.data();
        if (button && button->isVisible() && button->isEnabled()
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            button->click();
        key->accept();
        return true;
    }
    default:
        break;
    }
    return false;
}

WheelFocusFilter *WheelFocusFilter::instance()
{
    static WheelFocusFilter *filter = new WheelFocusFilter(QCoreApplication::instance());
    return filter;
}

void WheelFocusFilter::protectWidget(QWidget *editor)
{
    if (!editor)
        return;
    // A click or Tab gives the focus; the wheel alone does not.
    editor->setFocusPolicy(Qt::StrongFocus);
    editor->removeEventFilter(instance());
    editor->installEventFilter(instance());
}

namespace {
const char WheelLocked[] = "kxWheelLocked";
}

void WheelFocusFilter::guard(QWidget *container, bool locked)
{
    if (!container)
        return;
    QList<QWidget *> widgets = container->findChildren<QWidget *>();
    widgets.prepend(container);
    for (QWidget *widget : qAsConst(widgets)) {
        if (qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QComboBox *>(widget)) {
            protectWidget(widget);
            // A lock stays: a later protect of the same row does not lift it.
            if (locked)
                widget->setProperty(WheelLocked, true);
        }
    }
}

void WheelFocusFilter::protect(QWidget *container)
{
    guard(container, false);
}

void WheelFocusFilter::lock(QWidget *container)
{
    guard(container, true);
}

bool WheelFocusFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget->hasFocus() && !widget->property(WheelLocked).toBool()))
        return false;
    // Ignored and taken here: Qt passes the wheel on to the parents, so the list scrolls.
    event->ignore();
    return true;
}
