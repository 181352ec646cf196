/*
 * Builds a dialog for recolouring a graph: component buttons on the left, a grid of palette
 * swatches in the middle, presets and the closing buttons on the right. The button groups carry
 * the state: a component button's id is its enumerator value, and a swatch's id is the colour
 * itself packed into an int. Choosing a component checks the swatch of its present colour, and
 * clicking a swatch then gives that colour to the checked component. Swatches and presets write
 * straight into the GraphColor passed in, while Apply and Cancel just end the dialog as accepted
 * or rejected.
 */
#include "graphcolordialog.h"
#include "graphcolor.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaEnum>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The placeholders are filled in addComponentButton: %1 the resting background, %2 hover, %3
// pressed, %4 text and left border, %5 the same two when checked. The selectors match the dynamic
// property "type", which keeps the two kinds of tool button apart.
const char componentStyle[]
    = "QToolButton[type=\"ComponentButton\"]{    background-color: %1;    border-radius: 0px;    "
      "min-width: 300px;    max-width: 300px;    min-height: 40px;    max-height: 40px;    "
      "border: none;    border-left: 2px solid %4;    color: %4;    text-align: left;    "
      "padding-left: 10px;}QToolButton:hover[type=\"ColorButton\"], "
      "QToolButton:hover[type=\"ComponentButton\"]{    background-color: "
      "%2;}QToolButton:pressed[type=\"ColorButton\"], "
      "QToolButton:pressed[type=\"ComponentButton\"]{    background-color: "
      "%3;}QToolButton[type=\"ComponentButton\"]:checked{    border-left: 2px solid %5;    "
      "color: %5;    font-weight: bold;}";

// Shares the hover and pressed rules with the component style but has no %5: a checked swatch is
// shown by a border in %4. Numbers must stay without gaps in meaning, since arg fills the lowest
// one left.
const char colorStyle[] = "QToolButton:hover[type=\"ColorButton\"], QToolButton:hover[type=\"ComponentButton\"]{    "
                          "background-color: %2;}QToolButton:pressed[type=\"ColorButton\"], "
                          "QToolButton:pressed[type=\"ComponentButton\"]{    background-color: "
                          "%3;}QToolButton[type=\"ColorButton\"]{    background-color: %1;    border-radius: 0px;    "
                          "min-width: 26px;    max-width: 26px;    min-height: 26px;    max-height: 26px;    "
                          "padding: 0px;    border: none;    color: %4;    text-align: "
                          "left;}QToolButton[type=\"ColorButton\"]:checked{    border: 2px solid %4;}";

// Stands in for opaque white, whose packed value 0xFFFFFFFF is -1 as an int. QButtonGroup reserves
// -1 for "no id" and would assign an id of its own. The transparent swatch has id 0, so the two do
// not collide.
const int opaqueWhiteId = 0x00FFFFFF;

} // namespace

