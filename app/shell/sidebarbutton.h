#ifndef SIDEBARBUTTON_H
#define SIDEBARBUTTON_H

#include <QCommandLinkButton>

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

#endif // SIDEBARBUTTON_H
