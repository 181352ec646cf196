#include "wizabstractvaluechecker.h"

WizAbstractValueChecker::WizAbstractValueChecker(QObject *parent)
    : QObject(parent)
{ }
