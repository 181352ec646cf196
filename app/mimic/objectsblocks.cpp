// The cells of the multi-cell blocks (motor, transformer, generator, generator transformer, VT
// measurement) and the relay readings they show. Each cell draws the parts of the block picture that
// reach into it, in its own coordinates: block coordinates less the cell's offset. The pixmap's edge
// cuts the rest, so the cells side by side read as one picture.

#include "objects.h"

#include "mimicreadings.h"

#include <QStringList>

#include <cmath>

namespace {

const char *const MotorNames[]
    = {"motor_tl", "motor_tc", "motor_tr", "motor_ml", "motor_mc", "motor_mr", "motor_bl", "motor_bc", "motor_br"};
const char *const TrafoNames[]
    = {"trafo_tl", "trafo_tc", "trafo_tr", "trafo_ml", "trafo_mc", "trafo_mr", "trafo_bl", "trafo_bc", "trafo_br"};
const char *const GeneratorNames[]
    = {"generator_tl", "generator_tc", "generator_tr", "generator_bl", "generator_bc", "generator_br"};
const char *const GenTrafoNames[]
    = {"gentraf_tl", "gentraf_tc", "gentraf_tr", "gentraf_bl", "gentraf_bc", "gentraf_br"};
const char *const VtMeasNames[] = {"vtmeasl", "vtmeasc", "vtmeasr"};

int truncated(double value)
{
    return int(value);
}

// Rounded to the nearest integer, halves upwards.
int roundUp(double value)
{
    return int(std::floor(value + 0.5));
}

SymbolArc circle(int x, int y, int w, int h)
{
    return SymbolArc {x, y, w, h, 0, 5760};
}

SymbolArc arc(int x, int y, int w, int h, int startDegrees, int spanDegrees)
{
    return SymbolArc {x, y, w, h, startDegrees * 16, spanDegrees * 16};
}

// The three arms of a star winding from its centre: the stem pointing down, two arms upwards.
QList<QLine> starArms(int cx, int cy, int length)
{
    const int a = truncated(-0.8660254037844387 * length);
    const int b = truncated(-0.4999999999999998 * length);
    const int c = truncated(-0.4999999999999998 * a - 0.8660254037844387 * b);
    const int e = truncated(0.8660254037844387 * a - 0.4999999999999998 * b);
    return {QLine(cx, cy, cx, cy + length), QLine(cx, cy, cx + a, cy + b), QLine(cx, cy, cx + c, cy + e)};
}

// A delta winding: apex up, the base below the centre; the two sides from the apex first.
QList<QLine> triangle(int cx, int cy, int halfWidth, int height)
{
    const QPoint apex(cx, cy - height);
    const QPoint left(cx - halfWidth, cy + height);
    const QPoint right(cx + halfWidth, cy + height);
    return {QLine(apex, left), QLine(apex, right), QLine(left, right)};
}

// The letter of one side of the generator transformer: capitals for the HV side.
QString windingLetter(int star, int delta, int neutral, bool hv)
{
    QString letter;
    if (star && neutral)
        letter = QStringLiteral("YN");
    else if (star)
        letter = QStringLiteral("Y");
    else if (neutral)
        letter = QStringLiteral("YN");
    else if (delta)
        letter = QStringLiteral("D");
    return hv ? letter : letter.toLower();
}

struct CircleBox
{
    int x;
    int y;
    int w;
    int h;
};

// The VT's main winding inside its circle: star, delta, or open delta with the open side dotted.
void mainWinding(ObjectData &d, const CircleBox &box, int mode)
{
    const double cx = box.x + box.w / 2.0;
    const double cy = box.y + box.h / 2.0;
    const int r = truncated(0.75 * (box.w / 2.0));
    const QPoint centre(roundUp(cx), roundUp(cy));
    const QPoint p0(roundUp(cx), roundUp(cy - r));
    const QPoint p1(roundUp(cx + 0.8660254037844386 * r), roundUp(cy + 0.5 * r));
    const QPoint p2(roundUp(cx - 0.8660254037844384 * r), roundUp(cy + 0.5 * r));
    switch (mode) {
    case 0:
        d.lines << QLine(centre, p0) << QLine(centre, p1) << QLine(centre, p2);
        break;
    case 1:
        d.lines << QLine(p0, p1) << QLine(p1, p2) << QLine(p2, p0);
        break;
    case 2:
        d.lines << QLine(p0, p1) << QLine(p1, p2);
        d.dottedLines << QLine(p2, p0);
        break;
    default:
        break;
    }
}

// The residual (open-delta) winding: a triangle open at the top.
void residualWinding(ObjectData &d, const CircleBox &box)
{
    const double cx = box.x + box.w / 2.0;
    const double cy = box.y + box.h / 2.0;
    const int r = truncated(0.75 * (box.w / 2.0));
    const int s = r * 3 / 4;
    const QPoint q1(roundUp(cx + 0.5 * s), roundUp(cy - 0.866 * s));
    const QPoint q2(roundUp(cx + 0.866 * r), roundUp(cy + 0.5 * r));
    const QPoint q3(roundUp(cx - 0.866 * r), roundUp(cy + 0.5 * r));
    const QPoint q4(roundUp(cx - 0.5 * s), roundUp(cy - 0.866 * s));
    d.lines << QLine(q1, q2) << QLine(q2, q3) << QLine(q3, q4);
}

void addCircle(ObjectData &d, const CircleBox &box)
{
    d.arcs << circle(box.x, box.y, box.w, box.h);
}

} // namespace

