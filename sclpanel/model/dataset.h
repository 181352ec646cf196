#ifndef SCLPANEL_DATASET_H
#define SCLPANEL_DATASET_H

#include "fcda.h"
#include "gsecontrol.h"
#include "reportcontrol.h"

#include <QVector>

namespace sclpanel {

class DomNode;

// One dataset with its members and the control block that publishes it.
class Dataset
{
public:
    Dataset() = default;
    explicit Dataset(const DomNode *node);

    QString name() const { return m_name; }
    void setName(const QString &v) { m_name = v; }
    // The name the dataset had in the file it was read from (empty for a new one): the writer finds the
    // elements it read by it and keeps what the editors do not edit.
    QString originalName() const { return m_originalName; }
    const QVector<Fcda> &fcdas() const { return m_fcdas; }
    QVector<Fcda> &fcdas() { return m_fcdas; }
    void setFcdas(const QVector<Fcda> &v) { m_fcdas = v; }
    const GseControl &gseControl() const { return m_gseControl; }
    GseControl &gseControl() { return m_gseControl; }
    void setGseControl(const GseControl &v) { m_gseControl = v; }
    const ReportControl &reportControl() const { return m_reportControl; }
    ReportControl &reportControl() { return m_reportControl; }
    void setReportControl(const ReportControl &v) { m_reportControl = v; }

    bool hasGseControl() const { return !m_gseControl.name().isEmpty(); }

private:
    QVector<Fcda> m_fcdas;
    GseControl m_gseControl;
    ReportControl m_reportControl;
    QString m_name;
    QString m_originalName;
};

} // namespace sclpanel

#endif // SCLPANEL_DATASET_H
