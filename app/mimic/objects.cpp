#include "objects.h"

#include "mimicreadings.h"
#include "objectlist.h"
#include "symbolfont.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <QStringList>
#include <QTextOption>

namespace {

// The type words of the single-cell symbols 0 to 56, as the mimic file stores them.
const char *const TypeWords[] = {"", "vertical", "horizontal", "horizontaldouble", "horizontaldoubledown1",
    "horizontaldoubledown2", "horizontaldoubleup1", "horizontaldoubleup2", "upright", "upleft", "downright", "downleft",
    "t-intersectdown", "t-intersectleft", "t-intersectup", "t-intersectright", "gnd", "mpoint1", "mpoint2", "mpoint3",
    "obj1", "obj2", "obj3", "obj4", "obj5", "cinobj1", "cinobj2", "cinobj3", "cinobj4", "cinobj5", "motor", "virtual1",
    "virtual2", "virtual3", "virtual4", "virtual5", "trafo", "generator", "textobject", "pit1", "pit2", "pit3", "pit4",
    "pit5", "mpoint4", "fuse", "vtmeas", "measobject", "vrg_object", "petersencoil", "earthingtrafo", "obj6", "obj7",
    "obj8", "obj9", "obj10", "reactor"};
constexpr int LastSingleType = 56;

int truncated(double value)
{
    return int(value);
}

SymbolArc arc(int x, int y, int w, int h, int startDegrees, int spanDegrees)
{
    return SymbolArc {x, y, w, h, startDegrees * 16, spanDegrees * 16};
}

SymbolArc circle(int x, int y, int w, int h)
{
    return SymbolArc {x, y, w, h, 0, 5760};
}

SymbolState textState(int x, int y, const QString &text)
{
    SymbolState state;
    state.texts << SymbolText {QPoint(x, y), text};
    return state;
}

SymbolState lineState(const QList<QLine> &lines)
{
    SymbolState state;
    state.lines = lines;
    return state;
}

} // namespace

Objects::Objects(QObject *parent)
    : QObject(parent)
    , m_objectList(new ObjectList(this))
{ }

void Objects::setMainWindow(MimicHost *host)
{
    m_host = host;
    m_objectList->setMainWindow(host);
}

void Objects::setCellSize(int width, int height, bool ansi)
{
    m_width = width;
    m_height = height;
    const int W = width;
    const int H = height;
    m_lowerHalf = QLine(W / 2, H, W / 2, H / 2);
    m_rightHalf = QLine(W / 2, H / 2, W, H / 2);
    m_upperHalf = QLine(W / 2, 0, W / 2, H / 2);
    m_leftHalf = QLine(W / 2, H / 2, 0, H / 2);
    m_fullVertical = QLine(W / 2, 0, W / 2, H);
    m_fullHorizontal = QLine(0, H / 2, W, H / 2);
    m_objectList->refresh(width, height, ansi);
}

QPixmap Objects::draw(int code, bool ansi, int state, int secondState, const QString &textData0,
    const QString &textData1, int cinType, int meas1Index, int meas2Index)
{
    ObjectData d;
    d.occupied = true;
    fillSymbol(d, code, ansi, state, textData0, textData1, cinType, meas1Index, meas2Index);
    m_current = d;
    return render(d, m_width, m_height, state, secondState);
}

