/*
 * Routes each message to the one handler shared by all callers, or, while that is empty, to a
 * modal box that blocks until answered.
 */
#include "scene/messagereporter.h"

#include <QMessageBox>

namespace GC_NAMESPACE {

namespace {

MessageReporter::Handler &installed()
{
    // Built on first call, so even another file's static initializer can set it.
    static MessageReporter::Handler handler;
    return handler;
}

} // namespace

void MessageReporter::report(Level level, QWidget *parent, const QString &title, const QString &text)
{
    if (installed()) {
        installed()(level, parent, title, text);
        return;
    }
    if (level == Critical)
        QMessageBox::critical(parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    else
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

void MessageReporter::setHandler(const Handler &handler)
{
    installed() = handler;
}

} // namespace GC_NAMESPACE
