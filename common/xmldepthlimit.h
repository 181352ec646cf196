#ifndef XMLDEPTHLIMIT_H
#define XMLDEPTHLIMIT_H

#include "kxcommon_global.h"

#include <QCoreApplication>
#include <QString>

class QByteArray;
class QDomDocument;

// How deeply the elements of an XML file from outside (a settings package, a mimic) may nest. The DOM
// reader and the code that walks and frees its tree recurse once per level, so a file of tens of thousands
// of levels would end the program; every such file is measured first with a stream reader, which keeps
// no stack of its own. Real files stay below a dozen levels. The user may set another limit in the
// settings group "SettingsDialog" ("maxXmlDepth", a whole number from 1 to 100000).
class KXCOMMON_EXPORT XmlDepthLimit
{
    Q_DECLARE_TR_FUNCTIONS(XmlDepthLimit)

public:
    static constexpr int DefaultDepth = 256;
    static constexpr int LargestDepth = 100000;

    // The limit the settings name; a missing or unusable value gives the default.
    static int fromSettings();

    // "Elements are nested too deeply" with the limit.
    static QString tooDeepMessage(int limit);

    // False when an element of `bytes` lies more than `limit` levels deep: `error` then holds the message
    // and `line` and `column` the place of the first element too deep. Where the stream reader stops at
    // markup it refuses (and the DOM reader might read on), the depth of the whole text is bounded from
    // its tags.
    static bool check(const QByteArray &bytes, int limit, QString *error, int *line = nullptr, int *column = nullptr);

    // check(), then QDomDocument::setContent. On failure `document` is left as it was.
    static bool parse(QDomDocument *document, const QByteArray &bytes, bool namespaceProcessing, QString *error,
        int *line = nullptr, int *column = nullptr, int limit = fromSettings());
};

#endif // XMLDEPTHLIMIT_H
