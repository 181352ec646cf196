/*
 * Drives an SclPanel through its save, send and export handlers and checks the files, signals and
 * messages that come out. A handler may block in a modal dialog, so the answer is queued on a zero
 * timer before the call, while the file question goes to a lambda set with setFileChooser().
 * Status texts, the document sent and the values written are observed through signals, and message
 * boxes through a MessageBoxCatcher that is new for each test run. Output goes to one temporary
 * folder shared by the tests, or to a small file system that is filled up to make writing fail.
 */
#include "configurationdialog.h"
#include "datasetexport.h"
#include "domnode.h"
#include "fulldisk.h"
#include "logicalnodeexport.h"
#include "messageboxcatcher.h"
#include "sclpanel.h"
#include "sclreader.h"

#include "../common/scltestutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace sclpanel;

namespace {

// Answers the save-as options of the next modal dialog, with the RptEnabled box as given.
void answerSaveAsOptions(bool removeRptEnabled)
{
    // Must be queued before the handler is called: the handler blocks in the dialog's own event
    // loop, and that loop is what fires this timer. Queued afterwards, it would come too late to
    // answer.
    QTimer::singleShot(0, [removeRptEnabled] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // Takes the first check box found in the dialog, so a second box placed ahead of it would
        // change what the tests answer.
        dialog->findChild<QCheckBox *>()->setChecked(removeRptEnabled);
        dialog->accept();
    });
}

// Edits the configuration the dialog already holds, so fields other than the three addresses keep
// their values. It works with or without an open document. The QVERIFY at the end leaves just this
// helper on failure; the calling test records the failure but runs on.
void setIpConfig(SclPanel &panel, const QString &ip, const QString &mask, const QString &gateway)
{
    ConfigurationDialog *dialog = panel.configurationEditor();
    MainConfig config = dialog->mainConfig();
    config.setIp(ip);
    config.setSubnetMask(mask);
    config.setGateway(gateway);
    dialog->setMainConfig(config);
    // The box is looked up by the start of its label. If that text is reworded, the box is no
    // longer ticked here and the check below reports it.
    for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
        if (box->text().startsWith(QLatin1String("Set IP configuration")))
            box->setChecked(true);
    }
    QVERIFY(dialog->isIpConfigToRelayChecked());
}

// The RptEnabled elements of max 1, with what they hold, taken out of a written file.
QByteArray withoutMaxOne(QByteArray text)
{
    // Each pass cuts out one element and searches again from the start, until none is left. The
    // closing quote in the pattern keeps max="10" and the like from matching.
    for (;;) {
        const int begin = text.indexOf("<RptEnabled max=\"1\"");
        if (begin < 0)
            return text;
        // With no line break before the element lastIndexOf gives -1, and adding 1 turns that into
        // 0, the start of the text.
        const int lineStart = text.lastIndexOf('\n', begin) + 1;
        const int end = text.indexOf("</RptEnabled>", begin);
        // Cuts from the start of the opening line up to and including the line break after the
        // closing tag, so the indentation goes too and no blank line stays behind. That is what
        // allows a byte comparison with a file written without the element.
        text.remove(lineStart, text.indexOf('\n', end) + 1 - lineStart);
    }
}

// Sums up a report control as "max client position". "1 SCADA1 2" means max 1, a first ClientLN of
// SCADA1, and RptEnabled as the third child of its block. Without a client the middle part is
// empty, which gives two spaces as in "2  2". A block without RptEnabled gives "none", and an
// unknown name gives an empty string.
QString clientOf(const SclPanel &panel, const QString &reportControl)
{
    for (const DomNode *rc : panel.document()->findChildNodesRecursively(QStringLiteral("ReportControl"))) {
        if (rc->attributes().value(QStringLiteral("name")) != reportControl)
            continue;
        const DomNode *enabled = rc->firstChildNamed(QStringLiteral("RptEnabled"));
        if (!enabled)
            return QStringLiteral("none");
        const DomNode *client = enabled->firstChildNamed(QStringLiteral("ClientLN"));
        // The position is part of the result so that an element put back at another place among
        // its siblings is noticed. The cast is there for the lookup in a list of non-const
        // pointers; the node is not changed.
        return enabled->attributes().value(QStringLiteral("max")) + QLatin1Char(' ')
            + (client ? client->attributes().value(QStringLiteral("iedName")) : QString()) + QLatin1Char(' ')
            + QString::number(rc->childNodes().indexOf(const_cast<DomNode *>(enabled)));
    }
    return QString();
}

} // namespace

