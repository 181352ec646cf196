/*
 * Turns the text of a firmware package and a relay's validation text into plain values, and cuts a
 * menu template down to what one relay's hardware can serve. The settings come from parseMeta();
 * the counts that parseValidationText() fills in are what filterMenuTemplate() later holds against
 * the requirements marked on the template's lines. No state is kept between calls: results leave
 * through return values and out parameters. Failure codes become text in errorText(), which puts
 * its explanation behind the code that errorSuffix() formats.
 */
#include "boxpackage.h"

#include "paramdb/menutemplate.h"

#include "box/kxbox.h"
#include "common/kxerror.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QVector>

#include <limits>

namespace BoxPackage {

const char MetaMember[] = "meta.txt";
const char FirmwareMember[] = "fw.box";
const char ParcelMember[] = "tools/parcel";

namespace {

const QLatin1Char Blank(' ');

// Tells a number too large to convert from text that is no number, as toUInt() fails alike on
// both. Blanks around the digits are ignored, empty text is no number, and only ASCII digits
// count.
bool allDigits(const QStringRef &text)
{
    const QStringRef trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Text that is no number, or one beyond the range of int, reads as 0. A "\r" left at the end of a
// line does no harm, because toInt() skips surrounding whitespace.
int intValue(const QStringRef &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// A count of the validation text: the part after the last ":", 0 when that is not a number.
quint32 countValue(const QStringRef &piece)
{
    // Without a ":" lastIndexOf() gives -1, so the cut starts at 0 and the whole piece is read:
    // "DI:12" and "12" both give 12.
    const QStringRef number = piece.mid(piece.lastIndexOf(QLatin1Char(':')) + 1);
    bool ok = false;
    const uint value = number.toUInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

QString templateMember(const QString &deviceType)
{
    return QStringLiteral("menustruct/%1/%1-999DI-999DO-1ARC-menustruct.xml").arg(deviceType);
}

// Unknown keys are skipped, and a repeated key overwrites the earlier value. A refusal returns at
// once, so settings on later lines keep their defaults: callers must look at `refused` first.
Meta parseMeta(const QByteArray &bytes, quint32 programLevel)
{
    Meta meta;
    // The text ends at the first NUL, if there is one; bytes after it are not parsed.
    const int nul = bytes.indexOf('\0');
    const QString text = QString::fromLatin1(bytes.constData(), nul < 0 ? bytes.size() : nul);
    const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    for (const QStringRef &line : lines) {
        // Empty fields are kept by split(), so two blanks between key and value make three fields
        // and the line is ignored.
        const QVector<QStringRef> fields = line.split(Blank);
        if (fields.size() != 2)
            continue;
        const QStringRef &key = fields.at(0);
        const QStringRef &value = fields.at(1);
        if (key == QLatin1String("REQUIRED_TUNEDESK_VERSION")) {
            bool ok = false;
            const uint required = value.toUInt(&ok, 10);
            // A number too large for 32 bits asks for a level no program has: refused, not read as 0.
            if (!ok && allDigits(value)) {
                meta.requiredVersion = std::numeric_limits<quint32>::max();
                meta.refused = true;
                return meta;
            }
            // With ok false, only text such as "abc" gets this far; it counts as 0, which is never
            // above the unsigned programLevel. 4294967296 was refused above.
            meta.requiredVersion = ok ? required : 0;
            if (meta.requiredVersion > programLevel) {
                meta.refused = true;
                return meta;
            }
        } else if (key == QLatin1String("PARCEL_VERSION")) {
            meta.parcelVersion = intValue(value);
        } else if (key == QLatin1String("DOWNGRADER")) {
            meta.downgrader = intValue(value) == 1;
        } else if (key == QLatin1String("MKMENU_VERSION")) {
            meta.mkmenuVersion = intValue(value);
        }
    }
    return meta;
}

// Returns false when fewer than three blank-separated pieces follow the type marker. The device
// type and the high-speed count are already stored by then; the other counts stay as the reset
// left them.
bool parseValidationText(const QString &text, RelayHardware *hardware)
{
    *hardware = RelayHardware();

    const QString orderMarker = QStringLiteral("Ordercode:");
    // The last marker wins; without one the whole text is taken as the order code.
    const int orderAt = text.lastIndexOf(orderMarker);
    QStringRef order = orderAt < 0 ? QStringRef(&text) : text.midRef(orderAt + orderMarker.size());
    const int blank = order.indexOf(Blank);
    if (blank >= 0)
        order = order.left(blank);
    // Only the part after the last "-" counts, each "R" in it standing for three: "AB-R1-RR2"
    // leaves "RR2" and gives 6. The product is formed in 64 bits and capped, so it cannot wrap.
    const QStringRef tail = order.mid(order.lastIndexOf(QLatin1Char('-')) + 1);
    hardware->highSpeed
        = quint32(qMin<qint64>(3 * qint64(tail.count(QLatin1Char('R'))), std::numeric_limits<quint32>::max()));

    const QString typeMarker = QStringLiteral("Type:");
    const int typeAt = text.lastIndexOf(typeMarker);
    QString type = typeAt < 0 ? text : text.mid(typeAt + typeMarker.size());
    // Newlines are removed, not turned into separators, so only blanks divide the pieces: "Type:X
    // DI:8 DO:4 ARC:1\n" gives X, 8, 4 and 1.
    type.remove(QLatin1Char('\n'));
    const QVector<QStringRef> pieces = type.splitRef(Blank);
    hardware->deviceType = pieces.value(0).toString();
    if (pieces.size() < 3)
        return false;
    hardware->di = countValue(pieces.at(1));
    hardware->dout = countValue(pieces.at(2));
    // The fourth piece is optional; a text without it means no arc inputs.
    hardware->arc = pieces.size() >= 4 ? countValue(pieces.at(3)) : 0;
    return true;
}

// Leaves `ok` untouched when the marker is absent, so the caller must set it to true beforehand. A
// marker whose requirement cannot be parsed gives -1 and ok false.
int requiredCount(const QString &line, const QString &marker, bool &ok)
{
    if (!line.contains(marker))
        return 0;
    quint32 requirement = 0;
    ok = MenuTemplate::parseRequirement(line, marker, &requirement);
    return ok ? int(requirement) : -1;
}

// Keeps the lines whose requirements the hardware meets, in their order. On false, `badLine` holds
// the 1-based number of the unparsable line and `out` the lines kept before it; on success
// `badLine` is 0.
bool filterMenuTemplate(const QByteArray &menuTemplate, const RelayHardware &hardware, QByteArray *out, int *badLine)
{
    // The order must match requirementMarkers(), as both are indexed by the same kind. The last
    // two kinds share the high-speed count.
    const quint32 counts[MenuTemplate::RequirementKinds]
        = {hardware.di, hardware.dout, hardware.arc, hardware.highSpeed, hardware.highSpeed};
    const QString *markers = MenuTemplate::requirementMarkers();
    out->clear();
    *badLine = 0;

    int lineNumber = 0;
    int start = 0;
    while (start < menuTemplate.size()) {
        int end = menuTemplate.indexOf('\n', start);
        // A last line without a newline is still processed. Kept lines are written with "\n"
        // alone, whatever their ending was.
        const int next = end < 0 ? menuTemplate.size() : end + 1;
        if (end < 0)
            end = menuTemplate.size();
        int length = end - start;
        if (length > 0 && menuTemplate.at(start + length - 1) == '\r')
            --length;
        // Latin-1 both ways: every byte of a kept line comes out as it went in.
        QString line = QString::fromLatin1(menuTemplate.constData() + start, length);
        // Moved on before any check, so that a dropped line's `continue` cannot repeat it and
        // dropped lines still count in lineNumber.
        start = next;
        ++lineNumber;

        bool ok = true;
        bool dropped = false;
        bool marked = false;
        for (int kind = 0; kind < MenuTemplate::RequirementKinds; ++kind) {
            const int required = requiredCount(line, markers[kind], ok);
            if (!ok) {
                *badLine = lineNumber;
                return false;
            }
            // The cast undoes the one to int in requiredCount(), so requirements above the int
            // range compare correctly. With 8 inputs, a line requiring 8 stays and one requiring
            // 16 goes.
            if (quint32(required) > counts[kind]) {
                dropped = true;
                break;
            }
            marked = marked || required != 0;
        }
        if (dropped)
            continue;
        if (marked)
            line.remove(MenuTemplate::markerPattern());
        out->append(line.toLatin1());
        out->append('\n');
    }
    return true;
}

QString errorSuffix(int site, int code)
{
    return QStringLiteral("(%1-%2%3)").arg(site).arg(kx_error_line(code)).arg(kx_error_number(code));
}

QString errorText(int site, int code)
{
    const char *words = nullptr;
    // Only the number selects the words; the line part shows in the suffix alone. Box and zip
    // codes share this switch, so their values must not overlap.
    switch (kx_error_number(code)) {
    case KXBOX_ERR_NO_BRAND:
    case KXBOX_ERR_BRAND_SIG_LEN:
    case KXBOX_ERR_META_SIGN:
    case KXBOX_ERR_NO_SIGNATURE:
        words = QT_TRANSLATE_NOOP("BoxPackage", "the package is not signed by a key this program trusts");
        break;
    case KXBOX_ERR_BRAND_SIG:
    case KXBOX_ERR_ENVELOPE_HASH:
    case KXBOX_ERR_PAYLOAD_HASH:
    case KXBOX_ERR_OBFUSCATION:
        words = QT_TRANSLATE_NOOP("BoxPackage", "the package was changed or damaged after it was signed");
        break;
    case KXBOX_ERR_META_FLAG:
        words = QT_TRANSLATE_NOOP("BoxPackage", "the package is signed, but not as firmware");
        break;
    case KXBOX_ERR_LENGTH:
    case KXBOX_ERR_SHORT:
    case KXBOX_ERR_FRAMING:
    case KXBOX_ERR_LEFTOVER:
    case KXBOX_ERR_MISSING:
    case ZIP_ERR_SIGNATURE:
    case ZIP_ERR_INCONSISTENT:
        words = QT_TRANSLATE_NOOP("BoxPackage", "the package is cut short or damaged");
        break;
    case ZIP_ERR_LAYOUT:
        words = QT_TRANSLATE_NOOP("BoxPackage",
            "the package's contents do not lie within its signed part: it was rearranged after it was signed "
            "or damaged");
        break;
    case ZIP_ERR_FEATURE:
        words = QT_TRANSLATE_NOOP("BoxPackage", "the package's archive uses zip features that packages never carry");
        break;
    case KXBOX_ERR_VERSION:
        words = QT_TRANSLATE_NOOP("BoxPackage", "the package is of a newer format than this program reads");
        break;
    case KXBOX_ERR_FILE:
    case ZIP_ERR_FILE:
        words = QT_TRANSLATE_NOOP("BoxPackage", "the file cannot be read");
        break;
    case KXBOX_ERR_MEMORY:
    case ZIP_ERR_MEMORY:
        words = QT_TRANSLATE_NOOP("BoxPackage", "out of memory");
        break;
    case ZIP_NO_FILE:
    case KXBOX_ERR_EXTRACT_MISSING:
        words = QT_TRANSLATE_NOOP("BoxPackage", "the package lacks that member");
        break;
    case ZIP_ERR_UNSAFE_NAME:
    case KXBOX_ERR_PATH:
        words = QT_TRANSLATE_NOOP("BoxPackage", "a member's name leads out of its folder");
        break;
    case ZIP_ERR_CRC:
        words = QT_TRANSLATE_NOOP("BoxPackage", "a member is damaged");
        break;
    default:
        break;
    }
    // A code of no known meaning here stays the code alone: it is for looking up, not for guessing.
    const QString suffix = errorSuffix(site, code);
    // QT_TRANSLATE_NOOP above only marks the words for translation; the lookup happens here, in
    // the language installed at the time of the call.
    return words ? suffix + QLatin1Char(' ') + QCoreApplication::translate("BoxPackage", words) + QLatin1Char('.')
                 : suffix;
}

} // namespace BoxPackage
