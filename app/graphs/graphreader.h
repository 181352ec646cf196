#ifndef GRAPHREADER_H
#define GRAPHREADER_H

#include "paramdb/paramtypes.h"

#include <QList>
#include <QString>

class PageHost;
class QObject;

// How a graph reads the values it draws: from the pages' value cache or, live, from the relay through the
// host, one text a handle. A live read waits for the relay, and the graph may be deleted meanwhile: after a
// failed read nothing of the graph is touched. Both graph kinds read through it; their rules say where they
// forgive differently.
class GraphReader
{
public:
    struct Rules
    {
        // Offline, every handle gets a text, empty where the cache has none and without a cache; otherwise
        // the cache must answer for every handle and a graph without a cache reads nothing.
        bool offlineInStep = false;
        // Live, a list of handle 0 only (no parameter) reads empty texts without asking the relay.
        bool skipNoParameters = false;
        // Once a read has stopped the pass, nothing more is read in it.
        bool stopEndsReads = false;
    };

    // `graph` is the reading graph (watched while the relay is asked), `host` its pages' host (may be null);
    // `passStopped` is set when a live read fails while `passRunning`.
    GraphReader(QObject *graph, PageHost *host, const Rules &rules, bool passRunning, bool *passStopped);

    // The texts of the handles, one a handle; false when they could not all be read (the graph may be gone).
    bool readTexts(const QList<db_param_handle_t> &handles, bool live, QList<QString> *texts) const;
    // The same as numbers (a text that is none reads 0); false also for a non-finite number, which no
    // picture is drawn from.
    bool readValues(const QList<db_param_handle_t> &handles, bool live, QList<float> *values) const;
    // The numbers of `texts` as readValues makes them.
    static bool toValues(const QList<QString> &texts, QList<float> *values);
    // A grid bound: the number, or 0 for a text that is none or not finite (the grid then takes its least size).
    static float bound(const QString &text);

private:
    QObject *m_graph;
    PageHost *m_host;
    Rules m_rules;
    bool m_passRunning;
    bool *m_passStopped;
};

#endif // GRAPHREADER_H
