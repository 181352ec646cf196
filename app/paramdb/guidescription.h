#ifndef GUIDESCRIPTION_H
#define GUIDESCRIPTION_H

#include "menulimits.h"
#include "mimicdescription.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ParamDatabase;
struct BlockInputStruct;
struct GraphStruct;
struct GroupStruct;
struct ItemStruct;

// The logic editor's signal lists: entries of every "inputa" and "outputa" element.
struct LogicSignalLists
{
    QStringList inputs;
    QStringList outputs;
};

// A register table ("registers" element) and the rows ("item" elements) beside it.
struct RegisterDescription
{
    int leadHandle = 0;
    QStringList valueNames; // register 1's names, then register 2's, ... up to register 12
    QList<int> valueHandles;
    QStringList itemNames;
    QList<int> itemHandles;
    int valuesPerRegister = 0;
};

// A relay's GUI description, "menustruct.xml" of an unpacked settings package, read into DOM
// documents, and the queries the pages, graphs and editors build themselves from.
//
// The file's document element is <menustruct>; its first child holds the menu tree, whose first
// child is the top tab view. A menu path ("1.0.2") selects a node of that tree by the index of
// the tab elements at each level, not counting comments and "condition" elements.
//
// GUI thread only; name lookups go through the database, which takes its own lock.
class GuiDescription
{
    Q_DECLARE_TR_FUNCTIONS(GuiDescription)

public:
    enum LoadResult {
        Loaded = 0,
        MenuFileMissing = -1,
        VisibilityFailed = -2,
        ParametersFailed = -3,
        EventsFailed = -4,
        MenuFileMalformed = -5,
        MenuFileTooLarge = -6, // it holds more than the limits allow (MenuLimits)
    };

    static constexpr int RegisterCount = 12;

    GuiDescription();
    ~GuiDescription();
    GuiDescription(const GuiDescription &) = delete;
    GuiDescription &operator=(const GuiDescription &) = delete;

    // The database the loader fills and the queries resolve names and texts with; not owned.
    // Set it before the first load.
    void setDatabase(ParamDatabase *database) { db = database; }
    ParamDatabase *database() const { return db; }
    // The counts a description may hold; without a call, those of the settings at each load.
    void setLimits(const MenuLimits &limits) { fixedLimits = limits; }

    // Reads menustruct.xml, visibility.txt, parameters.txt and events.txt of `directory`. The
    // language file must already be loaded into the database. Returns a LoadResult; for
    // ParametersFailed, MenuFileMalformed and MenuFileTooLarge errorString() tells why. A failed load
    // leaves the previous description readable.
    int loadGuiParams(const QString &directory);
    QString errorString() const;
    void clear();

    QStringList logicElements(const QString &elementName) const;
    QStringList carouselTypes() const;
    QStringList carouselTypeValues() const;
    QStringList mimicViewItems() const;
    LogicSignalLists logicSignalLists() const;
    RegisterDescription registers(const QString &menuPath) const;

    std::shared_ptr<ItemStruct> parseMenu(const QString &menuPath) const;
    // The same element's kind and entries (count, names, icons, header and footer) without its groups,
    // rows, conditions or selections: what a walk of the menu's tree needs, at a fraction of the cost.
    std::shared_ptr<ItemStruct> parseMenuEntries(const QString &menuPath) const;
    void parseView(const QDomNode &groupElement, ItemStruct &page) const;
    void parseGroup(const QDomNode &groupElement, GroupStruct &parent) const;
    std::shared_ptr<GraphStruct> parseGraph(const QDomNode &graphElement) const;

    // Reads an older-series mimic.xml into the "Mimic" document, replacing what it held, and
    // returns its record (guidescriptionmimic.cpp). A missing file gives the defaults; one that
    // cannot be read or parsed gives the defaults with ok false and the file, line and column in
    // errorString. Values off the grid are dropped (objects) or brought onto it (block, gauge).
    MimicDescription mimicObjects(const QString &path);
    // The same for bytes already read, parsed into `document`.
    static MimicDescription parseMimic(const QByteArray &bytes, const QString &fileName, QDomDocument &document);

    // The older mimic editor's mimic.xml as last read by mimicObjects; the loader does not touch it.
    QDomDocument &mimicDom() { return mimicDocument; }

private:
    QDomNode locate(const QString &menuPath) const;
    std::shared_ptr<ItemStruct> parseMenuElement(const QString &menuPath, bool entriesOnly) const;
    std::shared_ptr<GroupStruct> buildGroup(const QDomNode &groupElement) const;
    std::shared_ptr<GroupStruct> parseGraphGroup(const QDomNode &groupElement) const;
    void readSelection(const QDomNode &element, QStringList &names) const;
    int handleOf(const QString &name) const;
    QString textOf(const QString &key) const;

    ParamDatabase *db = nullptr;
    QFile menuFile;
    QDomDocument menuDocument;
    QDomDocument mimicDocument;
    QDomDocument logicDocument;
    QDomDocument carouselDocument;
    QString errorText;
    std::optional<MenuLimits> fixedLimits;

    // Entry lists of the LOGIC_EDITOR document by element name. Pages name the same few lists in
    // many selection elements, and each lookup would otherwise walk the whole document.
    mutable QHash<QString, QStringList> logicElementCache;
};

#endif // GUIDESCRIPTION_H
