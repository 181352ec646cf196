#include "objectlist.h"

#include "mimichost.h"
#include "mimicreadings.h"

namespace {

SymbolText symbolText(int x, int y, const QString &text)
{
    return SymbolText {QPoint(x, y), text};
}

// The "?" and "#" of an unknown and a faulty position, at one or two places.
SymbolState markState(const QString &mark, const QList<QPoint> &at)
{
    SymbolState state;
    for (const QPoint &p : at)
        state.texts << symbolText(p.x(), p.y(), mark);
    return state;
}

SymbolState lineState(const QList<QLine> &lines)
{
    SymbolState state;
    state.lines = lines;
    return state;
}

SymbolState squareState(const QRect &rect, bool filled)
{
    SymbolState state;
    state.rect = rect;
    state.filled = filled;
    return state;
}

} // namespace

ObjectList::ObjectList(QObject *parent)
    : QObject(parent)
    , m_objects(Count)
{ }

void ObjectList::setMainWindow(MimicHost *host)
{
    m_host = host;
}

void ObjectList::refresh(int width, int height, bool ansi)
{
    QList<db_param_handle_t> handles;
    for (int n = 1; n <= Count; ++n) {
        const db_param_handle_t handle
            = m_host ? m_host->paramHandle(QStringLiteral("OBJ%1_OBJECTTYPE").arg(n)) : db_param_handle_t(0);
        m_objects[n - 1].handle = qint32(handle);
        handles << handle;
    }
    // A kind the cache has no value for counts as 0, as a short answer's missing kinds do.
    QVector<bool> present;
    const QStringList kinds = MimicReadings::values(m_host, handles, &present);
    m_width = width;
    m_height = height;
    for (int n = 1; n <= Count; ++n) {
        const int kind = present.at(n - 1) ? MimicReadings::number(kinds.at(n - 1)) : 0;
        buildObject(kind, m_objects[n - 1], n, ansi);
    }
}

ObjectData &ObjectList::object(int n)
{
    return m_objects[n >= 2 && n <= Count ? n - 1 : 0];
}

const ObjectData &ObjectList::object(int n) const
{
    return m_objects.at(n >= 2 && n <= Count ? n - 1 : 0);
}

