#ifndef SHADOWLABEL_H
#define SHADOWLABEL_H

#include <QLabel>

// A label that draws its text a pixel to the side in the colour theme's text-shadow colour
// before painting itself, so that the text stands out on the themed backgrounds. With the
// system's colours it is a plain label.
class ShadowLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ShadowLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // SHADOWLABEL_H
