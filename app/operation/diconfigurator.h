#ifndef DICONFIGURATOR_H
#define DICONFIGURATOR_H

#include "disettings.h"

#include <QDialog>
#include <QLabel>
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
    // The tag of this dialog's writes by name: the device link's answer to it comes back with it.
    static constexpr int WriteTag = 16;
    // Where a write went.
    enum class Road { Relay, LiveEdit, Package, Nowhere };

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
    // What became of the last write: shown below the Write button.
    QLabel *stateLabel() { return &state; }

    // The window tells where the write of `inputs` went; for the relay, the answer follows.
    void writeStarted(const QVector<int> &inputs, Road road);
    // The relay's answer to the write: taken whole, or the names it refused (none: no answer came).
    void writeAnswered(bool taken, const QStringList &refusedNames);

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
    QLabel state;
    QString m_sentInputs;
    bool m_waiting = false;
    QLineEdit *const edits[4]
        = {&activationThresholdEdit, &releaseThresholdEdit, &activationDelayEdit, &dropOffTimeEdit};
};

#endif // DICONFIGURATOR_H
