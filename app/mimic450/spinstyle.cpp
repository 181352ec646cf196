/*
 * Answers three spin box timing hints with fixed milliseconds and passes every other hint to
 * QProxyStyle, so the underlying style decides those.
 */
#include "spinstyle.h"

SpinStyle::SpinStyle() = default;

int SpinStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_SpinBox_ClickAutoRepeatRate:
    case SH_SpinBox_KeyPressAutoRepeatRate:
        return 20;
    case SH_SpinBox_ClickAutoRepeatThreshold:
        return 100;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}
