/*
 * Fixes the view's size and matches the scene to its frame.
 */
#include "gaugesettingsview.h"

GaugeSettingsView::GaugeSettingsView(QWidget *parent)
    : QWidget(parent)
{
    view.setFixedSize(780, 460);
    view.setScene(&scene);
    scene.setSceneRect(view.frameRect());
}
