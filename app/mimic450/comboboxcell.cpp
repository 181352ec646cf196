#include "comboboxcell.h"

#include <QApplication>
#include <QComboBox>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>

namespace ComboBoxCell {

QComboBox *create(QWidget *parent, const QStringList &entries, QObject *delegate)
{
    auto *cb = new QComboBox(parent);
    cb->setFont(QApplication::font());
    cb->addItems(entries);
    QObject::connect(cb, SIGNAL(activated(int)), delegate, SLOT(editChanged()));
    // Queued on the combo box itself, so the request dies with an editor closed before it runs.
    QPointer<QObject> target(delegate);
    QMetaObject::invokeMethod(
        cb,
        [cb, target] {
            if (target)
                QMetaObject::invokeMethod(target, "popUpComboBox", Qt::DirectConnection, Q_ARG(QComboBox *, cb));
        },
        Qt::QueuedConnection);
    return cb;
}

void paint(QPainter *painter, const QStyleOptionViewItem &option, const QString &text, const QObject *delegate)
{
    QStyleOptionComboBox box;
    box.state = option.state;
    box.rect = option.rect;
    box.currentText = text;
    QWidget *widget = delegate ? qobject_cast<QWidget *>(delegate->parent()) : nullptr;
    if (widget) {
        QComboBox look(widget);
        look.setFont(QApplication::font());
        widget->style()->drawComplexControl(QStyle::CC_ComboBox, &box, painter, &look);
        widget->style()->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, &look);
    } else {
        QApplication::style()->drawComplexControl(QStyle::CC_ComboBox, &box, painter);
        QApplication::style()->drawControl(QStyle::CE_ComboBoxLabel, &box, painter);
    }
}

} // namespace ComboBoxCell
