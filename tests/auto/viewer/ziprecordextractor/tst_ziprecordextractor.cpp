/*
 * Tests ZipRecordExtractor on zip archives that are packed on the spot with 7z. Each test starts
 * with a fresh temporary folder: copyRecord() fills src_, makeZip() packs from it, and the
 * extractor unpacks into out_, either with the blocking extract() or with start() and its finished
 * signal. After a success cfgPath() names the configuration file found; after a refusal
 * errorString() says why, and the tests look for the words that tell one cause from another.
 * Without 7z all tests are skipped.
 */
#include "../recordfixtures.h"
#include "cfgproperties.h"
#include "ziprecordextractor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Packs the given paths (relative to folder) into zip with 7z itself.
bool makeZip(const QString &folder, const QStringList &members, const QString &zip, const QStringList &extra = {})
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -tzip sets the format whatever the file is called, and -bd turns the progress display off.
    // Switches in extra must stand before "--", after which everything is taken as a file name.
    p.start(ZipRecordExtractor::defaultProgram(),
        QStringList {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-bd")} + extra
            + QStringList {QStringLiteral("--"), zip} + members);
    // Also false when 7z could not be started. The second wait lets the killed process end before
    // the QProcess is destroyed.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Copies the .cfg and .dat of one record under their own names. QFile::copy does not overwrite, so
// a file already in the folder stays as it is.
void copyRecord(const QString &base, const QString &toFolder)
{
    QDir().mkpath(toFolder);
    QFile::copy(fixture(base + QStringLiteral(".cfg")), toFolder + QLatin1Char('/') + base + QStringLiteral(".cfg"));
    QFile::copy(fixture(base + QStringLiteral(".dat")), toFolder + QLatin1Char('/') + base + QStringLiteral(".dat"));
}

} // namespace

class tst_ZipRecordExtractor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void zippedRecord();
    void severalRecords();
    void badArchives();
    void linkInArchive();
    void refusedInputs();
    void missingProgram();
    void runsAsynchronously();

private:
    // Replaced before each test by init(); deleting the old object removes its folder with all
    // that a test left there.
    QTemporaryDir *work_ = nullptr;
    QString src_;
    QString out_;
};

void tst_ZipRecordExtractor::initTestCase()
{
    // A skip in initTestCase() skips every test of the class.
    if (ZipRecordExtractor::defaultProgram().isEmpty())
        QSKIP("7z is not installed");
}

void tst_ZipRecordExtractor::init()
{
    delete work_;
    work_ = new QTemporaryDir;
    QVERIFY(work_->isValid());
    src_ = work_->filePath(QStringLiteral("src"));
    // Neither tmp nor files1 is created here, unlike src_: making the whole path is left to the
    // extractor.
    out_ = work_->filePath(QStringLiteral("tmp/files1"));
    QVERIFY(QDir().mkpath(src_));
}

void tst_ZipRecordExtractor::zippedRecord()
{
    // Members in a folder of the archive land flat in the extraction folder.
    copyRecord(QStringLiteral("sine1999"), src_ + QStringLiteral("/rec"));
    const QString zip = work_->filePath(QStringLiteral("record.zip"));
    QVERIFY(makeZip(src_, {QStringLiteral("rec")}, zip));

    ZipRecordExtractor x;
    QVERIFY2(x.extract(zip, out_), qPrintable(x.errorString()));
    QVERIFY(x.errorString().isEmpty());
    QVERIFY(x.cfgPath().endsWith(QLatin1String("/sine1999.cfg")));
    // The canonical form is compared because the temporary path may itself contain a link. The
    // added slash keeps a sibling such as files10 from matching files1.
    QVERIFY(x.cfgPath().startsWith(QFileInfo(out_).canonicalFilePath() + QLatin1Char('/')));

    // Loading the record shows that the unpacked files can be used, not just that they exist.
    CFGProperties m;
    m.path = x.cfgPath();
    m.init();
    QVERIFY2(m.loaded, qPrintable(m.errorString));
    QCOMPARE(m.sampleCount, 60);

    // The next archive goes into the same folder, wiped first.
    QFile::remove(src_ + QStringLiteral("/rec/sine1999.cfg"));
    QFile::remove(src_ + QStringLiteral("/rec/sine1999.dat"));
    copyRecord(QStringLiteral("sine1991"), src_ + QStringLiteral("/rec"));
    const QString zip2 = work_->filePath(QStringLiteral("record2.zip"));
    QVERIFY(makeZip(src_, {QStringLiteral("rec")}, zip2));
    QVERIFY2(x.extract(zip2, out_), qPrintable(x.errorString()));
    QVERIFY(x.cfgPath().endsWith(QLatin1String("/sine1991.cfg")));
    // cfgPath() could not reveal a leftover, as sine1991 comes before sine1999 by name anyway;
    // only looking for the old file shows that the folder was wiped.
    QVERIFY(!QFile::exists(out_ + QStringLiteral("/sine1999.cfg")));
}

