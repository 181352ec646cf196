#include "warningdialog.h"

#include "ui_warningdialog.h"

#include <QTextBrowser>
#include <QTextDocument>

#include <cmath>
#include <memory>

WarningDialog::WarningDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_WarningDialog)
{
    ui->setupUi(this);
}

WarningDialog::~WarningDialog()
{
    delete ui;
}

void WarningDialog::setWarningText(const QString &text)
{
    // The texts break their lines with line feeds, which HTML would fold into spaces.
    ui->textBrowser->setHtml(QLatin1String("<center>")
        + text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")) + QLatin1String("</center>"));
    m_text = text;
    if (isVisible())
        fitToText();
}

void WarningDialog::showEvent(QShowEvent *event)
{
    fitToText();
    QDialog::showEvent(event);
}

void WarningDialog::fitToText()
{
    // The box takes the size of its text: its lines as long as they are up to a limit, then
    // wrapped, and as many of them as there are, with no scroll bar.
    constexpr qreal MaxTextWidth = 520;
    QTextBrowser *browser = ui->textBrowser;
    // The style sheet's font and margins count: they are the box's once it is polished.
    ensurePolished();
    browser->ensurePolished();
    browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured on a copy of the document laid out as the browser lays it out, in its font: the
    // longest line unwrapped, then the height at the width chosen.
    const std::unique_ptr<QTextDocument> probe(browser->document()->clone());
    probe->setDefaultFont(browser->font());
    probe->setTextWidth(-1);
    const qreal width = std::ceil(qMin(probe->idealWidth() + 1, MaxTextWidth));
    probe->setTextWidth(width);
    // Around the text: the browser's frame (its contents margins) and the viewport's own margins.
    const QMargins margins = browser->contentsMargins();
    browser->setFixedSize(int(width) + margins.left() + margins.right(),
        int(std::ceil(probe->size().height())) + margins.top() + margins.bottom());
    adjustSize();
}

QString WarningDialog::warningHtml() const
{
    return ui->textBrowser->toPlainText();
}

void WarningDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        m_text.clear();
    }
}
