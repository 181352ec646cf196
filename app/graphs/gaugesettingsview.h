#ifndef GAUGESETTINGSVIEW_H
#define GAUGESETTINGSVIEW_H

#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

// The gauge's drawing area (a fixed 780 x 460 view on a scene of its own size) and a choice box. Neither
// is placed on the panel yet: how they are arranged is left to the panel's user.
class GaugeSettingsView : public QWidget
{
public:
    explicit GaugeSettingsView(QWidget *parent = nullptr);

    QGraphicsView *graphicsView() { return &view; }
    QGraphicsScene *graphicsScene() { return &scene; }
    QComboBox *comboBox() { return &choice; }

private:
    QGraphicsView view;
    QGraphicsScene scene;
    QComboBox choice;
};

#endif // GAUGESETTINGSVIEW_H
