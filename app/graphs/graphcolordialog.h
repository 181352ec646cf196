#ifndef GRAPHCOLORDIALOG_H
#define GRAPHCOLORDIALOG_H

#include "base/colorsettings.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPixmap>

class GraphColor;
class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// Chooses the colour of each component of a graph from the Material palette plus white, black
// and transparent, or a whole preset. Every choice goes into the caller's GraphColor at once; the
// caller keeps a copy and puts it back when the dialog is rejected.
class GraphColorDialog : public QDialog
{
    Q_OBJECT

public:
    GraphColorDialog(
        GraphColor *colors, unsigned components, const ColorSettings &colorSettings, QWidget *parent = nullptr);

    // The id of a colour's button: its ARGB value, opaque white 0x00FFFFFF.
    static int colorId(const QColor &color);
    // A 20 x 20 swatch of `color` (a checkerboard for transparent).
    QPixmap swatch(const QColor &color) const;

    QButtonGroup *components() const { return componentGroup; }
    QButtonGroup *swatches() const { return swatchGroup; }
    QPushButton *darkButton() const { return dark; }
    QPushButton *lightButton() const { return light; }
    QPushButton *applyButton() const { return apply; }
    QPushButton *cancelButton() const { return cancel; }

    void selectComponent(int id);
    void applyColor(int id);
    void applyPreset(QAbstractButton *button);
    void updateComponentIcons();

private:
    void addComponentButton(int component);
    void addColorButton(const QColor &color, int row, int column);
    QLabel *groupLabel(const QString &text);

    GraphColor *colors = nullptr;
    ColorSettings colorSettings;
    QButtonGroup *componentGroup = nullptr;
    QButtonGroup *swatchGroup = nullptr;
    QButtonGroup *presetGroup = nullptr;
    QPushButton *apply = nullptr;
    QPushButton *cancel = nullptr;
    QLabel *presetsLabel = nullptr;
    QPushButton *dark = nullptr;
    QPushButton *light = nullptr;
    QList<QLabel *> rowLabels;
    QList<QLabel *> groupLabels;
    QGridLayout *colorGrid = nullptr;
    QVBoxLayout *componentColumn = nullptr;
    QVBoxLayout *rightColumn = nullptr;
};

#endif // GRAPHCOLORDIALOG_H