QPixmap Objects::render(const ObjectData &d, int width, int height, int state, int secondState)
{
    if (width <= 0 || height <= 0)
        return QPixmap();
    const int W = width;
    const int H = height;
    QPixmap pixmap(W, H);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(Qt::black, 1, Qt::SolidLine);
    painter.setPen(pen);

    // Lines along the grid crisp and black, one pixel wide; smoothed they would be two grey ones.
    const auto drawLine = [&painter](const QLine &line) {
        const bool straight = line.dx() == 0 || line.dy() == 0;
        painter.setRenderHint(QPainter::Antialiasing, !straight);
        painter.drawLine(line);
        painter.setRenderHint(QPainter::Antialiasing, true);
    };
    for (const QLine &line : d.lines)
        drawLine(line);
    for (int i = 0; i < d.paths.size(); ++i) {
        if (d.pathFilled.value(i))
            painter.fillPath(d.paths.at(i), QBrush(Qt::black, Qt::SolidPattern));
        else
            painter.drawPath(d.paths.at(i));
    }
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    for (const QLine &line : d.dottedLines)
        drawLine(line);
    pen.setStyle(Qt::SolidLine);
    // The junction dots of the busbar pieces are small circles that a wide pen fills.
    const bool busbar = d.code >= 1 && d.code <= 15;
    pen.setWidth(busbar ? 3 : 1);
    painter.setPen(pen);
    for (const SymbolArc &a : d.arcs)
        painter.drawArc(QRectF(a.x, a.y, a.width, a.height), a.start, a.span);
    pen.setWidth(1);
    painter.setPen(pen);

    painter.setFont(SymbolFont::font(W / 2));
    painter.drawText(QRect(0, 0, W, H), Qt::AlignCenter, d.centreText);

    int p = W / 6;
    // The object's name (Q0, Q1) in bold and a size that reads at the editor's cells; a longer name
    // steps down to the usual size to keep more of it inside the cell.
    QFont nameFont = SymbolFont::font(qMax(p, W / 5));
    nameFont.setBold(true);
    while (nameFont.pixelSize() > p && QFontMetrics(nameFont).horizontalAdvance(d.name) > W - 5 * W / 8)
        nameFont.setPixelSize(nameFont.pixelSize() - 1);
    painter.setFont(nameFont);
    painter.drawText(QPoint(5 * W / 8, H / 2), d.name);
    painter.setFont(SymbolFont::font(p));
    for (const SymbolText &t : d.texts)
        painter.drawText(QPoint(t.point.x(), t.point.y() + p / 4), t.text);

    p = 3 * W / 16;
    painter.setFont(SymbolFont::font(p));
    if (d.hasStates && state >= 0 && state < d.primaryStates.size()) {
        const SymbolState &s = d.primaryStates.at(state);
        for (const QLine &line : s.lines)
            drawLine(line);
        for (const SymbolText &t : s.texts)
            painter.drawText(QPoint(t.point.x() - p / 4, t.point.y() + p / 2), t.text);
        if (s.hasRect()) {
            painter.setBrush(s.filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
            painter.drawRect(s.rect);
            painter.setBrush(Qt::NoBrush);
        }
        if (secondState >= 0 && secondState < d.secondaryStates.size()) {
            const SymbolState &second = d.secondaryStates.at(secondState);
            for (const QLine &line : second.lines)
                drawLine(line);
            for (const SymbolText &t : second.texts)
                painter.drawText(QPoint(t.point.x() - p / 4, t.point.y()), t.text);
        }
    }

    if (d.hasText) {
        painter.setFont(SymbolFont::font(10));
        painter.drawText(QRectF(0, 0, W, H), state != 0 ? d.textData1 : d.textData0, QTextOption());
    }
    if (d.hasMeasurements) {
        painter.setFont(SymbolFont::font(10));
        painter.drawText(QRectF(0, 0, W, H / 2), d.meas1Text, QTextOption());
        painter.drawText(QRectF(0, H / 2, W, H / 2), d.meas2Text, QTextOption());
    }
    painter.end();
    return pixmap;
}

void Objects::fillSymbol(ObjectData &d, int code, bool ansi, int &state, const QString &textData0,
    const QString &textData1, int cinType, int meas1Index, int meas2Index)
{
    if (code >= MotorFirst && code <= VtMeasLast) {
        fillBlockCell(d, code, ansi);
        return;
    }
    if (code < 0 || code > LastSingleType)
        return; // no such symbol: an empty record that still counts as occupied
    d.code = code;
    d.relayName = QString::fromLatin1(TypeWords[code]);

    const int W = m_width;
    const int H = m_height;
    QList<QLine> &lines = d.lines;
    QList<SymbolArc> &arcs = d.arcs;
    const auto busbars = [&] { lines << QLine(0, H / 4, W, H / 4) << QLine(0, 3 * H / 4, W, 3 * H / 4); };
    const auto junctionDot = [&](int y) { arcs << circle(W / 2 - W / 40, y - H / 40, W / 20, H / 20); };
    // The measuring point's current transformer: a circle on the line, or the two ANSI half coils.
    const auto measuringPoint = [&] {
        lines << m_fullVertical;
        if (!ansi) {
            arcs << circle(W / 2 - W / 8, H / 2 - H / 8, W / 4, H / 4);
            return;
        }
        const int w2 = truncated(0.6666666666666666 * W);
        const int xr = W / 3 + w2 - 1;
        arcs << arc(W / 3, W / 50 + H / 6, w2, H / 3, 80, 180);
        lines << QLine(xr, H / 6 + 1, xr - W / 3, H / 6 + 1);
        arcs << arc(W / 3, H / 2 - W / 50, w2, H / 3, 100, 180);
        lines << QLine(xr, H / 2 + H / 3 - 1, xr - W / 3, H / 2 + H / 3 - 1);
    };

    switch (code) {
    case 0:
        d.occupied = false;
        break;
    case 1:
        lines << m_fullVertical;
        break;
    case 2:
        lines << m_fullHorizontal;
        break;
    case 3:
        busbars();
        break;
    case 4:
        busbars();
        lines << QLine(W / 2, H / 4, W / 2, H);
        junctionDot(H / 4);
        break;
    case 5:
        busbars();
        lines << QLine(W / 2, 3 * H / 4, W / 2, H);
        junctionDot(3 * H / 4);
        break;
    case 6:
        busbars();
        lines << QLine(W / 2, H / 4, W / 2, 0);
        junctionDot(H / 4);
        break;
    case 7:
        busbars();
        lines << QLine(W / 2, 3 * H / 4, W / 2, 0);
        junctionDot(3 * H / 4);
        break;
    case 8:
        lines << m_lowerHalf << m_rightHalf;
        break;
    case 9:
        lines << m_lowerHalf << m_leftHalf;
        break;
    case 10:
        lines << m_upperHalf << m_rightHalf;
        break;
    case 11:
        lines << m_upperHalf << m_leftHalf;
        break;
    case 12:
        lines << m_fullHorizontal << m_lowerHalf;
        break;
    case 13:
        lines << m_fullVertical << m_leftHalf;
        break;
    case 14:
        lines << m_fullHorizontal << m_upperHalf;
        break;
    case 15:
        lines << m_fullVertical << m_rightHalf;
        break;
    case 16:
        lines << QLine(W / 2, 0, W / 2, H / 8) << QLine(3 * W / 14, H / 8, 11 * W / 14, H / 8)
              << QLine(5 * W / 14, H / 4, 9 * W / 14, H / 4) << QLine(6 * W / 14, 3 * H / 8, 8 * W / 14, 3 * H / 8);
        break;
    case 17:
        measuringPoint();
        break;
    case 18:
        measuringPoint();
        lines << QLine(W / 2 - 1, H, W / 2 - 1, H / 8) << QLine(W / 2 + 1, H, W / 2 + 1, H / 8);
        for (int k = 2; k <= 4; ++k)
            lines << QLine(W / 2 - 1, H / 4, W / 2 - k, H / 8) << QLine(W / 2 + 1, H / 4, W / 2 + k, H / 8);
        break;
    case 19:
        if (!ansi) {
            lines << m_fullHorizontal << QLine(W / 2, H / 2, W / 2, H - H / 4 - 5);
            arcs << arc(W / 2 - (W / 4 + 4) / 2, H - H / 4 - 5, W / 4 + 4, H / 4 + 4, 0, 180)
                 << circle(W / 2 - W / 8, H - H / 4 - 2, W / 4, H / 4);
        } else {
            const int a = truncated(0.4 * W);
            lines << QLine(0, H / 2, W / 5, H / 2) << QLine(truncated(0.8 * W), H / 2, W, H / 2);
            arcs << arc(W / 5 - a / 2, H / 2, a, H / 3, -90, 180)
                 << arc(W / 5 - a / 2, H / 2 - H / 3, a, H / 3, -90, 180)
                 << arc(truncated(0.6 * W), H / 2, a, H / 3, 90, 180)
                 << arc(truncated(0.6 * W), H / 2 - H / 3, a, H / 3, 90, 180);
        }
        break;
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55: {
        const int n = code <= 24 ? code - 19 : code - 45;
        d = m_objectList->object(n);
        d.code = code;
        d.relayName = QStringLiteral("obj%1").arg(n);
        break;
    }
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
        fillCin(d, code - 24, cinType, state);
        break;
    case 30: {
        lines << QLine(W / 2, 0, W / 2, H / 8);
        arcs << circle(W / 2 - 3 * W / 8, H / 8, 3 * W / 4, 3 * H / 4)
             << circle(W / 2 - (3 * W / 4 - 4) / 2, H / 8 + 2, 3 * W / 4 - 4, 3 * H / 4 - 4);
        const int c = (H / 2 - 4) / 2 + H / 4 + 2;
        lines << QLine(W / 2 - 4, c - 4, W / 2 - 4, c + 4) << QLine(W / 2 - 4, c - 4, W / 2, c + 4)
              << QLine(W / 2 + 4, c - 4, W / 2, c + 4) << QLine(W / 2 + 4, c - 4, W / 2 + 4, c + 4);
        break;
    }
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
        fillSwitch(d, code - 30);
        break;
    case 36:
        if (!ansi) {
            lines << QLine(W / 2, 0, W / 2, 3 * H / 16) << QLine(W / 2, 13 * H / 16, W / 2, H);
            arcs << circle(W / 2 - 3 * W / 16, 3 * H / 16, 3 * W / 8, 6 * H / 16)
                 << circle(W / 2 - 3 * W / 16, 7 * H / 16, 3 * W / 8, 6 * H / 16);
        } else {
            lines << QLine(W / 2, 0, W / 2, H / 3) << QLine(W / 2, truncated(0.6666666666666666 * H), W / 2, H);
            for (int i = 0; i < 4; ++i)
                arcs << arc(i * (W / 4), truncated(0.4 * W) - H / 3 + 1, W / 4, H / 3, 180, 180);
            for (int i = 0; i < 4; ++i)
                arcs << arc(i * (W / 4), truncated(0.6 * W), W / 4, H / 3, 0, 180);
        }
        break;
    case 37:
        arcs << circle(truncated(0.1 * W), truncated(0.1 * H), truncated(0.8 * H), truncated(0.8 * H));
        lines << QLine(W / 2, 0, W / 2, truncated(0.1 * H)) << QLine(W / 2, truncated(0.9 * H), W / 2, H);
        d.centreText = QStringLiteral("G");
        break;
    case 38:
        d.hasText = true;
        d.textData0 = textData0;
        break;
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
        d.hasText = true;
        d.textData0 = textData0;
        d.textData1 = textData1;
        break;
    case 44:
        if (!ansi) {
            lines << m_fullVertical << QLine(W / 2, H / 2, W - W / 4 - 5, H / 2);
            arcs << arc(W - W / 4 - 5, H / 2 - (H / 4 + 4) / 2, W / 4 + 4, H / 4 + 4, 90, 180)
                 << circle(W - W / 4 - 2, H / 2 - H / 8, W / 4, H / 4);
        } else {
            const int a = truncated(0.4 * H);
            lines << QLine(W / 2, 0, W / 2, H / 5) << QLine(W / 2, truncated(0.8 * H), W / 2, H);
            arcs << arc(W / 2, H / 5 - a / 2, W / 3, a, 180, 180)
                 << arc(W / 2 - W / 3, H / 5 - a / 2, W / 3, a, 180, 180)
                 << arc(W / 2, truncated(0.6 * H), W / 3, a, 0, 180)
                 << arc(W / 2 - W / 3, truncated(0.6 * H), W / 3, a, 0, 180);
        }
        break;
    case 45: {
        const int y1 = H / 6;
        const int y2 = truncated(0.8333333333333334 * H);
        const int x1 = truncated(0.25 * W);
        const int x2 = truncated(0.75 * W);
        lines << QLine(W / 2, 0, W / 2, y1) << QLine(W / 2, y2, W / 2, H) << QLine(x1, y1, x2, y1)
              << QLine(x1, y2, x2, y2) << QLine(x1, y1, x1, y2) << QLine(x2, y1, x2, y2);
        d.hasStates = true;
        d.primaryStates << lineState({QLine(W / 2, y1, W / 2, y2)}) << SymbolState();
        break;
    }
    case 46:
        lines << QLine(W / 2, 0, W / 2, 6 * H / 16) << QLine(W / 4, 6 * H / 16, 3 * W / 4, 6 * H / 16);
        arcs << arc(W / 2, 6 * H / 16, W / 2, W / 2, 0, 90) << arc(0, 6 * H / 16, W / 2, W / 2, 90, 90)
             << circle(9 * W / 16 - W / 2 + 1, 7 * H / 16, W / 2, H / 2)
             << circle(7 * W / 16, 7 * H / 16, W / 2, H / 2);
        break;
    case 47:
        d.hasMeasurements = true;
        d.meas1Text = textData0;
        d.meas2Text = textData1;
        d.meas1Index = meas1Index;
        d.meas2Index = meas2Index;
        break;
    case 48: {
        d.name.clear();
        const int lower = truncated(0.6666666666666666 * H);
        QPainterPath up;
        up.addPolygon(QPolygon({QPoint(W / 2, 0), QPoint(W, H / 3), QPoint(0, H / 3)}));
        up.closeSubpath();
        QPainterPath down;
        down.addPolygon(QPolygon({QPoint(W / 2, H), QPoint(W, lower), QPoint(0, lower)}));
        down.closeSubpath();
        d.paths << up << down;
        d.pathFilled << true << true;
        break;
    }
    case 49: {
        const int e = truncated(0.125 * W);
        const int f = truncated(0.125 * H);
        const int g = truncated(0.875 * W);
        arcs << arc(e, f, truncated(0.75 * W), truncated(0.75 * H), 270, -270);
        lines << QLine(W / 2, H / 2, g, H / 2) << QLine(0, H, W, 0) << QLine(W, 0, g, 0) << QLine(W, 0, W, f)
              << QLine(W / 2, 0, W / 2, f) << QLine(W / 2, truncated(0.875 * H), W / 2, H);
        break;
    }
    case 50: {
        arcs << circle(0, 0, W, H);
        const int t = truncated(0.6666666666666666 * H);
        const int u = truncated(0.6666666666666666 * W);
        lines << QLine(W / 2, H / 2, W / 2, H / 4) << QLine(W / 2, H / 4, truncated(0.4 * W), H / 4)
              << QLine(W / 2, H / 2, W / 3, t)
              << QLine(W / 3, t, truncated(0.4166666666666667 * W), truncated(0.75 * H)) << QLine(W / 2, H / 2, u, t)
              << QLine(u, t, truncated(0.75 * W), truncated(0.5833333333333334 * H));
        break;
    }
    case 56: {
        const int e = truncated(0.125 * W);
        const int f = truncated(0.125 * H);
        arcs << arc(e, f, truncated(0.75 * W), truncated(0.75 * H), 270, 270);
        lines << QLine(e, H / 2, W / 2, H / 2) << QLine(W / 2, H / 2, W / 2, 0) << QLine(W / 2, 0, W / 2, f)
              << QLine(W / 2, truncated(0.875 * H), W / 2, H);
        break;
    }
    default:
        break;
    }
}

void Objects::fillCin(ObjectData &d, int n, int cinType, int &state)
{
    const int W = m_width;
    const int H = m_height;
    d.name = MimicReadings::value(m_host, QStringLiteral("CIN%1_OBJECTNAME_1").arg(n));
    d.hasStates = true;
    d.cinType = cinType;
    // The position shown is the relay's, read again on every paint.
    state = MimicReadings::number(MimicReadings::value(m_host, QStringLiteral("CIN%1_STATUS").arg(n)));
    const QString unknown = QStringLiteral("?");
    const QString faulty = QStringLiteral("#");
    if (cinType == 0) {
        d.lines << QLine(W / 2, H, W / 2, 3 * H / 4) << QLine(W / 2 - W / 16, H / 4, W / 2 + W / 16, H / 4)
                << QLine(W / 2, H / 4, W / 2, 0);
        d.primaryStates << textState(W / 2, H / 2, unknown) << lineState({QLine(W / 2, 3 * H / 4, W / 4, H / 4)})
                        << lineState({QLine(W / 2, 3 * H / 4, W / 2, H / 4)}) << textState(W / 2, H / 2, faulty);
    } else if (cinType == 1) {
        d.lines << QLine(W / 2, H, W / 2, 3 * H / 8) << QLine(W / 2, 3 * H / 8, W / 2, H / 4);
        d.arcs << arc(W / 2 - W / 8, 0, W / 4, H / 4, 0, 180);
        d.primaryStates << textState(W / 2, 3 * W / 16, unknown) << SymbolState()
                        << lineState({QLine(W / 2, H / 4, W / 2, 0)}) << textState(W / 2, 3 * W / 16, faulty);
    }
}

void Objects::fillSwitch(ObjectData &d, int n)
{
    const int W = m_width;
    const int H = m_height;
    d.name = MimicReadings::value(m_host, QStringLiteral("PCS%1_SWITCHNAME_1").arg(n));
    d.hasStates = true;
    d.lines << QLine(0, H / 4, W / 2, H / 4) << QLine(W / 2, H / 4, W / 2, 3 * (H / 4))
            << QLine(W / 2, 3 * (H / 4), 0, 3 * (H / 4)) << QLine(0, 3 * (H / 4), 0, H / 4);
    d.primaryStates << SymbolState()
                    << lineState({QLine(0, H / 4, H / 2, 3 * (H / 4)), QLine(0, 3 * (H / 4), H / 2, H / 4)});
}
