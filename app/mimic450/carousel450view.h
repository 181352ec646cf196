#ifndef CAROUSEL450VIEW_H
#define CAROUSEL450VIEW_H

#include "carouseldata.h"

#include <QScrollArea>
#include <QVector>
#include <QWidget>

class AlarmSettingsView;
class QComboBox;
class QLineEdit;

// One view of a carousel page: its type, and the panel its type has (16 measurement rows, or the
// alarm settings).
class Carousel450View : public QWidget
{
    Q_OBJECT

public:
    explicit Carousel450View(QWidget *parent = nullptr);

    int typeIndex() const;
    void setTypeIndex(int index);
    // The type name a loaded view had when the relay's list lacks it; kept so that it is saved as read.
    QString unknownTypeName() const { return m_unknownTypeName; }
    void setUnknownTypeName(const QString &name) { m_unknownTypeName = name; }

    QStringList measurementNames() const;
    QStringList measurementTexts() const;
    void setMeasurementNames(const QStringList &names);
    void setMeasurementTexts(const QStringList &texts);
    CarouselAlarmSettings alarmSettings() const;
    void setAlarmSettings(const CarouselAlarmSettings &settings);

    // For tests.
    QComboBox *typeSelector() const { return m_type; }
    // The panel of the 16 rows (a scroll area around them).
    QWidget *measurementGrid() const { return m_gridArea; }
    AlarmSettingsView *alarmView() const { return m_alarms; }
    QComboBox *measurementSelector(int row) const { return m_selectors.value(row); }
    QLineEdit *captionEdit(int row) const { return m_captions.value(row); }

signals:
    void removeRequest(Carousel450View *view);

public slots:
    void removePressed();
    void viewChanged();

private:
    QComboBox *m_type;
    QVector<QComboBox *> m_selectors;
    QVector<QLineEdit *> m_captions;
    QScrollArea *m_gridArea;
    QWidget *m_grid;
    AlarmSettingsView *m_alarms;
    QString m_unknownTypeName;
};

#endif // CAROUSEL450VIEW_H
