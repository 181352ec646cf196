#ifndef NUMBERFIELDVALIDATOR_H
#define NUMBERFIELDVALIDATOR_H

#include <QDoubleValidator>

#include <functional>

// The validator of the numeric line edits of the settings pages: an empty field is acceptable, a point
// is the decimal separator (a comma typed into a field with decimals becomes one, unless the text holds
// another separator already), and every typed character stays in the field: what is no number of the
// field is Intermediate, never dropped. On Return a number outside the range is pulled back to the
// nearest bound, and clamped() says so; any other text that is not acceptable is left as typed, and
// refused() says so.
class NumberFieldValidator : public QDoubleValidator
{
    Q_OBJECT

public:
    NumberFieldValidator(double bottom, double top, int decimals, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    // Whether fixup() may pull a number back to a bound; when it may not, the number stays as entered
    // (not acceptable, so nothing is taken) and refused() says so. Allowed when unset.
    void setClampAllowed(std::function<bool()> allowed) { m_clampAllowed = std::move(allowed); }

signals:
    // fixup() replaced the entered number by the bound `limit`.
    void clamped(const QString &entered, const QString &limit) const;
    // fixup() left a text that is not acceptable as it was: no number of the field, or a number out of
    // range while clamping is not allowed.
    void refused(const QString &entered) const;

private:
    void clampToRange(QString &input) const;
    std::function<bool()> m_clampAllowed;
};

#endif // NUMBERFIELDVALIDATOR_H
