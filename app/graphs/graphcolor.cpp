/*
 * Supplies the colours a graph is drawn with: the palette functions feed three default sequences,
 * the constructor copies those into the object's lists, and later reads and writes go through a
 * component number. That number is resolved in two steps: groupList looks for a list and the
 * group's base value, and when it returns null singleColor is asked for a lone colour. A number
 * that neither knows reads as an invalid colour and changes nothing on writing. The dark preset
 * has a fully transparent background, and putOnPaper uses exactly that to decide whether it has to
 * act.
 */
#include "graphcolor.h"

#include <QMetaEnum>

namespace {

// Takes at most fourteen shades, since the index runs on without a bounds check. The values are
// plain 0xRRGGBB: QColor's QRgb constructor ignores the alpha byte and makes the colour opaque, so
// 0xF44336 needs no leading FF.
GraphColor::Family family(std::initializer_list<QRgb> shades)
{
    // Shades not given (the accents brown, grey and blue grey lack) stay invalid colours.
    GraphColor::Family f;
    int i = 0;
    for (QRgb rgb : shades)
        f[size_t(i++)] = QColor(rgb);
    return f;
}

// Shade positions in a family.
enum Shade { S50, S100, S200, S300, S400, S500, S600, S700, S800, S900, A100, A200, A400, A700 };

// The enumerator is the array index, so S500 is entry 5 and A700 entry 13. An accent of brown,
// grey or blue grey would come back invalid; the sequences below take only main shades from brown
// and grey.
QColor shade(const GraphColor::Family &f, Shade s)
{
    return f[size_t(s)];
}

// Must hold 17 colours, one for each of Vector_1 to Vector_17 and Polyline_1 to Polyline_17,
// because entry n is the default of the group's base value plus n. Reordering the list changes
// which default a component gets.
QList<QColor> buildLineSequence()
{
    return {shade(GraphColor::materialRed(), S500), shade(GraphColor::materialYellow(), S700),
        shade(GraphColor::materialCyan(), S500), shade(GraphColor::materialPurple(), S500),
        shade(GraphColor::materialOrange(), S700), shade(GraphColor::materialGreen(), S500),
        shade(GraphColor::materialIndigo(), S700), shade(GraphColor::materialBrown(), S700),
        shade(GraphColor::materialLime(), S700), shade(GraphColor::materialLightBlue(), S700),
        shade(GraphColor::materialPink(), S700), shade(GraphColor::materialAmber(), S700),
        shade(GraphColor::materialTeal(), S700), shade(GraphColor::materialDeepPurple(), S700),
        shade(GraphColor::materialDeepOrange(), S700), shade(GraphColor::materialLightGreen(), S700),
        shade(GraphColor::materialBlue(), S700)};
}

// The same 17 colours as the line sequence in another order, so after the red both start with, a
// circle and a line of the same number differ for most numbers.
QList<QColor> buildCircleSequence()
{
    return {shade(GraphColor::materialRed(), S500), shade(GraphColor::materialLime(), S700),
        shade(GraphColor::materialBlue(), S700), shade(GraphColor::materialBrown(), S700),
        shade(GraphColor::materialLightGreen(), S700), shade(GraphColor::materialIndigo(), S700),
        shade(GraphColor::materialDeepOrange(), S700), shade(GraphColor::materialGreen(), S500),
        shade(GraphColor::materialDeepPurple(), S700), shade(GraphColor::materialOrange(), S700),
        shade(GraphColor::materialTeal(), S700), shade(GraphColor::materialPurple(), S500),
        shade(GraphColor::materialAmber(), S700), shade(GraphColor::materialCyan(), S500),
        shade(GraphColor::materialPink(), S700), shade(GraphColor::materialYellow(), S700),
        shade(GraphColor::materialLightBlue(), S700)};
}

// Six entries for SyncCharac_1 to SyncCharac_6 and equally for DiffCharac_1 to DiffCharac_6.
QList<QColor> buildCharacSequence()
{
    return {shade(GraphColor::materialYellow(), S400), shade(GraphColor::materialGreen(), A700),
        shade(GraphColor::materialCyan(), S500), shade(GraphColor::materialOrange(), S600),
        shade(GraphColor::materialGrey(), S100), shade(GraphColor::materialRed(), S500)};
}

// Built during static initialisation, before any GraphColor exists.
const QList<QColor> LineSequence = buildLineSequence();
const QList<QColor> CircleSequence = buildCircleSequence();
const QList<QColor> CharacSequence = buildCharacSequence();

} // namespace