void tst_ZipRecordExtractor::severalRecords()
{
    copyRecord(QStringLiteral("sine2013"), src_);
    copyRecord(QStringLiteral("sine1999"), src_);
    const QString zip = work_->filePath(QStringLiteral("two.zip"));
    // Packed with sine2013 first, so that the order of the archive and the order by name differ.
    QVERIFY(makeZip(src_,
        {QStringLiteral("sine2013.cfg"), QStringLiteral("sine2013.dat"), QStringLiteral("sine1999.cfg"),
            QStringLiteral("sine1999.dat")},
        zip));
    ZipRecordExtractor x;
    QVERIFY2(x.extract(zip, out_), qPrintable(x.errorString()));
    QVERIFY(x.cfgPath().endsWith(QLatin1String("/sine1999.cfg"))); // the first by name
}

void tst_ZipRecordExtractor::badArchives()
{
    // One extractor serves all the cases, so each failure must leave its own message and no path
    // from before.
    ZipRecordExtractor x;

    // No configuration file: an error, not an empty success.
    QFile::copy(fixture(QStringLiteral("relay.txt")), src_ + QStringLiteral("/relay.txt"));
    const QString txtZip = work_->filePath(QStringLiteral("text.zip"));
    QVERIFY(makeZip(src_, {QStringLiteral("relay.txt")}, txtZip));
    QVERIFY(!x.extract(txtZip, out_));
    QVERIFY2(x.errorString().contains(QLatin1String(".cfg")), qPrintable(x.errorString()));
    QVERIFY(x.cfgPath().isEmpty());

    // A truncated archive: 7z's exit status says so.
    copyRecord(QStringLiteral("sine1999"), src_);
    const QString zip = work_->filePath(QStringLiteral("good.zip"));
    QVERIFY(makeZip(src_, {QStringLiteral("sine1999.cfg"), QStringLiteral("sine1999.dat")}, zip));
    QFile in(zip);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const QString cut = work_->filePath(QStringLiteral("cut.zip"));
    QFile out(cut);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // A zip keeps its central directory at the end, so the first half lacks the index of its
    // members.
    out.write(bytes.left(bytes.size() / 2));
    out.close();
    QVERIFY(!x.extract(cut, out_));
    QVERIFY2(x.errorString().contains(QLatin1String("not valid")), qPrintable(x.errorString()));

    // Not a zip at all.
    QVERIFY(!x.extract(fixture(QStringLiteral("sine1999.dat")), out_));
    QVERIFY(!x.errorString().isEmpty());

    // Encrypted: fails at once instead of waiting for a password.
    const QString locked = work_->filePath(QStringLiteral("locked.zip"));
    QVERIFY(makeZip(
        src_, {QStringLiteral("sine1999.cfg"), QStringLiteral("sine1999.dat")}, locked, {QStringLiteral("-psecret")}));
    x.setTimeout(20000);
    QVERIFY(!x.extract(locked, out_));
    // "longer than" belongs to the time limit. Its absence shows that the failure came from the
    // archive itself and not from 20 seconds of waiting for input.
    QVERIFY2(!x.errorString().contains(QLatin1String("longer than")), qPrintable(x.errorString()));
}

