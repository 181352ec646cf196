#ifndef QLABELVERTICAL_H
#define QLABELVERTICAL_H

#include <QLabel>

// A label 30 pixels high whose text reads upwards from its lower edge.
class QLabelVertical : public QLabel
{
    Q_OBJECT

public:
    explicit QLabelVertical(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // QLABELVERTICAL_H