// Any non-zero value selects the light preset. The presets differ in text and background alone;
// lines, characteristics and grid start with the same colours in both.
GraphColor::GraphColor(int light, QObject *parent)
    : QObject(parent)
    , light(light)
{
    // QList shares its data until one side is written, so these copies are cheap and a later
    // setColor on this object leaves the default sequences and other objects as they were.
    polylineColors = LineSequence;
    vectorColors = polylineColors;
    verticalLineColor = shade(materialGreen(), A700);
    horizontalLineColor = verticalLineColor;
    characColor = shade(materialRed(), S500);
    circleColors = CircleSequence;
    // The lengths of these two short lists have to match the enumerators SyncAngCharac_1 to 3 and
    // ColCharac_1 to 2: a component without an entry would read as invalid and could not be set.
    syncAngCharacColors = {shade(materialRed(), S500), shade(materialGreen(), A700), shade(materialYellow(), S400)};
    colCharacColors = {shade(materialRed(), S500), shade(materialYellow(), S400)};
    syncCharacColors = CharacSequence;
    diffCharacColors = syncCharacColors;
    gridLineColor = shade(materialBlue(), S400);
    if (light) {
        textColor = materialBlack();
        backgroundColor = materialWhite();
    } else {
        textColor = materialWhite();
        // Alpha 0 lets whatever lies behind the graph show through. It is also what putOnPaper
        // tests, so an opaque dark colour here would keep the white text on a printout.
        backgroundColor = QColor(Qt::transparent);
    }
}

// QObject cannot be copied, so the members are copied one by one. A colour member added to the
// class has to be added here too, or a preset or copy would silently keep the old value.
GraphColor &GraphColor::operator=(const GraphColor &other)
{
    if (this == &other)
        return *this;
    vectorColors = other.vectorColors;
    polylineColors = other.polylineColors;
    circleColors = other.circleColors;
    syncAngCharacColors = other.syncAngCharacColors;
    syncCharacColors = other.syncCharacColors;
    diffCharacColors = other.diffCharacColors;
    colCharacColors = other.colCharacColors;
    characColor = other.characColor;
    horizontalLineColor = other.horizontalLineColor;
    verticalLineColor = other.verticalLineColor;
    textColor = other.textColor;
    gridLineColor = other.gridLineColor;
    backgroundColor = other.backgroundColor;
    light = other.light;
    return *this;
}

// Asks the enum's meta data, so the gaps between groups count as no component: 117 lies after
// Vector_17 and has no key. New enumerators are recognised without a change here.
bool GraphColor::isComponent(int component)
{
    return QMetaEnum::fromType<Component>().valueToKey(component) != nullptr;
}

// The cast to const selects the other overload; without it this method would call itself without
// end. Casting the result back is allowed because this object is not const.
QList<QColor> *GraphColor::groupList(int component, int *base)
{
    return const_cast<QList<QColor> *>(static_cast<const GraphColor *>(this)->groupList(component, base));
}

// Leaves base untouched for a non-component, but sets it for a single colour even though the
// result is null. Callers therefore use it only when they got a list.
const QList<QColor> *GraphColor::groupList(int component, int *base) const
{
    if (!isComponent(component))
        return nullptr;
    *base = component / 100 * 100;
    // Integer division drops the position within the group: 216 becomes 200, and 216 - 200 = 16 is
    // the last polyline entry. Text (1) gives 0 and Charac (400) gives 400, neither of which is a
    // case here, so both fall through to singleColor. This needs groups that start at a multiple
    // of 100 and stay below 100 entries.
    switch (*base) {
    case Vector_1:
        return &vectorColors;
    case Polyline_1:
        return &polylineColors;
    case Circle_1:
        return &circleColors;
    case ColCharac_1:
        return &colCharacColors;
    case SyncAngCharac_1:
        return &syncAngCharacColors;
    case SyncCharac_1:
        return &syncCharacColors;
    case DiffCharac_1:
        return &diffCharacColors;
    default:
        return nullptr;
    }
}

// The counterpart of groupList for colours without a list. A new single component needs a case
// here, otherwise it reads as invalid and ignores writes.
QColor *GraphColor::singleColor(int component)
{
    switch (component) {
    case Text:
        return &textColor;
    case Background:
        return &backgroundColor;
    case GridLine:
        return &gridLineColor;
    case VerticalLine:
        return &verticalLineColor;
    case HorizontalLine:
        return &horizontalLineColor;
    case Charac:
        return &characColor;
    default:
        return nullptr;
    }
}

QColor GraphColor::color(Component component) const
{
    int base = 0;
    // QList::value returns a default QColor, which is invalid, for an index outside the list
    // instead of asserting as at() does.
    if (const QList<QColor> *list = groupList(component, &base))
        return list->value(component - base);
    // singleColor exists only in a non-const form; the pointer is merely read here, so the object
    // stays unchanged.
    if (QColor *single = const_cast<GraphColor *>(this)->singleColor(component))
        return *single;
    return QColor();
}

