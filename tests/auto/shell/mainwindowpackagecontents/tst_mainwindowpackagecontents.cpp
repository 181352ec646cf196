// The main window and what a settings package holds: broken members, the package's texts, the program
// version it asks for, the relay series, the check against the relay's own file and the archives refused.

#include "packagewindowtest.h"

#include "pages/labelitem.h"

// Builds settings packages with one thing wrong or different, opens each in a real main window and
// checks what the user is told and what state the window is left in. Tests mostly take the same
// path: makePackage or makeZip writes the archive, makeWindow creates the window, openAndWait
// loads the file, and the recorded message boxes, the error history rows and the window's own
// state are then compared. Results of openAndWait and of the load are separate: an archive can
// unpack with result 0 and its package still be turned down. The work folder is asked for only
// once a window exists.
class tst_MainWindowPackageContents : public QObject, PackageWindowFixture
{
    Q_OBJECT

private slots:
    // QSKIP here skips the whole test class, since Qt Test runs no test function after a skipped
    // or failed initTestCase.
    void initTestCase()
    {
        if (sevenZip().isEmpty())
            QSKIP("7-Zip is not installed");
        QVERIFY(prepare());
    }

    // Qt Test calls init and cleanup around every data row, not just every function. The rows
    // compare the complete list of recorded boxes, so none may be left from the row before.
    void init() { startTest(); }
    void cleanup() { endTest(); }

