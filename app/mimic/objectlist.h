#ifndef OBJECTLIST_H
#define OBJECTLIST_H

#include "objectdata.h"

#include <QObject>
#include <QVector>

class MimicHost;

// The ten configurable objects of the older-series mimic ("Object 1" to "Object 10"): which
// switching device each is (OBJn_OBJECTTYPE) and its name (OBJn_OBJECTNAME_1), read from the relay
// at each refresh and kept as ready cell records that the painter copies.
class ObjectList : public QObject
{
    Q_OBJECT

public:
    static constexpr int Count = 10;

    explicit ObjectList(QObject *parent = nullptr);

    // The window the relay is read through; none makes every reading empty.
    void setMainWindow(MimicHost *host);
    // Rebuilds the ten records for this cell size and style from the relay's current settings.
    void refresh(int width, int height, bool ansi);
    // The record of object n (2 to 10); any other n gives object 1.
    ObjectData &object(int n);
    const ObjectData &object(int n) const;
    // Fills `record` as object n of device kind `kind` (0 breaker on a cart, 1 breaker, 2 motor-
    // operated disconnector, 3 disconnector; any other kind is not defined). With n 0 the relay is
    // not read: no name and no kind text.
    void buildObject(int kind, ObjectData &record, int n, bool ansi);

private:
    MimicHost *m_host = nullptr;
    QVector<ObjectData> m_objects;
    qint32 m_width = 0;
    qint32 m_height = 0;
};

#endif // OBJECTLIST_H