void GraphColor::setColor(Component component, const QColor &color)
{
    int base = 0;
    if (QList<QColor> *list = groupList(component, &base)) {
        // Within a group every enumerator has its entry; the list detaches from a shared copy.
        const int n = component - base;
        if (n >= 0 && n < list->size())
            (*list)[n] = color;
        // Returning for a group component even when the index was out of range keeps it from being
        // looked up again as a single colour.
        return;
    }
    if (QColor *single = singleColor(component))
        *single = color;
}

// The result is a copy, so changing it does not change this object; setColor is the way to do
// that. The base is required by groupList but not used here.
QList<QColor> GraphColor::colors(Component component) const
{
    int base = 0;
    const QList<QColor> *list = groupList(component, &base);
    return list ? *list : QList<QColor>();
}

const QList<QColor> &GraphColor::lineSequence()
{
    return LineSequence;
}

const QList<QColor> &GraphColor::circleSequence()
{
    return CircleSequence;
}

const QList<QColor> &GraphColor::characSequence()
{
    return CharacSequence;
}

// ---- The Material Design palette (2014), its published values ----

GraphColor::Family GraphColor::materialRed()
{
    return family({0xFFEBEE, 0xFFCDD2, 0xEF9A9A, 0xE57373, 0xEF5350, 0xF44336, 0xE53935, 0xD32F2F, 0xC62828, 0xB71C1C,
        0xFF8A80, 0xFF5252, 0xFF1744, 0xD50000});
}

GraphColor::Family GraphColor::materialPink()
{
    return family({0xFCE4EC, 0xF8BBD0, 0xF48FB1, 0xF06292, 0xEC407A, 0xE91E63, 0xD81B60, 0xC2185B, 0xAD1457, 0x880E4F,
        0xFF80AB, 0xFF4081, 0xF50057, 0xC51162});
}

GraphColor::Family GraphColor::materialPurple()
{
    return family({0xF3E5F5, 0xE1BEE7, 0xCE93D8, 0xBA68C8, 0xAB47BC, 0x9C27B0, 0x8E24AA, 0x7B1FA2, 0x6A1B9A, 0x4A148C,
        0xEA80FC, 0xE040FB, 0xD500F9, 0xAA00FF});
}

GraphColor::Family GraphColor::materialDeepPurple()
{
    return family({0xEDE7F6, 0xD1C4E9, 0xB39DDB, 0x9575CD, 0x7E57C2, 0x673AB7, 0x5E35B1, 0x512DA8, 0x4527A0, 0x311B92,
        0xB388FF, 0x7C4DFF, 0x651FFF, 0x6200EA});
}

GraphColor::Family GraphColor::materialIndigo()
{
    return family({0xE8EAF6, 0xC5CAE9, 0x9FA8DA, 0x7986CB, 0x5C6BC0, 0x3F51B5, 0x3949AB, 0x303F9F, 0x283593, 0x1A237E,
        0x8C9EFF, 0x536DFE, 0x3D5AFE, 0x304FFE});
}

GraphColor::Family GraphColor::materialBlue()
{
    return family({0xE3F2FD, 0xBBDEFB, 0x90CAF9, 0x64B5F6, 0x42A5F5, 0x2196F3, 0x1E88E5, 0x1976D2, 0x1565C0, 0x0D47A1,
        0x82B1FF, 0x448AFF, 0x2979FF, 0x2962FF});
}

GraphColor::Family GraphColor::materialLightBlue()
{
    return family({0xE1F5FE, 0xB3E5FC, 0x81D4FA, 0x4FC3F7, 0x29B6F6, 0x03A9F4, 0x039BE5, 0x0288D1, 0x0277BD, 0x01579B,
        0x80D8FF, 0x40C4FF, 0x00B0FF, 0x0091EA});
}

GraphColor::Family GraphColor::materialCyan()
{
    return family({0xE0F7FA, 0xB2EBF2, 0x80DEEA, 0x4DD0E1, 0x26C6DA, 0x00BCD4, 0x00ACC1, 0x0097A7, 0x00838F, 0x006064,
        0x84FFFF, 0x18FFFF, 0x00E5FF, 0x00B8D4});
}

GraphColor::Family GraphColor::materialTeal()
{
    return family({0xE0F2F1, 0xB2DFDB, 0x80CBC4, 0x4DB6AC, 0x26A69A, 0x009688, 0x00897B, 0x00796B, 0x00695C, 0x004D40,
        0xA7FFEB, 0x64FFDA, 0x1DE9B6, 0x00BFA5});
}

