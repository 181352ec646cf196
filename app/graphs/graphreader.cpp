#include "graphreader.h"

#include "pages/databaseclient.h"
#include "pages/pagehost.h"

#include <QObject>
#include <QPointer>
#include <QVector>

#include <algorithm>

#include <cmath>

GraphReader::GraphReader(QObject *graph, PageHost *host, const Rules &rules, bool passRunning, bool *passStopped)
    : m_graph(graph), m_host(host), m_rules(rules), m_passRunning(passRunning), m_passStopped(passStopped)
{
}

bool GraphReader::readTexts(const QList<db_param_handle_t> &handles, bool live, QList<QString> *texts) const
{
    texts->clear();
    if ((m_rules.stopEndsReads && m_passRunning && *m_passStopped) || !m_host)
        return false;
    // One empty text a handle.
    const QList<QString> none = QVector<QString>(handles.size()).toList();
    if (!live) {
        DatabaseClient *cache = m_host->databaseClient();
        if (m_rules.offlineInStep) {
            *texts = cache ? cache->valuesOf(handles) : none;
            return true;
        }
        if (!cache)
            return false;
        const QList<QString> answer = cache->values(handles);
        if (answer.size() < handles.size())
            return false;
        *texts = answer;
        return true;
    }
    if (m_rules.skipNoParameters && std::all_of(handles.begin(), handles.end(), [](db_param_handle_t h) {
            return h == 0;
        })) {
        // Handle 0 is no parameter: nothing to ask the relay.
        *texts = none;
        return true;
    }
    const QPointer<QObject> graph(m_graph);
    bool *const passStopped = m_passStopped;
    const bool passRunning = m_passRunning;
    const QList<QString> answer = m_host->getFreshData(handles);
    if (!graph)
        return false;
    if (answer.size() != handles.size()) {
        // The relay did not answer in full (the read timed out, or the link went): nothing is made up, and
        // the pass is stopped, so that the pictures drawn before stay.
        if (passRunning)
            *passStopped = true;
        return false;
    }
    *texts = answer;
    return true;
}

bool GraphReader::readValues(const QList<db_param_handle_t> &handles, bool live, QList<float> *values) const
{
    values->clear();
    QList<QString> texts;
    return readTexts(handles, live, &texts) && toValues(texts, values);
}

bool GraphReader::toValues(const QList<QString> &texts, QList<float> *values)
{
    values->clear();
    for (const QString &text : texts) {
        bool ok = false;
        const float v = text.toFloat(&ok);
        if (ok && !std::isfinite(v))
            return false; // drawn from no value rather than from an infinite one
        values->append(ok ? v : 0.0f);
    }
    return true;
}

float GraphReader::bound(const QString &text)
{
    bool ok = false;
    const float v = text.toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}
