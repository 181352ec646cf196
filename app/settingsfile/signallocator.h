#ifndef SIGNALLOCATOR_H
#define SIGNALLOCATOR_H

#include "base/textlines.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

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

    // Cuts a member's text into the lines that are gone through one at a time (LogicSections::source
    // unless a test puts its own in place to see what is held).
    using LineCutter = std::function<TextLines::Source(const QString &text)>;
    void setLineCutter(LineCutter cutter) { m_lineCutter = std::move(cutter); }

public slots:
    void findRequested();
    void clearRequested();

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
    TextLines::Source linesOf(const QString &text) const;
    LineCutter m_lineCutter;
};

#endif // SIGNALLOCATOR_H
