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
    // Two lines, whatever the number of problems, and the room kept while there are none: the page below
    // never moves while the user types. The whole list is the tooltip.
    setFixedHeight(2 * fontMetrics().lineSpacing() + 12);
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    hide();
}

WizardProblemLine::~WizardProblemLine() = default;

QString WizardProblemLine::refusalText() const
{
    if (!m_blocksWrite)
        return {};
    // The list goes into the message box's details (after the empty line).
    return tr("The settings are not written to the relay while the calculation has %n problem(s).", nullptr,
               int(m_problems.size()))
        + QLatin1String("\n\n") + m_problems.join(QLatin1Char('\n'));
}

void WizardProblemLine::setProblems(const QStringList &problems, bool blocksWrite)
{
    m_problems = problems;
    m_blocksWrite = blocksWrite && !problems.isEmpty();
    QStringList lines;
    for (const QString &problem : problems)
        lines << QStringLiteral("\u26a0 ") + problem;
    setToolTip(lines.join(QLatin1Char('\n')));
    QString shown = lines.value(0);
    if (problems.size() > 1)
        shown += QLatin1Char(' ') + tr("(and %n more: point here for all)", nullptr, int(problems.size() - 1));
    setText(shown);
    setVisible(!problems.isEmpty());
}
