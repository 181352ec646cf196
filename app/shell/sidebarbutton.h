#ifndef SIDEBARBUTTON_H
#define SIDEBARBUTTON_H

#include <QCommandLinkButton>
#include <QGraphicsDropShadowEffect>

// A view button of the side bar. It asks for its full height but gives way to a lower one when the
// window has no room for every button, its icon shrinking with it: the buttons then stand closer
// instead of being drawn over each other or pushed below the window's edge.
class SideBarButton : public QCommandLinkButton
{
    Q_OBJECT

public:
    static constexpr int FullHeight = 70;
    static constexpr int LeastHeight = 30;
    static constexpr int FullIcon = 50;
    static constexpr int LeastIcon = 20;

    explicit SideBarButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

// The hard shadow (no blur) the side bar's buttons cast: what the bar paints, in one colour, moved by
// the offset, under it and within the bar. One effect for the whole bar looks as one on each button
// did (whose shadows the bar held within it as well) and paints many times faster: each effect
// renders its widget apart before it is shown, and twenty of them took most of the side bar's paint.
class SideBarShadow : public QGraphicsDropShadowEffect
{
    Q_OBJECT

public:
    explicit SideBarShadow(const QColor &color, QObject *parent = nullptr);

    // Gives `bar` the shadow of `color`, or takes its shadow away for an invalid colour.
    static void cast(QWidget *bar, const QColor &color);

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;
};

#endif // SIDEBARBUTTON_H
