#include "wizardproblemline.h"

WizardProblemLine::WizardProblemLine(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("wizardProblems"));
    // The texts hold values that came from a file; they are shown as they stand.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("QLabel#wizardProblems{background-color: #fff3c4; color: #5a3d00;"
                                 " border: 1px solid #d9a400; padding: 4px;}"));
    hide();
}

WizardProblemLine::~WizardProblemLine() = default;

QString WizardProblemLine::refusalText() const
{
    if (!m_blocksWrite)
        return {};
    return tr("The settings are not written to the relay while the calculation has problems:\n%1")
        .arg(m_problems.join(QLatin1Char('\n')));
}

void WizardProblemLine::setProblems(const QStringList &problems, bool blocksWrite)
{
    m_problems = problems;
    m_blocksWrite = blocksWrite && !problems.isEmpty();
    QStringList lines;
    for (const QString &problem : problems)
        lines << QStringLiteral("\u26a0 ") + problem;
    setText(lines.join(QLatin1Char('\n')));
    setVisible(!problems.isEmpty());
}