VectorGroup Objects::vectorGroup()
{
    VectorGroup g;
    const int value = MimicReadings::number(MimicReadings::value(m_host, QStringLiteral("DIF1_VECTGROUP")));
    const auto set
        = [&g](int hvStar, int lvStar, int hvDelta, int lvDelta, int hvNeutral, int lvNeutral, const char *name) {
              g.hvStar = hvStar;
              g.lvStar = lvStar;
              g.hvDelta = hvDelta;
              g.lvDelta = lvDelta;
              g.hvNeutral = hvNeutral;
              g.lvNeutral = lvNeutral;
              g.name = QString::fromLatin1(name);
          };
    // The clock numbers of the four groups of each kind, in the order of their values.
    static const char *const YdNames[] = {"Yd1", "YNd1", "Yd7", "YNd7", "Yd11", "YNd11", "Yd5", "YNd5"};
    static const char *const DyNames[] = {"Dy1", "Dyn1", "Dy7", "Dyn7", "Dy11", "Dyn11", "Dy5", "Dyn5"};
    switch (value) {
    case 0: {
        QVector<bool> present;
        const QStringList v = MimicReadings::valuesByName(m_host,
            {QStringLiteral("DIF1_HSYD"), QStringLiteral("DIF1_HSG"), QStringLiteral("DIF1_LSYD"),
                QStringLiteral("DIF1_LSG")},
            &present);
        // The windings are set by hand: only a full answer describes them.
        if (present.contains(false))
            break;
        const int hsyd = MimicReadings::number(v.at(0));
        const int hsg = MimicReadings::number(v.at(1));
        const int lsyd = MimicReadings::number(v.at(2));
        const int lsg = MimicReadings::number(v.at(3));
        set(hsyd == 0, lsyd == 0, hsyd != 0, lsyd != 0, hsg != 0, lsg != 0, "Manual");
        break;
    }
    case 1:
        set(1, 1, 0, 0, 0, 0, "Yy0");
        break;
    case 2:
        set(1, 1, 0, 0, 0, 1, "Yyn0");
        break;
    case 3:
        set(1, 1, 0, 0, 1, 0, "YNy0");
        break;
    case 4:
        set(1, 1, 0, 0, 1, 1, "YNyn0");
        break;
    case 7:
        set(1, 1, 0, 0, 1, 0, "YNy6");
        break;
    case 8:
        set(1, 1, 0, 0, 1, 1, "YNyn6");
        break;
    case 25:
        set(0, 0, 1, 1, 0, 0, "Dd0");
        break;
    case 26:
        set(0, 0, 1, 1, 0, 0, "Dd6");
        break;
    default:
        if (value >= 9 && value <= 16) {
            const bool neutral = value % 2 == 0;
            set(1, 0, 0, 1, neutral, 0, YdNames[value - 9]);
        } else if (value >= 17 && value <= 24) {
            const bool neutral = value % 2 == 0;
            set(0, 1, 1, 0, 0, neutral, DyNames[value - 17]);
        }
        break;
    }
    return g;
}

