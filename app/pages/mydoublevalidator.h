#ifndef MYDOUBLEVALIDATOR_H
#define MYDOUBLEVALIDATOR_H

#include <QDoubleValidator>

// The validator of the numeric line edits of the settings pages: an empty field is acceptable,
// the decimal separator is always a point and group separators are refused; on Return a number
// outside the range is pulled back to the nearest bound.
class myDoubleValidator : public QDoubleValidator
{
    Q_OBJECT

public:
    myDoubleValidator(double bottom, double top, int decimals, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

#endif // MYDOUBLEVALIDATOR_H
