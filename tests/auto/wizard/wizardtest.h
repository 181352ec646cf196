#ifndef WIZARDTEST_H
#define WIZARDTEST_H

#include "wizard/wizardmodel.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

// What the wizard tests share: the transformer wizard's model as the controller loads it, and the lines
// the code under test logs.
namespace wizardtest {

inline const QString ParamTable = QStringLiteral(":/res/prms_vals.txt");
inline const QString TextTable = QStringLiteral(":/res/prm_texts.txt");

// A wizard's model with a parameter and a text table; null (and `error` set) when they do not load.
inline std::unique_ptr<WizardModel> loadedModel(
    const QString &paramTable, const QString &textTable, QString *error = nullptr)
{
    auto model = std::make_unique<WizardModel>();
    QString why;
    if (!model->loadParams(paramTable, &why) || !model->loadTexts(textTable, &why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return model;
}

// The transformer wizard's model with both built-in tables; null (and `error` set) when they do not load.
inline std::unique_ptr<WizardModel> trafoModel(QString *error = nullptr)
{
    return loadedModel(ParamTable, TextTable, error);
}

inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects the warnings logged while it lives (the loaders' "Unknown access type ..." and the like).
class WarningLog
{
public:
    WarningLog()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(handler);
    }
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    WarningLog(const WarningLog &) = delete;
    WarningLog &operator=(const WarningLog &) = delete;

    const QStringList &lines() const { return m_lines; }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_current && type == QtWarningMsg)
            s_current->m_lines << text;
        else if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, text);
    }

    static inline WarningLog *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace wizardtest

#endif // WIZARDTEST_H
