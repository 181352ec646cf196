#ifndef SIGNALLOCATOR_H
#define SIGNALLOCATOR_H

#include <QDialog>
#include <QString>
#include <QStringList>

class ParamDatabase;

namespace Ui {
class SignalLocator;
}

// "Find Signal Usage": tells for one device signal whether the gate logic, the output matrix and
// the disturbance recorder of the open package use it and which block inputs take it, and removes
// its uses from the matrix, the block inputs and the recorder (the gate logic is left to the logic
// editor). Works on the work directory's logic.txt and drec.cfg only; nothing goes to the relay.
class SignalLocator : public QDialog
{
    Q_OBJECT

public:
    explicit SignalLocator(QWidget *parent = nullptr);
    ~SignalLocator() override;

    void setParamDatabase(ParamDatabase *db);
    void setWorkDirectory(const QString &dir);
    QString workDirectory() const { return m_workDirectory; }
    // Empties the signal choice.
    void clear();
    // The selectable signals, shown by their display texts in this order.
    void setSignalNames(const QStringList &names);
    QStringList signalNames() const { return m_names; }

    Ui::SignalLocator *form() const { return ui; }

public slots:
    void findSignal();
    void clearSignal();

signals:
    // A use of the signal was removed from logic.txt or drec.cfg.
    void logicChanged();
    void recorderChanged();

private:
    // The chosen signal; false when none is chosen.
    bool chosenSignal(QString *signal) const;
    // A member's text (empty when it does not exist); false, with the reason in `error`, when it exists
    // but cannot be read.
    bool readMember(const QString &name, QString *text, QString *error) const;
    QString displayText(const QString &name) const;

    Ui::SignalLocator *ui;
    QString m_workDirectory;
    QStringList m_names;
    ParamDatabase *m_db = nullptr;
};

#endif // SIGNALLOCATOR_H