void tst_ZipRecordExtractor::linkInArchive()
{
    copyRecord(QStringLiteral("sine1999"), src_);
    QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), src_ + QStringLiteral("/evil.dat")));
    const QString zip = work_->filePath(QStringLiteral("link.zip"));
    // -snl stores the link as a link; without it 7z would pack the contents of its target.
    QVERIFY(makeZip(src_, {QStringLiteral("sine1999.cfg"), QStringLiteral("evil.dat")}, zip, {QStringLiteral("-snl")}));
    ZipRecordExtractor x;
    // One link is enough to refuse the whole archive, although a proper .cfg lies beside it.
    QVERIFY(!x.extract(zip, out_));
    QVERIFY2(x.errorString().contains(QLatin1String("evil.dat")), qPrintable(x.errorString()));
    QVERIFY(!QFileInfo(out_ + QStringLiteral("/evil.dat")).isSymLink());
}

void tst_ZipRecordExtractor::refusedInputs()
{
    ZipRecordExtractor x;
    QVERIFY(!x.extract(work_->filePath(QStringLiteral("missing.zip")), out_));
    QVERIFY(!x.errorString().isEmpty());

    copyRecord(QStringLiteral("sine1999"), src_);
    const QString zip = work_->filePath(QStringLiteral("r.zip"));
    QVERIFY(makeZip(src_, {QStringLiteral("sine1999.cfg")}, zip));
    // The folder is wiped before use: an empty or relative path is never accepted (run from a
    // scratch folder so that a fault here cannot cost more than that).
    QVERIFY(QDir::setCurrent(work_->path()));
    // With the current folder set above, "src" names the real src_. Had it been accepted, the wipe
    // would have removed the files that the last check looks for.
    for (const QString &folder : {QString(), QStringLiteral("src")}) {
        QVERIFY(!x.extract(zip, folder));
        QVERIFY2(x.errorString().contains(QLatin1String("not usable")), qPrintable(x.errorString()));
    }
    QVERIFY(QFile::exists(src_ + QStringLiteral("/sine1999.dat")));
}

void tst_ZipRecordExtractor::missingProgram()
{
    copyRecord(QStringLiteral("sine1999"), src_);
    const QString zip = work_->filePath(QStringLiteral("r.zip"));
    QVERIFY(makeZip(src_, {QStringLiteral("sine1999.cfg")}, zip));
    ZipRecordExtractor x;
    // A program path that does not exist and an empty one are told apart by their messages.
    x.setProgram(work_->filePath(QStringLiteral("no-such-7z")));
    QVERIFY(!x.extract(zip, out_));
    QVERIFY2(x.errorString().contains(QLatin1String("cannot be started")), qPrintable(x.errorString()));
    x.setProgram(QString());
    QVERIFY(!x.extract(zip, out_));
    QVERIFY2(x.errorString().contains(QLatin1String("not found")), qPrintable(x.errorString()));
}

void tst_ZipRecordExtractor::runsAsynchronously()
{
    copyRecord(QStringLiteral("sine1999"), src_);
    const QString zip = work_->filePath(QStringLiteral("r.zip"));
    QVERIFY(makeZip(src_, {QStringLiteral("sine1999.cfg"), QStringLiteral("sine1999.dat")}, zip));
    ZipRecordExtractor x;
    // Connected before start(), so that the signal cannot be missed.
    QSignalSpy finished(&x, &ZipRecordExtractor::finished);
    QVERIFY(x.start(zip, out_));
    QVERIFY(x.isRunning());
    QVERIFY(!x.start(zip, out_)); // one at a time
    QVERIFY(finished.wait(30000));
    // The refused second start must not add a signal of its own.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!x.isRunning());
}

// Needs no display, but still creates the QCoreApplication whose event loop finished.wait()
// depends on.
QTEST_GUILESS_MAIN(tst_ZipRecordExtractor)
#include "tst_ziprecordextractor.moc"
