// libFuzzer target for the reader of 7-Zip's technical listing ("l -slt"), which decides whether an
// archive may be unpacked. A listing that reads gives members whose check agrees with the check of
// each member, whose size check lets through only sizes within the limits, and reads again to the
// same members when printed back in 7-Zip's form. The same bytes, taken as what 7-Zip printed when it
// failed, give a system cause of one line at most, and none without an "errno" line. Names that are
// no UTF-8 text or too long for a file system never pass the check. Built only with
// clang (-DKX_FUZZ=ON).
#include "fuzzquiet.h"

#include "settingsfile/archivelisting.h"
#include "settingsfile/packagearchiver.h"
#include "base/memberlimits.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_archivelisting: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzQuietMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const QString cause = PackageArchiver::systemCause(QString::fromUtf8(input));
    if (cause.contains(QLatin1Char('\n')) || cause.contains(QLatin1Char('\r')))
        fail("a cause runs over more than one line");
    if (!cause.isEmpty() && !input.contains("errno"))
        fail("a cause came from no errno line");
    ArchiveListing listing;
    if (!listing.parse(input)) {
        if (!listing.entries().isEmpty() || listing.errorString().isEmpty())
            fail("a refused listing kept members or gave no reason");
        return 0;
    }
    bool refused = false;
    QByteArray printed = "----------\n";
    for (const ArchiveListing::Entry &entry : listing.entries()) {
        const QString why = ArchiveListing::refusal(entry);
        if (!why.isEmpty())
            refused = true;
        // What the check lets through never leaves the folder.
        if (why.isEmpty()) {
            const QString path = QString(entry.path).replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (path.startsWith(QLatin1Char('/')) || path.split(QLatin1Char('/')).contains(QStringLiteral(".."))
                || entry.attributes.contains(QLatin1Char('L')) || !entry.linkTarget.isEmpty())
                fail("a dangerous member passed the check");
            // Names the system could not take back, or no file system holds, never pass.
            if (entry.invalidName || entry.path.size() > ArchiveListing::MaxNameLength)
                fail("a name that is no text or too long passed the check");
            for (const QString &part : entry.path.split(QLatin1Char('/'))) {
                if (part.toUtf8().size() > ArchiveListing::MaxPartLength)
                    fail("a name part longer than a file name passed the check");
            }
        }
        printed += "Path = " + entry.path.toUtf8() + "\nFolder = " + (entry.folder ? "+" : "-")
            + "\nAttributes = " + entry.attributes.toUtf8() + "\n";
        if (entry.size >= 0)
            printed += "Size = " + QByteArray::number(entry.size) + "\n";
        if (!entry.linkTarget.isEmpty())
            printed += "Symbolic Link = " + entry.linkTarget.toUtf8() + "\n";
        printed += "\n";
    }
    if (refused != !listing.check().isEmpty())
        fail("the listing's check disagrees with its members'");

    // Small limits, so that short inputs reach both refusals.
    MemberLimits limits;
    limits.memberBytes = 1000;
    limits.totalBytes = 2500;
    limits.members = 3;
    qint64 total = 0;
    int files = 0;
    bool tooLarge = false;
    for (const ArchiveListing::Entry &entry : listing.entries()) {
        files += entry.folder ? 0 : 1;
        tooLarge = tooLarge || files > limits.members;
        if (entry.folder || entry.size < 0)
            continue;
        tooLarge = tooLarge || entry.size > limits.memberBytes;
        total += qMin<qint64>(entry.size, limits.totalBytes + 1);
        tooLarge = tooLarge || total > limits.totalBytes;
    }
    if (tooLarge == listing.sizeCheck(limits).isEmpty())
        fail("the size check disagrees with the stated sizes");

    // Names and attributes of a read listing hold no line ends, so the same listing reads back.
    ArchiveListing again;
    if (!again.parse(printed) || again.entries().size() != listing.entries().size())
        fail("a printed listing does not read back");
    for (int i = 0; i < listing.entries().size(); ++i) {
        const ArchiveListing::Entry &a = listing.entries().at(i);
        const ArchiveListing::Entry &b = again.entries().at(i);
        if (a.path != b.path || a.folder != b.folder || a.attributes != b.attributes || a.linkTarget != b.linkTarget
            || a.size != b.size)
            fail("a printed listing reads back to other members");
    }
    return 0;
}
