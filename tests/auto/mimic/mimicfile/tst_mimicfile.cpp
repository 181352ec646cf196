// The writer of the older-series mimic.xml: the exact bytes of a full mimic, the round trip through
// the reader, the carousel kept for the carousel designer, the work copy, and failed writes.

#include "../mimictest.h"

#include "mimic/mimicfile.h"
#include "paramdb/guidescription.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

using namespace mimictest;

namespace {

// The position in this list is the index that meas1Index and meas2Index hold: 0 picks "-", 2 picks
// "UL12". "-" is thus a real choice, different from -1, which stands for no measurement set.
// Reordering the list changes what fullMimic() means by its indices and so the bytes compared with
// the golden file.
const QStringList MeasurementNames {
    QStringLiteral("-"), QStringLiteral("IL1"), QStringLiteral("UL12"), QStringLiteral("P"), QStringLiteral("Q")};

// A file that cannot be opened gives the same empty array as an empty file, so a test that
// compares two results should first know that one of them has content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A write that takes fewer bytes than given counts as a failure,
// too.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Marks the object itself as occupied; the content's separate occupied list has to be set by the
// caller as well.
ObjectData cell(int code, const QString &relayName)
{
    ObjectData d;
    d.occupied = true;
    d.code = code;
    d.relayName = relayName;
    return d;
}

// The document comes from the caller so that the tree around the returned node outlives this call.
// Parsing into the same document again replaces its content. XML that does not parse, or has no
// carousel under the root, gives a null node.
QDomNode carouselNode(QDomDocument &document, const QByteArray &xml)
{
    document.setContent(xml);
    return document.documentElement().firstChildElement(QStringLiteral("carousel"));
}

// The mimic of the golden file: block of two rows, gauge at column 2, a CIN object, a measurement
// object with one measurement unset and one at "-", a text, an indicator text, a configurable object,
// cell 53 and a kept carousel.
MimicFileContent fullMimic(QDomDocument &carouselDocument)
{
    MimicFileContent c;
    c.charMap = 1;
    c.voltageGauge = true;
    c.voltageGaugeX = 2;
    c.measEnabled = true;
    c.measX = 3;
    c.measY = 4;
    c.measRows = 2;
    // Labels and parameters are matched by position, so both lists need the same length: "U12:"
    // belongs to "UL12", and the empty label to "-".
    c.measLabels = QStringList {"IL1:", "U12:", "P:", ""};
    c.measParams = QStringList {"IL1", "UL12", "P", "-"};
    c.showName = true;
    // Both lists are filled to their full length first, because put() assigns by index and does
    // not make them grow.
    for (int p = 0; p < MimicDescription::Places; ++p) {
        c.cells << ObjectData();
        c.occupied << false;
    }
    // Sets the cell and its occupied flag together, so the two lists cannot disagree about a
    // place.
    const auto put = [&c](int place, const ObjectData &d) {
        c.cells[place] = d;
        c.occupied[place] = true;
    };
    ObjectData cin = cell(25, "cinobj1");
    cin.name = "Q1";
    cin.cinType = 0;
    cin.hasStates = true;
    put(0, cin);
    ObjectData obj = cell(20, "obj1");
    obj.type = "CB";
    obj.name = "Q0";
    put(1, obj);
    ObjectData meas = cell(47, "measobject");
    meas.hasMeasurements = true;
    meas.meas1Text = "Ia";
    // The two measurements cover both special cases: -1 is unset, while the 0 below is the entry
    // "-" of MeasurementNames.
    meas.meas1Index = -1;
    meas.meas2Text = QString::fromUtf8("U\xe2\x82\x81\xe2\x82\x82");
    meas.meas2Index = 0;
    put(7, meas);
    ObjectData text = cell(38, "textobject");
    text.hasText = true;
    // The d is written as \x64 because a hex escape takes in every hex digit that follows; a plain
    // d would become part of \xbc. The angle brackets, ampersand and quotes make the writer escape
    // its text.
    text.textData0 = QString::fromUtf8("Abgang S\xc3\xbc\x64 <1> & \"2\"");
    put(12, text);
    ObjectData indicator = cell(39, "pit1");
    indicator.hasText = true;
    indicator.textData0 = QString::fromUtf8("Aus");
    indicator.textData1 = QString::fromUtf8("\xc3\x84in");
    put(13, indicator);
    put(53, cell(1, "vertical"));
    c.measurementNames = MeasurementNames;
    c.carousel = carouselNode(carouselDocument,
        "<mimic><carousel><type name=\"TXT_1\">Mimic</type><type name=\"TXT_2\">Measurements"
        "<meas text=\"Ia\">IL1</meas><meas text=\"\">P</meas></type></carousel></mimic>");
    return c;
}

// What the mimic editor rebuilds from a description, the way back into the writer.
MimicFileContent fromDescription(const MimicDescription &d, const QStringList &names)
{
    // The reader gives measurement names and texts by field, the writer wants indices and generic
    // text slots; this function translates between them, choosing the fields by the object's r_id.
    // The carousel node is passed on as it was read, so the description's XML tree is still in use
    // by the result.
    MimicFileContent c;
    c.charMap = d.charMap;
    c.voltageGauge = d.voltageGauge;
    c.voltageGaugeX = d.voltageGaugeX;
    c.measEnabled = d.measEnabled;
    c.measX = d.measX;
    c.measY = d.measY;
    c.measRows = d.measRows;
    c.measLabels = d.measLabels;
    c.measParams = d.measParams;
    c.showName = d.showName;
    for (int p = 0; p < MimicDescription::Places; ++p) {
        c.cells << ObjectData();
        c.occupied << false;
    }
    for (const MimicObjectEntry &e : d.objects) {
        ObjectData o = cell(e.rId, e.rName);
        o.type = e.type;
        o.name = e.name;
        o.cinType = e.cinType;
        // Code 38 has one text, taken from textData. Codes 39 to 43 have two, taken from
        // switchData1 and switchData2, as with "Aus" and its counterpart at place 13 of the full
        // mimic.
        if (e.rId == 38) {
            o.hasText = true;
            o.textData0 = e.textData;
        } else if (e.rId >= 39 && e.rId <= 43) {
            o.hasText = true;
            o.textData0 = e.switchData1;
            o.textData1 = e.switchData2;
        } else if (e.rId == 47) {
            o.hasMeasurements = true;
            o.meas1Text = e.meas1Text;
            o.meas2Text = e.meas2Text;
            // An empty name means unset and becomes -1; "-" is looked up like the others and
            // becomes 0. A name that is not in the list also ends as -1, since that is what
            // indexOf() returns.
            o.meas1Index = e.meas1Param.isEmpty() ? -1 : names.indexOf(e.meas1Param);
            o.meas2Index = e.meas2Param.isEmpty() ? -1 : names.indexOf(e.meas2Param);
        }
        // The place is used as an index unchecked, so it must lie below MimicDescription::Places.
        c.cells[e.place] = o;
        c.occupied[e.place] = true;
    }
    c.measurementNames = names;
    c.carousel = d.carousel;
    return c;
}

// A folder that cannot be written to, with files put in before it closed. As the superuser a folder
// without write permission is still writable, so there it is a small file system mounted read-only.
class ReadOnlyFolder
{
public:
    // The files have to be written between making the folder and closing it. Any step that fails
    // returns early and leaves m_ready false, which the caller must check through isValid().
    explicit ReadOnlyFolder(const QList<QPair<QString, QByteArray>> &files)
    {
        if (!m_dir.isValid())
            return;
        const QByteArray where = QFile::encodeName(m_dir.path());
        if (::geteuid() == 0) {
            // The new file system covers the temporary folder, so files written afterwards land in
            // it. Mounting can be refused even to the superuser, for instance in a container; the
            // folder is then simply not ready.
            if (::mount("kxreadonly", where.constData(), "tmpfs", 0, "size=64k") != 0)
                return;
            // Noted before the files are written, so that the destructor also unmounts when one of
            // them fails.
            m_mounted = true;
        }
        for (const auto &file : files) {
            if (!writeAll(m_dir.filePath(file.first), file.second))
                return;
        }
        // The remount changes only the flags of the mounted file system; the files already in it
        // stay.
        if (m_mounted)
            m_ready = ::mount("kxreadonly", where.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
        else
            m_ready = QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    }
    // Runs before m_dir is destroyed, which then deletes the folder. That deletion needs the mount
    // gone or the write permission back. MNT_DETACH takes the mount out of the tree even if
    // something still uses it.
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
        else
            QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool isValid() const { return m_ready; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_ready = false;
};

} // namespace

// Each private slot is run by Qt Test as a test of its own. Some compare the bytes of serialise()
// directly; the others call write() with a target path, the package folder and the content, then
// look at what is on disk or read it back through GuiDescription.
class tst_MimicFile : public QObject
{
    Q_OBJECT

private slots:
    void writesTheGoldenBytes()
    {
        QDomDocument carousel;
        const QByteArray golden = readAll(fixture("full.xml"));
        // readAll() gives an empty array for a missing fixture; this stops the test there instead
        // of comparing against nothing.
        QVERIFY(!golden.isEmpty());
        QCOMPARE(MimicFile::serialise(fullMimic(carousel)), golden);

        QTemporaryDir dir;
        QString error;
        QVERIFY(MimicFile::write(dir.filePath("mimic.xml"), dir.path(), fullMimic(carousel), &error));
        QCOMPARE(readAll(dir.filePath("mimic.xml")), golden);
    }

