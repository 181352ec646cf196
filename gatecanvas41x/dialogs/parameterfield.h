#ifndef GC_PARAMETERFIELD_H
#define GC_PARAMETERFIELD_H

#include "gatecanvas_global.h"

#include <QString>

class QDoubleValidator;
class QLabel;
class QObject;

namespace GC_NAMESPACE {

// Number fields shared by the parameter dialogs: C locale, no group separators, three decimals.
namespace ParameterField {

QDoubleValidator *decimalValidator(double bottom, double top, QObject *parent);
// The text as a C-locale number; 0 when it is none.
double readDecimal(const QString &text);
QString formatDecimal(double value);
// A hidden label in the dialogs' warning colour, shown when OK is refused.
QLabel *refusalLabel();

} // namespace ParameterField
} // namespace GC_NAMESPACE

#endif // GC_PARAMETERFIELD_H
