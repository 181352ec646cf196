#ifndef PAGESTEST_H
#define PAGESTEST_H

// What the tests of the settings pages share: a host that stands in for the main window, and the
// sample relay loaded into a parameter database.

#include "testpaths.h"
#include "pages/databaseclient.h"
#include "pages/logicfileindex.h"
#include "pages/pageevents.h"
#include "pages/pagehost.h"
#include "paramdb/guidescription.h"
#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"
#include "base/appglobals.h"
#include "base/checkedsave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>

namespace pagestest {

inline QString relayDir()
{
    return kxTestData("/relay");
}

// The small relay of the block selectors.
inline QString blocksDir()
{
    return kxTestData("/pages/blocks");
}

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

// A copy of the sample relay in `folder` with another menustruct.xml (a fixture of tests/data/pages/).
inline bool relayWithMenu(const QString &folder, const QString &menu)
{
    const QDir relay(relayDir());
    for (const QString &name : relay.entryList(QDir::Files)) {
        if (!copyFile(relay.filePath(name), folder + QLatin1Char('/') + name))
            return false;
    }
    return copyFile(menu, folder + QLatin1String("/menustruct.xml"));
}

// A copy of the sample relay in `folder` (values.txt included) in which the parameter `from` is called
// `to`, as a relay whose parameter set renamed one parameter.
inline bool relayWithRenamedParameter(const QString &folder, const QString &from, const QString &to)
{
    const QDir relay(relayDir());
    for (const QString &name : relay.entryList(QDir::Files)) {
        if (!copyFile(relay.filePath(name), folder + QLatin1Char('/') + name))
            return false;
    }
    const QString parameters = folder + QLatin1String("/parameters.txt");
    const QString values = folder + QLatin1String("/values.txt");
    QByteArray p = readAll(parameters);
    QByteArray v = readAll(values);
    p.replace('\n' + from.toLatin1() + '|', '\n' + to.toLatin1() + '|');
    v.replace('\n' + from.toLatin1() + ' ', '\n' + to.toLatin1() + ' ');
    return writeAll(parameters, p) && writeAll(values, v);
}

// The main window as the pages see it, with the sample relay's parameters.
class FakeHost : public PageHost
{
public:
    FakeHost()
        : db(std::make_unique<ParamDatabase>())
        , cache(std::make_unique<DatabaseClient>(this, nullptr))
    {
        description.setDatabase(db.get());
    }

    // Texts, then the relay's description files, as the main window loads a package.
    bool loadRelay(const QString &directory = relayDir())
    {
        return db->loadTranslations(directory + QLatin1String("/language.lan")) == 0
            && description.loadGuiParams(directory) == 0;
    }

    // A folder with only English.lan and parameters.txt (the small fixtures of tests/data/pages/).
    bool loadParameters(const QString &directory)
    {
        return db->loadTranslations(directory + QLatin1String("/English.lan")) == 0
            && db->loadParameterFile(directory + QLatin1String("/parameters.txt")) == 0;
    }

    ParamDatabase &paramDatabase() override { return *db; }
    bool isLiveEdit() const override { return liveEdit; }
    bool isFileOpen() const override { return fileOpen; }
    bool isOnline() const override { return online; }
    DatabaseClient *databaseClient() const override { return cache.get(); }
    PageEvents *pageEvents() override { return &events; }
    int showUacSetting() const override { return showUac; }
    bool allowScrollSetting() const override { return allowScroll; }
    bool systemColorsSetting() const override { return systemColors; }
    void updateView() override { ++viewUpdates; }
    QList<QString> getFreshData(const QList<db_param_handle_t> &handles) override
    {
        freshReads << handles;
        return freshAnswer;
    }
    // An unreadable logic.txt reads as an empty text, as the main window gives it.
    QString readLogicFile() override
    {
        ++logicFileReads;
        return logicUnreadable ? QString() : readMember("logic.txt");
    }
    // The main window's one read of logic.txt for all the block selectors, after useLogicIndex().
    LogicFileIndex *logicFileIndex() override { return logicIndex.get(); }
    void useLogicIndex()
    {
        logicIndex = std::make_unique<LogicFileIndex>(
            [] { return workDirectory() + QLatin1String("/logic.txt"); }, [this] { return readLogicFile(); });
    }
    // As the main window reads logic.txt: a folder in its place (or `logicUnreadable`) cannot be
    // read, a zero byte cuts the text; both are reported.
    bool readLogicText(QString *text) override
    {
        ++logicReads;
        text->clear();
        const QString path = workDirectory() + QLatin1String("/logic.txt");
        QFile file(path);
        if (!file.exists())
            return true;
        if (logicUnreadable || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            errors << QStringLiteral("1 Could not open logic.txt. ") + file.errorString();
            return false;
        }
        const QByteArray bytes = file.readAll();
        const int zero = bytes.indexOf('\0');
        *text = QString::fromUtf8(zero >= 0 ? bytes.left(zero) : bytes);
        if (zero < 0)
            return true;
        errors << QStringLiteral("1 logic.txt holds a zero byte");
        return false;
    }
    QString readDrecConfig() override { return readMember("drec.cfg"); }
    bool saveLogicFile(const QString &text) override
    {
        if (logicSaveFails) {
            errors << QStringLiteral("1 Could not save logic.txt");
            return false;
        }
        return writeMember("logic.txt", text);
    }
    bool writeDrecConfig(const QString &text) override { return writeMember("drec.cfg", text); }
    void logicModified() override { ++logicMarks; }
    void drModified() override { ++drMarks; }
    GuiDescription &guiDescriptionReader() override { return description; }
    QString dateFormat() const override { return date; }
    void registerViewWidget(QWidget *widget) override { viewWidgets << widget; }
    QString activeViewPath() const override { return viewPath; }
    void setActiveViewPath(const QString &path) override { viewPath = path; }
    QList<QTreeWidgetItem *> eventSequenceNumbers(int block) override
    {
        QList<QTreeWidgetItem *> copies;
        for (const QStringList &event : qAsConst(events_)) {
            if (event.value(3).toInt() >> 6 == block)
                copies << new QTreeWidgetItem(event);
        }
        return copies;
    }
    PageGraph *createGraph(QWidget *, std::shared_ptr<GraphStruct>) override { return nullptr; }
    QString currentViewPath() const override { return buildPath; }
    void setCurrentViewPath(const QString &path) override { buildPath = path; }
    // Records the element's path and kind and puts a labelled widget on the page.
    void createViewWidget(std::shared_ptr<ItemStruct> element, QWidget *page) override
    {
        built << buildPath + QLatin1Char(' ') + (element ? element->kind : QString());
        if (builder)
            builder(element, page);
    }
    void addPrintItem(const QString &key, const QString &text) override { printItems << key + QLatin1Char(' ') + text; }
    void registerViewList(QStackedWidget *stack) override { stacks << stack; }
    void switchStackPage(const QString &name, int index, bool hidden) override
    {
        stackSwitches << QStringLiteral("%1 %2 %3").arg(name).arg(index).arg(int(hidden));
    }
    void stepLoadProgress(int level, int entries) override
    {
        progressSteps << QStringLiteral("%1/%2").arg(level).arg(entries);
    }
    QColor textShadowColor() const override { return shadowColor; }
    // Each message as its kind's number (0 warning, 1 critical, 2 information) and its text.
    void showErrorMessage(const QString &message, MessageKind kind = MessageKind::Warning) override
    {
        errors << QString::number(int(kind)) + ' ' + message;
    }
    void setStatusText(const QString &text) override { statusTexts << text; }
    void emitSaved() override { ++savedCount; }
    void updateTrans() override { ++transCount; }

