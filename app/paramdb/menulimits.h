#ifndef MENULIMITS_H
#define MENULIMITS_H

#include <QCoreApplication>
#include <QString>

class QByteArray;

// How much a menu description ("menustruct.xml") may hold. The description comes from outside (a relay's
// package, a colleague's file): the DOM reader keeps every node of it, a few hundred bytes each, and the
// pages build a widget for every page, group, row, graph and selection entry it names, some kilobytes each.
// A member of a few megabytes can name millions of them and end the program before a page shows. Real
// relays' descriptions stay far below the defaults. The counts are taken from the file's text by a stream
// reader, which keeps nothing of it, before the DOM reader or anything else is built from it.
//
// The user may set other limits in the settings group "SettingsDialog", each a whole number from 1 to
// LargestLimit: "maxMenuPages", "maxMenuEntries", "maxMenuViews", "maxMenuGroups", "maxGroupItems", "maxPageRows",
// "maxMenuGraphs", "maxSelectionEntries" and "maxMenuNodes".
class MenuLimits
{
    Q_DECLARE_TR_FUNCTIONS(MenuLimits)

public:
    static constexpr int DefaultPages = 5000;
    static constexpr int DefaultMenuEntries = 1000;
    static constexpr int DefaultViews = 10000;
    static constexpr int DefaultGroups = 100000;
    static constexpr int DefaultGroupItems = 10000;
    static constexpr int DefaultPageRows = 20000;
    static constexpr int DefaultGraphs = 5000;
    static constexpr int DefaultSelectionEntries = 5000000;
    static constexpr int DefaultNodes = 2000000;
    static constexpr int LargestLimit = 100000000;

    // The entries of the views ("tab" and "icon" elements), in all: the program builds every page.
    int pages = DefaultPages;
    // The entries of one menu: the "tab" and "icon" children of one element (one side-bar button, tab or
    // icon each, laid out beside all the others).
    int menuEntries = DefaultMenuEntries;
    // Elements whose name holds "view" in any case (the tab rows, icon rows, button lists and pages), in all.
    int views = DefaultViews;
    // "group" elements, in all.
    int groups = DefaultGroups;
    // The "item" children of one group or of one page element: the rows the group or page lists itself.
    int groupItems = DefaultGroupItems;
    // The rows of one page: its own items and those of every group in it, nested ones and those shown
    // with a graph included; the pages nested in it count for themselves.
    int pageRows = DefaultPageRows;
    // "graph" elements, in all.
    int graphs = DefaultGraphs;
    // The entries of the selection elements ("blockinput", "selectinput", "selectoutput", "drinput" and
    // "matrix"), each "list" entry counted out as the entries of every element it names, in all.
    int selectionEntries = DefaultSelectionEntries;
    // The nodes the DOM reader would keep: elements, attributes, texts, comments and the like, in all.
    int nodes = DefaultNodes;

    // The limits the settings name; a missing or unusable value gives the default.
    static MenuLimits fromSettings();

    // Why `bytes`, the description called `fileName`, holds more than the limits allow: a sentence naming
    // the file, the count and its limit, and for a count of one element the line it starts on. Empty when
    // every count stays within. Counted as the DOM reader reads the file; where the stream reader stops at
    // markup it refuses (and the DOM reader might read on), the counts are taken from the tags of the whole
    // text.
    QString check(const QByteArray &bytes, const QString &fileName) const;
};

#endif // MENULIMITS_H
