/*
 * Helpers for tests that work on SCL documents: they locate data files, read and write whole
 * files, and build DomNode trees from text, from a data file or by hand. The two parse helpers
 * return shared pointers that own the tree, null on failure, whereas element() hands back a bare
 * pointer.
 */
#ifndef SCLTESTUTIL_H
#define SCLTESTUTIL_H

#include "testpaths.h"
#include "domnode.h"

#include <QFile>
#include <QSharedPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace scltest {

inline QString dataPath(const QString &name)
{
    return kxTestData("/scl/") + name;
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A short write counts as a failure too.
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Parses XML text through a temporary file, as the library only reads files.
inline QSharedPointer<sclpanel::DomNode> parseText(const QByteArray &xml, QString *error = nullptr)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.xml"));
    if (!writeAll(path, xml))
        return {};
    QString e;
    // The directory and its file are deleted on return, so the tree has to be complete by then.
    QSharedPointer<sclpanel::DomNode> doc(sclpanel::DomNode::parseFile(path, e));
    if (error)
        *error = e;
    return doc;
}

inline QSharedPointer<sclpanel::DomNode> parseData(const QString &name)
{
    QString e;
    QSharedPointer<sclpanel::DomNode> doc(sclpanel::DomNode::parseFile(dataPath(name), e));
    if (!doc)
        qWarning("cannot parse %s: %s", qPrintable(name), qPrintable(e));
    return doc;
}

inline sclpanel::DomNode *element(const QString &name, const QList<QPair<QString, QString>> &attributes = {})
{
    auto *n = sclpanel::DomNode::createElement(name);
    for (const auto &a : attributes)
        n->setAttribute(a.first, a.second);
    return n;
}

} // namespace scltest

#endif // SCLTESTUTIL_H
