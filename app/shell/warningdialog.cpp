#include "warningdialog.h"

#include "ui_warningdialog.h"

#include <QFontMetricsF>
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
    // The style sheet's font and margins count: they are the box's once it is polished.
    ensurePolished();
    ui->textBrowser->ensurePolished();
    const std::unique_ptr<QTextDocument> probe(ui->textBrowser->document()->clone());
    probe->setDefaultFont(ui->textBrowser->font());
    const QFontMetricsF metrics(ui->textBrowser->font());
    qreal longest = 0;
    for (const QString &line : m_text.split(QLatin1Char('\n')))
        longest = qMax(longest, metrics.horizontalAdvance(line));
    const qreal width = qMin(std::ceil(longest + 2 * probe->documentMargin()) + 4, MaxTextWidth);
    probe->setTextWidth(width);
    // The browser's own frame and margins come on top of the text's; a little more keeps the
    // lines from wrapping once more than measured.
    const QMargins margins = ui->textBrowser->contentsMargins();
    const int chrome = 2 * ui->textBrowser->frameWidth() + 8;
    ui->textBrowser->setFixedSize(int(width) + margins.left() + margins.right() + chrome,
        int(std::ceil(probe->size().height())) + margins.top() + margins.bottom() + chrome);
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
