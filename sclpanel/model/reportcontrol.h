/*
 * Carries the settings of one report control block as a plain value with getters and setters. It
 * is either built with defaults or read from an SCL element, after which SclReader::datasets() may
 * adjust the name and client count. The setters store what they are given without checking it.
 */
#ifndef SCLPANEL_REPORTCONTROL_H
#define SCLPANEL_REPORTCONTROL_H

#include <QString>

namespace sclpanel {

// A declaration is enough here because the class takes the node by pointer; the source file
// includes the full type.
class DomNode;

// One report control block. Times are milliseconds.
class ReportControl
{
public:
    ReportControl() = default;
    // The node is read during construction and not kept, and a null node gives the same state as
    // the default constructor.
    explicit ReportControl(const DomNode *node);

    QString name() const { return m_name; }
    QString rptId() const { return m_rptId; }
    quint32 bufTime() const { return m_bufTime; }
    quint32 intgPd() const { return m_intgPd; }
    quint32 confRev() const { return m_confRev; }
    quint8 maxClients() const { return m_maxClients; }
    bool dchg() const { return m_dchg; }
    bool dupd() const { return m_dupd; }
    bool period() const { return m_period; }
    bool qchg() const { return m_qchg; }
    bool buffered() const { return m_buffered; }
    bool indexed() const { return m_indexed; }
    void setName(const QString &v) { m_name = v; }
    void setRptId(const QString &v) { m_rptId = v; }
    void setBufTime(quint32 v) { m_bufTime = v; }
    void setIntgPd(quint32 v) { m_intgPd = v; }
    void setConfRev(quint32 v) { m_confRev = v; }
    void setMaxClients(quint8 v) { m_maxClients = v; }
    void setDchg(bool v) { m_dchg = v; }
    void setDupd(bool v) { m_dupd = v; }
    void setPeriod(bool v) { m_period = v; }
    void setQchg(bool v) { m_qchg = v; }
    void setBuffered(bool v) { m_buffered = v; }
    void setIndexed(bool v) { m_indexed = v; }

private:
    QString m_name;
    QString m_rptId;
    // These initial values double as the reading defaults: the node constructor overwrites a field
    // only when its attribute is present.
    quint32 m_bufTime = 1000;
    quint32 m_intgPd = 0;
    quint32 m_confRev = 1;
    quint8 m_maxClients = 1;
    bool m_dchg = false;
    bool m_dupd = false;
    bool m_period = false;
    bool m_qchg = false;
    bool m_buffered = false;
    bool m_indexed = true;
};

} // namespace sclpanel

#endif // SCLPANEL_REPORTCONTROL_H
