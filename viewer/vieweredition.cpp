/*
 * Looks up what differs between editions in a constant table whose index is the edition number.
 * The functions fetch their entry through row(), which gives null for a number outside the table,
 * and then pick their own fallback: an empty string or the maker's values. Within an entry, a null
 * prefix or partner selects the maker's behaviour.
 */
#include "vieweredition.h"

#include <iterator>

namespace {

struct EditionRow
{
    const char *prefix; // of the partner's translations; null for the maker's edition
    bool chinese;
    const char *partner; // the About line's name; null for the maker's edition
    const char *site;
    const char *mainProgram;
};

// Position is the edition number, so new entries go at the end; aboutLine() relies on the maker's
// being first.
const EditionRow Editions[] = {
    {nullptr, true, nullptr, "https://www.tovenz.example", "Kalvento"},
    {"drv_lumo", true, "LUMO", "https://www.lumo.example", "Dravo9"},
    {"drv_orvo", true, "ORVO", "https://www.orvo.example", "Kelth Utility Software"},
    {"drv_varda", false, "VARDA", "https://www.varda.example", "Varda Lab"},
    {"drv_salvint", false, "SALVINT", "https://www.salvint.example", "Halvex K7V"},
};

const EditionRow *row(int edition)
{
    return (edition >= 0 && edition < int(std::size(Editions))) ? &Editions[edition] : nullptr;
}

} // namespace

QString ViewerEdition::defaultLanguage(int edition)
{
    const EditionRow *r = row(edition);
    if (!r)
        return QString();
    return r->prefix ? QLatin1String(r->prefix) + QLatin1String("_en") : QStringLiteral("drv_en");
}

QStringList ViewerEdition::languageData(int edition)
{
    // Partners replace the English name and, if chinese is set, the Chinese one: edition 3 gives
    // drv_varda_en, drv_fi, drv_zh.
    QStringList data {QStringLiteral("drv_en"), QStringLiteral("drv_fi"), QStringLiteral("drv_zh")};
    const EditionRow *r = row(edition);
    if (r && r->prefix) {
        data[0] = QLatin1String(r->prefix) + QLatin1String("_en");
        if (r->chinese)
            data[2] = QLatin1String(r->prefix) + QLatin1String("_zh");
    }
    return data;
}

QVector<bool> ViewerEdition::languageShown(int edition)
{
    const EditionRow *r = row(edition);
    if (!r || !r->prefix)
        return {true, true, true};
    return {true, false, r->chinese};
}

QString ViewerEdition::aboutLine(int edition)
{
    const EditionRow *r = row(edition);
    if (!r || !r->partner) {
        // An unknown edition also gets the maker's line.
        const EditionRow &own = Editions[0];
        return tr("Created by ") + QStringLiteral("<a href=\"%1\">Tovenz</a>").arg(QLatin1String(own.site));
    }
    // One arg() call fills both %1 places, link target and visible text.
    return QLatin1String(r->partner) + QStringLiteral(": <a href=\"%1\">%1</a>").arg(QLatin1String(r->site));
}

QString ViewerEdition::mainProgramName(int edition)
{
    const EditionRow *r = row(edition);
    return r ? QLatin1String(r->mainProgram) : QString();
}
