#ifndef PACKAGECOMPARISON_H
#define PACKAGECOMPARISON_H

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The comparison of two unpacked settings packages: every read-write setting whose value differs
// between them or that only one of them has, and whether their logic script, mimic and recorder
// configuration differ. It reads "parameters.txt", "values.txt" and "English.lan" of each folder,
// which come from whoever made the package: lines it cannot use are skipped, never trusted.
//
// A value line belongs to the definition that names it (the one of its handle in the usual case,
// where values.txt is in handle order). A text parameter spreads over several handles of four
// characters; its words are the values of the handles that follow its first, and they make one row.
class PackageComparison
{
    Q_DECLARE_TR_FUNCTIONS(CompareDialog)

public:
    // The relays' handles run below this limit, as the parameter database takes them.
    static constexpr int HandleLimit = 80000;
    // A definition line has at least these fields.
    static constexpr int DefinitionFields = 15;
    // A relay's texts are a few words long; a longer claim comes from a broken file and is cut
    // here, so that it cannot make the comparison join words without end.
    static constexpr int MaxStringWords = 1024;

    // What the comparison reads of a definition line (fields counted from 0): 0 the name, 1 the
    // handle, 2 the setting-group number, 3 the text id, 4 the type, 8 a text parameter's words,
    // 9 the access, 12 the display format, 13 the options' text id, 14 the setting-group flag.
    struct Definition
    {
        enum Kind { Other, Float, Text };
        QString name;
        int handle = -1;
        int textNumber = 0;
        Kind kind = Other;
        int words = 0;
        // Read-write and no signal: the parameters the comparison lists.
        bool listed = false;
        bool inGroup = false;
        QString groupNumber; // kept for parameters of a setting group only
        // How the pages show the value: the display format (empty for "-") and the number of the
        // options' text (0 for none).
        QString format;
        int optionsNumber = 0;
    };

    // Names to numbers (a definition's place, a line) in one open array of slots, each with the
    // name's hash and where its bytes lie in the package's `definitionNames`: a search reads a slot
    // and those bytes. A QHash keeps a node and a text of its own for every name, and in tables of
    // 80,000 names the scattered reads cost far more than the hashing, in the searches and again
    // when the nodes are freed. A loop of searches asks for its slots and names some searches
    // ahead (prefetchSlot(), prefetchName()), so that it waits for memory once for many names.
    class NameTable
    {
    public:
        // Qt's hash of the name with the process's seed, as a QHash would take it.
        static uint hashOf(QLatin1String name);

        // Empties the table and makes room for `count` names.
        void reset(int count);
        bool isEmpty() const { return m_used == 0; }
        // The number kept for `name`, whose hash is `hash`; -1 for none. `names` holds the bytes
        // of the names kept.
        int find(uint hash, QLatin1String name, const char *names) const;
        // Keeps `number` for the name of `size` bytes at `offset` in `names`, unless a number is
        // kept for that name already: the first of a name stays. Returns the number kept.
        int insert(uint hash, int number, int offset, int size, const char *names);
        void prefetchSlot(uint hash) const;
        // Once its slot is in the cache: the bytes of the name in the slot of `hash`.
        void prefetchName(uint hash, const char *names) const;

    private:
        struct Slot
        {
            uint hash;
            int number; // -1 for a free slot
            int offset;
            int size;
        };
        int slotOf(uint hash) const { return int((hash * 0x9e3779b9u) >> m_shift) & m_mask; }
        void grow();

        QVector<Slot> m_slots;
        int m_mask = 0;
        int m_shift = 31;
        int m_used = 0;
    };

    struct Package
    {
        // Where a definition's name lies in `definitionNames`, and its hash.
        struct NameKey
        {
            uint hash;
            int offset;
            int size;
        };
        // The definitions in file order, and where each handle's and name's is among them. A file
        // in handle order pairs its lines by handle: the names are looked up only for the lines of
        // a file in another order, and made into `byName` the first time one is. The searches read
        // the names from `definitionNames`, all of them side by side, so that pairing lines in
        // another order touches little memory.
        QVector<Definition> definitions;
        QByteArray definitionNames;
        QVector<NameKey> definitionKeys;
        QVector<int> byHandle;
        NameTable byName;
        bool byNameMade = false;
        int searches = 0;
        // The value lines in file order, and the first line of each name that is a parameter
        // with, for each line that names one, the first line of its name: made when a search
        // first needs them (a file in another order). A line that names a parameter has its
        // definition's name.
        QStringList names;
        QStringList values;
        // Each line's value as the file holds it, all side by side in `valueBytes`: two lines of
        // the same bytes hold the same value, which a comparison in another order learns without
        // reading the values' own texts, each somewhere else in memory.
        struct ValueBytes
        {
            int offset;
            int size;
        };
        QByteArray valueBytes;
        QVector<ValueBytes> valueKeys;
        QVector<uint> lineHashes; // of the names, as NameTable::hashOf gives them
        QVector<int> definitionOfLine; // -1 for a line that names no parameter
        mutable NameTable firstLine;
        mutable QVector<int> firstLineOfName;
        mutable bool firstLineMade = false;
        // Texts by number, from the language file.
        QHash<int, QString> texts;
        bool hasTexts = false;
        // Why a file was not read: it is larger than a package member may be. It then counts as
        // missing.
        QStringList refused;
        // Hashes (BLAKE3) of the definition and language files as they were read.
        QByteArray definitionsDigest;
        QByteArray textsDigest;
    };

