#ifndef OBJECTS_H
#define OBJECTS_H

#include "objectdata.h"

#include <QLine>
#include <QObject>
#include <QPixmap>
#include <QString>

class MimicHost;
class ObjectList;

// The transformer's windings by its vector group: each flag 1 or 0. All 0 and an empty name: no
// known connection.
struct VectorGroup
{
    qint32 hvStar = 0;
    qint32 lvStar = 0;
    qint32 hvDelta = 0;
    qint32 lvDelta = 0;
    qint32 hvNeutral = 0;
    qint32 lvNeutral = 0;
    QString name;
};

// The VT connection: the main winding (0 star, 1 delta, 2 open delta) and whether a residual
// (open-delta) winding is drawn beside it.
struct VtMode
{
    bool residual = false;
    qint32 mode = 0;
};

// The symbol painter of the older-series mimic: turns an object type number (0 to 56, and 1247 to
// 1279 for the cells of the multi-cell blocks) into a transparent pixmap of one cell, and keeps the
// record of the symbol it painted last. Symbols that show relay values read them through the host
// on every paint; the configurable objects come from the owned ObjectList as its last refresh left
// them.
class Objects : public QObject
{
    Q_OBJECT

public:
    // The type numbers of the blocks' cells.
    enum BlockCell {
        MotorFirst = 1247,
        MotorLast = 1255,
        TrafoFirst = 1256,
        TrafoLast = 1264,
        GeneratorFirst = 1265,
        GeneratorLast = 1270,
        GenTrafoFirst = 1271,
        GenTrafoLast = 1276,
        VtMeasFirst = 1277,
        VtMeasLast = 1279,
    };

    explicit Objects(QObject *parent = nullptr);

    // The window the relay is read through, also handed to the object list; none makes every
    // reading empty.
    void setMainWindow(MimicHost *host);
    // The cell size and style; re-reads the configurable objects.
    void setCellSize(int width, int height, bool ansi);
    // Paints one cell (a null pixmap before the first setCellSize). `state` and `secondState`
    // choose the state pictures; a CIN object takes its state from the relay instead.
    QPixmap draw(int code, bool ansi, int state, int secondState, const QString &textData0, const QString &textData1,
        int cinType, int meas1Index, int meas2Index);
    // A copy of the record the last draw built.
    ObjectData currentObject() const { return m_current; }
    // The transformer's vector group and the VT connection as the relay has them now.
    VectorGroup vectorGroup();
    VtMode vtMode();

    ObjectList *objectList() const { return m_objectList; }

    // Paints a record into a width x height pixmap, as draw does after filling it.
    static QPixmap render(const ObjectData &record, int width, int height, int state, int secondState);

private:
    // Fills the record of one type number; may replace the state by the relay's.
    void fillSymbol(ObjectData &d, int code, bool ansi, int &state, const QString &textData0, const QString &textData1,
        int cinType, int meas1Index, int meas2Index);
    void fillCin(ObjectData &d, int n, int cinType, int &state);
    void fillSwitch(ObjectData &d, int n);
    // The cells of the multi-cell blocks (objectsblocks.cpp).
    void fillBlockCell(ObjectData &d, int code, bool ansi);
    void fillMotorCell(ObjectData &d, int row, int column);
    void fillTrafoCell(ObjectData &d, int row, int column, bool ansi);
    void fillGeneratorCell(ObjectData &d, int row, int column);
    void fillGenTrafoCell(ObjectData &d, int row, int column);
    void fillVtMeasCell(ObjectData &d, int column);
    // True when the relay's hardware text names a "KX-T" model.
    bool transformerModel();

    MimicHost *m_host = nullptr;
    ObjectList *m_objectList = nullptr;
    ObjectData m_current;
    qint32 m_width = 0;
    qint32 m_height = 0;
    QLine m_lowerHalf;
    QLine m_rightHalf;
    QLine m_upperHalf;
    QLine m_leftHalf;
    QLine m_fullVertical;
    QLine m_fullHorizontal;
};

#endif // OBJECTS_H
