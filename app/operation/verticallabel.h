#ifndef VERTICALLABEL_H
#define VERTICALLABEL_H

#include <QLabel>

// A label at least 30 pixels high whose text reads upwards from its lower edge; fitText() makes it
// tall enough for its text ("OUT10" is longer than 30 pixels in the cards' font).
class VerticalLabel : public QLabel
{
    Q_OBJECT

public:
    explicit VerticalLabel(QWidget *parent = nullptr);
    // Grows the label to its text's length (never below 30 pixels).
    void fitText();

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // VERTICALLABEL_H