    struct Row
    {
        QString label;
        QString first;
        QString second;
        bool operator==(const Row &other) const
        {
            return label == other.label && first == other.first && second == other.second;
        }
    };

    // Reads the three files of an unpacked package; a missing file reads as empty. Two packages
    // of one relay type mostly hold the same definition and language files: where they hold the
    // bytes that `alike`'s did, its definitions and texts are taken instead of read again.
    static Package readFolder(const QString &folder, const Package *alike = nullptr);
    // The readers of the three files, on their content. readValues must come after
    // readDefinitions, as it pairs each line with its definition.
    static void readDefinitions(const QByteArray &content, Package *package);
    static void readValues(const QByteArray &content, Package *package);
    static void readTexts(const QByteArray &content, Package *package);

    // The rows of the two packages' differing settings: first those of package 1, in its order,
    // then those only package 2 has, in its order.
    static QVector<Row> compareParameters(const Package &first, const Package &second);
    // The text of a text id ("TXT_12") from the package's language file.
    static QString translation(const Package &package, const QString &textId);
    // The value on value line `line` as it is compared: a FLOAT with six significant digits, a text
    // parameter's words joined up to its end mark; anything else as it stands.
    static QString normalisedValue(const Package &package, int line);
    // A value as the table shows it: its characters are bytes of UTF-8.
    static QString displayText(const QString &value);
    // A compared value as the pages show it: an option's text, a number with its format's decimals,
    // a duration, date or hexadecimal number; texts and anything else as displayText gives them.
    static QString shownValue(const Package &package, const Definition &definition, const QString &value);

    // The file-level differences of two unpacked packages, as the summary lists them, and after
    // them the members too large to be compared.
    static QStringList fileDifferences(const QString &firstFolder, const QString &secondFolder);
    // True when the member differs between the folders; a missing member reads as empty. A member
    // larger than a member may be is not read and compared: false, and `refused` gets a message.
    static bool isMemberDifferent(
        const QString &firstFolder, const QString &secondFolder, const QString &member, QStringList *refused = nullptr);
    // What differs between two texts of logic.txt: "Logic is different:" and a line per section (a
    // section runs from a line that begins with "#" to the next) that is only in one file or whose
    // lines differ, naming the first few lines found in one file only.
    static QString logicDifferenceText(const QByteArray &first, const QByteArray &second);
    // The lines of one section, and the sections, named in logicDifferenceText; more are counted.
    static constexpr int NamedLines = 3;
    static constexpr int NamedSections = 20;
    // "File 1 not compared: ..." for the summary.
    static QString fileText(int slot, const QString &message);
    // The summary text: each message followed by an empty line, the last by one line end.
    static QString summaryText(const QStringList &messages);
    // The whole exported text: the two package paths, one line per row, an empty line, the summary.
    static QString exportText(
        const QString &firstPath, const QString &secondPath, const QVector<Row> &rows, const QString &summary);

    // The value of a missing parameter and the label of a text the language file lacks.
    static QString missingValueText() { return tr("N/A"); }
    static QString missingTranslationText() { return tr("TRANSLATION MISSING"); }

private:
    static const Definition *definitionOfLine(const Package &package, int line);
    // Value lines whose name is searched among the definitions before a table of names is made.
    static constexpr int NameSearches = 8;

    // The name of definition `index`, as the searches compare it.
    static QLatin1String definitionName(const Package &package, int index);
    // The package's table of its definitions by name.
    static void makeNameTable(Package *package);
    // The definition of the parameter `name`, whose hash is `hash`; -1 none.
    static int definitionNamed(const Package &package, QLatin1String name, uint hash);
    // The first line of the parameter `name`, whose hash is `hash`; -1 none.
    static int firstLineOf(const Package &package, QLatin1String name, uint hash);
    // Makes the package's table of first lines, when it has none.
    static void makeFirstLines(const Package &package);
    // For each line of `from` that names a parameter, the line of that name in `package`: the
    // same line where it names it, else its first line; -1 for none and for the other lines.
    static QVector<int> partnerLines(const Package &package, const Package &from);
    // For each line of `second` that names a parameter, whether `first` has a line of its name,
    // given partnerLines(second, first).
    static QVector<bool> namedInFirst(const Package &first, const Package &second, const QVector<int> &partners);
    // Whether line `line` of `first` and line `other` of `second` hold the same bytes as values.
    static bool sameValueBytes(const Package &first, int line, const Package &second, int other);
    static QString label(const Package &package, const Definition &definition);
    static QString textOf(const Package &package, int number);
    // Marks the handles of a text parameter's words after its first, so that they get no row.
    static void coverWords(const Definition &definition, QVector<bool> *covered);
    static bool isCovered(const Definition &definition, const QVector<bool> &covered);
};

Q_DECLARE_TYPEINFO(PackageComparison::Definition, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(PackageComparison::Package::NameKey, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(PackageComparison::Package::ValueBytes, Q_PRIMITIVE_TYPE);

#endif // PACKAGECOMPARISON_H
