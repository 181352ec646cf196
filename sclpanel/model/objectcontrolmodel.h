/*
 * Wraps the control model number in a small value type that converts implicitly from and to its
 * enum, and through named functions from and to its SCL text. A default-constructed object is
 * direct control with normal security.
 */
#ifndef SCLPANEL_OBJECTCONTROLMODEL_H
#define SCLPANEL_OBJECTCONTROLMODEL_H

#include "sclpanel_global.h"

#include <QString>

namespace sclpanel {

// The ctlModel of the relay's controllable switches; the numbers are used directly as relay settings.
class SCLPANEL_EXPORT ObjectControlModel
{
public:
    // The values also index the text table behind fromString() and toString(), so renumbering them
    // changes both the relay setting and the text.
    enum ObjectControlModelEnum : qint32 {
        DirectWithNormalSecurity = 0,
        SboWithNormalSecurity = 1,
        DirectWithEnhancedSecurity = 2,
        SboWithEnhancedSecurity = 3
    };

    ObjectControlModel() = default;
    // Deliberately usable as an implicit conversion: a plain enum value can stand where a model is
    // expected.
    ObjectControlModel(ObjectControlModelEnum value)
        : m_value(value)
    { }

    ObjectControlModelEnum value() const { return m_value; }
    void setValue(ObjectControlModelEnum value) { m_value = value; }
    operator ObjectControlModelEnum() const { return m_value; }

    static ObjectControlModel fromString(const QString &text);
    QString toString() const;

private:
    ObjectControlModelEnum m_value = DirectWithNormalSecurity;
};

} // namespace sclpanel

#endif // SCLPANEL_OBJECTCONTROLMODEL_H