    // The measurement block and the gauge are left at their defaults and must leave no elements
    // behind, as must empty names and types. Place 53 is filled before place 5, yet the objects
    // come out in order of place. The carousel is parsed without any blanks and comes out
    // indented.
    void withoutBlockAndGaugeOnlyTheRest()
    {
        MimicFileContent c;
        for (int p = 0; p < MimicDescription::Places; ++p) {
            c.cells << ObjectData();
            c.occupied << false;
        }
        ObjectData cin = cell(27, "cinobj3");
        cin.cinType = 1;
        c.cells[53] = cin;
        c.occupied[53] = true;
        c.cells[5] = cell(2, "horizontal");
        c.occupied[5] = true;
        QDomDocument carousel;
        c.carousel = carouselNode(carousel, "<mimic><carousel><type name=\"TXT_1\">Mimic</type></carousel></mimic>");
        QCOMPARE(MimicFile::serialise(c),
            QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                       "<mimic charmap=\"0\">\r\n"
                       " <showname>0</showname>\r\n"
                       " <object place=\"5\">\r\n"
                       "  <r_id>2</r_id>\r\n"
                       "  <r_name>horizontal</r_name>\r\n"
                       " </object>\r\n"
                       " <object place=\"53\">\r\n"
                       "  <r_id>27</r_id>\r\n"
                       "  <r_name>cinobj3</r_name>\r\n"
                       "  <cintype>1</cintype>\r\n"
                       " </object>\r\n"
                       " <carousel>\r\n"
                       "  <type name=\"TXT_1\">Mimic</type>\r\n"
                       " </carousel>\r\n"
                       "</mimic>\r\n"));
    }

