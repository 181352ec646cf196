#ifndef WIZARDNUMBER_H
#define WIZARDNUMBER_H

#include <QString>

struct WizardParam;

// What the user types into a wizard's number field, read as the settings pages read it: a point or a comma
// is the decimal separator, group separators are refused, and nothing else than a number is one.
namespace WizardNumber {

// The typed text as a number text in the program's own notation ("40,5" gives "40.5"), or an empty text
// when it is no number (letters, an empty field, "1,000.5", an infinity).
QString typedText(const QString &typed);

// When the number text `typed` lies outside `param`'s limits: one short sentence for the row saying which
// limit the wizard holds it at. Empty when it lies inside or the limits are no numbers.
QString clampNote(const WizardParam &param, const QString &typed);

// The note of a field whose text is no number.
QString refusedNote(const QString &typed);

} // namespace WizardNumber

#endif // WIZARDNUMBER_H
