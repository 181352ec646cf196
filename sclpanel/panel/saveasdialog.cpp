/*
 * Asks one yes-or-no question in a small modal form. OK and Cancel only end the dialog with their
 * result; the answer stays in the check box, where the caller reads it after exec.
 */
#include "saveasdialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace sclpanel {

SaveAsDialog::SaveAsDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(&m_ok);
    buttons->addWidget(&m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(&m_removeRptEnabled);
    layout->addLayout(buttons);
    connect(&m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(&m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    retranslate();
}

SaveAsDialog::~SaveAsDialog() = default;

void SaveAsDialog::retranslate()
{
    setWindowTitle(tr("Save as options"));
    m_removeRptEnabled.setText(tr("Remove RptEnabled@max = 1"));
    m_ok.setText(tr("OK"));
    m_cancel.setText(tr("Cancel"));
}

// A language switch while the dialog exists sets its texts again, through the same function the
// constructor uses.
void SaveAsDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace sclpanel