    db_param_handle_t h(const char *name) const { return db->handleByName(QString::fromLatin1(name)); }
    // Puts a value into the cache as an edit would.
    void setValue(const char *name, const QString &value) { cache->writeValue(h(name), value); }

    // Loads values.txt of the work directory into the cache.
    bool loadValues() { return cache->loadValuesFile(); }
    QString cached(const char *name) const { return cache->currentValues().value(int(h(name))); }
    const db_param_desc_t *desc(const char *name) const
    {
        const db_param_desc_t *d = nullptr;
        return db->descriptorByName(name, d) == 0 ? d : nullptr;
    }

    static QString readMember(const char *name)
    {
        QFile file(workDirectory() + QLatin1Char('/') + QLatin1String(name));
        return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // As the main window writes a member: checked, so that a full disk is a failure.
    bool writeMember(const char *name, const QString &text)
    {
        ++memberWrites;
        QString error;
        if (CheckedSave::write(workDirectory() + QLatin1Char('/') + QLatin1String(name), text.toUtf8(), &error))
            return true;
        errors << QStringLiteral("1 ") + error;
        return false;
    }

    std::unique_ptr<ParamDatabase> db;
    std::unique_ptr<DatabaseClient> cache;
    PageEvents events;
    GuiDescription description;
    int showUac = 0;
    bool allowScroll = false;
    bool systemColors = false;
    int viewUpdates = 0;
    QString date = QStringLiteral("dd.MM.yyyy");
    QList<QWidget *> viewWidgets;
    QString viewPath;
    // The live event list: timestamp, name, sequence number, code.
    QList<QStringList> events_;
    int logicMarks = 0;
    int logicReads = 0;
    int logicFileReads = 0;
    std::unique_ptr<LogicFileIndex> logicIndex;
    bool logicSaveFails = false;
    bool logicUnreadable = false;
    int drMarks = 0;
    int memberWrites = 0;
    QList<QList<db_param_handle_t>> freshReads;
    QList<QString> freshAnswer;
    bool liveEdit = false;
    bool fileOpen = true;
    bool online = false;
    QStringList errors;
    QStringList statusTexts;
    int savedCount = 0;
    int transCount = 0;
    // The page builder's side.
    QString buildPath;
    QStringList built;
    std::function<void(std::shared_ptr<ItemStruct>, QWidget *)> builder;
    QStringList printItems;
    QList<QStackedWidget *> stacks;
    QStringList stackSwitches;
    QStringList progressSteps;
    QColor shadowColor = QColor(10, 20, 30);
};

// The sample relay with its values.txt in `folder`, which becomes the work directory.
inline std::unique_ptr<FakeHost> sampleHost(const QString &folder)
{
    setWorkDirectory(folder);
    auto host = std::make_unique<FakeHost>();
    if (!copyFile(relayDir() + QLatin1String("/values.txt"), folder + QLatin1String("/values.txt"))
        || !host->loadRelay() || !host->loadValues())
        return nullptr;
    return host;
}

} // namespace pagestest

#endif // PAGESTEST_H
