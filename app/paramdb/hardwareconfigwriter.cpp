/*
 * Fills the template values.txt of a package directory with what an order code says about the
 * device, and writes the result to another file. The order code's hardware part is first turned
 * into a list of numeric slot codes, measurement slots before option cards, and nearly all later
 * decisions look into that list. The template is then copied line by line: a line whose name
 * matches a rule is replaced by the name and a new value, and other lines pass through. Rules run
 * in a fixed order over the same line, so the last one that matches decides. The output replaces
 * the old file only at the final commit.
 */
#include "hardwareconfigwriter.h"

#include "paramdblog.h"

#include "base/checkedsave.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

namespace {

// Three visible characters, a backslash and two zeros, not a NUL byte. One of them fills one
// missing position of a chunk.
const QString Zero = QStringLiteral("\\00");

// Maps one option card letter to its numeric code. An unknown letter, lower case included, gives 0
// but still takes up a position in the slot list.
int cardCode(QChar c)
{
    switch (c.unicode() <= 0xFF ? c.unicode() : 0) {
    case 'B': return 12;
    case 'C': return 5;
    case 'D': return 6;
    case 'F': return 10;
    case 'G': return 15;
    case 'H': return 16;
    case 'I': return 8;
    case 'J': return 14;
    case 'K': return 20;
    case 'L':
    case 'M':
    case 'N':
    case 'O': return 7;
    case 'P': return 22;
    case 'Q': return 23;
    case 'R': return 18;
    case 'T': return 9;
    default: return 0;
    }
}

// The parameter name a values.txt line holds: the text before its first blank, tab or line end.
// Rules match this name exactly, so a longer name with the same beginning is left alone.
QString lineName(const QString &line)
{
    // A line that begins with a blank, or is empty, yields an empty name, which matches no rule.
    int end = 0;
    while (end < line.size()) {
        const QChar c = line.at(end);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
        ++end;
    }
    return line.left(end);
}

} // namespace

HardwareConfigWriter::HardwareConfigWriter(const QString &packageDirectory, const OrderCode &orderCode)
    : m_packageDirectory(packageDirectory)
    , m_orderCode(orderCode)
{
}

// Cuts the text into exactly nine chunks of four positions. Short text is padded and anything past
// 36 characters is dropped: "ABCDEF" gives "ABCD", then "EF\00\00", then seven chunks of padding
// alone.
QStringList HardwareConfigWriter::chunkList(const QString &text)
{
    QStringList chunks;
    for (int i = 0; i < text.size() && chunks.size() < 9; i += 4) {
        QString chunk = text.mid(i, 4);
        // Counts positions, not characters: the size is read once, before the three-character
        // padding makes the chunk longer.
        for (int k = chunk.size(); k < 4; ++k)
            chunk += Zero;
        chunks.append(chunk);
    }
    while (chunks.size() < 9)
        chunks.append(Zero + Zero + Zero + Zero);
    return chunks;
}

// Builds the slot codes in slot order, so that index 0 belongs to slot A. The measurement part
// depends on one digit of the order code, and the option cards follow it.
QList<int> HardwareConfigWriter::slotCodes(const OrderCode &code)
{
    // Empty parts are kept so that the cards stay at index 3 even when an earlier part is blank.
    // With fewer parts, value() gives an empty string and there are no cards.
    const QStringList tokens = code.hardwarePart().split(QLatin1Char('-'), Qt::KeepEmptyParts);
    const QString cards = tokens.value(3);
    QList<int> cardCodes;
    for (const QChar c : cards)
        cardCodes.append(cardCode(c));
    qCDebug(lcParamDb) << "option cards:" << cards;
    for (int c : qAsConst(cardCodes))
        qCDebug(lcParamDb) << "found card " << c;
    qCDebug(lcParamDb) << "option codes array " << cardCodes;

    // Stays a null character when the order code is too short, and then no measurement slots are
    // put in front of the cards.
    QChar digit;
    if (code.isKxOne()) {
        const QString options = tokens.value(2);
        if (options.size() > 1)
            digit = options.at(1);
    } else if (code.deviceType().size() > 3) {
        digit = code.deviceType().at(3);
    }
    // For digits '0' and '5' the first option card sits among the measurement slots; with no
    // option card that slot is empty (0).
    const int first = cardCodes.isEmpty() ? 0 : cardCodes.first();
    // Removes the card from the list as well, or it would appear twice once the lists are joined.
    // Digit '5' with cards "FC" starts from 10, 5 and ends as 3, 0, 10, 2, 5.
    const auto takeFirst = [&cardCodes, first] {
        if (!cardCodes.isEmpty())
            cardCodes.removeFirst();
        return first;
    };
    QList<int> measurement;
    switch (digit.unicode()) {
    case '0': measurement = {0, takeFirst(), 2}; break;
    case '1': measurement = {3}; break;
    case '3': measurement = {0, 13, 2}; break;
    case '5': measurement = {3, 0, takeFirst(), 2}; break;
    case '6': measurement = {0, 0, 2, 2}; break;
    case '7': measurement = {0, 0, 2, 2, 3}; break;
    default: break;
    }
    qCDebug(lcParamDb) << "measurement number" << digit;
    qCDebug(lcParamDb) << ".. setting slot start to" << measurement.size();
    qCDebug(lcParamDb) << "hw options:" << measurement;
    const QList<int> all = measurement + cardCodes;
    qCDebug(lcParamDb) << "all options:" << all;
    return all;
}

