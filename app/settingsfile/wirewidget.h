#ifndef WIREWIDGET_H
#define WIREWIDGET_H

#include <QPixmap>
#include <QWidget>

// Shows one picture scaled to the whole widget.
class WireWidget : public QWidget
{
    Q_OBJECT

public:
    explicit WireWidget(QWidget *parent = nullptr);

    QPixmap pixmap() const { return m_pixmap; }
    // Replaces the picture and repaints at once.
    void setPixmap(const QPixmap &pixmap);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
};

#endif // WIREWIDGET_H
