#include "rangevalidator.h"

RangeValidator::RangeValidator(int bottom, int top, QObject *parent)
    : QIntValidator(qMax(0, bottom), qMax(0, top), parent)
{ }

QValidator::State RangeValidator::validate(QString &input, int &pos) const
{
    const State state = QIntValidator::validate(input, pos);
    if (state != Intermediate || input.isEmpty())
        return state;
    // Only digits: a sign or anything else is no start of a number of this range.
    for (const QChar c : qAsConst(input)) {
        if (!c.isDigit() || c.unicode() > '9')
            return Invalid;
    }
    // The numbers that begin with the digits typed p: p itself, 10p to 10p + 9 with one digit more, and
    // so on; the text is a start when one of these spans meets the range.
    bool ok = false;
    qint64 low = input.toLongLong(&ok);
    if (!ok)
        return Invalid;
    qint64 high = low;
    while (low <= top()) {
        if (high >= bottom())
            return Intermediate;
        low *= 10;
        high = high * 10 + 9;
    }
    return Invalid;
}
