// A whole logic: one or more pages, and the head of the .kxl stream.
#include "gatecanvas_global.h"

#if (defined(GATECANVAS_TABBED) && !defined(GATECANVAS_LOGIC_H))                                                       \
    || (!defined(GATECANVAS_TABBED) && !defined(GATECANVAS41X_LOGIC_H))
#if defined(GATECANVAS_TABBED)
#define GATECANVAS_LOGIC_H
#else
#define GATECANVAS41X_LOGIC_H
#endif

#include "data/logicdata.h"

#include <QMetaType>
#include <QVector>

class QDataStream;

namespace GC_NAMESPACE {

class GATECANVAS_EXPORT Logic
{
public:
    Logic();

    void addLogicData(const LogicData &page);
    QVector<LogicData> &dataVector();
    const QVector<LogicData> &dataVector() const;

    // The version every writer puts at the head of a stream and the highest a reader accepts.
    static const qint32 current_version;
    // The version of the last stream read; the element and pin readers consult it.
    static qint32 loaded_version;

private:
    QVector<LogicData> pages;
};

// Reading refuses what it cannot trust: a newer version leaves the Logic as it was and sets
// QDataStream::ReadCorruptData; a damaged or cut stream leaves a failed status and an emptied
// vector. A caller must check the stream's status before using the result.
GATECANVAS_EXPORT QDataStream &operator<<(QDataStream &stream, const Logic &logic);
GATECANVAS_EXPORT QDataStream &operator>>(QDataStream &stream, Logic &logic);

} // namespace GC_NAMESPACE

Q_DECLARE_METATYPE(GC_NAMESPACE::Logic)

#endif
