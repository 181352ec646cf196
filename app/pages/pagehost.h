#ifndef PAGEHOST_H
#define PAGEHOST_H

#include "base/messagekind.h"
#include "paramdb/paramtypes.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class DatabaseClient;
class GuiDescription;
class LogicFileIndex;
class PageEvents;
class PageGraph;
class ParamDatabase;
class QStackedWidget;
class QTreeWidgetItem;
class QWidget;
struct GraphStruct;
struct ItemStruct;

// What the settings pages and the value cache ask of the main window. The main window implements
// it; tests give a small fake.
class PageHost
{
public:
    virtual ~PageHost() = default;

    // The open relay's parameters.
    virtual ParamDatabase &paramDatabase() = 0;
    // True while edits go to the relay at once (the live-edit switch is on).
    virtual bool isLiveEdit() const = 0;
    // True while a settings file is open.
    virtual bool isFileOpen() const = 0;
    // True while a relay connection is up, as the main window last set it.
    virtual bool isOnline() const = 0;
    // The one value cache of the pages.
    virtual DatabaseClient *databaseClient() const = 0;
    // The announcements the pages follow (settings applied, values saved, texts changed).
    virtual PageEvents *pageEvents() = 0;

    // Settings of the "SettingsDialog" group the rows follow: "showuac" (0 show the access level,
    // 1 only under the mouse, 2 hide it), "allowscrollcb" (the wheel may change option boxes) and
    // "system_colors" (the system's colours instead of the theme).
    virtual int showUacSetting() const = 0;
    virtual bool allowScrollSetting() const = 0;
    virtual bool systemColorsSetting() const = 0;

    // Refreshes the visible page unless a refresh is running.
    virtual void updateView() = 0;
    // Reads the relay's current values of these parameters and waits for them; an empty list when
    // the read failed.
    virtual QList<QString> getFreshData(const QList<db_param_handle_t> &handles) = 0;

    // The package members the signal selectors edit, in the work directory: "logic.txt" and
    // "drec.cfg". The readers give an empty text for a missing member; the writers report their
    // failures themselves and return false.
    virtual QString readLogicFile() = 0;
    // Reads logic.txt for a page that rewrites it: false, reported, when it exists but cannot be
    // read, or when a zero byte cuts its text short (`text` then holds what comes before it, which
    // may be shown but not written back). A missing one reads as an empty text.
    virtual bool readLogicText(QString *text) = 0;
    virtual QString readDrecConfig() = 0;
    // logic.txt read once for all the block selectors, with its sections indexed; none when the host
    // keeps no such index (the selectors then read the file themselves).
    virtual LogicFileIndex *logicFileIndex() { return nullptr; }
    virtual bool saveLogicFile(const QString &text) = 0;
    virtual bool writeDrecConfig(const QString &text) = 0;
    // Marks the logic or the recorder configuration as changed, so that the write of changed
    // settings offers to send it.
    virtual void logicModified() = 0;
    virtual void drModified() = 0;

    // The relay's GUI description.
    virtual GuiDescription &guiDescriptionReader() = 0;
    // The date format chosen in the settings ("dd.MM.yyyy" unless another was chosen).
    virtual QString dateFormat() const = 0;

    // The page widgets the main window refreshes and prints: every builder registers its widgets;
    // the window forgets those that are deleted.
    virtual void registerViewWidget(QWidget *widget) = 0;
    // The path of the page on screen; the widgets whose accessible name equals it are refreshed.
    virtual QString activeViewPath() const = 0;
    virtual void setActiveViewPath(const QString &path) = 0;
    // New copies of the live event list's entries of an event block (codes 64 * block to
    // 64 * block + 63), in list order; the caller owns them.
    virtual QList<QTreeWidgetItem *> eventSequenceNumbers(int block) = 0;
    // A characteristic plot for a group's graph section, a Qt child of `parent`; none when the
    // program has no plot for it.
    virtual PageGraph *createGraph(QWidget *parent, std::shared_ptr<GraphStruct> graph) = 0;

    // The page builder, for the containers that fill their pages themselves (button lists): the
    // path of the element being built, the widget of a menu element, the print selection's entries,
    // the page stacks switched by name and the load progress of a level (1 the top level's pages,
    // 2 the next one) with `entries` pages.
    virtual QString currentViewPath() const = 0;
    virtual void setCurrentViewPath(const QString &path) = 0;
    virtual void createViewWidget(std::shared_ptr<ItemStruct> element, QWidget *page) = 0;
    virtual void addPrintItem(const QString &key, const QString &text) = 0;
    virtual void registerViewList(QStackedWidget *stack) = 0;
    virtual void switchStackPage(const QString &name, int index, bool hidden) = 0;
    virtual void stepLoadProgress(int level, int entries) = 0;
    // The colour theme's text-shadow colour.
    virtual QColor textShadowColor() const = 0;

    // Reports a message to the user in the window's error history.
    virtual void showErrorMessage(const QString &message, MessageKind kind = MessageKind::Warning) = 0;
    // Shows a short result in the status bar.
    virtual void setStatusText(const QString &text) = 0;
    // Tells the pages that the values were saved (the rows take their shown values as saved).
    virtual void emitSaved() = 0;
    // Rebuilds the signal-name lists of the editors after a user text changed.
    virtual void updateTrans() = 0;
};

#endif // PAGEHOST_H