// The dialog keeps the pointer and does not take ownership, so the GraphColor has to outlive it.
// The bits of components decide which component buttons appear; text, background and grid line are
// there regardless.
GraphColorDialog::GraphColorDialog(
    GraphColor *graphColors, unsigned components, const ColorSettings &settings, QWidget *parent)
    : QDialog(parent)
    , colors(graphColors)
    , colorSettings(settings)
    , componentGroup(new QButtonGroup(this))
    , swatchGroup(new QButtonGroup(this))
    , presetGroup(new QButtonGroup(this))
    , apply(new QPushButton(this))
    , cancel(new QPushButton(this))
    , presetsLabel(new QLabel(this))
    , dark(new QPushButton(this))
    , light(new QPushButton(this))
    , colorGrid(new QGridLayout)
    , componentColumn(new QVBoxLayout)
    , rightColumn(new QVBoxLayout)
{
    // Exclusive groups allow one checked button at a time, which lets applyColor ask for the
    // component being edited.
    componentGroup->setExclusive(true);
    swatchGroup->setExclusive(true);

    // The component column.
    auto *scroll = new QScrollArea(this);
    scroll->setFixedWidth(200);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *column = new QWidget;
    column->setStyleSheet(QStringLiteral("background-color: transparent;"));
    // With the layout already installed, widgets added to it become children of the column and
    // scroll with it, although they are created with the dialog as parent.
    column->setLayout(componentColumn);
    componentColumn->setContentsMargins(0, 0, 0, 0);
    componentColumn->setSpacing(0);
    componentColumn->addWidget(groupLabel(tr("General")));
    componentColumn->addSpacing(10);
    addComponentButton(GraphColor::Text);
    addComponentButton(GraphColor::Background);
    addComponentButton(GraphColor::GridLine);
    if (components & 0x001)
        addComponentButton(GraphColor::HorizontalLine);
    if (components & 0x002)
        addComponentButton(GraphColor::VerticalLine);
    struct Group
    {
        // One set bit is enough to show the group, so 0x004, 0x008 or both bring up the vector
        // buttons once.
        unsigned bits;
        const char *label;
        int first;
        // Has to equal the number of consecutive enumerators from first on: 100 with a count of 17
        // ends at 116, Vector_17. A larger count would add buttons without a name or a colour.
        int count;
    };
    // QT_TR_NOOP marks the texts for the translation tools but leaves them untranslated in the
    // static table; tr(g.label) looks them up when the dialog is built.
    static const Group groups[] = {
        {0x004 | 0x008, QT_TR_NOOP("Vector"), GraphColor::Vector_1, 17},
        {0x010 | 0x800, QT_TR_NOOP("Polyline"), GraphColor::Polyline_1, 17},
        {0x020, QT_TR_NOOP("Circle"), GraphColor::Circle_1, 17},
        {0x040, QT_TR_NOOP("Charac"), GraphColor::Charac, 1},
        {0x080, QT_TR_NOOP("Col charac"), GraphColor::ColCharac_1, 2},
        {0x100, QT_TR_NOOP("Sync ang charac"), GraphColor::SyncAngCharac_1, 3},
        {0x200, QT_TR_NOOP("Sync charac"), GraphColor::SyncCharac_1, 6},
        {0x400, QT_TR_NOOP("Diff charac"), GraphColor::DiffCharac_1, 6},
    };
    for (const Group &g : groups) {
        if (!(components & g.bits))
            continue;
        componentColumn->addSpacing(10);
        componentColumn->addWidget(groupLabel(tr(g.label)));
        componentColumn->addSpacing(10);
        for (int i = 0; i < g.count; ++i)
            addComponentButton(g.first + i);
    }
    // Comes after the column is filled: the scroll area sizes the widget from its size hint when
    // it takes it over, and buttons added later would not enlarge it. The scroll area owns the
    // column from here on.
    scroll->setWidget(column);

    // The colour grid.
    colorGrid->setContentsMargins(0, 0, 0, 0);
    colorGrid->setHorizontalSpacing(0);
    colorGrid->setVerticalSpacing(0);
    static const char *const shades[]
        = {"50", "100", "200", "300", "400", "500", "600", "700", "800", "900", "A10", "A20", "A40", "A70"};
    // Row 0 holds the shade headings; they start at column 1 because column 0 belongs to the
    // family names.
    for (int k = 0; k < 14; ++k) {
        auto *label = new QLabel(QString::fromLatin1(shades[k]), this);
        colorGrid->addWidget(label, 0, k + 1, Qt::AlignHCenter | Qt::AlignVCenter);
        rowLabels << label;
    }
    // Must follow the order of GraphColor::materialPalette, as row r takes its name from here and
    // its colours from there.
    static const char *const families[] = {QT_TR_NOOP("Red"), QT_TR_NOOP("Pink"), QT_TR_NOOP("Purple"),
        QT_TR_NOOP("Deep purple"), QT_TR_NOOP("Indigo"), QT_TR_NOOP("Blue"), QT_TR_NOOP("Light blue"),
        QT_TR_NOOP("Cyan"), QT_TR_NOOP("Teal"), QT_TR_NOOP("Green"), QT_TR_NOOP("Light green"), QT_TR_NOOP("Lime"),
        QT_TR_NOOP("Yellow"), QT_TR_NOOP("Amber"), QT_TR_NOOP("Orange"), QT_TR_NOOP("Deep orange"), QT_TR_NOOP("Brown"),
        QT_TR_NOOP("Gray"), QT_TR_NOOP("Blue gray")};
    const QVector<GraphColor::Family> palette = GraphColor::materialPalette();
    for (int r = 0; r < 19 && r < palette.size(); ++r) {
        auto *label = new QLabel(tr(families[r]), this);
        colorGrid->addWidget(label, r + 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
        rowLabels << label;
        for (int k = 0; k < 14; ++k) {
            const QColor c = palette.at(r)[size_t(k)];
            // The ten main shades get a button in any case, the accents only when they exist.
            // Brown, gray and blue gray therefore leave columns 11 to 14 empty.
            if (k < 10 || c.isValid())
                addColorButton(c, r + 1, k + 1);
        }
    }
    const struct
    {
        const char *label;
        QColor color;
    } extra[] = {{QT_TR_NOOP("White"), GraphColor::materialWhite()}, {QT_TR_NOOP("Black"), GraphColor::materialBlack()},
        {QT_TR_NOOP("Transparent"), QColor(Qt::transparent)}};
    // The families fill rows 1 to 19, so white, black and transparent follow in rows 20 to 22 with
    // their single swatch in the first colour column.
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(tr(extra[i].label), this);
        colorGrid->addWidget(label, 20 + i, 0, Qt::AlignLeft | Qt::AlignVCenter);
        rowLabels << label;
        addColorButton(extra[i].color, 20 + i, 1);
    }

    apply->setText(tr("Apply"));
    cancel->setText(tr("Cancel"));
    presetsLabel->setText(tr("Presets"));
    dark->setText(tr("Dark"));
    light->setText(tr("Light"));
    // The preset buttons are grouped just to share one signal that tells which was clicked; they
    // are not checkable, so no preset stays marked.
    presetGroup->addButton(dark);
    presetGroup->addButton(light);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    rightColumn->addWidget(presetsLabel, 0, Qt::AlignTop);
    rightColumn->addSpacing(10);
    rightColumn->addWidget(dark, 0, Qt::AlignRight | Qt::AlignTop);
    rightColumn->addSpacing(6);
    rightColumn->addWidget(light, 0, Qt::AlignRight | Qt::AlignTop);
    // The stretching spacer takes the spare height, keeping the presets at the top and Apply and
    // Cancel at the bottom.
    rightColumn->addItem(new QSpacerItem(0, 30, QSizePolicy::Fixed, QSizePolicy::MinimumExpanding));
    rightColumn->addWidget(apply, 0, Qt::AlignRight | Qt::AlignBottom);
    rightColumn->addSpacing(6);
    rightColumn->addWidget(cancel, 0, Qt::AlignRight | Qt::AlignBottom);

    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(10, 10, 10, 10);
    main->setSpacing(30);
    main->addWidget(scroll, 0, Qt::AlignLeft);
    main->addLayout(colorGrid);
    main->addLayout(rightColumn);

    // idClicked reports clicks and not setChecked, so when selectComponent checks a swatch,
    // applyColor does not run and nothing is written back.
    connect(componentGroup, &QButtonGroup::idClicked, this, &GraphColorDialog::selectComponent);
    connect(swatchGroup, &QButtonGroup::idClicked, this, &GraphColorDialog::applyColor);
    connect(presetGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
        &GraphColorDialog::applyPreset);
    // The component buttons were made without icons; they get their swatches here, once the whole
    // group exists.
    updateComponentIcons();
}

