#ifndef COMBOBOXCELL_H
#define COMBOBOXCELL_H

#include <QStringList>

class QComboBox;
class QObject;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

// What the condition and measurement delegates share: their drop-down editors and their look of a closed
// combo box.
namespace ComboBoxCell {

// A combo box of `entries` in the application font whose activation calls the delegate's editChanged()
// and whose list the delegate's popUpComboBox() opens as soon as the event loop runs. The request is
// tied to the combo box: an editor closed before it runs is not touched.
QComboBox *create(QWidget *parent, const QStringList &entries, QObject *delegate);

// Draws a closed combo box showing `text` in the cell, with the style of the delegate's parent widget
// when it has one and with the application style otherwise.
void paint(QPainter *painter, const QStyleOptionViewItem &option, const QString &text, const QObject *delegate);

} // namespace ComboBoxCell

#endif // COMBOBOXCELL_H