// Qt Test runs the slots in the order of declaration, and a slot with a _data partner once per
// row. init() and cleanup() surround each of these runs.
class tst_SclPanelSend : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveWithoutPathActsAsSaveAs();
    void failedSaveReportsInStatus();
    void saveOnFullDiskKeepsOldFile();
    void saveAsRemovesOnlyMaxOne();
    void cancelledSaveAsRestores();
    void addressWords_data();
    void addressWords();
    void sendsDocumentAndAddresses();
    void noDocumentSendsAddressesOnly();
    void invalidAddressWritesNothing_data();
    void invalidAddressWritesNothing();
    void incompleteAddressesAreSkipped();
    void emitSendToRelayNeedsADocument();
    void exports_data();
    void exports();
    void exportToMissingFolderWarns();
    void exportToFullDiskWarns_data();
    void exportToFullDiskWarns();

private:
    MessageBoxCatcher *boxes = nullptr;
    // Lives as long as the test object, so files from one test are still there in the next. Tests
    // therefore use file names of their own or write the starting content first.
    QTemporaryDir dir;
};

// A new catcher for each run means that the counts of boxes in a test include no message from an
// earlier one.
void tst_SclPanelSend::init()
{
    boxes = new MessageBoxCatcher;
}

// Also runs after a failed or skipped test, so the catcher does not outlive the test it was made
// for.
void tst_SclPanelSend::cleanup()
{
    delete boxes;
    boxes = nullptr;
}

void tst_SclPanelSend::saveWithoutPathActsAsSaveAs()
{
    SclPanel panel;
    // Gives the panel a document but no path, the state in which saving has to ask for one.
    panel.getDefaultFileHandler(2);
    QVERIFY(panel.fileName().isEmpty());
    const QString path = dir.filePath(QStringLiteral("new.CID"));
    QList<FileRequest> asked;
    panel.setFileChooser([&](const FileRequest &request) {
        asked << request;
        return path;
    });
    QSignalSpy status(&panel, &SclPanel::newStatusText);
    answerSaveAsOptions(false);
    panel.saveHandler();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(asked.first().defaultSuffix, QStringLiteral("CID"));
    QCOMPARE(panel.fileName(), path);
    QVERIFY(QFileInfo::exists(path));
    // The one status text came from the save itself; asking for options and a path adds none.
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first().first().toString(), QStringLiteral("SCL file saved."));
    // Now it has a path: no question.
    panel.saveHandler();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(status.count(), 2);
}

// A failed save is reported in the status text and leaves the message boxes empty, unlike a failed
// export, which warns in a box and sends no status.
void tst_SclPanelSend::failedSaveReportsInStatus()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    const QString path = dir.filePath(QStringLiteral("missing/x.CID"));
    // Changes just the path: the document opened above stays loaded, but the save now aims at a
    // folder that does not exist.
    panel.setFileName(path);
    QSignalSpy status(&panel, &SclPanel::newStatusText);
    panel.saveHandler();
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first().first().toString(), QStringLiteral("Cannot open file"));
    QCOMPARE(panel.fileName(), path);
    QVERIFY(boxes->texts.isEmpty());
}