QLabel *GraphColorDialog::groupLabel(const QString &text)
{
    auto *label = new QLabel(text, this);
    groupLabels << label;
    return label;
}

// Packs alpha, red, green and blue into the id, so a swatch needs no separate table to find its
// colour. Red 0xF44336 becomes 0xFFF44336, which is -769226 as an int; applyColor turns it back.
int GraphColorDialog::colorId(const QColor &color)
{
    if (color == QColor::fromRgb(0xFFFFFF))
        return opaqueWhiteId;
    return int(color.rgba());
}

void GraphColorDialog::addComponentButton(int component)
{
    auto *button = new QToolButton(this);
    // Set before the style sheet is applied, because a property selector is evaluated then and a
    // later change of the property would not restyle the button.
    button->setProperty("type", QStringLiteral("ComponentButton"));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The caption is the enumerator's own name, such as Vector_1, and is not translated. A value
    // without a key gives null, which becomes an empty caption.
    const char *key = QMetaEnum::fromType<GraphColor::Component>().valueToKey(component);
    button->setText(QLatin1String("  ") + QLatin1String(key ? key : ""));
    button->setIconSize(QSize(30, 30));
    button->setCheckable(true);
    componentGroup->addButton(button, component);
    componentColumn->addWidget(button);
    button->setStyleSheet(
        QLatin1String(componentStyle)
            .arg(QStringLiteral("transparent"))
            .arg(colorSettings[5].name(), colorSettings[3].name(), colorSettings[2].name(), colorSettings[0].name()));
}

