#ifndef RANGEVALIDATOR_H
#define RANGEVALIDATOR_H

#include <QIntValidator>

// A whole number from a non-negative range, as the map editors take one. QIntValidator lets a number
// above the range stand while it has no more digits than the top ("7" where 1 is the most), and the
// editor then drops it without a word when the cell is left; here a text that no further digits can
// bring into the range cannot be typed at all.
class RangeValidator : public QIntValidator
{
public:
    RangeValidator(int bottom, int top, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};

#endif // RANGEVALIDATOR_H