void tst_SclPanelSend::saveOnFullDiskKeepsOldFile()
{
    FullDisk disk;
    if (!disk.isValid())
        QSKIP("no small file system to fill");
    const QString path = disk.filePath(QStringLiteral("relay.CID"));
    const QByteArray old = scltest::readAll(scltest::dataPath(QStringLiteral("relay_ed1.cid")));
    QVERIFY(scltest::writeAll(path, old));
    SclPanel panel;
    panel.openCidFile(path);
    QCOMPARE(panel.fileName(), path);
    // Filled after opening, since the old file has to be written and read while there is still
    // room.
    QVERIFY(disk.fill());
    QSignalSpy status(&panel, &SclPanel::newStatusText);
    panel.saveHandler();
    QCOMPARE(status.count(), 1);
    const QString shown = status.first().first().toString();
    QVERIFY2(shown.contains(QLatin1String("No space left on device")), qPrintable(shown));
    // The old bytes must survive a save that runs out of space, so the target may not be emptied
    // before the new text is completely written.
    QCOMPARE(scltest::readAll(path), old);
}

void tst_SclPanelSend::saveAsRemovesOnlyMaxOne()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("reports_rptenabled.cid")));
    const QStringList before
        = {clientOf(panel, "BRCB1"), clientOf(panel, "URCB2"), clientOf(panel, "URCB3"), clientOf(panel, "BRCB4")};
    // The four blocks cover the cases: max 1 with a client, max 2 without one, no RptEnabled at
    // all, and a second max 1. The second one shows that removal does not stop at the first match.
    QCOMPARE(before, QStringList({"1 SCADA1 2", "2  2", "none", "1 SCADA2 2"}));

    // The reference is written by the panel and not taken from the data file, so differences in
    // formatting cannot disturb the byte comparisons below.
    const QString original = dir.filePath(QStringLiteral("original.CID"));
    panel.setFileName(original);
    panel.saveHandler();
    const QString stripped = dir.filePath(QStringLiteral("stripped.CID"));
    panel.setFileChooser([stripped](const FileRequest &) { return stripped; });
    answerSaveAsOptions(true);
    panel.saveAsHandler();
    QCOMPARE(panel.fileName(), stripped);

    const QByteArray originalText = scltest::readAll(original);
    const QByteArray strippedText = scltest::readAll(stripped);
    // Makes sure that there was something to remove; otherwise the checks on the stripped file
    // could pass for nothing.
    QVERIFY(originalText.contains("SCADA2"));
    QVERIFY(!strippedText.contains("<RptEnabled max=\"1\""));
    QVERIFY(strippedText.contains("<RptEnabled max=\"2\""));
    QCOMPARE(strippedText, withoutMaxOne(originalText));

    // Each went back into its own block, at its place; none appeared where there was none.
    QCOMPARE(QStringList({clientOf(panel, "BRCB1"), clientOf(panel, "URCB2"), clientOf(panel, "URCB3"),
                 clientOf(panel, "BRCB4")}),
        before);
    const QString again = dir.filePath(QStringLiteral("again.CID"));
    panel.setFileName(again);
    panel.saveHandler();
    // Equal bytes show that the removal for the stripped file left no trace in the document,
    // beyond what clientOf() can see.
    QCOMPARE(scltest::readAll(again), originalText);
}

void tst_SclPanelSend::cancelledSaveAsRestores()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("reports_rptenabled.cid")));
    const QString opened = panel.fileName();
    // An empty path is how the chooser reports a cancel. By then the options have been accepted
    // with removal on, so the elements have to be in the document again afterwards.
    panel.setFileChooser([](const FileRequest &) { return QString(); });
    answerSaveAsOptions(true);
    panel.saveAsHandler();
    QCOMPARE(panel.fileName(), opened);
    QCOMPARE(clientOf(panel, "BRCB1"), QStringLiteral("1 SCADA1 2"));
    QCOMPARE(clientOf(panel, "BRCB4"), QStringLiteral("1 SCADA2 2"));
    QCOMPARE(clientOf(panel, "URCB3"), QStringLiteral("none"));

    // Cancelling the options asks for no file at all.
    bool asked = false;
    panel.setFileChooser([&asked](const FileRequest &) {
        asked = true;
        return QString();
    });
    // Answers the options with reject, so the chooser must not be reached.
    QTimer::singleShot(0, [] { qobject_cast<QDialog *>(QApplication::activeModalWidget())->reject(); });
    panel.saveAsHandler();
    QVERIFY(!asked);
}