// Unlike a component button, a swatch gets its icon at once, as its colour never changes while the
// dialog is open.
void GraphColorDialog::addColorButton(const QColor &color, int row, int column)
{
    auto *button = new QToolButton(this);
    button->setProperty("type", QStringLiteral("ColorButton"));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(20, 20));
    button->setCheckable(true);
    button->setIcon(swatch(color));
    swatchGroup->addButton(button, colorId(color));
    colorGrid->addWidget(button, row, column, Qt::AlignCenter);
    button->setStyleSheet(QLatin1String(colorStyle)
                              .arg(QStringLiteral("transparent"))
                              .arg(colorSettings[5].name(), colorSettings[3].name(), colorSettings[2].name()));
}

QPixmap GraphColorDialog::swatch(const QColor &color) const
{
    QPixmap pixmap(20, 20);
    // A new pixmap has undefined content, so it is cleared before anything is painted on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRect(0, 0, 20, 20);
    // Full transparency would be invisible, so it is shown as a chequerboard of 5 pixel squares,
    // four to a side of the 20 pixel icon. Squares with an even i + j are white, the others blue
    // grey.
    if (color == QColor(Qt::transparent)) {
        const QColor odd = GraphColor::materialBlueGrey()[2];
        for (int i = 0; i <= 5; ++i) {
            for (int j = 0; j <= 5; ++j)
                painter.fillRect(QRect(j * 5, i * 5, 5, 5), (i + j) % 2 == 0 ? GraphColor::materialWhite() : odd);
        }
    } else {
        painter.fillPath(path, color);
    }
    // The outline comes last, over the filling, so that a swatch close to the dialog's own
    // background keeps a visible edge.
    painter.setPen(QPen(colorSettings[2], 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawPath(path);
    return pixmap;
}

// Reads the colours back through the button ids, so it has to run after any change that bypasses
// applyColor, as a preset does.
void GraphColorDialog::updateComponentIcons()
{
    const QList<QAbstractButton *> buttons = componentGroup->buttons();
    for (QAbstractButton *button : buttons)
        button->setIcon(swatch(colors->color(GraphColor::Component(componentGroup->id(button)))));
}

void GraphColorDialog::selectComponent(int id)
{
    // The swatch is found by the colour's id. The default grid line colour 0x42A5F5, for instance,
    // leads to the button in the Blue row under 400.
    const QColor c = colors->color(GraphColor::Component(id));
    // A colour that is not in the grid leaves the check where it was.
    if (QAbstractButton *button = swatchGroup->button(colorId(c)))
        button->setChecked(true);
}

void GraphColorDialog::applyColor(int id)
{
    // No component is checked when the dialog opens; until one is chosen, a click on a swatch
    // changes no colour.
    QAbstractButton *component = componentGroup->checkedButton();
    if (!component)
        return;
    // Reverses colorId. fromRgba is needed to keep the alpha: id 0 has to come back as
    // transparent, where fromRgb would make it opaque black.
    const QColor c = id == opaqueWhiteId ? QColor::fromRgb(0xFFFFFF) : QColor::fromRgba(QRgb(id));
    component->setIcon(swatch(c));
    colors->setColor(GraphColor::Component(componentGroup->id(component)), c);
}

void GraphColorDialog::applyPreset(QAbstractButton *button)
{
    // Assigning a whole preset replaces the colours chosen one by one before. The object itself
    // stays the same, so the pointer held by the dialog and its caller remains valid.
    const GraphColor preset(button == light ? 1 : 0);
    *colors = preset;
    updateComponentIcons();
}
