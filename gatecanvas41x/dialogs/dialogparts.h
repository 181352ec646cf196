#ifndef GC_DIALOGPARTS_H
#define GC_DIALOGPARTS_H

#include "gatecanvas_global.h"

#include <QString>

class QDoubleValidator;
class QHBoxLayout;
class QPushButton;
class QLabel;
class QObject;

namespace GC_NAMESPACE {

// Parts the editor's dialogs share: number fields (C locale, no group separators, three
// decimals), the refusal line, the row of OK and Cancel.
namespace DialogParts {

QDoubleValidator *decimalValidator(double bottom, double top, QObject *parent);
// The text as a C-locale number; 0 when it is none.
double readDecimal(const QString &text);
QString formatDecimal(double value);
// A hidden label in the dialogs' warning colour, shown when OK is refused.
QLabel *refusalLabel();
// "OK" and "Cancel" side by side; the dialog sets their texts.
QHBoxLayout *buttonRow(QPushButton **ok, QPushButton **cancel);

} // namespace DialogParts
} // namespace GC_NAMESPACE

#endif // GC_DIALOGPARTS_H
