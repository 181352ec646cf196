#ifndef XMLTAGWALK_H
#define XMLTAGWALK_H

#include "kxcommon_global.h"

#include <QByteArray>

// The tags of an XML text taken from its bytes alone. Where the stream reader stops at markup it refuses (a
// NUL byte, say, which the DOM reader lets through), what is measured before the DOM reader reads a file
// (its depth, the menu description's counts) is bounded from the tags of the whole text instead. Comments,
// processing instructions, CDATA sections and declarations are skipped as the DOM reader would read them,
// and a ">" inside quotes does not end a start tag.
class KXCOMMON_EXPORT XmlTagWalk
{
public:
    // A start tag: its name runs from the "<" to the first white space, "/" or ">"; every "=" outside
    // quotes after the name counts as an attribute.
    struct StartTag
    {
        QByteArray name;
        int attributes = 0;
        bool empty = false; // ended by "/>"
        int offset = 0; // of its "<"
        qint64 line = 1; // the line its "<" stands on
    };

    virtual ~XmlTagWalk() = default;

    // Hands on what `bytes` holds in document order, to its end or until startTag() returns false. The
    // bytes handed on point into `bytes`: they last as long as it does, unchanged.
    void walk(const QByteArray &bytes);

protected:
    // An empty element's end follows as an endTag().
    virtual bool startTag(const StartTag &tag) = 0;
    virtual void endTag() { }
    // A run of bytes up to the next "<", white space alone included.
    virtual void text(const QByteArray &) { }
    virtual void comment(const QByteArray &) { }
    virtual void cdata(const QByteArray &) { }
    virtual void processingInstruction(const QByteArray &) { }
};

#endif // XMLTAGWALK_H