VtMode Objects::vtMode()
{
    QVector<bool> present;
    const QStringList v = MimicReadings::valuesByName(m_host,
        {QStringLiteral("M1VT1_VTMODE13"), QStringLiteral("M1VT1_VTMODE4"), QStringLiteral("M1VT1_VTMODE3")}, &present);
    VtMode result;
    if (present.contains(false))
        return result;
    const int m13 = MimicReadings::number(v.at(0));
    const int m4 = MimicReadings::number(v.at(1));
    const int m3 = MimicReadings::number(v.at(2));
    if (m13 < 0 || m13 > 2)
        return result;
    result.residual = m4 == 1 || (m13 == 2 && m3 == 1);
    result.mode = m13;
    return result;
}

bool Objects::transformerModel()
{
    return MimicReadings::value(m_host, QStringLiteral("DEV_HWCONF_1")).startsWith(QLatin1String("KX-T"));
}

void Objects::fillBlockCell(ObjectData &d, int code, bool ansi)
{
    d.code = code;
    if (code <= MotorLast) {
        const int i = code - MotorFirst;
        d.relayName = QString::fromLatin1(MotorNames[i]);
        fillMotorCell(d, i / 3, i % 3);
    } else if (code <= TrafoLast) {
        const int i = code - TrafoFirst;
        d.relayName = QString::fromLatin1(TrafoNames[i]);
        fillTrafoCell(d, i / 3, i % 3, ansi);
    } else if (code <= GeneratorLast) {
        const int i = code - GeneratorFirst;
        d.relayName = QString::fromLatin1(GeneratorNames[i]);
        fillGeneratorCell(d, i / 3, i % 3);
    } else if (code <= GenTrafoLast) {
        const int i = code - GenTrafoFirst;
        d.relayName = QString::fromLatin1(GenTrafoNames[i]);
        fillGenTrafoCell(d, i / 3, i % 3);
    } else {
        const int i = code - VtMeasFirst;
        d.relayName = QString::fromLatin1(VtMeasNames[i]);
        fillVtMeasCell(d, i);
    }
}

void Objects::fillMotorCell(ObjectData &d, int row, int column)
{
    const int W = m_width;
    const int H = m_height;
    if (row == 1 && column == 1) {
        // The circle passes round the centre cell without entering it.
        d.centreText = QStringLiteral("M");
        return;
    }
    d.arcs << circle(W / 2 - column * W, H / 2 - row * H, 2 * W, 2 * H);
    if (row == 0 && column == 1)
        d.lines << QLine(W / 2, 0, W / 2, H / 2);
}

