/*
 * Fills a ReportControl from its SCL element and the TrgOps and RptEnabled children. Fields whose
 * attribute is absent keep the defaults set in the class.
 */
#include "reportcontrol.h"

#include "domnode.h"

namespace sclpanel {

namespace {

// An attribute that is present but is not a decimal number sets the field to 0, while an absent
// one leaves it alone.
void readNumber(const NodeAttributes &a, const char *name, quint32 &field)
{
    const QString key = QLatin1String(name);
    if (a.contains(key))
        field = a.value(key).toUInt(nullptr, 10);
}

// The presence test matters most for indexed, whose default is true: without it, a missing
// attribute would turn the flag off.
void readFlag(const NodeAttributes &a, const char *name, bool &field)
{
    const QString key = QLatin1String(name);
    if (a.contains(key))
        field = a.value(key) == QLatin1String("true");
}

} // namespace

ReportControl::ReportControl(const DomNode *node)
{
    if (!node)
        return;
    const NodeAttributes &a = node->attributes();
    m_name = a.value(QStringLiteral("name"));
    m_rptId = a.value(QStringLiteral("rptID"));
    readNumber(a, "bufTime", m_bufTime);
    readNumber(a, "intgPd", m_intgPd);
    readNumber(a, "confRev", m_confRev);
    readFlag(a, "buffered", m_buffered);
    readFlag(a, "indexed", m_indexed);
    if (const DomNode *trgOps = node->firstChildNamed(QStringLiteral("TrgOps"))) {
        const NodeAttributes &t = trgOps->attributes();
        readFlag(t, "dchg", m_dchg);
        readFlag(t, "dupd", m_dupd);
        readFlag(t, "period", m_period);
        readFlag(t, "qchg", m_qchg);
    }
    // Without this element the client count stays 1 here, and SclReader::datasets() then replaces
    // it with the number of report blocks that name the dataset.
    if (const DomNode *enabled = node->firstChildNamed(QStringLiteral("RptEnabled"))) {
        if (enabled->attributes().contains(QStringLiteral("max")))
            m_maxClients = quint8(enabled->attributes().value(QStringLiteral("max")).toInt(nullptr, 10));
    }
}

} // namespace sclpanel