// Errors are appended to errorText, which may be null. If either file cannot be opened, the method
// returns before validators is touched; after that it is replaced by what was read for this order
// code.
void HardwareConfigWriter::writeValues(const QString &outputPath, ValidatorFlags &validators, QString *errorText,
                                       const QString &firmwareVersion) const
{
    const QString inputPath = m_packageDirectory + QStringLiteral("values.txt");
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (errorText)
            *errorText += tr("Cannot open input file ") + inputPath + QLatin1Char('\n');
        return;
    }
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (errorText)
            *errorText += tr("Cannot open output file ") + outputPath + QLatin1Char('\n');
        return;
    }

    const QStringList versionChunks = chunkList(firmwareVersion);
    const QStringList hardwareChunks = chunkList(m_orderCode.hardwarePart());
    const QStringList softwareChunks = chunkList(m_orderCode.softwareOptions());

    // Stays 0 unless isKxOne() holds, whereas the slot count follows the frame size for every
    // device.
    int frameValue = 0;
    int slotCount = 6;
    if (m_orderCode.frameSize() == 'M')
        slotCount = 10;
    else if (m_orderCode.frameSize() == 'L')
        slotCount = 14;
    if (m_orderCode.isKxOne())
        frameValue = m_orderCode.frameSize() == 'S' ? 1 : m_orderCode.frameSize() == 'M' ? 2 : 0;
    QStringList slotNames;
    for (int i = 0; i < slotCount; ++i)
        slotNames.append(QStringLiteral("SYS_SLOT_%1_TYPE").arg(QChar('A' + i)));

    const QList<int> codes = slotCodes(m_orderCode);
    if (codes.size() > slotNames.size())
        qCDebug(lcParamDb) << "more slot codes than slots, ignoring" << codes.mid(slotNames.size());
    // The last four codes, padded with 0 at the end when there are fewer: codes 3, 23 become 3,
    // 23, 0, 0.
    QList<int> lastFour = codes.mid(qMax(0, codes.size() - 4));
    while (lastFour.size() < 4)
        lastFour.append(0);

    validators = readValidators(m_packageDirectory + QStringLiteral("auto_validators.bin"), m_orderCode);
    if (validators.isEmpty())
        qCDebug(lcParamDb) << "Could not read validators from"
                           << m_packageDirectory + QStringLiteral("auto_validators.bin");

    // Each counter names the one numbered line it waits for and moves on only when that line is
    // met, so the template has to list these names in ascending order.
    int versionChunk = 1;
    int hardwareChunk = 1;
    int softwareChunk = 1;
    int slot = 0;
    int rtdIndex = -1;
    int maOutIndex = -1;
    int mainIndex = -1;

    const bool hasRtd = codes.contains(10);
    const bool hasHso = codes.contains(18);
    const bool hasCom = codes.contains(7);
    const bool hasArc = codes.contains(6);
    const bool hasSfp = codes.contains(23);
    const bool hasDualEth =
        codes.contains(14) || codes.contains(15) || codes.contains(16) || codes.contains(22) || codes.contains(23);

    while (!input.atEnd()) {
        QByteArray raw = input.readLine();
        // A NUL byte ends the line's text but not the line: the next line must not join it.
        const int nul = raw.indexOf('\0');
        if (nul >= 0) {
            const bool ended = raw.endsWith('\n');
            raw.truncate(nul);
            if (ended)
                raw += '\n';
        }
        QString line = QString::fromUtf8(raw);
        // Swaps the whole line, so whatever followed the name in the template is lost and the new
        // line always ends with a line feed.
        const auto replace = [&line](const QString &with) {
            qCDebug(lcParamDb) << "replacing: " << line;
            qCDebug(lcParamDb) << "with: " << with;
            line = with;
        };
        const auto set = [&replace](const QString &name, const QString &value) {
            replace(name + QLatin1Char(' ') + value + QLatin1Char('\n'));
        };
        // Positions are 1-based slot numbers; `remembered` holds the index of the first card.
        const auto cardPositions = [&](int code, const char *first, const char *second, int &remembered) {
            // With codes 3, 0, 10, 2, 10 and code 10, the first name gets 3 and the second gets 5.
            // The first name's line has to come earlier, because the second search starts after
            // the index it stored. Callers check that the code is present, so the first search
            // finds one.
            const QString name = lineName(line);
            if (name == QLatin1String(first)) {
                remembered = codes.indexOf(code);
                set(name, QString::number(remembered + 1));
                return true;
            }
            if (name == QLatin1String(second)) {
                // Without a second card the line keeps its template value, yet it still counts as
                // handled.
                const int next = codes.indexOf(code, remembered + 1);
                if (next >= 0)
                    set(name, QString::number(next + 1));
                return true;
            }
            return false;
        };

        // Taken before any rule runs. It stays right afterwards, since a replaced line keeps its
        // name.
        const QString name = lineName(line);
        if (versionChunk <= 9 && name == QStringLiteral("DEV_SWVERMI_%1").arg(versionChunk)) {
            set(name, versionChunks.at(versionChunk - 1));
            ++versionChunk;
        }
        if (hardwareChunk <= 9 && name == QStringLiteral("DEV_HWCONF_%1").arg(hardwareChunk)) {
            set(name, hardwareChunks.at(hardwareChunk - 1));
            ++hardwareChunk;
        }
        if (softwareChunk <= 9 && name == QStringLiteral("DEV_SWCONF_%1").arg(softwareChunk)) {
            set(name, softwareChunks.at(softwareChunk - 1));
            ++softwareChunk;
        }
        // Slot lines beyond the last code keep their template value, and codes beyond the last
        // slot are not written.
        if (slot < codes.size() && slot < slotNames.size() && name == slotNames.at(slot)) {
            set(name, QString::number(codes.at(slot)));
            ++slot;
        }
        if (name == QLatin1String("SYS_FRAME_SIZE"))
            set(name, QString::number(frameValue));
        // Comes after the numbered lines and the frame size, so an entry here overrides those,
        // while the card rules below override it in turn.
        const auto validator = validators.constFind(name);
        if (!name.isEmpty() && validator != validators.constEnd())
            set(name, QString::number(validator.value()));
        if (hasRtd) {
            if (!cardPositions(10, "RTDIN_CARD1EXIST", "RTDIN_CARD2EXIST", rtdIndex)
                && name == QLatin1String("RTDIN_VALIDATOR"))
                set(name, QStringLiteral("1"));
        } else if (name == QLatin1String("RTDIN_VALIDATOR")) {
            set(name, QStringLiteral("0"));
        }
        if (hasHso && (name == QLatin1String("HSHC_LASTVALIDIN") || name == QLatin1String("HSHC_LASTVALIDOUT")))
            set(name, QString::number(3 * m_orderCode.hsoCards()));
        if (hasCom && (name == QLatin1String("SCOM2_VISIBLE") || name == QLatin1String("SCOM3_VISIBLE")))
            set(name, QStringLiteral("1"));
        if (codes.contains(8))
            cardPositions(8, "AOUT_CARD1EXIST", "AOUT_CARD2EXIST", maOutIndex);
        if (codes.contains(9))
            cardPositions(9, "AOUT2_CARD1EXIST", "AOUT2_CARD2EXIST", mainIndex);
        if (hasArc && name == QLatin1String("ARC_VALIDATOR"))
            set(name, QStringLiteral("1"));
        // The four names stand for the last four codes in order: with 14, 23, 0, 23 the second and
        // fourth get 1 and the count line gets 2. A name whose code is not 23 keeps its line.
        if (hasSfp) {
            static const char *const sfpTypes[] = {"NCOMK_TYPE", "NCOML_TYPE", "NCOMM_TYPE", "NCOMN_TYPE"};
            bool matched = false;
            for (int k = 0; k < 4 && !matched; ++k) {
                if (name == QLatin1String(sfpTypes[k])) {
                    matched = true;
                    if (lastFour.at(k) == 23)
                        set(name, QStringLiteral("1"));
                }
            }
            if (!matched && name == QLatin1String("DEV_CARD_CNT_093"))
                set(name, QString::number(lastFour.count(23)));
        }
        if (hasDualEth && name == QLatin1String("NCOM1_DETH_AVAILABLE"))
            set(name, QStringLiteral("1"));
        if (name == QLatin1String("DEV_DI_OPTIONS"))
            set(name, QStringLiteral("1"));

        // A long line goes to the disk at once, and one that found room only in part sets no error.
        if (!CheckedSave::write(output, line.toUtf8(), nullptr))
            break;
    }
    input.close();
    // A full disk shows only when the buffer is flushed; the old file then stays.
    if (!CheckedSave::commit(output, nullptr) && errorText)
        *errorText += tr("Cannot write output file ") + outputPath + QLatin1Char('\n');
}
