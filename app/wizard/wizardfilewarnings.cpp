#include "wizardfilewarnings.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace {

void warn(QWidget *window, const QString &objectName, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, WizardFileWarnings::tr("Warning"), text, QMessageBox::Ok, window);
    box->setObjectName(objectName);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

QString WizardFileWarnings::correctionsText(const QVector<WizardModel::Correction> &corrections)
{
    // Listed as the missing names are: a file of thousands of bad values makes no box taller than the screen.
    QStringList lines;
    for (int i = 0; i < corrections.size() && i < MaxListedNames; ++i) {
        const WizardModel::Correction &c = corrections.at(i);
        lines << tr("%1: %2 in the file, %3 taken").arg(c.name, c.fileText, c.storedText);
    }
    if (corrections.size() > MaxListedNames)
        lines << tr("and %n more", nullptr, corrections.size() - MaxListedNames);
    return tr("Some values of the file were outside their limits or off their step and were corrected:\n%1")
        .arg(lines.join(QLatin1Char('\n')));
}

QString WizardFileWarnings::missingText(const QStringList &names)
{
    QStringList listed = names.mid(0, MaxListedNames);
    if (names.size() > MaxListedNames)
        listed << tr("and %n more", nullptr, names.size() - MaxListedNames);
    return tr("The file does not set %n parameter(s) of this wizard; they keep the values they had:\n%1", nullptr,
        names.size())
        .arg(listed.join(QLatin1Char('\n')));
}

void WizardFileWarnings::connectTo(WizardModel *model, QWidget *window, const QString &prefix)
{
    const QPointer<QWidget> guarded(window);
    QObject::connect(model, &WizardModel::valuesCorrected, window,
        [guarded, prefix](const QVector<WizardModel::Correction> &list) {
            if (guarded)
                warn(guarded, prefix + QLatin1String("Corrections"), correctionsText(list));
        });
    QObject::connect(model, &WizardModel::namesMissing, window, [guarded, prefix](const QStringList &names) {
        if (guarded)
            warn(guarded, prefix + QLatin1String("Missing"), missingText(names));
    });
}
