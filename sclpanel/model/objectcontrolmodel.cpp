/*
 * Converts a control model between its number and its SCL text through one table in which the
 * position is the number.
 */
#include "objectcontrolmodel.h"

namespace sclpanel {

namespace {
// The order must follow ObjectControlModelEnum, because fromString() casts the position to it.
const char *const modelTexts[] = {"direct-with-normal-security", "sbo-with-normal-security",
    "direct-with-enhanced-security", "sbo-with-enhanced-security"};
}

ObjectControlModel ObjectControlModel::fromString(const QString &text)
{
    for (int i = 0; i < 4; ++i) {
        if (text == QLatin1String(modelTexts[i]))
            return ObjectControlModel(static_cast<ObjectControlModelEnum>(i));
    }
    // Unknown or empty text falls back to model 0.
    return ObjectControlModel(DirectWithNormalSecurity);
}

QString ObjectControlModel::toString() const
{
    const int v = static_cast<int>(m_value);
    // Numbers outside 1 to 3 give entry 0, which keeps the index within the table.
    return QLatin1String(modelTexts[v >= 1 && v <= 3 ? v : 0]);
}

} // namespace sclpanel
