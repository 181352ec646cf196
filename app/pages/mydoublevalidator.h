#ifndef MYDOUBLEVALIDATOR_H
#define MYDOUBLEVALIDATOR_H

#include <QDoubleValidator>

// The validator of the numeric line edits of the settings pages: an empty field is acceptable,
// a point is the decimal separator (a typed comma becomes one) and group separators are refused;
// on Return a number outside the range is pulled back to the nearest bound, and clamped() says so.
class myDoubleValidator : public QDoubleValidator
{
    Q_OBJECT

public:
    myDoubleValidator(double bottom, double top, int decimals, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

signals:
    // fixup() replaced the entered number by the bound `limit`.
    void clamped(const QString &entered, const QString &limit) const;

private:
    void clampToRange(QString &input) const;
};

#endif // MYDOUBLEVALIDATOR_H