void tst_SclPanelSend::addressWords_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("words");
    // Three characters, a backslash and two zeros, not a null byte. An address is cut into eight
    // words of four characters; this mark ends the last partly filled word and stands alone in the
    // unused ones.
    const QString end = QStringLiteral("\\00");
    // Eight characters fill two words exactly, so the mark first appears as a word of its own.
    QTest::newRow("10.1.2.3") << QStringLiteral("10.1.2.3")
                              << QStringList({"10.1", ".2.3", end, end, end, end, end, end});
    QTest::newRow("9 characters") << QStringLiteral("10.1.2.34")
                                  << QStringList({"10.1", ".2.3", "4" + end, end, end, end, end, end});
    // Four, four, four and three characters: the fourth word, "200", has room for the mark and
    // takes it.
    QTest::newRow("15 characters") << QStringLiteral("192.168.100.200")
                                   << QStringList({"192.", "168.", "100.", "200" + end, end, end, end, end});
}

void tst_SclPanelSend::addressWords()
{
    QFETCH(QString, address);
    QFETCH(QStringList, words);
    QCOMPARE(SclPanel::addressWords(address), words);
}

void tst_SclPanelSend::sendsDocumentAndAddresses()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    setIpConfig(panel, QStringLiteral("10.1.2.3"), QStringLiteral("255.255.255.0"), QStringLiteral("10.1.2.254"));
    QStringList order;
    connect(&panel, &SclPanel::sendToRelay, this,
        [&order](const DomNode *root) { order << QStringLiteral("document %1").arg(root ? "set" : "null"); });
    connect(&panel, &SclPanel::writeToDatabase, this, [&order](const QStringList &names, const QStringList &values) {
        QCOMPARE(names.size(), values.size());
        // Shortens each write to its first and last pair, which shows the numbering from 1 to 8.
        // NCOM1_RECONF is written alone, so its single pair is both first and last and appears
        // twice.
        order << names.first() + QLatin1Char('=') + values.first() + QLatin1Char(' ') + names.last() + QLatin1Char('=')
                + values.last();
    });
    panel.sendToRelayHandler();
    // The order matters: the document, then address, mask and gateway, and NCOM1_RECONF last,
    // after the values it follows are written.
    QCOMPARE(order,
        QStringList({"document set", "NCOM1_IP_1=10.1 NCOM1_IP_8=\\00", "NCOM1_NM_1=255. NCOM1_NM_8=\\00",
            "NCOM1_GW_1=10.1 NCOM1_GW_8=\\00", "NCOM1_RECONF=1 NCOM1_RECONF=1"}));
    QVERIFY(boxes->texts.isEmpty());
}

void tst_SclPanelSend::noDocumentSendsAddressesOnly()
{
    SclPanel panel;
    setIpConfig(panel, QStringLiteral("10.1.2.3"), QStringLiteral("255.0.0.0"), QStringLiteral("10.0.0.1"));
    int documents = 0;
    connect(&panel, &SclPanel::sendToRelay, this, [&documents](const DomNode *) { ++documents; });
    QSignalSpy params(&panel, &SclPanel::writeToDatabase);
    panel.sendToRelayHandler();
    QCOMPARE(documents, 0);
    // Three addresses and the closing NCOM1_RECONF. Index 1 is the mask, and its second argument
    // holds the values.
    QCOMPARE(params.count(), 4);
    QCOMPARE(params.at(1).at(1).toStringList(), SclPanel::addressWords(QStringLiteral("255.0.0.0")));
}

