#ifndef OPERATIONTEST_H
#define OPERATIONTEST_H

// A stand-in for the main window of the event window, the event list and the alarm dialog: the
// sample relay's description and values (the pages tests' host), and the settings, the link and
// the backlog state as plain members the tests set and read.

#include "nullhost.h"
#include "pagestest.h"

#include <QStringList>

#include <memory>

namespace operationtest {

class FakeHost : public NullHost
{
public:
    // The sample relay with its values; `folder` becomes the work directory.
    explicit FakeHost(const QString &folder)
        : pages(pagestest::sampleHost(folder))
    { }
    bool isValid() const { return pages != nullptr; }

    std::unique_ptr<pagestest::FakeHost> pages;
    QString format = QStringLiteral("dd.MM.yyyy");
    Qt::TimeSpec spec = Qt::UTC;
    QString folder;
    bool online = false;
    bool uploadSucceeds = true;
    QStringList uploads;
    QStringList statusTexts;
    QStringList errors;
    bool backlog = false;
    int backlogRestarts = 0;

    ParamDatabase &paramDatabase() override { return pages->paramDatabase(); }
    DatabaseClient *databaseClient() const override { return pages->databaseClient(); }
    QString dateFormat() const override { return format; }
    Qt::TimeSpec eventTimeSpec() const override { return spec; }
    QString settingFilesFolder() const override { return folder; }
    bool isOnline() const override { return online; }
    bool uploadFile(const QString &path) override
    {
        uploads << path;
        return uploadSucceeds;
    }
    void setStatusText(const QString &text) override { statusTexts << text; }
    void showErrorMessage(const QString &message, MessageKind) override { errors << message; }
    bool readingEventBacklog() const override { return backlog; }
    void restartEventBacklog() override
    {
        ++backlogRestarts;
        backlog = true;
    }
};

} // namespace operationtest

#endif // OPERATIONTEST_H
