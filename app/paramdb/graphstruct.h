/*
 * Plain records that carry one parsed graph from the menu description to the code that draws it.
 * GraphStruct is the root and holds one list per element kind, each in document order. The element
 * records share the same four condition fields by macro, so one template can fill them in any
 * record. A record with hasCondition set can still have handle 0 and an empty operator, when its
 * condition text had no known operator.
 */
#ifndef GRAPHSTRUCT_H
#define GRAPHSTRUCT_H

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Named only: a list of shared pointers does not need the full type here.
struct GroupStruct;

// A "graph" element of menustruct.xml: a protection-characteristic plot. Almost every field is a
// parameter handle resolved once when the graph is read; the graph widgets read the values.

struct HandlePair
{
    int first = 0;
    int second = 0;
};

// Every element record ends with the test of the "condition" element directly before it.
#define KX_GRAPH_CONDITION_FIELDS                                                                  \
    bool hasCondition = false;                                                                     \
    int conditionHandle = 0;                                                                       \
    QString conditionValue;                                                                        \
    QString conditionOperator;

struct CharacRecord
{
    // Comes from the element's "type" attribute and is a plain number, not a handle. It stays 1
    // without the attribute and becomes 0 when the attribute is no decimal number.
    int type = 1;
    int delaytype = 0;
    int definitetime = 0;
    int delayser = 0;
    int delaychariec = 0;
    int delaycharieee = 0;
    int timedialk = 0;
    int A = 0;
    int B = 0;
    int C = 0;
    int IMISET = 0;
    int OPTIMESET = 0;
    int UMUSET = 0;
    int timeconst = 0;
    KX_GRAPH_CONDITION_FIELDS
};

// Each member has the name of the child element it is filled from; a new one also needs its row in
// the handle table of GuiDescription::parseGraph().
struct ColCharRecord
{
    KX_GRAPH_CONDITION_FIELDS
    int delaytype = 0;
    int pickup = 0;
    int definitetime = 0;
    int timedialk = 0;
    int points = 0;
    int crv12style = 0;
    int crv1im = 0;
    int crv1t = 0;
    int crv2im = 0;
    int crv2t = 0;
    int crv23style = 0;
    int crv3im = 0;
    int crv3t = 0;
    int crv34style = 0;
    int crv4im = 0;
    int crv4t = 0;
    int crv45style = 0;
    int crv5im = 0;
    int crv5t = 0;
    int crv56style = 0;
    int crv6im = 0;
    int crv6t = 0;
    int crv67style = 0;
    int crv7im = 0;
    int crv7t = 0;
    int crv78style = 0;
    int crv8im = 0;
    int crv8t = 0;
    int crv89style = 0;
    int crv9im = 0;
    int crv9t = 0;
    int crv910style = 0;
    int crv10im = 0;
    int crv10t = 0;
    int IMISET = 0;
    int OPTIMESET = 0;
};

struct DiffCharacRecord
{
    int pickup = 0;
    int enainst = 0;
    int pickup_inst = 0;
    int turnpoint1 = 0;
    int turnpoint2 = 0;
    int slope1 = 0;
    int slope2 = 0;
    KX_GRAPH_CONDITION_FIELDS
    QList<HandlePair> l; // first: "bias", second: "diff"
};

// "sync_charac"
struct GraphLineRecord
{
    int ulimsethi = 0;
    int ulimsetlo = 0;
    int flimsethi = 0;
    int flimsetlo = 0;
    QList<HandlePair> l; // first: "vdiff", second: "fdiff"
    KX_GRAPH_CONDITION_FIELDS
};

struct Sync2CharacRecord
{
    int anglimset = 0;
    int vdrawang = 0;
    KX_GRAPH_CONDITION_FIELDS
};

struct VectorRecord
{
    // Stays -1 when the element has no "name" child, which keeps that case apart from a name that
    // was looked up and gave handle 0.
    int name = -1;
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    bool defaultHidden = false;
    bool ignoreBoundingRect = false;
    KX_GRAPH_CONDITION_FIELDS
};

struct CircleRecord
{
    int name = -1;
    int r = 0;
    int origx = 0;
    int origy = 0;
    int stad = 0;
    int stod = 0;
    int direct = 0;
    int sectsize = 0;
    int centerangle = 0;
    bool defaultHidden = false;
    bool ignoreBoundingRect = false;
    KX_GRAPH_CONDITION_FIELDS
};

// "vline", "hline"
struct AxisLineRecord
{
    int value = 0;
    KX_GRAPH_CONDITION_FIELDS
};

// The coordinates are texts as written; the graph widgets interpret them.
struct PolylineRecord
{
    int name = -1;
    QStringList x;
    QStringList y;
    bool defaultHidden = false;
    bool ignoreBoundingRect = false;
    KX_GRAPH_CONDITION_FIELDS
};

// "lvrtgraph"
struct GraphPointRecord
{
    // x and y are collected independently of each other, so their lengths can differ.
    QStringList x;
    QStringList y;
    int points = 0;
    int varx = 0;
    int vary = 0;
    KX_GRAPH_CONDITION_FIELDS
};

struct PointRecord
{
    QString x;
    QString y;
    KX_GRAPH_CONDITION_FIELDS
};

#undef KX_GRAPH_CONDITION_FIELDS

struct GraphStruct
{
    int sgsa = 0;
    int gridmax = 0;
    QString title;
    QList<int> items;
    QList<std::shared_ptr<GroupStruct>> groups;
    QList<CharacRecord> characs;
    QList<ColCharRecord> colChars;
    QList<DiffCharacRecord> diffCharacs;
    QList<GraphLineRecord> syncCharacs;
    QList<Sync2CharacRecord> sync2Characs;
    QList<VectorRecord> vectors;
    QList<CircleRecord> circles;
    // Vertical and horizontal lines share one record type; only the list tells the direction.
    QList<AxisLineRecord> vLines;
    QList<AxisLineRecord> hLines;
    QList<PolylineRecord> polylines;
    QList<GraphPointRecord> lvrtGraphs;
    QList<PointRecord> singlePoints;
    // These limits are numbers from the description, not handles. An absent element and a text
    // that is no number both give 0.
    float defaultxmin = 0.0f;
    float defaultxmax = 0.0f;
    float defaultymin = 0.0f;
    float defaultymax = 0.0f;
    // 1: drawn by Graph; 2: drawn by GraphNew (a graph without charac, colchar or point).
    int graphKind = 1;
};

#endif // GRAPHSTRUCT_H
