#ifndef MIMICTEST_H
#define MIMICTEST_H

// What the tests of the older-series mimic share: a host that answers from a table of parameters as
// the window's value cache does, and checks of painted cells.

#include "testpaths.h"
#include "mimic/mimichost.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <vector>

namespace mimictest {

constexpr int W = 51;
constexpr int H = 51;

class FakeHost : public MimicHost
{
public:
    // The cache answers nothing, as before a settings file is loaded.
    bool emptyCache = false;
    // A misbehaving cache that drops the last entry of every answer.
    bool dropLastEntry = false;
    QList<QList<db_param_handle_t>> requests;
    QStringList statusTexts;
    QList<int> progressValues;
    // The GUI description's measurement items the mimic editor offers, and the errors it reported.
    QStringList measurementItems;
    QStringList errors;
    QStringList saveFailures;

    // Adds or changes a parameter; handles are given from 1 on in the order of first mention.
    void set(const QString &name, const QString &value, const QString &options = QString())
    {
        Param &p = param(name);
        p.value = value;
        p.options->text = options;
    }
    // The parameter keeps its handle but loses its descriptor: the cache then leaves it out.
    void dropDescriptor(const QString &name) { param(name).hasDescriptor = false; }
    // The parameter's descriptor has no option texts at all.
    void dropOptions(const QString &name) { param(name).desc->optionsText = nullptr; }

    // Reads a table of "name|value|options" lines ("#" starts a comment line).
    bool load(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        QTextStream in(&file);
        in.setCodec("UTF-8");
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList fields = line.split(QLatin1Char('|'));
            if (fields.size() < 2)
                return false;
            set(fields.at(0), fields.at(1), fields.value(2));
        }
        return true;
    }

    db_param_handle_t paramHandle(const QString &name) const override { return m_handles.value(name, 0); }
    const db_param_desc_t *paramDescriptor(db_param_handle_t handle) const override
    {
        if (handle == 0 || handle > m_params.size() || !m_params.at(handle - 1).hasDescriptor)
            return nullptr;
        return m_params.at(handle - 1).desc.get();
    }
    QList<QString> cachedValues(const QList<db_param_handle_t> &handles) override
    {
        requests << handles;
        QList<QString> answer;
        if (emptyCache)
            return answer;
        for (db_param_handle_t handle : handles) {
            if (handle == 0) {
                answer << QString();
                continue;
            }
            if (!paramDescriptor(handle))
                continue;
            answer << m_params.at(handle - 1).value;
        }
        if (dropLastEntry && !answer.isEmpty())
            answer.removeLast();
        return answer;
    }
    void setStatusText(const QString &text) override { statusTexts << text; }
    void setProgress(int value) override { progressValues << value; }
    QStringList mimicMeasurementItems() override { return measurementItems; }
    void reportMimicError(const QString &message) override { errors << message; }
    void reportMimicSaveFailure(const QString &message) override { saveFailures << message; }

private:
    struct Param
    {
        QString value;
        bool hasDescriptor = true;
        std::shared_ptr<db_param_desc_t> desc;
        std::shared_ptr<TextEntry> options;
    };

    Param &param(const QString &name)
    {
        db_param_handle_t handle = m_handles.value(name, 0);
        if (handle == 0) {
            Param p;
            p.desc = std::make_shared<db_param_desc_t>();
            p.options = std::make_shared<TextEntry>();
            handle = db_param_handle_t(m_params.size() + 1);
            p.desc->handle = handle;
            p.desc->optionsText = p.options.get();
            qstrncpy(p.desc->name, name.toLatin1().constData(), sizeof p.desc->name);
            m_params.push_back(p);
            m_handles.insert(name, handle);
        }
        return m_params[handle - 1];
    }

    QHash<QString, db_param_handle_t> m_handles;
    std::vector<Param> m_params;
};

inline QString fixture(const QString &name)
{
    return kxTestData("/mimic/") + name;
}

// The number of pixels that are not fully transparent.
inline int inkCount(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) != 0;
    }
    return count;
}

inline int alphaAt(const QPixmap &pixmap, int x, int y)
{
    return qAlpha(pixmap.toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y));
}

inline bool sameImage(const QPixmap &a, const QPixmap &b)
{
    return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace mimictest

#endif // MIMICTEST_H
