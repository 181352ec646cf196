#ifndef WIZARDMODEL_H
#define WIZARDMODEL_H

#include "wizardparam.h"
#include "wizardrequest.h"

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class WizAbstractValueChecker;

// The data behind a setting wizard: one record per wizard parameter, keyed by name, loaded from the
// wizard's built-in tables. Every change goes through updateValue, which keeps the value on the
// parameter's step, inside its limits and at its decimals. Views, rows, calculators and conditions keep
// pointers to the records, so the map is never copied and a record, once made, is never removed.
class WizardModel : public QObject
{
    Q_OBJECT

public:
    // A value of a wizard file that open() had to change to put it on its parameter's step and inside
    // its limits.
    struct Correction
    {
        QString name;
        QString fileText;
        QString storedText;
    };

    // One write to the relay as the generator wizard builds it: relay names and value texts position by
    // position, the wizard parameter each value comes from (empty for a fixed text), and the entries left
    // out, one sentence each.
    struct RelayWriteList
    {
        QStringList names;
        QStringList values;
        QStringList sources;
        QStringList omitted;
    };

    // A transformer's wizard file is a few kilobytes; anything near this is not a wizard file.
    static constexpr qint64 DefaultMaxFileBytes = 1024 * 1024;

    explicit WizardModel(QObject *parent = nullptr);

    QMap<QString, WizardParam> *parameters() { return &m_params; }
    // Not owned. Its requests for further changes come back to updateValue.
    void setValueChecker(WizAbstractValueChecker *checker);

    // Load a parameter table, then a text table. They are the program's own resources: on failure the
    // message comes back in `error` (the caller ends the program with it) and the model is unchanged.
    bool loadParams(const QString &fileName, QString *error = nullptr);
    bool loadTexts(const QString &fileName, QString *error = nullptr);

    // The text updateValue stores when `param` is given `value`: rounded to the step, held within the
    // limits and given the format's decimals.
    static QString shapedValue(const WizardParam &param, const QString &value);

    // The generator wizard's relay list for the values `params` hold. Reads without adding to the map.
    static RelayWriteList generatorWriteList(const QMap<QString, WizardParam> &params);

    qint64 maxFileBytes() const { return m_maxFileBytes; }
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }

public slots:
    void updateValue(QString p_name, QString value);
    void save(QString filename);
    void open(QString filename);
    void writeTrafoToRelay();
    // Also opens a window listing what was sent, one for every write.
    void writeMotorToRelay();
    // Hands the generator wizard's settings to the main window (wizard request 2) and shows what went out.
    void writeGenToRelay();

signals:
    void modelUpdated();
    void error(QString message);
    void fileOpened();
    void fileSaved();
    void writeRequest(QStringList pnames, QStringList values, Wizard::WizardRequest wizard);
    // After open(), once, when values of the file had to be changed; the windows show them as a warning.
    void valuesCorrected(QVector<WizardModel::Correction> corrections);
    // After open(), once, when the file did not name parameters of the tables (a file cut short, or of
    // another wizard): they keep their values, and the windows name them.
    void namesMissing(QStringList names);

private:
    // The record under `name`, made on demand (with an empty name field) when the map has none.
    WizardParam &record(const QString &name) { return m_params[name]; }

    QMap<QString, WizardParam> m_params;
    WizAbstractValueChecker *m_checker = nullptr;
    qint64 m_maxFileBytes = DefaultMaxFileBytes;
};

Q_DECLARE_METATYPE(WizardModel::Correction)

#endif // WIZARDMODEL_H
