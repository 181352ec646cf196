#ifndef OBJECTDATA_H
#define OBJECTDATA_H

#include <QLine>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QString>

// One arc or ellipse of a symbol: its bounding rectangle and its start and span in sixteenths of a
// degree (0 at three o'clock, counter-clockwise), as QPainter::drawArc takes them. A span of 5760
// is the whole ellipse.
struct SymbolArc
{
    qint32 x = 0;
    qint32 y = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 start = 0;
    qint32 span = 0;

    bool operator==(const SymbolArc &other) const;
    bool operator!=(const SymbolArc &other) const { return !(*this == other); }
};

// A fixed text of a symbol at a point of the cell.
struct SymbolText
{
    QPoint point;
    QString text;

    bool operator==(const SymbolText &other) const { return point == other.point && text == other.text; }
    bool operator!=(const SymbolText &other) const { return !(*this == other); }
};

// One alternative picture of a symbol, chosen by a state index. The rectangle counts only when it is
// not inverted; a state without one keeps the default (0, 0, -1, -1).
struct SymbolState
{
    QList<QLine> lines;
    QList<SymbolText> texts;
    QRect rect;
    bool filled = false;

    bool hasRect() const { return rect.right() >= rect.left() && rect.bottom() >= rect.top(); }
    bool operator==(const SymbolState &other) const;
    bool operator!=(const SymbolState &other) const { return !(*this == other); }
};

// What one cell of the older-series mimic holds and how its symbol is drawn. A plain value: copies
// share nothing that a change of one could reach. Coordinates are pixels of the cell, origin top
// left; elements may reach beyond the cell, whose edge cuts them when drawn.
struct ObjectData
{
    QString relayName; // the symbol's type word, as the mimic file stores it
    QString centreText; // large letter in the middle of the cell
    QString name; // the object's name, right of the symbol's axis
    QString type; // a configurable object's device kind text; never drawn
    QString textData0;
    QString textData1;
    QString meas1Text;
    QString meas2Text;
    qint32 meas1Index = 0;
    qint32 meas2Index = 0;
    qint32 cinType = 0; // 0 breaker, 1 cart
    bool occupied = false;
    bool hasText = false;
    bool hasMeasurements = false;
    bool hasStates = false;
    qint32 code = 0; // the object type number
    qint32 handle = 0; // a configurable object's kind parameter
    QList<SymbolArc> arcs;
    QList<SymbolState> secondaryStates;
    QList<SymbolState> primaryStates;
    QList<SymbolText> texts;
    QList<QLine> lines;
    QList<QLine> dottedLines;
    QList<QPainterPath> paths;
    QList<bool> pathFilled;

    bool operator==(const ObjectData &other) const;
    bool operator!=(const ObjectData &other) const { return !(*this == other); }
};

#endif // OBJECTDATA_H