void Objects::fillTrafoCell(ObjectData &d, int row, int column, bool ansi)
{
    const int W = m_width;
    const int H = m_height;
    const int ox = column * W;
    const int oy = row * H;
    const bool topCentre = row == 0 && column == 1;
    const bool middleCentre = row == 1 && column == 1;
    const bool bottomCentre = row == 2 && column == 1;
    const auto shifted = [ox, oy](const QList<QLine> &lines) {
        QList<QLine> out;
        for (const QLine &line : lines)
            out << line.translated(-ox, -oy);
        return out;
    };

    if (!ansi) {
        const int D = 14 * W / 10;
        const int E = 14 * H / 10;
        const CircleBox hv {W + W / 2 - (D - 1) / 2, (H + 8 * H) / 10 - (E - 1) / 2, D, E};
        const CircleBox lv {W + W / 2 - (D - 1) / 2, 2 * H + H / 10 - (E - 1) / 2, D, E};
        if (row <= 1)
            d.arcs << circle(hv.x - ox, hv.y - oy, D, E);
        if (row >= 1)
            d.arcs << circle(lv.x - ox, lv.y - oy, D, E);
        if (topCentre)
            d.lines << QLine(W / 2, 0, W / 2, hv.y);
        if (bottomCentre)
            d.lines << QLine(W / 2, lv.y + E - oy, W / 2, H);
        if (!transformerModel())
            return;
        const VectorGroup g = vectorGroup();
        if (row == 0 && column == 0)
            d.texts << SymbolText {QPoint(0, H / 4), g.name};
        const int L = H / 3;
        const int hvX = hv.x + D / 2;
        const int hvY = hv.y + E / 2;
        const int lvX = lv.x + D / 2;
        const int lvY = lv.y + E / 2;
        if (g.hvStar) {
            const QList<QLine> arms = starArms(hvX, hvY, L);
            if (topCentre)
                d.lines << shifted(arms);
            else if (middleCentre)
                d.lines << shifted({arms.first()});
        }
        if (g.hvDelta && (topCentre || middleCentre))
            d.lines << shifted(triangle(hvX, hvY, W / 3, H / 3));
        if (g.hvNeutral && (topCentre || middleCentre || (row == 1 && column == 2)))
            d.lines << shifted({QLine(hvX, hvY, 3 * W, H + H / 2)});
        if (g.lvStar && (middleCentre || bottomCentre))
            d.lines << shifted(starArms(lvX, lvY, L));
        if (g.lvDelta) {
            const QList<QLine> sides = triangle(lvX, lvY, W / 3, H / 3);
            if (bottomCentre)
                d.lines << shifted(sides);
            else if (middleCentre)
                d.lines << shifted(sides.mid(0, 2));
        }
        if (g.lvNeutral && row == 2 && column >= 1)
            d.lines << shifted({QLine(lvX, lvY, 3 * W, 2 * H + H / 2)});
        return;
    }

    if (topCentre || bottomCentre)
        d.lines << QLine(W / 2, 0, W / 2, H);
    if (row == 1) {
        // Four turns of each coil along the middle row: the HV coil's lower halves hang below the
        // top row, the LV coil's upper halves rise above the bottom row.
        const int turns[] = {W / 2, W, 3 * W / 2, 2 * W};
        const int first = column == 0 ? 0 : column == 1 ? 1 : 3;
        const int last = column == 0 ? 0 : column == 1 ? 2 : 3;
        for (int t = first; t <= last; ++t) {
            d.arcs << arc(turns[t] - ox, H - H / 4 - oy, W / 2, H / 2, 180, 180);
            d.arcs << arc(turns[t] - ox, H / 2 + H / 4 + 1, W / 2, H / 2, 0, 180);
        }
    }
    if (topCentre && transformerModel()) {
        // The group's name starts two thirds across the top left cell and runs on into this one.
        d.texts << SymbolText {QPoint(truncated(0.6666666666666666 * W) - W, H / 4), vectorGroup().name};
        return;
    }
    if (column != 0 || row == 1 || !transformerModel())
        return;
    const VectorGroup g = vectorGroup();
    const int m = (H / 4 + (H / 4 + H / 2 - 1)) / 2;
    // The windings' legend: the HV side in the top left cell, the LV side in the bottom left cell.
    const bool hvSide = row == 0;
    const int star = hvSide ? g.hvStar : g.lvStar;
    const int delta = hvSide ? g.hvDelta : g.lvDelta;
    const int neutral = hvSide ? g.hvNeutral : g.lvNeutral;
    if (hvSide)
        d.texts << SymbolText {QPoint(truncated(0.6666666666666666 * W), H / 4), g.name};
    if (star)
        d.lines << starArms(W / 3, m, H / 3);
    if (neutral)
        d.lines << QLine(W / 3, m, 2 * W, H + H / 2);
    if (delta) {
        const QPoint apex(W / 3, m - H / 3);
        const QPoint left(0, m + H / 3);
        const QPoint right(2 * W / 3, m + H / 3);
        d.lines << QLine(apex, left) << QLine(apex, right) << QLine(left, right);
    }
}