    // Compares with the fixture and not with fullMimic(), so a value lost by the reader, by
    // fromDescription() or by the writer shows up as a difference in bytes.
    void readAndWriteAgainIsIdentical()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mimic.xml");
        QVERIFY(QFile::copy(fixture("full.xml"), path));
        GuiDescription gui;
        const MimicDescription d = gui.mimicObjects(path);
        QVERIFY2(d.ok, qPrintable(d.errorString));
        QCOMPARE(d.voltageGaugeX, 2);
        // The six are the places 0, 1, 7, 12, 13 and 53.
        QCOMPARE(d.objects.size(), 6);
        QString error;
        const QString again = dir.filePath("again.xml");
        QVERIFY(MimicFile::write(again, dir.path(), fromDescription(d, MeasurementNames), &error));
        QCOMPARE(readAll(again), readAll(fixture("full.xml")));
    }

    void workCopyGoesOnlyAfterTheWrite()
    {
        QTemporaryDir dir;
        const QString workCopy = dir.filePath("tmp_mimic.xml");
        QDomDocument carousel;
        QString error;
        QVERIFY(MimicFile::write(workCopy, dir.path(), fullMimic(carousel), &error));
        // Writing the work copy itself must not remove it. This check also proves that it is the
        // next write, the one to mimic.xml, that takes it away.
        QVERIFY(QFile::exists(workCopy));
        QVERIFY(MimicFile::write(dir.filePath("mimic.xml"), dir.path(), fullMimic(carousel), &error));
        QVERIFY(!QFile::exists(workCopy));
    }

