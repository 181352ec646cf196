#ifndef GATEWAY_CELL_H
#define GATEWAY_CELL_H

#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace gateway {

// One cell of a register or bit picture: a small number above a framed square.
class Cell : public QWidget
{
    Q_OBJECT

public:
    Cell(int size, QWidget *parent);

    QString topText() const { return m_topLabel.text(); }
    QString text() const { return m_centreLabel.text(); }
    QColor color() const { return m_color; }
    bool isActive() const { return m_active; }

    void setTopText(const QString &text);
    void setText(const QString &text);
    void setColor(const QColor &color);
    void setActive(bool active);

signals:
    void topTextChanged(QString str);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QGroupBox m_frame;
    QLabel m_centreLabel;
    QLabel m_topLabel;
    QColor m_color;
    bool m_active = false;
};

} // namespace gateway

#endif // GATEWAY_CELL_H
