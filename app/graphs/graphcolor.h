#ifndef GRAPHCOLOR_H
#define GRAPHCOLOR_H

#include <QColor>
#include <QList>
#include <QObject>
#include <QVector>

#include <array>

// The colours of everything a characteristic graph draws. A plain value holder: it changes only
// through setColor and assignment and tells nobody; whoever changes a copy redraws the graph that
// uses it. Every default and every choice offered to the user comes from the Material Design
// palette (19 families of 14 shades: 50, 100 ... 900, A100, A200, A400, A700).
class GraphColor : public QObject
{
    Q_OBJECT

public:
    // Fixed values with gaps between the groups: a group's entry n is value - base. The colour
    // dialog labels its buttons with the key names.
    enum Component {
        Text = 1,
        Background = 2,
        GridLine = 3,
        VerticalLine = 4,
        HorizontalLine = 5,
        Vector_1 = 100,
        Vector_2,
        Vector_3,
        Vector_4,
        Vector_5,
        Vector_6,
        Vector_7,
        Vector_8,
        Vector_9,
        Vector_10,
        Vector_11,
        Vector_12,
        Vector_13,
        Vector_14,
        Vector_15,
        Vector_16,
        Vector_17,
        Polyline_1 = 200,
        Polyline_2,
        Polyline_3,
        Polyline_4,
        Polyline_5,
        Polyline_6,
        Polyline_7,
        Polyline_8,
        Polyline_9,
        Polyline_10,
        Polyline_11,
        Polyline_12,
        Polyline_13,
        Polyline_14,
        Polyline_15,
        Polyline_16,
        Polyline_17,
        Circle_1 = 300,
        Circle_2,
        Circle_3,
        Circle_4,
        Circle_5,
        Circle_6,
        Circle_7,
        Circle_8,
        Circle_9,
        Circle_10,
        Circle_11,
        Circle_12,
        Circle_13,
        Circle_14,
        Circle_15,
        Circle_16,
        Circle_17,
        Charac = 400,
        ColCharac_1 = 500,
        ColCharac_2,
        SyncAngCharac_1 = 600,
        SyncAngCharac_2,
        SyncAngCharac_3,
        SyncCharac_1 = 700,
        SyncCharac_2,
        SyncCharac_3,
        SyncCharac_4,
        SyncCharac_5,
        SyncCharac_6,
        DiffCharac_1 = 800,
        DiffCharac_2,
        DiffCharac_3,
        DiffCharac_4,
        DiffCharac_5,
        DiffCharac_6,
    };
    Q_ENUM(Component)

    // One colour family in shade order; brown, grey and blue grey have no accents, so their last
    // four entries are invalid colours.
    using Family = std::array<QColor, 14>;

    explicit GraphColor(int light = 0, QObject *parent = nullptr);

    // Copies every colour and the preset flag, not the object's identity or parent.
    GraphColor &operator=(const GraphColor &other);

    // Invalid for a value that is no component.
    QColor color(Component component) const;
    // A value that is no component changes nothing.
    void setColor(Component component, const QColor &color);
    // The whole list of the component's group; empty for the single colours and non-components.
    QList<QColor> colors(Component component) const;
    int isLight() const { return light; }
    // For a picture that leaves the screen (a printout, a saved file): a transparent background
    // becomes white and the text black, so that the scale reads on paper and in any viewer. Colours
    // the user gave a background of their own stay as they are.
    void putOnPaper();

    // Built afresh on every call.
    static Family materialRed();
    static Family materialPink();
    static Family materialPurple();
    static Family materialDeepPurple();
    static Family materialIndigo();
    static Family materialBlue();
    static Family materialLightBlue();
    static Family materialCyan();
    static Family materialTeal();
    static Family materialGreen();
    static Family materialLightGreen();
    static Family materialLime();
    static Family materialYellow();
    static Family materialAmber();
    static Family materialOrange();
    static Family materialDeepOrange();
    static Family materialBrown();
    static Family materialGrey();
    static Family materialBlueGrey();
    // The 19 families in palette order (red first, blue grey last).
    static QVector<Family> materialPalette();
    static QColor materialWhite();
    static QColor materialBlack();

    // The default sequences shared by every object: vectors and polylines (17), circles (17), the
    // synchro-check and differential characteristics (6).
    static const QList<QColor> &lineSequence();
    static const QList<QColor> &circleSequence();
    static const QList<QColor> &characSequence();

private:
    // The list that holds a group's colours, null for a single colour or a non-component; `base`
    // gets the group's first value.
    QList<QColor> *groupList(int component, int *base);
    const QList<QColor> *groupList(int component, int *base) const;
    QColor *singleColor(int component);
    static bool isComponent(int component);

    QList<QColor> vectorColors;
    QList<QColor> polylineColors;
    QList<QColor> circleColors;
    QList<QColor> syncAngCharacColors;
    QList<QColor> syncCharacColors;
    QList<QColor> diffCharacColors;
    QList<QColor> colCharacColors;
    QColor characColor;
    QColor horizontalLineColor;
    QColor verticalLineColor;
    QColor textColor;
    QColor gridLineColor;
    QColor backgroundColor;
    int light = 0;
};

#endif // GRAPHCOLOR_H
