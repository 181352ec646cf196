#ifndef WIZARDSELECTORITEM_H
#define WIZARDSELECTORITEM_H

#include <QLabel>
#include <QPixmap>

// One clickable machine picture of the wizard selector, highlighted while the pointer is over it.
class WizardSelectorItem : public QLabel
{
    Q_OBJECT

public:
    explicit WizardSelectorItem(QWidget *parent = nullptr);
    ~WizardSelectorItem() override;

    void setNormalPixmap(const QPixmap &pixmap);
    void setHoverPixmap(const QPixmap &pixmap);
    QPixmap normalPixmap() const { return m_normal; }
    QPixmap hoverPixmap() const { return m_hover; }

signals:
    void clicked();
    void hovered();
    void cleared();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_normal;
    QPixmap m_hover;
};

#endif // WIZARDSELECTORITEM_H
