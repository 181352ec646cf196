#include "writelistingwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScopedPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QtMath>

namespace {

// One entry stays one line: a character that would break the line or is not visible (a value from a
// hand-edited file may hold any byte) shows as the replacement character.
QString shownText(QString text)
{
    for (QChar &ch : text) {
        const QChar::Category category = ch.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            ch = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

} // namespace

WriteListingWindow::WriteListingWindow(
    const QStringList &names, const QStringList &values, const QStringList &omitted, QWidget *parent)
    : QTextBrowser(parent)
{
    // Inserted as plain text, one paragraph per entry, so nothing in a name or value is read as markup.
    QTextCursor cursor(document());
    for (int i = 0; i < names.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(shownText(names.at(i)) + QStringLiteral(" => ") + shownText(values.value(i)));
    }
    if (!omitted.isEmpty()) {
        if (!names.isEmpty())
            cursor.insertBlock();
        cursor.insertBlock();
        cursor.insertText(tr("Not sent:"));
        for (const QString &sentence : omitted) {
            cursor.insertBlock();
            cursor.insertText(shownText(sentence));
        }
    }
    moveCursor(QTextCursor::Start);
}

WriteListingWindow *WriteListingWindow::showListing(
    const QStringList &names, const QStringList &values, const QStringList &omitted)
{
    auto *window = new WriteListingWindow(names, values, omitted);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A listing left open must not keep the program running once its main window has gone.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    if (omitted.isEmpty())
        window->setWindowTitle(tr("Parameters sent"));
    else
        window->setWindowTitle(tr("Parameters sent (%1 not sent)").arg(omitted.size()));
    // Wide enough for the longest line and tall enough for the whole list where the screen allows: the
    // default size of a text browser shows only a handful of the entries.
    // Measured on a copy laid out without a width, as the window's own document wraps at the viewport.
    const QScopedPointer<QTextDocument> unwrapped(window->document()->clone());
    unwrapped->setTextWidth(-1);
    const int frame = 2 * window->frameWidth();
    QSize size(qCeil(unwrapped->size().width()) + frame + window->verticalScrollBar()->sizeHint().width(),
        qCeil(unwrapped->size().height()) + frame);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    window->resize(size.expandedTo(window->minimumSizeHint()));
    window->move(0, 0);
    window->show();
    return window;
}

void WriteListingWindow::closeAll()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<WriteListingWindow *>(widget))
            window->close();
    }
}