    void aFailedWriteChangesNothing()
    {
        const QByteArray old = "<?xml version=\"1.0\"?><mimic charmap=\"0\"><showname>1</showname></mimic>";
        // Both files exist beforehand, so the test can tell that neither the old mimic nor the
        // work copy is touched when the write fails.
        ReadOnlyFolder folder({{"mimic.xml", old}, {"tmp_mimic.xml", old}});
        if (!folder.isValid())
            QSKIP("no read-only folder can be made here");
        // An empty current folder makes a stray file visible, should the writer put one there
        // instead of in the closed folder.
        QTemporaryDir current;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current.path()));
        QDomDocument carousel;
        QString error;
        const bool written = MimicFile::write(folder.filePath("mimic.xml"), folder.path(), fullMimic(carousel), &error);
        // Restored before the checks, because a failing QVERIFY returns from the function at once
        // and would leave later tests in a folder that is being deleted.
        QDir::setCurrent(before);
        QVERIFY(!written);
        // Only the start is compared; what follows the colon is the reason for the failure, which
        // can differ between systems.
        QVERIFY2(error.startsWith("Could not write " + QDir::toNativeSeparators(folder.filePath("mimic.xml")) + ": "),
            qPrintable(error));
        QCOMPARE(readAll(folder.filePath("mimic.xml")), old);
        QCOMPARE(readAll(folder.filePath("tmp_mimic.xml")), old);
        QCOMPARE(QDir(current.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The content passed to write() still carries the carousel with "Mimic" and "Measurements",
    // but the one found in the file has to win.
    void aCarouselSavedMeanwhileSurvives()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mimic.xml");
        QDomDocument carousel;
        QString error;
        QVERIFY(MimicFile::write(path, dir.path(), fullMimic(carousel), &error));
        // The carousel designer saves a new carousel into the same file after the editor read it.
        const QByteArray designer = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mimic charmap=\"1\">\n"
                                    " <carousel>\n  <type name=\"TXT_7\">Clock</type>\n </carousel>\n</mimic>\n";
        QVERIFY(writeAll(path, designer));
        QVERIFY(MimicFile::write(path, dir.path(), fullMimic(carousel), &error));
        GuiDescription gui;
        const MimicDescription d = gui.mimicObjects(path);
        QVERIFY(d.ok);
        QCOMPARE(d.carousel.toElement().firstChildElement().text(), QStringLiteral("Clock"));
        // The designer's file has no objects, so all six come from the content: only the carousel
        // is taken over from the file on disk.
        QCOMPARE(d.objects.size(), 6);

        // The work copy takes the package's carousel, not the one read long ago.
        MimicFileContent c = fullMimic(carousel);
        // Names the file to take the carousel from. The work copy does not exist yet at this
        // point, so it has no carousel of its own to keep.
        c.carouselSource = path;
        QVERIFY(MimicFile::write(dir.filePath("tmp_mimic.xml"), dir.path(), c, &error));
        QVERIFY(readAll(dir.filePath("tmp_mimic.xml")).contains("Clock"));
    }

    // Export As.. over an older mimic elsewhere: the file gets the package's carousel, not its own.
    void aFileElsewhereTakesThePackagesCarousel()
    {
        // Three carousels compete: "Clock" in the package folder, "Events" in the target and
        // "Mimic" in the content. The package is known to write() only through its second
        // argument, as carouselSource is not set here.
        QTemporaryDir work;
        QTemporaryDir elsewhere;
        QVERIFY(writeAll(work.filePath("mimic.xml"),
            "<mimic charmap=\"0\"><carousel><type name=\"TXT_7\">Clock</type></carousel></mimic>"));
        const QString target = elsewhere.filePath("plant.xml");
        QVERIFY(writeAll(target, "<mimic charmap=\"0\"><carousel><type name=\"TXT_3\">Events</type></carousel></mimic>"));
        QDomDocument carousel;
        QString error;
        QVERIFY(MimicFile::write(target, work.path(), fullMimic(carousel), &error));
        const QByteArray written = readAll(target);
        QVERIFY2(written.contains(">Clock<"), written.constData());
        QVERIFY(!written.contains("Events"));
    }

    // An existing MIMIC.XML must give way to mimic.xml, not stay beside it. Its carousel is still
    // the one to keep, so it has to be read before the old file goes.
    void theMemberIsReplacedInAnySpelling()
    {
        QTemporaryDir dir;
        QVERIFY(writeAll(dir.filePath("MIMIC.XML"),
            "<mimic charmap=\"0\"><carousel><type name=\"TXT_3\">Events</type></carousel></mimic>"));
        QDomDocument carousel;
        QString error;
        QVERIFY(MimicFile::write(dir.filePath("mimic.xml"), dir.path(), fullMimic(carousel), &error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"mimic.xml"});
        QVERIFY(readAll(dir.filePath("mimic.xml")).contains("Events"));
    }

    // Characters XML cannot hold are dropped and every line end is the file's CR LF, so the file always
    // reads back, and writing what was read gives the same bytes.
    void textsXmlCannotHoldAreCleaned()
    {
        MimicFileContent c;
        ObjectData text = cell(38, "textobject");
        text.hasText = true;
        // The length is given because the text holds a zero byte, which would otherwise end it.
        // The literal is split after \x00 so that the b is not read as another hex digit. The
        // eleven bytes are followed by half a surrogate pair and U+FFFF, both of which XML
        // forbids.
        text.textData0 = QString::fromUtf8("a\x01\x00"
                                           "b\r\nc\rd\te",
                             11)
            + QChar(0xd800) + QChar(0xffff) + "f";
        // One cell is enough here: the lists need not reach the full number of places.
        c.cells << text;
        c.occupied << true;
        // Blanks alone would not read back: they are written as an empty text.
        c.measEnabled = true;
        c.measLabels = QStringList {QString::fromLatin1("\x06 ")};
        c.measParams = QStringList {"-"};
        QDomDocument carousel;
        // The character references bring a line feed into an attribute, a carriage return into a
        // text, and a control character with a line feed between the two elements, where the
        // parser would drop plain blanks.
        c.carousel = carouselNode(
            carousel, "<mimic><carousel><type name=\"a&#10;b\">x&#13;y</type>&#6;&#10;<type/></carousel></mimic>");
        const QByteArray bytes = MimicFile::serialise(c);
        // Declared out here because d.carousel belongs to its tree and is written again further
        // down.
        QDomDocument document;
        const MimicDescription d = GuiDescription::parseMimic(bytes, "mimic.xml", document);
        QVERIFY2(d.ok, qPrintable(d.errorString));
        // The characters 1 and 0 are gone, CR LF and the single CR each became one line end, the
        // tab stayed, and the f follows directly after the dropped surrogate and U+FFFF.
        QCOMPARE(d.objects.size(), 1);
        // The file's CR LF reads as the line end XML makes of it; written again, it is CR LF once more.
        QCOMPARE(d.objects[0].textData, QStringLiteral("ab\nc\nd\tef"));
        // XML's attribute normalisation would turn a bare line break into a blank, so the break
        // has to be written in a form that survives it.
        QCOMPARE(d.carousel.toElement().firstChildElement().attribute("name"), QStringLiteral("a\nb"));
        QCOMPARE(d.measLabels, QStringList {QString()});
        QVERIFY(bytes.contains("<attribute></attribute>"));
        // Just the two type elements are left; the control character and line feed between them
        // must not come back as a text node.
        QCOMPARE(d.carousel.childNodes().count(), 2);
        // Only the cleaned values are swapped in. Equal bytes show that cleaning a text which is
        // already clean changes nothing.
        MimicFileContent again = c;
        again.cells[0].textData0 = d.objects[0].textData;
        again.carousel = d.carousel;
        again.measLabels = d.measLabels;
        QCOMPARE(MimicFile::serialise(again), bytes);
    }

    void namesOfOnlyControlCharactersAreLeftOut()
    {
        MimicFileContent c;
        ObjectData object = cell(40, "obj1");
        // The length 2 keeps the zero character in the string.
        object.type = QString::fromLatin1("\x04\x00", 2);
        object.name = QStringLiteral(" \x01 ");
        object.relayName = QStringLiteral("\x02");
        c.cells << object;
        c.occupied << true;
        const QByteArray bytes = MimicFile::serialise(c);
        // There is no carousel in this content, so a "<type" could only come from the object. The
        // elements have to be missing altogether, unlike a measurement label, which is written
        // empty.
        QVERIFY2(!bytes.contains("<type") && !bytes.contains("<name") && !bytes.contains("<r_name"), bytes.constData());
        QDomDocument document;
        const MimicDescription d = GuiDescription::parseMimic(bytes, "mimic.xml", document);
        QVERIFY2(d.ok, qPrintable(d.errorString));
        QCOMPARE(d.objects.size(), 1);
        // The values read back for the missing elements have to lead to missing elements again.
        MimicFileContent again = c;
        again.cells[0].type = d.objects[0].type;
        again.cells[0].name = d.objects[0].name;
        again.cells[0].relayName = d.objects[0].rName;
        QCOMPARE(MimicFile::serialise(again), bytes);
    }

    void measurementIndicesOffTheListWriteEmpty()
    {
        MimicFileContent c;
        ObjectData meas = cell(47, "measobject");
        meas.hasMeasurements = true;
        // 99 lies past the five names and -7 below the usual -1, so both ends of the range are
        // tried. The elements stay in the file, with nothing in them.
        meas.meas1Index = 99;
        meas.meas2Index = -7;
        c.cells << meas;
        c.occupied << true;
        c.measurementNames = MeasurementNames;
        const QByteArray bytes = MimicFile::serialise(c);
        QVERIFY(bytes.contains("<meas1param></meas1param>"));
        QVERIFY(bytes.contains("<meas2param></meas2param>"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// after the class, as the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_MimicFile)
#include "tst_mimicfile.moc"
