#ifndef COLORBUTTON_H
#define COLORBUTTON_H

#include <QColor>
#include <QToolButton>

// A tool button that lets the user pick a colour. Kind 0 is a text colour, kind 1 a fill colour.
class ColorButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ColorButton(int kind, QWidget *parent = nullptr);

    void setColor(const QColor &color) { m_color = color; }
    QColor color() const { return m_color; }

public slots:
    void showDialog();

signals:
    void colorSelected(QColor color);

private:
    QColor m_color;
};

#endif // COLORBUTTON_H
