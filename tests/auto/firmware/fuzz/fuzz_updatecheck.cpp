// libFuzzer target for the update check's reading of the web site's answer: the offers read from any body,
// and the version comparison of each against a few local versions. Seeds: tests/data/fuzz/updatecheck.
// Built only with clang (-DKX_FUZZ=ON).
#include "firmware/checkforupdates.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), int(size));
    const QString host = QStringLiteral("www.tovenz.com");
    const QList<CheckForUpdates::Offer> offers = CheckForUpdates::readOffers(body, host);
    for (const CheckForUpdates::Offer &offer : offers) {
        // Whatever the answer says, an offer is an https address on the site and nothing else.
        const QUrl url(offer.sourceUrl, QUrl::StrictMode);
        if (url.scheme() != QLatin1String("https") || url.host() != host || url.port(443) != 443
            || !url.userInfo().isEmpty())
            std::abort();
        for (const char *local : {"2.6.1-601", "2.10.0-1", "-", "Work-1"})
            CheckForUpdates::isNewer(QString::fromLatin1(local), offer);
        if (!CheckForUpdates::isNewer(QStringLiteral("Work-1"), offer))
            std::abort();
    }
    CheckForUpdates::localVersion(QString::fromUtf8(body.left(64)));
    return 0;
}
