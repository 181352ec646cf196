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

    // The index of the selected type in the relay's list; -1 while none of them is selected (also while
    // the type kept from a file is).
    int typeIndex() const;
    void setTypeIndex(int index);
    // The type name a loaded view had when the relay's list lacks it; kept so that it is saved as read.
    // A name that is not empty is listed after the relay's types, with the note "not offered by the
    // relay", and selected; the view shows the panel that name has.
    QString unknownTypeName() const { return m_unknownTypeName; }
    void setUnknownTypeName(const QString &name);
    // What a selector lists for a name the relay does not offer.
    static QString keptText(const QString &name);

    QStringList measurementNames() const;
    QStringList measurementTexts() const;
    void setMeasurementNames(const QStringList &names);
    void setMeasurementTexts(const QStringList &texts);
    CarouselAlarmSettings alarmSettings() const;
    void setAlarmSettings(const CarouselAlarmSettings &settings);

    // For tests.
    QComboBox *typeSelector() const { return m_type; }
    // A measurement name a row kept from a file; empty when the row shows one the relay offers.
    QString keptMeasurement(int row) const;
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
    bool keptTypeSelected() const;

    QComboBox *m_type;
    QVector<QComboBox *> m_selectors;
    QVector<QLineEdit *> m_captions;
    QScrollArea *m_gridArea;
    QWidget *m_grid;
    AlarmSettingsView *m_alarms;
    QString m_unknownTypeName;
};

#endif // CAROUSEL450VIEW_H
