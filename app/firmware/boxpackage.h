#ifndef BOXPACKAGE_H
#define BOXPACKAGE_H

#include <QByteArray>
#include <QString>

// What the box update reads of a .box firmware package and of the relay's answers around it, kept as free
// functions so that tables test them and a fuzzer reaches them: the meta.txt parser, the split of the
// relay's validation text, the menu-template filter, and the code suffix of the uplink library's failures.
namespace BoxPackage {

// The package format level of this program: a meta.txt asking for more refuses the package.
constexpr quint32 ProgramLevel = 6;

// The package members the update reads.
extern const char MetaMember[]; // "meta.txt"
extern const char FirmwareMember[]; // "fw.box"
extern const char ParcelMember[]; // "tools/parcel"
// The generic menu-structure template of a device type, a member name inside the package.
QString templateMember(const QString &deviceType);

// meta.txt: Latin-1 up to the first NUL; lines of exactly two blank-separated fields are key and value,
// the later of two equal keys wins, a value that is not a decimal number reads as 0.
struct Meta
{
    // A REQUIRED_TUNEDESK_VERSION above the level (or too large to read) stopped the reading there.
    bool refused = false;
    quint32 requiredVersion = 0;
    int parcelVersion = 0;
    bool downgrader = false; // DOWNGRADER 1, no other value
    int mkmenuVersion = 0;
};
Meta parseMeta(const QByteArray &bytes, quint32 programLevel = ProgramLevel);

// What the relay's validation text says of its hardware: the device type and the DI, DO and ARC counts
// after "Type:", and the high-speed limit, three for each capital "R" of the order code's last section.
struct RelayHardware
{
    QString deviceType;
    quint32 di = 0;
    quint32 dout = 0;
    quint32 arc = 0;
    quint32 highSpeed = 0; // the limit of both high-speed inputs and outputs
};
// False when the text after "Type:" has fewer than three blank-separated pieces: it names no DI and DO
// count, and a menu built from it would lose every line that asks for any.
bool parseValidationText(const QString &text, RelayHardware *hardware);

// The number of one requirement marker ("<!-- $REQUIRED_DI:") in a line, read up to the line's last "$".
// A line without the marker gives 0 and leaves ok alone; an unreadable number sets ok false and gives -1.
// Numbers above the int range come back wrapped: compare them as unsigned.
int requiredCount(const QString &line, const QString &marker, bool &ok);

// Filters the generic template for the relay: a line whose marker asks for more than the relay has is
// dropped (the markers are looked at in the order DI, DO, ARC, HSI, HSO, and the first one that drops the
// line ends the look); a kept line that states a non-zero requirement loses its markers. Lines end in "\n"
// in the output; their bytes are kept as they are. False at the first number that cannot be read, with its
// line (counted from 1) in badLine; out then holds the lines before it.
bool filterMenuTemplate(const QByteArray &menuTemplate, const RelayHardware &hardware, QByteArray *out, int *badLine);

// The call sites of the uplink library whose failures the update reports; each has its number in the code.
enum Site {
    SiteAddKeys = 325,
    SiteReadSignature = 333,
    SiteRead = 335,
    SiteMetaContents = 355,
    SiteMetaFind = 385,
    SiteTemplateFind = 476,
    SiteTemplateContents = 484,
    SiteMemberFind = 584,
    SiteMemberContents = 594,
    SiteFree = 791,
};

// "(site-line-error)": the site, the low 12 bits and the error number of a packed library code. A code
// that is not packed (a plain zip or zlib status) is its own error number, with line 0.
QString errorSuffix(int site, int code);
// What the code means for the user's package, in words: the suffix followed by a short sentence.
QString errorText(int site, int code);

} // namespace BoxPackage

#endif // BOXPACKAGE_H
