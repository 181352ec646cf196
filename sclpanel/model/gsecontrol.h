#ifndef SCLPANEL_GSECONTROL_H
#define SCLPANEL_GSECONTROL_H

#include "gse.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <QXmlStreamAttributes>

namespace sclpanel {

class DomNode;

// One GOOSE control block. The IEDName children keep their whole attribute lists so that they can be
// written back as they were.
class GseControl
{
public:
    using IedName = QPair<QString, QXmlStreamAttributes>;

    GseControl() = default;
    explicit GseControl(const DomNode *node);

    const QVector<IedName> &iedNames() const { return m_iedNames; }
    QVector<IedName> &iedNames() { return m_iedNames; }
    const Gse &gse() const { return m_gse; }
    Gse &gse() { return m_gse; }
    QString name() const { return m_name; }
    QString appId() const { return m_appId; }
    quint32 confRev() const { return m_confRev; }
    void setIedNames(const QVector<IedName> &v) { m_iedNames = v; }
    void setGse(const Gse &v) { m_gse = v; }
    void setName(const QString &v) { m_name = v; }
    void setAppId(const QString &v) { m_appId = v; }
    void setConfRev(quint32 v) { m_confRev = v; }

private:
    QVector<IedName> m_iedNames;
    Gse m_gse;
    QString m_name;
    QString m_appId;
    quint32 m_confRev = 1;
};

} // namespace sclpanel

#endif // SCLPANEL_GSECONTROL_H
