#include "writelistwindow.h"

WriteListWindow::WriteListWindow(
    const QStringList &names, const QStringList &values, const QStringList &omitted, QWidget *parent)
    : QTextBrowser(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The entries left out come last, below a long list: the title tells that they are there.
    if (omitted.isEmpty())
        setWindowTitle(tr("Settings written to the relay"));
    else
        setWindowTitle(tr("Settings written to the relay (%1 not sent, listed at the end)").arg(omitted.size()));
    QStringList lines;
    const int count = qMin(names.size(), values.size());
    for (int i = 0; i < count; ++i)
        lines << names.at(i) + QStringLiteral(" => ") + values.at(i);
    if (!omitted.isEmpty()) {
        lines << QString() << tr("Not sent:");
        lines += omitted;
    }
    // One paragraph per line.
    setPlainText(lines.join(QLatin1Char('\n')));
    resize(520, 640);
    move(0, 0);
}