void ObjectList::buildObject(int kind, ObjectData &record, int n, bool ansi)
{
    const qint32 handle = record.handle;
    record = ObjectData();
    record.handle = handle;

    QString name;
    QString typeText;
    if (n != 0) {
        QStringList names;
        for (int i = 1; i <= 9; ++i)
            names << QStringLiteral("OBJ%1_OBJECTNAME_%2").arg(n).arg(i);
        // The name is the first word's text up to its end mark; the other words are not used.
        name = MimicReadings::valuesByName(m_host, names).value(0);
        const int end = name.indexOf(QChar(0));
        if (end >= 0)
            name.truncate(end);
        const db_param_desc_t *desc
            = m_host && handle != 0 ? m_host->paramDescriptor(db_param_handle_t(handle)) : nullptr;
        if (desc && desc->optionsText)
            typeText = MimicReadings::optionNames(desc->optionsText->text).value(kind);
    }

    if (kind < 0 || kind > 3) {
        record.name = tr("NOT DEFINED");
        record.type = record.name;
        return;
    }
    record.name = name;
    record.type = typeText;
    record.occupied = true;
    record.hasStates = true;

    const int W = m_width;
    const int H = m_height;
    QList<QLine> &lines = record.lines;
    const auto question = [&](const QList<QPoint> &at) { return markState(QStringLiteral("?"), at); };
    const auto hash = [&](const QList<QPoint> &at) { return markState(QStringLiteral("#"), at); };
    const QList<QPoint> middle {QPoint(W / 2, H / 2)};
    const QList<QPoint> cartEnds {QPoint(W / 2, H - 3), QPoint(W / 2, 3 * W / 16)};

    switch (kind) {
    case 0:
        if (!ansi) {
            lines << QLine(W / 2, 3 * H / 4, W / 2, 5 * H / 8)
                  << QLine(W / 2 - W / 16, 3 * H / 8 - H / 16, W / 2 + W / 16, 3 * H / 8 + H / 16)
                  << QLine(W / 2 - W / 16, 3 * H / 8 + H / 16, W / 2 + W / 16, 3 * H / 8 - H / 16)
                  << QLine(W / 2, 3 * H / 8, W / 2, H / 4);
            record.arcs << SymbolArc {W / 2 - W / 8, 3 * H / 4, W / 4, H / 4, 180 * 16, 180 * 16}
                        << SymbolArc {W / 2 - W / 8, 0, W / 4, H / 4, 0, 180 * 16};
            record.primaryStates << lineState({QLine(W / 2, 5 * H / 8, W / 4, 3 * H / 8)})
                                 << lineState({QLine(W / 2, 5 * H / 8, W / 2, 3 * H / 8)}) << question(middle)
                                 << hash(middle);
            record.secondaryStates << SymbolState()
                                   << lineState({QLine(W / 2, H, W / 2, 3 * H / 4), QLine(W / 2, H / 4, W / 2, 0)})
                                   << question(cartEnds) << hash(cartEnds);
        } else {
            const int xl = W / 2 - W / 8;
            const int xr = xl + W / 4 - 1;
            const int xm = (xl + xr) / 2;
            lines << QLine(W / 2, 3 * H / 4, W / 2, 5 * H / 8) << QLine(xl, H / 8 - 1, xm, 0)
                  << QLine(xr, H / 8 - 1, xm, 0) << QLine(xl, 7 * H / 8, xm, H / 8 + 7 * H / 8 - 1)
                  << QLine(xr, 7 * H / 8, xm, H / 8 + 7 * H / 8 - 1) << QLine(W / 2, 3 * H / 8, W / 2, H / 4);
            const QRect square(W / 2 - W / 8, H / 2 - H / 8, W / 4, H / 4);
            record.primaryStates << squareState(square, false) << squareState(square, true) << question(middle)
                                 << hash(middle);
            record.secondaryStates << SymbolState()
                                   << lineState({QLine(xl, 3 * H / 8 - 1, xm, H / 4),
                                          QLine(xr, 3 * H / 8 - 1, xm, H / 4), QLine(xl, 5 * H / 8, xm, 3 * H / 4 - 1),
                                          QLine(xr, 5 * H / 8, xm, 3 * H / 4 - 1)})
                                   << question(cartEnds) << hash(cartEnds);
        }
        break;
    case 1:
        lines << QLine(W / 2, H, W / 2, 3 * H / 4)
              << QLine(W / 2 - W / 16, H / 4 - H / 16, W / 2 + W / 16, H / 4 + H / 16)
              << QLine(W / 2 - W / 16, H / 4 + H / 16, W / 2 + W / 16, H / 4 - H / 16) << QLine(W / 2, H / 4, W / 2, 0);
        if (!ansi) {
            record.primaryStates << lineState({QLine(W / 2, 3 * H / 4, W / 4, H / 4)})
                                 << lineState({QLine(W / 2, 3 * H / 4, W / 2, H / 4)});
        } else {
            const QRect square(W / 4, H / 4, W / 2, H / 2);
            record.primaryStates << squareState(square, false) << squareState(square, true);
        }
        record.primaryStates << question(middle) << hash(middle);
        break;
    default: // 2 and 3: a disconnector, motor-operated for 2
        lines << QLine(W / 2, H, W / 2, 3 * H / 4) << QLine(W / 2 - W / 16, H / 4, W / 2 + W / 16, H / 4)
              << QLine(W / 2, H / 4, W / 2, 0);
        if (kind == 2)
            record.texts << symbolText(0, H / 2, QStringLiteral("(M)--"));
        record.primaryStates << lineState({QLine(W / 2, 3 * H / 4, W / 4, H / 4)})
                             << lineState({QLine(W / 2, 3 * H / 4, W / 2, H / 4)}) << question(middle) << hash(middle);
        break;
    }
}
