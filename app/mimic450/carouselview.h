/*
 * Declares the widget for one view, which deals in list indices: its owner supplies the texts,
 * keys and items, reads the choice back through viewType() and measurements(), and takes the view
 * away when removeView is emitted.
 */
#ifndef CAROUSELVIEW_H
#define CAROUSELVIEW_H

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
namespace Ui {
class CarouselView;
}

// One view of the older series' carousel: its type and, for "Measurements", up to 8 rows.
class CarouselView : public QWidget
{
    Q_OBJECT

public:
    CarouselView(QWidget *parent, const QStringList &typeTexts, const QString &selectedText);
    ~CarouselView() override;

    void setViewTypes(const QStringList &keys);
    void setMeasurementItems(const QStringList &items);
    void setMeasurements(const QStringList &texts, const QList<int> &indices);
    void measurements(QStringList &texts, QList<int> &indices) const;
    int viewType() const;

    // For tests.
    Ui::CarouselView *form() const { return ui.get(); }

signals:
    void removeView(CarouselView *view);
    void selectionChanged();

public slots:
    void viewType_currentIndexChanged(int index);
    void on_toolButton_delete_clicked();

private:
    std::unique_ptr<Ui::CarouselView> ui;
    // Row i is selector i with text i, so both lists have to be filled in the same order.
    QList<QComboBox *> m_selectors;
    QList<QLineEdit *> m_texts;
    QStringList m_keys;
};

#endif // CAROUSELVIEW_H
