#ifndef GC_MESSAGEREPORTER_H
#define GC_MESSAGEREPORTER_H

#include "gatecanvas_global.h"

#include <QString>

#include <functional>

class QWidget;

namespace GC_NAMESPACE {

// Every modal message box of the library goes through here, so that a test can take the messages
// instead of a box waiting for a click.
class MessageReporter
{
public:
    enum Level { Warning, Critical };
    using Handler = std::function<void(Level level, QWidget *parent, const QString &title, const QString &text)>;

    // Shows the box, or hands the message to the installed handler.
    static void report(Level level, QWidget *parent, const QString &title, const QString &text);
    // An empty handler brings the boxes back.
    static void setHandler(const Handler &handler);
};

} // namespace GC_NAMESPACE

#endif // GC_MESSAGEREPORTER_H
