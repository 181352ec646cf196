#ifndef DIALOGKEYS_H
#define DIALOGKEYS_H

#include <QObject>
#include <QPointer>

class QDialog;
class QPushButton;
class QWidget;

// Return and Enter in a dialog press no button the user did not choose. A QDialog makes its first
// push button the default, so Return in a field or a list would press it: a button that writes to
// the relay, deletes or overwrites. Guarded dialogs have no auto-default buttons; Return that
// reaches the dialog presses its natural default (the OK of a plain settings dialog) when it has
// one and is enabled, and nothing otherwise. A button that has the focus still takes Return and
// Space itself: the user chose it.
class DialogKeys : public QObject
{
    Q_OBJECT

public:
    // Guards `dialog`; `naturalDefault` (may be null) is the one button Return may press. Calling it
    // again for the same dialog only changes the natural default.
    static void guard(QDialog *dialog, QPushButton *naturalDefault = nullptr);
    // True when `dialog` has been guarded.
    static bool isGuarded(const QDialog *dialog);
    // The natural default of a guarded dialog, or null.
    static QPushButton *naturalDefault(const QDialog *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DialogKeys(QDialog *dialog);
    void disarm();

    QDialog *m_dialog;
    QPointer<QPushButton> m_default;
};

// Spin and combo boxes in a scrolling list take the mouse wheel only when they have the keyboard
// focus; otherwise the wheel scrolls the list, and a row's value cannot change under a pointer that
// only passes over it.
class WheelFocusFilter : public QObject
{
    Q_OBJECT

public:
    // Guards every spin and combo box inside `container` (the container itself included) that is
    // there now; call it again for rows added later (guarding twice does no harm).
    static void protect(QWidget *container);
    // Guards one editor.
    static void protectWidget(QWidget *editor);
    // As protect, but the wheel never changes a value there, not even with the focus: in the relay
    // dialogs' lists the wheel only scrolls, and a value changes by typing, the arrow keys or a
    // chosen popup entry.
    static void lock(QWidget *container);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static WheelFocusFilter *instance();
    static void guard(QWidget *container, bool locked);
};

#endif // DIALOGKEYS_H