void Objects::fillGeneratorCell(ObjectData &d, int row, int column)
{
    const int W = m_width;
    const int H = m_height;
    const int dia = truncated(0.8 * (2 * W));
    d.arcs << circle(3 * W / 2 - (dia - 1) / 2 - column * W, H - (dia - 1) / 2 - row * H, dia, dia);
    if (column != 1)
        return;
    if (row == 0) {
        d.lines << QLine(W / 2, 0, W / 2, H - (dia - 1) / 2);
        d.arcs << arc(W / 2 - (W / 2 - 1) / 2, H - (H / 2 - 1) / 2, W / 2, H / 2, 50, 270);
        return;
    }
    d.lines << QLine(W / 2, dia - 1 - (dia - 1) / 2, W / 2, H);
    const SymbolArc g = arc(W / 2 - (W / 2 - 1) / 2, -((H / 2 - 1) / 2), W / 2, H / 2, 45, 270);
    d.arcs << g;
    const int xc = g.x + g.width / 2;
    const int yc = g.y + g.height / 2;
    const int xe = g.x + g.width - 1;
    const int ye = g.y + g.height - 1;
    const int gx = truncated(xe - 0.1 * g.width);
    d.lines << QLine(xc, yc, gx, yc) << QLine(gx, yc, gx, truncated(ye - 0.1 * g.height));
}

void Objects::fillGenTrafoCell(ObjectData &d, int row, int column)
{
    const int W = m_width;
    const int H = m_height;
    if (column == 1) {
        const int x = W / 2 - (W - 1) / 2;
        if (row == 0) {
            const int upper = truncated(0.6 * H) - (H - 1) / 2;
            d.arcs << circle(x, upper, W, H) << circle(x, truncated(H + 0.4 * H) - (H - 1) / 2, W, H);
            d.lines << QLine(W / 2, 0, W / 2, upper);
        } else {
            const int lower = truncated(0.4 * H) - (H - 1) / 2;
            d.arcs << circle(x, truncated(0.6 * H - H) - (H - 1) / 2, W, H) << circle(x, lower, W, H);
            d.lines << QLine(W / 2, lower + H, W / 2, H);
        }
        return;
    }
    if (row == 1 && column == 0)
        return;
    const VectorGroup g = vectorGroup();
    QString text;
    if (row == 0 && column == 0)
        text = g.name;
    else if (row == 0)
        text = windingLetter(g.hvStar, g.hvDelta, g.hvNeutral, true);
    else
        text = windingLetter(g.lvStar, g.lvDelta, g.lvNeutral, false);
    if (!text.isEmpty())
        d.texts << SymbolText {QPoint(0, H / 4), text};
}

void Objects::fillVtMeasCell(ObjectData &d, int column)
{
    const int W = m_width;
    const int H = m_height;
    const VtMode vt = vtMode();
    if (column == 1)
        d.lines << QLine(W / 2, 0, W / 2, H / 8);
    if (!vt.residual) {
        if (column != 1)
            return;
        const CircleBox box {W / 8, H / 4, 3 * W / 4, 3 * H / 4};
        d.arcs << arc(0, H / 8, W, H, 0, 180);
        addCircle(d, box);
        mainWinding(d, box, vt.mode);
        return;
    }
    const int size = 6 * W / 8;
    const int high = 6 * H / 8;
    const CircleBox a {9 * W / 16 - size + 1, H / 4, size, high};
    const CircleBox b {7 * W / 16, H / 4, size, high};
    switch (column) {
    case 0: {
        const CircleBox left {W + a.x, a.y, size, high};
        d.arcs << arc(W / 2, H / 8, W, H, 90, 90);
        addCircle(d, left);
        mainWinding(d, left, vt.mode);
        break;
    }
    case 1:
        d.lines << QLine(0, H / 8, W, H / 8);
        addCircle(d, a);
        mainWinding(d, a, vt.mode);
        addCircle(d, b);
        residualWinding(d, b);
        break;
    default: {
        const CircleBox right {b.x - W, b.y, size, high};
        d.arcs << arc(-W / 2, H / 8, W, H, 0, 90);
        addCircle(d, right);
        residualWinding(d, right);
        break;
    }
    }
}
