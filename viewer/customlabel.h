#ifndef CUSTOMLABEL_H
#define CUSTOMLABEL_H

#include <QLabel>

class Plotter;

// One cursor line of a plot, a child widget so that a drag moves it instead of redrawing the
// plot. Mouse moves over it are handed to its plot in the plot's coordinates; presses,
// releases and double-clicks reach the plot by themselves.
class CustomLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CustomLabel(QWidget *parent = nullptr);
    void setPlotter(QObject *object);

    Plotter *plotter = nullptr;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};

#endif // CUSTOMLABEL_H
