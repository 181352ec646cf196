// One page of a logic diagram.
#include "gatecanvas_global.h"

#if (defined(GATECANVAS_TABBED) && !defined(GATECANVAS_LOGICDATA_H))                                                   \
    || (!defined(GATECANVAS_TABBED) && !defined(GATECANVAS41X_LOGICDATA_H))
#if defined(GATECANVAS_TABBED)
#define GATECANVAS_LOGICDATA_H
#else
#define GATECANVAS41X_LOGICDATA_H
#endif

#include "data/logicgatedata.h"

#include <QString>
#include <QVector>

class QDataStream;

namespace GC_NAMESPACE {

// A value type: copies share one element vector until one of them is changed.
class GATECANVAS_EXPORT LogicData
{
public:
    LogicData();

    void setData(const QVector<LogicGateData> &gates);
    // Gives the page's own vector, not a copy: the stream reader fills the page through this
    // reference, which must not outlive the page.
    QVector<LogicGateData> &gateDataVector();
    const QVector<LogicGateData> &gateDataVector() const;
    void setSchemeName(const QString &name);
    QString schemeName() const;

private:
    QVector<LogicGateData> gates;
    QString name;
};

GATECANVAS_EXPORT QDataStream &operator<<(QDataStream &stream, const LogicData &page);
// Empties the page first. Check the stream's status afterwards, since a failed read can leave
// elements without a name.
GATECANVAS_EXPORT QDataStream &operator>>(QDataStream &stream, LogicData &page);

} // namespace GC_NAMESPACE

#endif
