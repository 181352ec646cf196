#ifndef NULLHOST_H
#define NULLHOST_H

// The main window as the operation dialogs see it, with nothing behind it: no link, no relay, no
// package. Each test's fake takes what it needs from here and overrides the rest.

#include "operation/operationhost.h"

#include "paramdb/paramdatabase.h"

namespace operationtest {

class NullHost : public OperationHost
{
public:
    DataThread *deviceLink() const override { return nullptr; }
    int readAccessLevel() override { return -1; }
    void closeAccessSession() override { }
    void restartSessionTimer() override { }
    bool sendBanner(const QString &) override { return false; }
    void readBanner() override { }

    ParamDatabase &paramDatabase() override { return m_database; }
    DatabaseClient *databaseClient() const override { return nullptr; }
    QString dateFormat() const override { return QStringLiteral("dd.MM.yyyy"); }
    Qt::TimeSpec eventTimeSpec() const override { return Qt::UTC; }
    QString settingFilesFolder() const override { return QString(); }
    bool isOnline() const override { return false; }
    bool uploadFile(const QString &) override { return false; }
    void setStatusText(const QString &) override { }
    void showErrorMessage(const QString &, MessageKind) override { }
    bool readingEventBacklog() const override { return false; }
    void restartEventBacklog() override { }

    QString workFolder() const override { return QString(); }
    QString recordsFolder() const override { return QString(); }
    QString lastAddress() const override { return QString(); }
    bool overwriteSettingsFile(const QString &) override { return false; }
    QString otherSettingsFilePath(const QString &) override { return QString(); }
    bool isFileOpen() const override { return false; }
    bool closeSettingsFile() override { return false; }
    void openSettingsFile(const QString &) override { }

    void writeIdxParam(db_param_handle_t, const QString &) override { }
    QList<QString> getFreshData(const QList<db_param_handle_t> &) override { return {}; }

private:
    ParamDatabase m_database;
};

} // namespace operationtest

#endif // NULLHOST_H