GraphColor::Family GraphColor::materialGreen()
{
    return family({0xE8F5E9, 0xC8E6C9, 0xA5D6A7, 0x81C784, 0x66BB6A, 0x4CAF50, 0x43A047, 0x388E3C, 0x2E7D32, 0x1B5E20,
        0xB9F6CA, 0x69F0AE, 0x00E676, 0x00C853});
}

GraphColor::Family GraphColor::materialLightGreen()
{
    return family({0xF1F8E9, 0xDCEDC8, 0xC5E1A5, 0xAED581, 0x9CCC65, 0x8BC34A, 0x7CB342, 0x689F38, 0x558B2F, 0x33691E,
        0xCCFF90, 0xB2FF59, 0x76FF03, 0x64DD17});
}

GraphColor::Family GraphColor::materialLime()
{
    return family({0xF9FBE7, 0xF0F4C3, 0xE6EE9C, 0xDCE775, 0xD4E157, 0xCDDC39, 0xC0CA33, 0xAFB42B, 0x9E9D24, 0x827717,
        0xF4FF81, 0xEEFF41, 0xC6FF00, 0xAEEA00});
}

GraphColor::Family GraphColor::materialYellow()
{
    return family({0xFFFDE7, 0xFFF9C4, 0xFFF59D, 0xFFF176, 0xFFEE58, 0xFFEB3B, 0xFDD835, 0xFBC02D, 0xF9A825, 0xF57F17,
        0xFFFF8D, 0xFFFF00, 0xFFEA00, 0xFFD600});
}

GraphColor::Family GraphColor::materialAmber()
{
    return family({0xFFF8E1, 0xFFECB3, 0xFFE082, 0xFFD54F, 0xFFCA28, 0xFFC107, 0xFFB300, 0xFFA000, 0xFF8F00, 0xFF6F00,
        0xFFE57F, 0xFFD740, 0xFFC400, 0xFFAB00});
}

GraphColor::Family GraphColor::materialOrange()
{
    return family({0xFFF3E0, 0xFFE0B2, 0xFFCC80, 0xFFB74D, 0xFFA726, 0xFF9800, 0xFB8C00, 0xF57C00, 0xEF6C00, 0xE65100,
        0xFFD180, 0xFFAB40, 0xFF9100, 0xFF6D00});
}

GraphColor::Family GraphColor::materialDeepOrange()
{
    return family({0xFBE9E7, 0xFFCCBC, 0xFFAB91, 0xFF8A65, 0xFF7043, 0xFF5722, 0xF4511E, 0xE64A19, 0xD84315, 0xBF360C,
        0xFF9E80, 0xFF6E40, 0xFF3D00, 0xDD2C00});
}

// Ten shades only: entries 10 to 13 keep the invalid default, which the colour dialog tests to
// leave those cells of its grid empty.
GraphColor::Family GraphColor::materialBrown()
{
    return family({0xEFEBE9, 0xD7CCC8, 0xBCAAA4, 0xA1887F, 0x8D6E63, 0x795548, 0x6D4C41, 0x5D4037, 0x4E342E, 0x3E2723});
}

GraphColor::Family GraphColor::materialGrey()
{
    return family({0xFAFAFA, 0xF5F5F5, 0xEEEEEE, 0xE0E0E0, 0xBDBDBD, 0x9E9E9E, 0x757575, 0x616161, 0x424242, 0x212121});
}

GraphColor::Family GraphColor::materialBlueGrey()
{
    return family({0xECEFF1, 0xCFD8DC, 0xB0BEC5, 0x90A4AE, 0x78909C, 0x607D8B, 0x546E7A, 0x455A64, 0x37474F, 0x263238});
}

// The colour dialog pairs its row names with these families by index, so a change of order or
// number here has to be made there as well.
QVector<GraphColor::Family> GraphColor::materialPalette()
{
    return {materialRed(), materialPink(), materialPurple(), materialDeepPurple(), materialIndigo(), materialBlue(),
        materialLightBlue(), materialCyan(), materialTeal(), materialGreen(), materialLightGreen(), materialLime(),
        materialYellow(), materialAmber(), materialOrange(), materialDeepOrange(), materialBrown(), materialGrey(),
        materialBlueGrey()};
}

QColor GraphColor::materialWhite()
{
    return QColor(QRgb(0xFFFFFF));
}

QColor GraphColor::materialBlack()
{
    return QColor(QRgb(0x000000));
}

void GraphColor::putOnPaper()
{
    // Only full transparency counts; a background with any opacity is left alone, as is the white
    // of the light preset. After the first call the background is opaque, so a second call does
    // nothing.
    if (backgroundColor.alpha() != 0)
        return;
    backgroundColor = QColor(Qt::white);
    // Text has to change together with the background, since the dark preset's white text would
    // vanish on white.
    textColor = QColor(Qt::black);
}