// Each row spoils one of the three fields and keeps the others valid. With the gateway bad, an
// address and mask written before it was checked would show up in the count.
void tst_SclPanelSend::invalidAddressWritesNothing_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::newRow("three parts") << "192.168.1"
                                 << "255.255.255.0"
                                 << "192.168.1.1";
    QTest::newRow("mask out of range") << "192.168.1.2"
                                       << "255.255.256.0"
                                       << "192.168.1.1";
    QTest::newRow("gateway text") << "192.168.1.2"
                                  << "255.255.255.0"
                                  << "router";
}

void tst_SclPanelSend::invalidAddressWritesNothing()
{
    QFETCH(QString, ip);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    setIpConfig(panel, ip, mask, gateway);
    int documents = 0;
    connect(&panel, &SclPanel::sendToRelay, this, [&documents](const DomNode *) { ++documents; });
    QSignalSpy params(&panel, &SclPanel::writeToDatabase);
    panel.sendToRelayHandler();
    // A bad address does not hold back the document; it stops just the parameter writes, with one
    // message.
    QCOMPARE(documents, 1);
    QCOMPARE(params.count(), 0);
    QCOMPARE(boxes->texts.size(), 1);
    QVERIFY2(boxes->texts.first().contains(QLatin1String("not an IPv4 address")), qPrintable(boxes->texts.first()));
}

// An empty gateway counts as not filled in, not as wrong: nothing is written and no message
// appears.
void tst_SclPanelSend::incompleteAddressesAreSkipped()
{
    SclPanel panel;
    setIpConfig(panel, QStringLiteral("10.1.2.3"), QStringLiteral("255.0.0.0"), QString());
    QSignalSpy params(&panel, &SclPanel::writeToDatabase);
    panel.sendToRelayHandler();
    QCOMPARE(params.count(), 0);
    QVERIFY(boxes->texts.isEmpty());
}

void tst_SclPanelSend::emitSendToRelayNeedsADocument()
{
    SclPanel panel;
    setIpConfig(panel, QStringLiteral("10.1.2.3"), QStringLiteral("255.0.0.0"), QStringLiteral("10.0.0.1"));
    QList<const DomNode *> sent;
    connect(&panel, &SclPanel::sendToRelay, this, [&sent](const DomNode *root) { sent << root; });
    QSignalSpy params(&panel, &SclPanel::writeToDatabase);
    panel.emitSendToRelay();
    QVERIFY(sent.isEmpty());
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    panel.emitSendToRelay();
    // Compares pointers: receivers get the panel's own tree, not a copy.
    QCOMPARE(sent, QList<const DomNode *>({panel.document().data()}));
    // The write command sends the document only: the addresses are the send button's.
    QCOMPARE(params.count(), 0);
}

void tst_SclPanelSend::exports_data()
{
    QTest::addColumn<bool>("datasets");
    QTest::newRow("datasets") << true;
    QTest::newRow("logical nodes") << false;
}