    // A row either leaves a member out of the package (left) or replaces one with other content
    // (member and content); an empty string means that this change is not made.
    void brokenMembers_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QByteArray>("content");
        // The message; a "*" stands for the reader's own text.
        QTest::addColumn<QString>("message");
        QTest::newRow("no menustruct.xml") << "menustruct.xml"
                                           << "" << QByteArray() << Invalid.arg("Could not load menustruct.");
        // The expected text ends in the reader's own words, which the test does not fix; the "*"
        // only demands that there are some.
        QTest::newRow("bad parameters.txt") << ""
                                            << "parameters.txt" << QByteArray("# CRC: 1\nBROKEN|x\n")
                                            << Invalid.arg("Could not load parameters.Unable to load gui params: *");
        QTest::newRow("damaged values.txt")
            << ""
            << "values.txt" << QByteArray("CRC 1\nUNIT_NAME_2 x\nUNIT_NAME_1 x\n") << BadValues;
    }

    void brokenMembers()
    {
        QFETCH(QString, left);
        QFETCH(QString, member);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QHash<QString, QByteArray> replaced;
        // Without this test, the row that only leaves a member out would also add an entry with an
        // empty name to the replacements.
        if (!member.isEmpty())
            replaced.insert(member, content);
        QVERIFY(makePackage(path("broken.kxs"), replaced, left.isEmpty() ? QStringList() : QStringList {left}));
        auto w = makeWindow();
        // The archive itself is sound, so the result is 0 even though the package is then refused.
        // The refusal shows only in the box and in the window's state.
        QCOMPARE(openAndWait(*w, path("broken.kxs")), 0);
        QVERIFY(waitFor([&] { return !m_boxes->texts.isEmpty(); }));
        QCOMPARE(m_boxes->texts.size(), 1);
        // Turns the message into a pattern: the text is cut at each "*", the pieces are escaped so
        // that their dots and brackets count literally, and ".+" joins them. "params: *" thus
        // needs at least one character after the blank, and a message without "*" has to match
        // word for word.
        QStringList parts = message.split('*');
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        // The pattern is anchored at both ends, so extra text before or after fails the test. The
        // dot also matches line breaks, as the reader's text may run over several lines.
        const QRegularExpression expected(
            QRegularExpression::anchoredPattern(parts.join(".+")), QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(expected.match(m_boxes->texts.first()).hasMatch(), qPrintable(m_boxes->texts.first()));
        QCOMPARE(m_boxes->titles.first(), QString("Error"));
        QVERIFY(!w->isFileOpen());
        QCOMPARE(w->package()->fileOpen(), int(SettingsPackage::NoFile));
        QVERIFY(!hasPages(*w));
        QVERIFY(!w->form()->actionSave->isEnabled());
        QVERIFY(!w->form()->actionClose->isEnabled());
        // The title names the package the user is asked to replace.
        QCOMPARE(w->windowTitle(), QString("KalventoPackageTest - broken.kxs"));
    }

    // The boxes column is compared in order and in full, so an empty list means that no box may
    // appear. With language 1 a missing language.lan gives a box but the load goes on; it fails
    // only when English.lan is missing too. With language 0 only English.lan matters.
    void packageTexts_data()
    {
        QTest::addColumn<int>("kxslan");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("Other, no language.lan")
            << 1 << QStringList {"language.lan"} << QStringList {LanguageMissing} << true;
        QTest::newRow("Other, no texts at all")
            << 1 << QStringList {"language.lan", "English.lan"} << QStringList {LanguageMissing, NoTexts} << false;
        QTest::newRow("English, no language.lan") << 0 << QStringList {"language.lan"} << QStringList() << true;
        QTest::newRow("English, no English.lan") << 0 << QStringList {"English.lan"} << QStringList {NoTexts} << false;
        QTest::newRow("Other, both there") << 1 << QStringList() << QStringList() << true;
    }

    void packageTexts()
    {
        QFETCH(int, kxslan);
        QFETCH(QStringList, left);
        QFETCH(QStringList, boxes);
        QFETCH(bool, loaded);
        QVERIFY(makePackage(path("texts.kxs"), {}, left));
        auto w = makeWindow(kxslan);
        // The result is 0 in the rows that do not load as well; whether the package was taken is
        // told by isFileOpen and the pages below.
        QCOMPARE(openAndWait(*w, path("texts.kxs")), 0);
        QCOMPARE(m_boxes->texts, boxes);
        QCOMPARE(w->isFileOpen(), loaded);
        QCOMPARE(hasPages(*w), loaded);
    }

    // 6 passes silently and 7 brings the warning, so the limit lies between them. Text that is not
    // a number brings no warning either.
    void programVersion_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("warned");
        QTest::newRow("6") << QByteArray("6") << false;
        QTest::newRow("7") << QByteArray("7") << true;
        QTest::newRow("abc") << QByteArray("abc") << false;
    }

    void programVersion()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, warned);
        QVERIFY(makePackage(path("v.kxs"), {{"values.txt", valuesWith("DEV_MINTDESK", text)}}));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, path("v.kxs")), 0);
        QCOMPARE(m_boxes->texts, warned ? QStringList {TooOld} : QStringList());
        // The load goes on after the box.
        QVERIFY(w->isFileOpen());
        QVERIFY(hasPages(*w));
    }

    // The columns newer and oneEditor are not opposites: a newer series whose package also holds
    // logicdetails.txt offers both editors, as the third row shows.
    void relaySeries_data()
    {
        QTest::addColumn<QByteArray>("validator");
        QTest::addColumn<bool>("details");
        QTest::addColumn<bool>("newer");
        QTest::addColumn<bool>("oneEditor");
        QTest::newRow("older series") << QByteArray("0") << false << false << true;
        QTest::newRow("newer series") << QByteArray("1") << false << true << false;
        QTest::newRow("newer series, logic details") << QByteArray("1") << true << true << true;
    }

    // The editor actions follow the loaded package's series.
    void relaySeries()
    {
        QFETCH(QByteArray, validator);
        QFETCH(bool, details);
        QFETCH(bool, newer);
        QFETCH(bool, oneEditor);
        QVector<Member> added;
        // The member is added to the sample's own ones, not put in place of one; the rows without
        // it pass an empty list.
        if (details)
            added << file("logicdetails.txt", "details\n");
        QVERIFY(makePackage(path("series.kxs"), {{"values.txt", valuesWith("MODEL_VALIDATOR", validator)}}, {}, added));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, path("series.kxs")), 0);
        QVERIFY(w->isFileOpen());
        Ui_MainWindow *f = w->form();
        // Visible and enabled are checked separately because a QAction keeps them as two
        // properties, and closing the file below is checked for both on the first action but only
        // for enabled on the second.
        QCOMPARE(f->actionLogic_Editor->isVisible(), oneEditor);
        QCOMPARE(f->actionLogic_Editor->isEnabled(), oneEditor);
        QCOMPARE(f->actionLogic_Editor_2->isVisible(), newer);
        QCOMPARE(f->actionLogic_Editor_2->isEnabled(), newer);
        // Closing hides the one-page editor's action again and disables the tabbed one's.
        QVERIFY(w->closeFile(false));
        QVERIFY(!f->actionLogic_Editor->isVisible());
        QVERIFY(!f->actionLogic_Editor->isEnabled());
        QVERIFY(!f->actionLogic_Editor_2->isEnabled());
    }

    // The mimic editor's lists name parameters of the open package: closing it empties them.
    void relayCrc_data()
    {
        QTest::addColumn<bool>("differs");
        QTest::newRow("same parameter set") << false;
        QTest::newRow("another parameter set") << true;
    }

    // Goes online with a simulated relay first and opens the package afterwards, so the comparison
    // of the two parameter sets happens during the load. The relay uses the same parameters.txt as
    // the sample; only the CRC it reports is changed.
    void relayCrc()
    {
        QFETCH(bool, differs);
        TestCa ca(m_dir.path());
        QVERIFY(ca.generate());
        // The relay's certificate chain comes from this same CA, so its root has to be the default
        // one before the window connects.
        KxTlsSocket::setDefaultCaCertificate(ca.rootCertPem());
        SimRelay relay;
        QVERIFY(relay.loadParameters(relayFile("parameters.txt")));
        const qint32 packageCrc = relay.database()->crc();
        // With a CRC of 0 the equal case could pass without any CRC having been read.
        QVERIFY(packageCrc != 0);
        if (differs)
            relay.setCrc(packageCrc + 1);
        QVERIFY(relay.startTls(ca.leafChainPath(), ca.leafKeyPath()));
        // connectDevice is given the address alone, so the port goes through the settings. It is
        // read after startTls and stored before the window is made.
        QSettings(makerName(), productName()).setValue("SettingsDialog/port", int(relay.port()));
        auto w = makeWindow();
        w->connectDevice("127.0.0.1");
        QVERIFY(waitFor([&] { return w->isOnline(); }, 30000));
        const QString typed = w->indicators().addressBox->currentText();
        // Connecting may write history rows too. Only those after this count are searched, so a
        // CRC message found there comes from opening the package.
        const int rowsBefore = w->dialogs().errorHistory->messageCount();
        QCOMPARE(openAndWait(*w, sample()), 0);
        // Opening a package must not overwrite what is known of the relay: the data thread keeps
        // the relay's CRC while the parameter database holds the package's.
        QCOMPARE(w->dataThread()->relayCrc(), differs ? packageCrc + 1 : packageCrc);
        QCOMPARE(w->paramDatabase().crc(), packageCrc);
        const QStringList rows = historyRows(*w).mid(rowsBefore);
        QCOMPARE(anyContains(rows, CrcDiffers), differs);
        // Live edit only into the parameter set the package was made for.
        QCOMPARE(w->live().allowed, !differs);
        // The switch and the "not allowed" notice take turns, exactly one being hidden. isHidden
        // reads the widget's own flag and so does not depend on the window being on screen.
        QCOMPARE(w->indicators().liveEditSwitch->isHidden(), differs);
        QCOMPARE(w->indicators().liveEditNotAllowed->isHidden(), !differs);
        // The load completes either way; online the connection bar keeps what was typed.
        QVERIFY(w->isFileOpen());
        QVERIFY(hasPages(*w));
        QCOMPARE(w->indicators().addressBox->currentText(), typed);
    }

    // Values that their parameters cannot hold are named once, when the package is opened.
    void heldValuesThatAreNoneAreNamedAtOpen()
    {
        QByteArray values = readFile(relayFile("values.txt"));
        // Replaces the value on one line of the file. Searching for the line break, the name and a
        // blank keeps a name from matching inside a longer one; the line break before and the one
        // after are both kept. The name must be present below the first line: if it is not found,
        // at is -1 and the first line is overwritten.
        const auto set = [&values](const QByteArray &name, const QByteArray &value) {
            const int at = values.indexOf("\n" + name + " ");
            const int end = values.indexOf('\n', at + 1);
            values = values.left(at + 1) + name + " " + value + values.mid(end);
        };
        set("NOM_FREQ", "7");
        set("DR_PRETRIG", "9999");
        set("CB_OPEN_PULSE", "-5");
        QVERIFY(makePackage(path("held.kxs"), {{"values.txt", values}}));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, path("held.kxs")), 0);
        QVERIFY(w->isFileOpen());
        const QStringList rows = historyRows(*w);
        // Three values were changed and exactly three are counted, so this also shows that none of
        // the sample's other values is reported.
        QVERIFY2(anyContains(rows, "3 value(s) of held.kxs are not valid values of their parameters"),
            qPrintable(rows.join('\n')));
        // One reason for each kind of parameter: a value missing from a list of options, one above
        // the upper limit and one below the lower limit.
        for (const char *part : {"NOM_FREQ: 7 is not one of the parameter's options",
                 "DR_PRETRIG: 9999 is outside the limits 0 ... 100", "CB_OPEN_PULSE: -5 is outside the limits"})
            QVERIFY2(anyContains(rows, part), part);
        // The package as it is, unchanged: no summary.
        w.reset();
        QVERIFY(makePackage(path("plain.kxs")));
        auto plain = makeWindow();
        QCOMPARE(openAndWait(*plain, path("plain.kxs")), 0);
        QVERIFY(!anyContains(historyRows(*plain), "not valid values of their parameters"));
    }

    // Every held value that is not exactly one of its parameter's is named at open and shown as held
    // on its row, marked: a decimal comma, a value between steps, a point in a whole number.
    void everyHeldValueThatIsNoneIsNamed()
    {
        QByteArray values = readFile(relayFile("values.txt"));
        const auto set = [&values](const QByteArray &name, const QByteArray &value) {
            const int at = values.indexOf("\n" + name + " ");
            const int end = values.indexOf('\n', at + 1);
            values = values.left(at + 1) + name + " " + value + values.mid(end);
        };
        set("VT_PRI", "20,5");
        set("DR_PRETRIG", "12");
        set("CT_PRI", "600.7");
        set("CB_OPEN_PULSE", "0.555");
        set("NOM_FREQ", "1.0");
        QVERIFY(makePackage(path("bad5.kxs"), {{"values.txt", values}}));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, path("bad5.kxs")), 0);
        const QStringList rows = historyRows(*w);
        QVERIFY2(anyContains(rows, "5 value(s) of bad5.kxs are not valid values of their parameters"),
            qPrintable(rows.join('\n')));
        // 12 is within 0 ... 100 but the steps go by 5, so it falls between 10 and 15; 0.555
        // likewise misses steps of 0.01. "1.0" is refused for the way it is written, although as a
        // number it equals 1.
        for (const char *part : {"VT_PRI: \"20,5\" is written with a decimal comma",
                 "DR_PRETRIG: 12 lies between the steps 10 and 15", "CT_PRI: \"600.7\" is not a whole number",
                 "CB_OPEN_PULSE: 0.555 lies between the steps 0.55 and 0.56",
                 "NOM_FREQ: \"1.0\" is not a whole number"})
            QVERIFY2(anyContains(rows, part), part);
        // The row shows what the package holds, not the minimum, and says what is wrong with it.
        const db_param_desc_t *vt = nullptr;
        // Returns 0 when the name is found and points vt at the descriptor, which the row below is
        // built from.
        QCOMPARE(w->paramDatabase().descriptorByName("VT_PRI", vt), 0);
        LabelItem shown;
        shown.setMainWindow(w.get());
        shown.setDescriptor(vt);
        // The row gets the text held by the database client. On an empty list value(0) gives an
        // empty string, so a missing value would fail the comparison below instead of crashing.
        shown.buildEditor(vt, w->databaseClient()->values({vt->handle}).value(0), true);
        QCOMPARE(shown.lineEditText(), QString("20,5"));
        QVERIFY2(shown.storedValueProblem().contains("decimal comma"), qPrintable(shown.storedValueProblem()));
    }

    // A values file cut short, or one of another relay, is said at open: how many of the relay's
    // parameters have no value, and which.
    void parametersWithoutAValueAreNamed_data()
    {
        // The number of lines kept from the start of the full file; 0 means that the replacement
        // is the whole file.
        QTest::addColumn<int>("lines");
        QTest::addColumn<QByteArray>("replacement");
        QTest::newRow("cut short") << 543 << QByteArray();
        QTest::newRow("one unknown line") << 0 << QByteArray("NO_SUCH_PARAM 1\n");
    }
    void parametersWithoutAValueAreNamed()
    {
        QFETCH(int, lines);
        QFETCH(QByteArray, replacement);
        const QByteArray full = readFile(relayFile("values.txt"));
        QByteArray values = replacement;
        if (lines > 0) {
            int at = 0;
            // Each round moves at to the start of the next line, so after 543 rounds left(at)
            // holds 543 complete lines with their line breaks. The file must be at least that
            // long, as a search that finds nothing sets at back to 0.
            for (int i = 0; i < lines; ++i)
                at = full.indexOf('\n', at) + 1;
            values = full.left(at);
        }
        QVERIFY(makePackage(path("short.kxs"), {{"values.txt", values}}));
        auto w = makeWindow();
        QCOMPARE(openAndWait(*w, path("short.kxs")), 0);
        QVERIFY(w->isFileOpen());
        const int total = int(w->paramDatabase().parameterCount());
        // Entry 0 of the file is the cache's own, not a parameter.
        const int missing = total - qMax(0, lines - 1);
        const QStringList rows = historyRows(*w);
        const QString said
            = QString("%1 of the relay's %2 parameter(s) have no value in short.kxs").arg(missing).arg(total);
        QVERIFY2(anyContains(rows, said), qPrintable(rows.join('\n')));
        // The search starts at the last character but one, which steps over the line break ending
        // the file and finds the one before the last line. The text up to the first blank is that
        // line's parameter name.
        const QByteArray lastName = full.mid(full.lastIndexOf('\n', full.size() - 2) + 1).split(' ').first();
        // The history lists 20 names and sums up the rest, so 50 missing parameters would end in
        // "... and 30 more."
        QVERIFY2(anyContains(rows, "... and " + QString::number(missing - 20) + " more."),
            qPrintable(rows.join('\n')));
        // The package's own list is not shortened like the history: it holds every missing name,
        // ending with the last one of the full file.
        QCOMPARE(w->package()->missingValues().size(), missing);
        QCOMPARE(w->package()->missingValues().last(), QString::fromLatin1(lastName));
        // A whole file says nothing.
        w.reset();
        QVERIFY(makePackage(path("whole.kxs")));
        auto whole = makeWindow();
        QCOMPARE(openAndWait(*whole, path("whole.kxs")), 0);
        QVERIFY(!anyContains(historyRows(*whole), "have no value in"));
    }

    // A package that is damaged, or whose members are doubled in case, stored under Windows paths or
    // in the way of the work folder's own folders, is refused with that reason, not with the first
    // member the load then lacks.
    void misleadingPackages_data()
    {
        // The kind selects how the test builds the archive. The %1 in the last message stands for
        // the work folder, which is not known until the test has made its window.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("bomb") << "bomb"
                              << "p.kxs is damaged at its member values.txt (7-Zip: Data Error, exit code 2).";
        QTest::newRow("case twins") << "twins"
                                    << "p.kxs cannot be opened: it holds VALUES.TXT and values.txt, two members whose "
                                       "names differ only in case; a settings file holds each member once.";
        QTest::newRow("Windows paths")
            << "windows"
            << "p.kxs cannot be opened: its members are not where a settings file keeps them (pkg\\English.lan is "
               "named with a Windows folder path; a settings file keeps English.lan at its top).";
        QTest::newRow("projects") << "projects"
                                  << "p.kxs cannot be opened: %1/projects cannot be replaced: it is a folder, and the "
                                     "archive's member projects is a file.";
    }

    void misleadingPackages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        if (kind == "bomb") {
            // The sample's values.txt is left out and the damaged member takes its name, so the
            // archive still holds that name only once and the refusal is due to the data.
            QVERIFY(makePackage(path("p.kxs"), {}, {"values.txt"}, {bomb("values.txt", 8 << 20, 36864)}));
        } else if (kind == "twins") {
            QVERIFY(makePackage(path("p.kxs"), {}, {}, {file("VALUES.TXT", readFile(relayFile("values.txt")))}));
        } else if (kind == "windows") {
            QVector<Member> members;
            // The backslash is part of each member's name, so no member is at the archive's top
            // under its plain name. That is why the archive is made with makeZip and not from the
            // sample package.
            for (const QString &name : qAsConst(m_sampleMembers))
                members << file("pkg\\" + name, readFile(relayFile(name)));
            QVERIFY(makeZip(path("p.kxs"), members));
        } else {
            QVERIFY(makePackage(path("p.kxs"), {}, {}, {file("projects", "a file")}));
        }
        auto w = makeWindow();
        if (kind == "projects") {
            // The folder must be there before the package is opened, as the clash is between it
            // and the archive's member of the same name. mkpath creates projects together with p1
            // inside it.
            QVERIFY(QDir(workDirectory()).mkpath("projects/p1"));
            message = message.arg(QDir::toNativeSeparators(workDirectory()));
        }
        openAndWait(*w, path("p.kxs"));
        QVERIFY(waitFor([&] { return !m_boxes->texts.isEmpty(); }));
        // Comparing the whole list also proves that no second box follows, such as one about a
        // member the load could not find.
        QCOMPARE(m_boxes->texts, QStringList {message});
        QCOMPARE(m_boxes->titles.first(), QString("Error"));
        QVERIFY(!w->isFileOpen());
        QVERIFY(!hasPages(*w));
        QVERIFY(!w->form()->actionSave->isEnabled());
    }

    // Two members whose paths lead out of the work folder, one link pointing out of it, and one
    // archive that is cut in half after it has been written.
    void refusedArchives_data()
    {
        QTest::addColumn<QVector<Member>>("members");
        QTest::addColumn<bool>("truncate");
        QTest::newRow("../x") << QVector<Member> {file("values.txt"), file("../beside.txt", "evil")} << false;
        QTest::newRow("/abs") << QVector<Member> {file("values.txt"), file("/tmp/abs.txt", "evil")} << false;
        QTest::newRow("symlink") << QVector<Member> {link("values.txt", "../beside.txt")} << false;
        QTest::newRow("truncated") << QVector<Member> {file("values.txt", QByteArray(4000, 'v'))} << true;
    }

    void refusedArchives()
    {
        QFETCH(QVector<Member>, members);
        QFETCH(bool, truncate);
        QVERIFY(makeZip(path("evil.kxs"), members));
        if (truncate) {
            QFile zip(path("evil.kxs"));
            // A zip file keeps its directory of members at the end, so cutting off the second half
            // removes it and 7-Zip finds no end of the archive.
            QVERIFY(zip.resize(zip.size() / 2));
        }
        auto w = makeWindow();
        // This is where ../beside.txt would land when unpacked into the work folder, and where the
        // link points. The file is written beforehand so that any change to it can be seen.
        const QString beside = QFileInfo(workDirectory()).path() + "/beside.txt";
        QVERIFY(writeFile(beside, "untouched"));
        // Here unpacking itself fails, so the result is not 0, unlike for a package with a broken
        // member.
        QVERIFY(openAndWait(*w, path("evil.kxs")) != 0);
        QVERIFY(waitFor([&] { return !m_boxes->texts.isEmpty(); }));
        // One sentence naming the file; 7-Zip's listing is in the details, not in the box's text.
        const QString text = m_boxes->texts.first();
        // 7-Zip finds the archive's end missing: it is damaged.
        QVERIFY2(text.startsWith(truncate ? "evil.kxs is damaged (7-Zip: " : "evil.kxs cannot be opened: "),
            qPrintable(text));
        QVERIFY2(!text.contains('\n') && text.size() < 300, qPrintable(text));
        QCOMPARE(m_boxes->titles.first(), QString("Error"));
        // No package name in the title: an archive that could not be unpacked does not become the
        // window's package, whereas one with a broken member is named there.
        QCOMPARE(w->windowTitle(), QString("KalventoPackageTest"));
        QVERIFY(!w->isFileOpen());
        // Nothing of the archive may stay behind, not even the harmless values.txt packed beside
        // the bad member.
        QCOMPARE(workEntries(), QStringList());
        QCOMPARE(readFile(beside), QByteArray("untouched"));
        // The path is shared by the whole machine and a file may already be there; only the
        // content from the archive counts as a failure.
        QVERIFY(!QFileInfo::exists("/tmp/abs.txt") || readFile("/tmp/abs.txt") != "evil");
        QFile::remove(beside);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file has to be included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_MainWindowPackageContents)
#include "tst_mainwindowpackagecontents.moc"
