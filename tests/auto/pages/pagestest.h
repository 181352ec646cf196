#ifndef PAGESTEST_H
#define PAGESTEST_H

// What the tests of the settings pages share: a host that stands in for the main window, and the
// sample relay loaded into a parameter database.

#include "pages/pagehost.h"
#include "paramdb/guidescription.h"
#include "paramdb/paramdatabase.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace pagestest {

inline QString relayDir()
{
    return QStringLiteral(KX_TEST_DATA "/relay");
}

// The main window as the pages see it, with the sample relay's parameters.
class FakeHost : public PageHost
{
public:
    FakeHost()
        : db(std::make_unique<ParamDatabase>())
    {
        description.setDatabase(db.get());
    }

    // Texts, then the relay's description files, as the main window loads a package.
    bool loadRelay(const QString &directory = relayDir())
    {
        return db->loadTranslations(directory + QLatin1String("/language.lan")) == 0
            && description.loadGuiParams(directory) == 0;
    }

    ParamDatabase &paramDatabase() override { return *db; }
    bool isLiveEdit() const override { return liveEdit; }
    bool isFileOpen() const override { return fileOpen; }
    bool isOnline() const override { return online; }
    void showErrorMessage(const QString &message, int type = 0) override
    {
        errors << QString::number(type) + ' ' + message;
    }
    void setStatusText(const QString &text) override { statusTexts << text; }
    void emitSaved() override { ++savedCount; }
    void updateTrans() override { ++transCount; }

    db_param_handle_t h(const char *name) const { return db->handleByName(QString::fromLatin1(name)); }

    std::unique_ptr<ParamDatabase> db;
    GuiDescription description;
    bool liveEdit = false;
    bool fileOpen = true;
    bool online = false;
    QStringList errors;
    QStringList statusTexts;
    int savedCount = 0;
    int transCount = 0;
};

inline bool copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace pagestest

#endif // PAGESTEST_H