void tst_SclPanelSend::exports()
{
    QFETCH(bool, datasets);
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    const QString path = dir.filePath(datasets ? QStringLiteral("ds.txt") : QStringLiteral("ln.txt"));
    // Existing content proves that an export replaces the file: leftover or appended text would
    // break the comparison at the end.
    QVERIFY(scltest::writeAll(path, "old"));
    FileRequest asked;
    panel.setFileChooser([&](const FileRequest &request) {
        asked = request;
        return path;
    });
    QSignalSpy status(&panel, &SclPanel::newStatusText);
    if (datasets)
        panel.exportDatasetHandler();
    else
        panel.exportLogicalNodeHandler();
    QCOMPARE(
        asked.caption, datasets ? QStringLiteral("Export datasets info") : QStringLiteral("Export logical nodes info"));
    QCOMPARE(asked.nameFilter, QStringLiteral("Text (Tab delimited) (*.txt)"));
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first().first().toString(),
        datasets ? QStringLiteral("Datasets info file saved.") : QStringLiteral("Logical nodes info file saved."));
    // The expected text comes from the same functions that the export is named for, so this checks
    // how the file is written, not its layout.
    const QString expected = datasets ? datasetsInfoText(panel.document()) : logicalNodesInfoText(panel.document());
    QVERIFY(!expected.isEmpty());
    // The file is decoded in the local 8-bit encoding, so the export must write in it.
    QCOMPARE(QString::fromLocal8Bit(scltest::readAll(path)), expected);
}

void tst_SclPanelSend::exportToMissingFolderWarns()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    const QString path = dir.filePath(QStringLiteral("no/such/folder/ds.txt"));
    panel.setFileChooser([path](const FileRequest &) { return path; });
    QSignalSpy status(&panel, &SclPanel::newStatusText);
    panel.exportDatasetHandler();
    panel.exportLogicalNodeHandler();
    QCOMPARE(status.count(), 0);
    // With the cause after the file's name.
    const QString warning = QStringLiteral("Error trying to save file %1: No such file or directory").arg(path);
    QCOMPARE(boxes->texts, QStringList({warning, warning}));
    QCOMPARE(boxes->titles.value(0), QStringLiteral("IEC 61850 dialog"));
}

void tst_SclPanelSend::exportToFullDiskWarns_data()
{
    QTest::addColumn<bool>("datasets");
    // Passed to FullDisk::fill() as the space to leave free: 0 for a full disk, 4096 for one that
    // still takes a first piece.
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("document");
    const QString relay = scltest::dataPath(QStringLiteral("relay_ed2.cid"));
    QTest::newRow("logical nodes") << false << 0 << relay;
    // A short text that lies in the file's buffer until the very end.
    QTest::newRow("datasets") << true << 0 << relay;
    // The disk takes the first page of a long text (the relay's whole model) and refuses the rest.
    QTest::newRow("logical nodes, first page fits") << false << 4096 << QStringLiteral(":/files/mSERVER_ED2.CID");
}

void tst_SclPanelSend::exportToFullDiskWarns()
{
    QFETCH(bool, datasets);
    QFETCH(int, room);
    QFETCH(QString, document);
    FullDisk disk;
    if (!disk.isValid())
        QSKIP("no small file system to fill");
    const QString path = disk.filePath(QStringLiteral("ln.txt"));
    // Written before the disk is filled. It is the content that must remain, even in the row where
    // the first part of the new text still fits.
    QVERIFY(scltest::writeAll(path, "earlier export"));
    QVERIFY(disk.fill(room));
    SclPanel panel;
    panel.openCidFile(document);
    // Without a loaded document the export would say nothing about a full disk.
    QVERIFY(panel.document());
    panel.setFileChooser([path](const FileRequest &) { return path; });
    QSignalSpy status(&panel, &SclPanel::newStatusText);
    if (datasets)
        panel.exportDatasetHandler();
    else
        panel.exportLogicalNodeHandler();
    QCOMPARE(status.count(), 0);
    QCOMPARE(boxes->texts.size(), 1);
    QVERIFY2(boxes->texts.first().startsWith(QStringLiteral("Error trying to save file %1").arg(path)),
        qPrintable(boxes->texts.first()));
    QVERIFY2(boxes->texts.first().contains(QLatin1String("No space left on device")), qPrintable(boxes->texts.first()));
    QCOMPARE(scltest::readAll(path), QByteArray("earlier export"));
}

// The panel and its dialogs are widgets, so the tests need the QApplication that this macro
// creates.
QTEST_MAIN(tst_SclPanelSend)
#include "tst_sclpanelsend.moc"
