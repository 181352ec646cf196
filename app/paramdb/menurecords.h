#ifndef MENURECORDS_H
#define MENURECORDS_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct GraphStruct;

// Records of the settings-page tree read from menustruct.xml. They are built by GuiDescription,
// shared by std::shared_ptr between the description's callers and the widgets built from them,
// and never refer back to the DOM.

// A "blockinput" element: the signals offered as block inputs.
struct BlockInputStruct
{
    int count = 0;
    QStringList names;
};

// A "selectinput" element: the signals offered as one input, optionally shown only while a
// parameter test holds (the pages evaluate it).
struct SelectInputStruct
{
    bool hasCondition = false;
    int conditionHandle = 0;
    int conditionValue = 0;
    QString conditionOperator;
    int count = 0;
    QStringList names;
};

// A "selectoutput" element: the signals offered as outputs.
struct SelectOutputStruct
{
    int count = 0;
    QStringList names;
};

// A "drinput" element: the signals the disturbance recorder can record.
struct DRInputStruct
{
    int count = 0;
    QStringList names;
};

// One group box of a page (or a group nested in one, or a group shown with a graph).
struct GroupStruct
{
    QString header;
    QStringList itemNames;
    QList<int> itemHandles;
    QStringList conditionRanges;
    QStringList conditionTypes;
    QString conditionParameter;
    QList<int> conditionValues;
    bool hasConditions = false;
    int firstConditionIndex = 0;
    QStringList conditionOperators;
    bool hasSelectInput = false;
    bool hasSelectOutput = false;
    bool hasBlockInput = false;
    bool hasDRInput = false;
    bool hasGraph = false;
    QList<std::shared_ptr<GraphStruct>> graphs;
    QList<std::shared_ptr<BlockInputStruct>> blockInputs;
    QList<std::shared_ptr<SelectOutputStruct>> selectOutputs;
    QList<std::shared_ptr<SelectInputStruct>> selectInputs;
    QList<std::shared_ptr<DRInputStruct>> drInputs;
    QList<std::shared_ptr<GroupStruct>> subGroups;

    // Visibility rule: the parsers leave these alone, the page builder fills them from the
    // page condition that targets this group.
    QString ruleOperator;
    int ruleValue = 0;
    bool hasRule = false;
    QString ruleType;
    int ruleHandle = 0;
};

// One menu node: a tab view (its tabs) or a page (rows, groups, conditions and tables).
struct ItemStruct
{
    QStringList itemNames;
    QList<int> itemHandles;
    QStringList tabIcons;
    QStringList tabNames;
    QString footer;
    QString header;
    QString kind;
    QList<int> sizes;
    QStringList matrixEntries;

    // Page conditions: entry k of each list belongs to the k-th condition.
    QStringList conditionTypes;
    QStringList conditionParameters;
    QList<int> conditionValues;
    QList<bool> conditionFlags;
    QStringList conditionOperators;
    QList<int> conditionTargets;

    QList<std::shared_ptr<GroupStruct>> pageGroups;
    QList<int> eventLists;
    QList<QVector<int>> debugTables;
    std::shared_ptr<BlockInputStruct> blockInput;
    int tabCount = 0;
};

#endif // MENURECORDS_H
