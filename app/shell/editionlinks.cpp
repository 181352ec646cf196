/*
 * Looks up an edition's web pages in a table. Both public functions share one search, and an
 * edition without a row yields an empty QUrl.
 */
#include "editionlinks.h"

#include "base/appglobals.h"

namespace {

struct Links
{
    int edition;
    const char *documentation;
    const char *support;
};

const Links table[] = {
    {EditionOwn, "https://www.tovenz.example/kalvento/documentation", "https://www.tovenz.example/support"},
};

// Null when no row matches. Otherwise the pointer refers to the static table and stays valid after
// the return.
const Links *linksOf(int edition)
{
    for (const Links &links : table) {
        if (links.edition == edition)
            return &links;
    }
    return nullptr;
}

} // namespace

QUrl EditionLinks::documentationPage(int edition)
{
    const Links *links = linksOf(edition);
    return links ? QUrl(QString::fromLatin1(links->documentation), QUrl::TolerantMode) : QUrl();
}

QUrl EditionLinks::supportPage(int edition)
{
    const Links *links = linksOf(edition);
    return links ? QUrl(QString::fromLatin1(links->support), QUrl::TolerantMode) : QUrl();
}
