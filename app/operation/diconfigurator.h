#ifndef DICONFIGURATOR_H
#define DICONFIGURATOR_H

#include "disettings.h"

#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVector>

// Sets the same thresholds and times on many digital inputs at once: the user ticks inputs and
// enters the four values; the window turns them into parameter writes.
class DiConfigurator : public QDialog
{
    Q_OBJECT

public:
    explicit DiConfigurator(QWidget *parent = nullptr);

    // One unticked row per input number, in order.
    void setInputs(const QVector<int> &inputs);

    // The parameter writes of `settings` on each input, in order: four names per input with their
    // values as texts.
    static void parameterWrites(
        const QVector<int> &inputs, const DiSettings &settings, QStringList *names, QStringList *values);

    QListView *inputList() { return &listView; }
    QStandardItemModel *inputModel() { return &model; }
    QLineEdit *settingEdit(int field) { return field >= 0 && field < 4 ? edits[field] : nullptr; }

signals:
    void writeInputs(QVector<int> inputs, DiSettings settings);

public slots:
    void writePressed();
    void clearAll();
    void checkAll();

private:
    void setAllChecked(Qt::CheckState state);

    QListView listView;
    QStandardItemModel model;
    QLineEdit activationThresholdEdit;
    QLineEdit releaseThresholdEdit;
    QLineEdit activationDelayEdit;
    QLineEdit dropOffTimeEdit;
    QLineEdit *const edits[4]
        = {&activationThresholdEdit, &releaseThresholdEdit, &activationDelayEdit, &dropOffTimeEdit};
};

#endif // DICONFIGURATOR_H
