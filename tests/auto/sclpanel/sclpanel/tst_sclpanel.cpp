/*
 * Drives a SclPanel through its public handlers and checks what a user or the host program would
 * notice: the window title, which actions are enabled, the document and its file name, the signals
 * sent and the message boxes shown. The tests replace the panel's file and IED choosers with
 * lambdas, while a shared MessageBoxCatcher records box texts and answers them, so nothing waits
 * for a person. Documents come from fixtures under scltest::dataPath(), from altered copies in
 * temporary directories, or from the panel's own templates. Many tests first open a valid document
 * and then check that a refused or cancelled step leaves that same document object in place.
 */
#include "domnode.h"
#include "ied.h"
#include "messageboxcatcher.h"
#include "nodemodel.h"
#include "sclpanel.h"
#include "toolbar.h"

#include "../common/scltestutil.h"

#include <QAction>
#include <QFile>
#include <QDir>
#include <QEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <functional>

using namespace sclpanel;

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row and reads its columns with QFETCH.
class tst_SclPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void titleRules();
    void enablingAfterConstruction();
    void enablingAfterPopulate_data();
    void enablingAfterPopulate();
    void enablingAfterClear();
    void openingRoutes_data();
    void openingRoutes();
    void emptyEdition1KeepsLln0AndLphd();
    void edition2IcdNamesTemplate();
    void edition1MacRule();
    void edition2LdName();
    void failedOpenKeepsTheDocument_data();
    void failedOpenKeepsTheDocument();
    void unsavedEditsAreAskedFor();
    void newDocumentsHaveNoFilePath_data();
    void newDocumentsHaveNoFilePath();
    void missingPartsAreSkipped_data();
    void missingPartsAreSkipped();
    void handlersNeedADocument();
    void workingDirectoryTemplate();
    void brokenWorkingDirectoryTemplate();
    void hostileFilesAreRefused();

private:
    static QAction *action(const SclPanel &panel, const QString &text);
    static QMap<QString, bool> enabling(const SclPanel &panel);
    static QTreeView *tree(const SclPanel &panel) { return panel.findChild<QTreeView *>(); }

    // Points at the static catcher inside init() and is not owned here. It is null until init()
    // has run for the first time.
    MessageBoxCatcher *boxes = nullptr;
};

namespace {

// Actions that need a document: disabled on a fresh panel and after clear(), enabled once a file
// has been opened. The strings are compared with QAction::text(), so they must match the panel's
// wording exactly, including the two dots in "Save SCL file as..".
const QStringList fileEditGroup = {"Save SCL file", "Save SCL file as..", "Export datasets info",
    "Export logical nodes info", "Edit configurations", "Edit datasets", "Edit logical nodes"};
// Ways to get a document. The tests expect these to stay enabled in each state they look at, with
// or without an open document.
const QStringList openEntries
    = {"Existing SCL file", "Empty edition 1 .CID file", "Empty edition 2 .CID file", "Edition 1 .ICD file",
        "Edition 2 .ICD file", "Create default edition 1 .CID file", "Create default edition 2 .CID file"};

// Reads the name of the first IED directly below SCL. No document, no SCL and no IED each give an
// empty string, so a caller can compare the result without checking the steps between.
QString iedName(const SclPanel &panel)
{
    const DomNode *scl = panel.document() ? panel.document()->firstChildNamed(QStringLiteral("SCL")) : nullptr;
    const DomNode *ied = scl ? scl->firstChildNamed(QStringLiteral("IED")) : nullptr;
    return ied ? ied->attributes().value(QStringLiteral("name")) : QString();
}

// relay_ed2.cid as an edition-1 document.
QByteArray edition1Text()
{
    // Dropping the version and revision attributes is what makes the panel report edition 1. Both
    // go in one replacement that must match byte for byte; if the fixture wrote them in another
    // order or spacing, replace() would change nothing and the text would stay edition 2.
    QByteArray text = scltest::readAll(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    text.replace(" originalSclVersion=\"2007\" originalSclRevision=\"B\"", "");
    return text;
}

} // namespace

// Qt Test calls this before each test function and again before each data row, so box texts from
// one row cannot be counted in the next.
void tst_SclPanel::init()
{
    // Each test program has its own catcher; a box left open would hang the run.
    static MessageBoxCatcher catcher;
    boxes = &catcher;
    boxes->reset();
    // With Ok as the standing answer, a test that only expects a warning need not choose one.
    // Tests of a refusal set Cancel themselves, after their own reset().
    boxes->answer = QMessageBox::Ok;
}

// Searches the panel's children at any depth and returns the first action with exactly this text,
// or nullptr if there is none.
QAction *tst_SclPanel::action(const SclPanel &panel, const QString &text)
{
    for (QAction *a : panel.findChildren<QAction *>()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// Takes a snapshot of the enabled states, keyed by action text. Each listed text must belong to an
// existing action, because the pointer is used unchecked. QMap::value() answers false for a key
// that was never inserted, so a text tested with !state.value() has to be listed here too, or the
// check would pass without looking at an action.
QMap<QString, bool> tst_SclPanel::enabling(const SclPanel &panel)
{
    QMap<QString, bool> result;
    for (const QString &text :
        fileEditGroup + openEntries + QStringList {"Save to .kxs", "Send to relay", "GOOSE subscriptions"})
        result.insert(text, action(panel, text)->isEnabled());
    return result;
}

void tst_SclPanel::titleRules()
{
    SclPanel panel;
    QCOMPARE(panel.windowTitle(), QStringLiteral("IEC 61850"));
    // Edition 2 is also what the panel reports before it has any document.
    QCOMPARE(panel.fileEdition(), 2);
    QCOMPARE(panel.size(), QSize(1000, 500));
    // Setting a name changes the title even though no document is open.
    panel.setFileName(QStringLiteral("a.CID"));
    QCOMPARE(panel.windowTitle(), QStringLiteral("IEC 61850 - a.CID"));
    QCOMPARE(panel.fileName(), QStringLiteral("a.CID"));
    panel.setCurrentFileName(QString());
    QCOMPARE(panel.windowTitle(), QStringLiteral("IEC 61850"));

    const QString path = scltest::dataPath(QStringLiteral("relay_ed2.cid"));
    panel.openCidFile(path);
    QCOMPARE(panel.windowTitle(), QStringLiteral("IEC 61850 - ") + path);
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers at once, so the title can be compared on the next line, and it leaves
    // ownership with the caller, which is why the event may live on the stack. Retranslation
    // brings back the bare title while fileName() keeps the path.
    QCoreApplication::sendEvent(&panel, &change);
    QCOMPARE(panel.windowTitle(), QStringLiteral("IEC 61850"));
    QCOMPARE(panel.fileName(), path);
    QVERIFY(boxes->texts.isEmpty());
}

void tst_SclPanel::enablingAfterConstruction()
{
    SclPanel panel;
    const QMap<QString, bool> state = enabling(panel);
    for (const QString &text : fileEditGroup)
        QVERIFY2(!state.value(text), qPrintable(text));
    for (const QString &text : openEntries)
        QVERIFY2(state.value(text), qPrintable(text));
    QVERIFY(!state.value("Save to .kxs"));
    QVERIFY(!state.value("Send to relay"));
    // The GOOSE action starts enabled without a document, unlike the state clear() leaves behind,
    // so the two states cannot share one list of expectations.
    QVERIFY(state.value("GOOSE subscriptions"));
}

// Crosses the edition with the GOOSE switch set before opening. Edition 2 follows the switch and
// counts as on when it was never set; edition 1 ends disabled even when the switch was on.
void tst_SclPanel::enablingAfterPopulate_data()
{
    QTest::addColumn<bool>("edition1");
    QTest::addColumn<int>("gooseSwitch"); // -1 never set, 0 false, 1 true
    QTest::addColumn<bool>("gooseEnabled");
    QTest::newRow("edition 2") << false << -1 << true;
    QTest::newRow("edition 2, goose switched off") << false << 0 << false;
    QTest::newRow("edition 1") << true << -1 << false;
    QTest::newRow("edition 1, goose switched on") << true << 1 << false;
}

void tst_SclPanel::enablingAfterPopulate()
{
    QFETCH(bool, edition1);
    QFETCH(int, gooseSwitch);
    QFETCH(bool, gooseEnabled);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relay.cid"));
    QVERIFY(scltest::writeAll(
        path, edition1 ? edition1Text() : scltest::readAll(scltest::dataPath(QStringLiteral("relay_ed2.cid")))));
    SclPanel panel;
    // Only the .kxs switch is turned on. After opening, "Save to .kxs" is therefore expected
    // enabled and "Send to relay" disabled, which shows that opening a file does not enable the
    // relay action by itself.
    panel.setSaveToKxsEnabled(true);
    // Has to come before openCidFile(), since the row describes how opening treats a switch that
    // is already set. With -1 the setter is not called at all, which leaves the panel's default in
    // force.
    if (gooseSwitch >= 0)
        panel.setEditGooseEnabled(gooseSwitch == 1);
    panel.openCidFile(path);
    QCOMPARE(panel.fileEdition(), edition1 ? 1 : 2);
    const QMap<QString, bool> state = enabling(panel);
    for (const QString &text : fileEditGroup + openEntries)
        QVERIFY2(state.value(text), qPrintable(text));
    QVERIFY(state.value("Save to .kxs"));
    QVERIFY(!state.value("Send to relay"));
    QCOMPARE(state.value("GOOSE subscriptions"), gooseEnabled);
    // The program's switch works at once, whatever the edition.
    panel.setEditGooseEnabled(true);
    QVERIFY(action(panel, "GOOSE subscriptions")->isEnabled());
}

void tst_SclPanel::enablingAfterClear()
{
    SclPanel panel;
    // Clearing a panel that has no document must be harmless and keep the bare title.
    panel.clear();
    QCOMPARE(panel.windowTitle(), QStringLiteral("IEC 61850"));
    // Both switches are on before the file is opened, yet the two actions must be disabled after
    // clear(): without a document the switches alone do not enable them.
    panel.setSaveToKxsEnabled(true);
    panel.setSendToRelayEnabled(true);
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    QVERIFY(panel.document());
    panel.clear();
    QVERIFY(!panel.document());
    QCOMPARE(panel.windowTitle(), QStringLiteral("IEC 61850"));
    QCOMPARE(panel.fileName(), QString());
    QCOMPARE(tree(panel)->model()->rowCount(), 0);
    const QMap<QString, bool> state = enabling(panel);
    for (const QString &text : fileEditGroup + QStringList {"Save to .kxs", "Send to relay", "GOOSE subscriptions"})
        QVERIFY2(!state.value(text), qPrintable(text));
    for (const QString &text : openEntries)
        QVERIFY2(state.value(text), qPrintable(text));
}

// Each row copies a fixture under a chosen file name, because the ending of the name picks the
// route. Case does not matter, so STATION.SCD is extracted like station.scd, and only the last
// ending counts, so a.SCD.CID opens as an ordinary file.
void tst_SclPanel::openingRoutes_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("extracted");
    QTest::addColumn<QString>("ied");
    QTest::newRow("scd in lower case") << "station.scd"
                                       << "station.scd" << true << "REL2";
    QTest::newRow("scd in upper case") << "station.scd"
                                       << "STATION.SCD" << true << "REL2";
    QTest::newRow("scd inside a cid name") << "relay_ed2.cid"
                                           << "a.SCD.CID" << false << "KXx4xx";
    QTest::newRow("icd") << "relay_ed2.cid"
                         << "relay.ICD" << false << "KXx4xx";
}

void tst_SclPanel::openingRoutes()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(bool, extracted);
    QFETCH(QString, ied);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(QFile::copy(scltest::dataPath(source), path));
    SclPanel panel;
    QList<QStringList> offered;
    // Returns the second of the two names offered. An extraction that ignored the answer and took
    // the first IED would show REL1 and fail the comparison with REL2.
    panel.setIedChooser([&offered](const QStringList &names) {
        offered << names;
        return QStringLiteral("REL2");
    });
    QList<FileRequest> asked;
    panel.setFileChooser([&](const FileRequest &request) {
        asked << request;
        return path;
    });
    panel.openExistingFileHandler();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(asked.first().nameFilter, QStringLiteral("SCL files (*.CID *.ICD *.IID *.SCD)"));
    // The IED question belongs to the SCD route: it comes once there, and not at all for a file
    // that is opened as it is.
    QCOMPARE(offered.size(), extracted ? 1 : 0);
    if (extracted)
        QCOMPARE(offered.first(), QStringList({"REL1", "REL2"}));
    QVERIFY2(boxes->texts.isEmpty(), qPrintable(boxes->texts.join('\n')));
    QCOMPARE(iedName(panel), ied);
    // An extracted document is a new one, not the station file, so it has no path. A file opened
    // directly keeps its own.
    QCOMPARE(panel.fileName(), extracted ? QString() : path);
    QVERIFY(action(panel, "Save SCL file")->isEnabled());
    QCOMPARE(tree(panel)->model()->rowCount(), 1);
    QVERIFY(tree(panel)->isExpanded(tree(panel)->model()->index(0, 0)));

    // A cancelled choice changes nothing.
    panel.setFileChooser([](const FileRequest &) { return QString(); });
    // An empty path from the chooser means cancelled. The same pointer afterwards shows that the
    // document was neither replaced nor loaded again.
    const DomNode *before = panel.document().data();
    panel.openExistingFileHandler();
    QCOMPARE(panel.document().data(), before);
}

void tst_SclPanel::emptyEdition1KeepsLln0AndLphd()
{
    SclPanel panel;
    panel.openEmptyFileHandler(1);
    QVERIFY(panel.document());
    QCOMPARE(panel.fileEdition(), 1);
    const QList<DomNode *> devices = panel.document()->findChildNodesRecursively(QStringLiteral("LDevice"));
    // Without this check an empty list would skip the loop and the test would pass having compared
    // nothing.
    QVERIFY(!devices.isEmpty());
    for (const DomNode *device : devices) {
        // Collects each child as element name and class, for example "LN0:LLN0". Comparing the
        // whole list fails on an extra child, an absent one or a different order.
        QStringList kept;
        for (const DomNode *node : device->childNodes())
            kept << node->name() + QLatin1Char(':') + node->attributes().value(QStringLiteral("lnClass"));
        QCOMPARE(kept, QStringList({"LN0:LLN0", "LN:LPHD"}));
    }
}

// The IED's name and the iedName of each ConnectedAP have to change together, since the second
// refers to the first. The equal LN counts show that, unlike the empty edition 1 file, the ICD
// keeps the logical nodes of its template.
void tst_SclPanel::edition2IcdNamesTemplate()
{
    SclPanel panel;
    panel.openIcdFileHandler(2);
    QVERIFY(panel.document());
    QCOMPARE(panel.fileEdition(), 2);
    QCOMPARE(iedName(panel), QStringLiteral("TEMPLATE"));
    const QList<DomNode *> aps = panel.document()->findChildNodesRecursively(QStringLiteral("ConnectedAP"));
    QVERIFY(!aps.isEmpty());
    for (const DomNode *ap : aps)
        QCOMPARE(ap->attributes().value(QStringLiteral("iedName")), QStringLiteral("TEMPLATE"));
    // Read after the handler has run, so the checks below would notice if the handler had renamed
    // the shared template instead of a copy.
    const QSharedPointer<DomNode> templ = panel.templateOfEdition(2);
    QCOMPARE(panel.document()->findChildNodesRecursively(QStringLiteral("LN")).size(),
        templ->findChildNodesRecursively(QStringLiteral("LN")).size());
    // The template itself is untouched.
    QVERIFY(templ->firstChildNamedRecursively(QStringLiteral("IED"))->attributes().value(QStringLiteral("name"))
        != QLatin1String("TEMPLATE"));
}

// In an edition 1 document the first access point must carry one fixed MAC address, whether the
// document was read from a file (way 0) or built from the template (way 1). The file is
// relay_ed2.cid without its version attributes, and the same fixture opened unaltered keeps its
// address, so the edition alone makes the difference.
void tst_SclPanel::edition1MacRule()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ed1.cid"));
    QVERIFY(scltest::writeAll(path, edition1Text()));
    for (int way = 0; way < 2; ++way) {
        SclPanel panel;
        if (way == 0)
            panel.openCidFile(path);
        else
            panel.openEmptyFileHandler(1);
        QCOMPARE(panel.fileEdition(), 1);
        const DomNode *ap = panel.document()->firstChildNamedRecursively(QStringLiteral("ConnectedAP"));
        const DomNode *address = ap->firstChildNamed(QStringLiteral("Address"));
        const QList<DomNode *> macs
            = address->findChildNodes(QStringLiteral("P"), QStringLiteral("type"), QStringLiteral("MAC-Address"));
        // A count of one rules out a second MAC-Address entry placed beside an existing one.
        QCOMPARE(macs.size(), 1);
        QCOMPARE(macs.first()->text(), QStringLiteral("00-01-02-03-04-05"));
    }
    // An edition-2 document keeps its own.
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    const DomNode *address = panel.document()->firstChildNamedRecursively(QStringLiteral("Address"));
    QCOMPARE(address->findChildNodes(QStringLiteral("P"), QStringLiteral("type"), QStringLiteral("MAC-Address"))
                 .first()
                 ->text(),
        QStringLiteral("00-11-22-33-44-55"));
}

void tst_SclPanel::edition2LdName()
{
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    const QList<DomNode *> devices = panel.document()->findChildNodesRecursively(QStringLiteral("LDevice"));
    QCOMPARE(devices.size(), 2);
    // contains() is needed because value() returns an empty string both for an absent attribute
    // and for an empty one. The first device's ldName is present but empty, and the comparison
    // after the loop could not tell that apart on its own.
    for (const DomNode *device : devices)
        QVERIFY(device->attributes().contains(QStringLiteral("ldName")));
    QCOMPARE(devices.first()->attributes().value(QStringLiteral("ldName")), QString());

    // Edition 1 adds none.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ed1.cid"));
    QVERIFY(scltest::writeAll(path, edition1Text()));
    panel.openCidFile(path);
    QVERIFY(!panel.document()
                 ->findChildNodesRecursively(QStringLiteral("LDevice"))
                 .first()
                 ->attributes()
                 .contains(QStringLiteral("ldName")));
}

// A warning holding %1 is completed with the path of the refused file, the others are used as they
// stand. The texts are only the beginning of the message, so whatever detail follows may vary.
void tst_SclPanel::failedOpenKeepsTheDocument_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("warning");
    QTest::newRow("broken XML") << "panel_broken.cid"
                                << "Error handling %1: ";
    QTest::newRow("missing file") << "no_such_file.cid"
                                  << "Error handling %1: Cannot open file";
    QTest::newRow("FCDA without doName") << "panel_fcda_without_doname.cid"
                                         << "FCDA with empty data object name detected";
    QTest::newRow("entity bomb") << "bad_billion_laughs.xml"
                                 << "Error handling %1: ";
}

// A file that is refused leaves the open document as it was: its tree, its title and its edits.
void tst_SclPanel::failedOpenKeepsTheDocument()
{
    QFETCH(QString, fixture);
    QFETCH(QString, warning);
    const QString path = scltest::dataPath(fixture);
    const QString open = scltest::dataPath(QStringLiteral("relay_ed2.cid"));
    SclPanel panel;
    panel.setSaveToKxsEnabled(true);
    panel.openCidFile(open);
    // Holding a shared pointer keeps this root alive even if the panel let go of it. A later
    // document can then not reuse its address, so the comparison below really means the same
    // object.
    const QSharedPointer<DomNode> document = panel.document();
    QVERIFY(document);
    QVERIFY(!panel.hasUnsavedEdits());
    DomNode *ied = document->firstChildNamedRecursively(QStringLiteral("IED"));
    QVERIFY(ied);
    // The edit is made on the tree directly, not through a panel handler, and the panel must still
    // report it as unsaved.
    ied->setAttribute(QStringLiteral("desc"), QStringLiteral("edited"));
    QVERIFY(panel.hasUnsavedEdits());
    panel.openCidFile(path);
    // Exactly one box, although edits are pending: a refused file brings its own warning and no
    // question about unsaved changes.
    QCOMPARE(boxes->texts.size(), 1);
    const QString expected = warning.contains(QLatin1String("%1")) ? warning.arg(path) : warning;
    QVERIFY2(boxes->texts.first().startsWith(expected), qPrintable(boxes->texts.first()));
    QCOMPARE(boxes->titles.first(), QStringLiteral("IEC 61850 dialog"));
    QCOMPARE(panel.document(), document);
    QCOMPARE(ied->attributes().value(QStringLiteral("desc")), QStringLiteral("edited"));
    QVERIFY(panel.hasUnsavedEdits());
    QCOMPARE(tree(panel)->model()->rowCount(), 1);
    for (const QString &text : fileEditGroup)
        QVERIFY2(action(panel, text)->isEnabled(), qPrintable(text));
    QCOMPARE(panel.windowTitle(), QStringLiteral("IEC 61850 - ") + open);
    QCOMPARE(panel.fileName(), open);
    int kxs = 0;
    connect(&panel, &SclPanel::saveToKxs, this, [&kxs] { ++kxs; });
    // The kept document must still be usable: the handler sends saveToKxs once, and handing the
    // document over this way also counts as saving it.
    panel.saveKxsHandler();
    QCOMPARE(kxs, 1);
    QVERIFY(!panel.hasUnsavedEdits());
}

// Opening another document over unsaved edits asks first; Cancel keeps the edits, Ok gives them up.
// A document that was just opened, created or saved is given up without a question.
void tst_SclPanel::unsavedEditsAreAskedFor()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.CID"));
    // Works on a copy because saveHandler() further down saves to the path that was opened, and
    // the fixture must stay as it is for the other tests.
    QVERIFY(QFile::copy(scltest::dataPath(QStringLiteral("relay_ed2.cid")), first));
    const QString second = scltest::dataPath(QStringLiteral("relay_ed1.cid"));
    SclPanel panel;
    panel.setFileChooser([&second](const FileRequest &) { return second; });
    panel.openCidFile(first);
    const QSharedPointer<DomNode> document = panel.document();
    // Untouched: no question.
    panel.openEmptyFileHandler(2);
    QVERIFY(boxes->texts.isEmpty());
    QVERIFY(panel.document() != document);
    panel.openCidFile(first);

    panel.document()->firstChildNamedRecursively(QStringLiteral("IED"))->setAttribute("desc", "edited");
    // Pairs a handler call with a label, so that a failure inside the loop tells which way of
    // opening went wrong.
    struct Opening
    {
        const char *what;
        std::function<void()> run;
    };
    const Opening openings[] = {
        {"existing file", [&panel] { panel.openExistingFileHandler(); }},
        {"empty file", [&panel] { panel.openEmptyFileHandler(1); }},
        {"ICD file", [&panel] { panel.openIcdFileHandler(2); }},
        {"default file", [&panel] { panel.getDefaultFileHandler(2); }},
    };
    // Cancel leaves the edited document in place, so each round starts from the same unsaved state
    // and the edit need not be made again.
    for (const Opening &opening : openings) {
        const QSharedPointer<DomNode> before = panel.document();
        boxes->reset();
        boxes->answer = QMessageBox::Cancel;
        opening.run();
        QCOMPARE(boxes->texts.size(), 1);
        QVERIFY2(boxes->texts.first().contains(QStringLiteral("changes that are not saved")),
            qPrintable(boxes->texts.first()));
        QVERIFY2(panel.document() == before, opening.what);
        QVERIFY2(panel.hasUnsavedEdits(), opening.what);
    }
    boxes->reset();
    boxes->answer = QMessageBox::Ok;
    // With Ok the same handler asks once and then goes on: the second file is open and counts as
    // unedited.
    panel.openExistingFileHandler();
    QCOMPARE(boxes->texts.size(), 1);
    QCOMPARE(panel.fileName(), second);
    QVERIFY(!panel.hasUnsavedEdits());

    // Saved edits are no question.
    panel.openCidFile(first);
    panel.document()->firstChildNamedRecursively(QStringLiteral("IED"))->setAttribute("desc", "saved");
    boxes->reset();
    panel.saveHandler();
    QVERIFY(!panel.hasUnsavedEdits());
    panel.openEmptyFileHandler(2);
    QVERIFY(boxes->texts.isEmpty());
}

// The number selects the branch in the test: 0 creates an empty edition 1 file, 1 an edition 2
// ICD, 2 extracts REL2 from a station file.
void tst_SclPanel::newDocumentsHaveNoFilePath_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("empty edition 1") << 0;
    QTest::newRow("edition 2 ICD") << 1;
    QTest::newRow("SCD extraction") << 2;
}

void tst_SclPanel::newDocumentsHaveNoFilePath()
{
    QFETCH(int, way);
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    // Makes sure there is a name to lose; otherwise the empty name at the end would prove nothing.
    QVERIFY(!panel.fileName().isEmpty());
    if (way == 0) {
        panel.openEmptyFileHandler(1);
    } else if (way == 1) {
        panel.openIcdFileHandler(2);
    } else {
        panel.setIedChooser([](const QStringList &) { return QStringLiteral("REL2"); });
        panel.setFileChooser([](const FileRequest &) { return scltest::dataPath(QStringLiteral("station.scd")); });
        panel.openExistingFileHandler();
        QCOMPARE(iedName(panel), QStringLiteral("REL2"));
    }
    QVERIFY(panel.document());
    // Save must ask for a name rather than overwrite the file opened before.
    QCOMPARE(panel.fileName(), QString());
    QCOMPARE(panel.windowTitle(), QStringLiteral("IEC 61850"));
}

// Valid files that lack something the panel usually works on. They have to open without a warning.
// A file with no IED is expected to report edition 2, the same value as a panel without a
// document.
void tst_SclPanel::missingPartsAreSkipped_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("edition");
    QTest::newRow("no Communication") << "panel_no_communication.cid" << 1;
    QTest::newRow("no IED") << "panel_no_ied.cid" << 2;
    QTest::newRow("no relay access point") << "relay_ed1.cid" << 1;
}

void tst_SclPanel::missingPartsAreSkipped()
{
    QFETCH(QString, fixture);
    QFETCH(int, edition);
    SclPanel panel;
    panel.openCidFile(scltest::dataPath(fixture));
    QVERIFY2(boxes->texts.isEmpty(), qPrintable(boxes->texts.join('\n')));
    QVERIFY(panel.document());
    QCOMPARE(panel.fileEdition(), edition);
    QVERIFY(action(panel, "Save SCL file")->isEnabled());
    QCOMPARE(tree(panel)->model()->rowCount(), 1);
    // The result is not looked at; the call only has to return on such a document.
    panel.objectControlModel();
}

// Calls the handlers twice over: first without a document, when they must do nothing, then two of
// them with one. The second half shows that the signals are really connected, so the silence
// before it comes from the lack of a document.
void tst_SclPanel::handlersNeedADocument()
{
    SclPanel panel;
    // The document pointers are no registered meta-types: plain connections count them.
    QList<const DomNode *> kxs;
    QList<const DomNode *> send;
    connect(&panel, &SclPanel::saveToKxs, this, [&kxs](const DomNode *root) { kxs << root; });
    connect(&panel, &SclPanel::sendToRelay, this, [&send](const DomNode *root) { send << root; });
    QSignalSpy status(&panel, &SclPanel::newStatusText);
    QSignalSpy params(&panel, &SclPanel::writeToDatabase);
    panel.setFileChooser([](const FileRequest &) {
        // qFail() records the failure but does not leave the lambda or the test, so an empty path
        // is still returned and the handler sees a cancelled choice.
        QTest::qFail("no file question without a document", __FILE__, __LINE__);
        return QString();
    });
    panel.saveHandler();
    panel.saveAsHandler();
    panel.saveKxsHandler();
    panel.exportDatasetHandler();
    panel.exportLogicalNodeHandler();
    panel.sendToRelayHandler();
    panel.emitSendToRelay();
    panel.editConfigurationHandler();
    panel.editDatasetHandler();
    panel.editLogicalNodeHandler();
    panel.gooseSetttingHandler();
    panel.selectActiveStages({true, false});
    // None of the counts can be negative, so a sum of zero means that each of the four signals
    // stayed silent.
    QCOMPARE(kxs.count() + send.count() + status.count() + params.count(), 0);
    QVERIFY(boxes->texts.isEmpty());

    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    panel.saveKxsHandler();
    panel.emitSendToRelay();
    QCOMPARE(kxs.count(), 1);
    QCOMPARE(kxs.first(), panel.document().data());
    QCOMPARE(send.count(), 1);
}

// The panel looks for mSERVER.CID in the current directory while it is being constructed and then
// uses it as its edition 1 template. The current directory matters only at that moment: the ICD is
// created after it has been set back and still comes from that file.
void tst_SclPanel::workingDirectoryTemplate()
{
    QTemporaryDir dir;
    // relay_ed1.cid stands in as the relay's own edition-1 model.
    QVERIFY(
        QFile::copy(scltest::dataPath(QStringLiteral("relay_ed1.cid")), dir.filePath(QStringLiteral("mSERVER.CID"))));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    SclPanel panel;
    // Restored before the next check, because a failing QVERIFY returns from the function and
    // would leave the whole process in a directory that QTemporaryDir is about to remove.
    QDir::setCurrent(previous);
    QVERIFY(boxes->texts.isEmpty());
    panel.openIcdFileHandler(1);
    QVERIFY(panel.document()->firstChildNamedRecursively(QStringLiteral("MMXU")) == nullptr);
    // The single LN and the subnetwork name LAN1 identify the file from the working directory as
    // the source.
    QCOMPARE(panel.document()->findChildNodesRecursively(QStringLiteral("LN")).size(), 1);
    QCOMPARE(panel.document()
                 ->firstChildNamedRecursively(QStringLiteral("SubNetwork"))
                 ->attributes()
                 .value(QStringLiteral("name")),
        QStringLiteral("LAN1"));
    // The edition-2 template is still the built-in one.
    QVERIFY(panel.templateOfEdition(2));
    QCOMPARE(IED::edition(panel.templateOfEdition(2)->firstChildNamedRecursively(QStringLiteral("IED"))), 2);
}

// A template that cannot be parsed costs one warning at construction and leaves
// templateOfEdition(1) null. The panel itself and its edition 2 template go on working.
void tst_SclPanel::brokenWorkingDirectoryTemplate()
{
    QTemporaryDir dir;
    QVERIFY(scltest::writeAll(dir.filePath(QStringLiteral("mSERVER.CID")), "<SCL><IED>"));
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    SclPanel panel;
    QDir::setCurrent(previous);
    QCOMPARE(boxes->texts.size(), 1);
    QVERIFY2(boxes->texts.first().startsWith(QStringLiteral("Error handling mSERVER.CID: ")),
        qPrintable(boxes->texts.first()));
    QVERIFY(!panel.templateOfEdition(1));
    QVERIFY(panel.templateOfEdition(2));

    // A path that needs the missing template warns and changes nothing.
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    // Opened first so that there is a document and a file name for the failing calls to leave
    // alone.
    const DomNode *before = panel.document().data();
    QVERIFY(before);
    boxes->reset();
    panel.openEmptyFileHandler(1);
    panel.openIcdFileHandler(1);
    panel.setFileChooser([](const FileRequest &) { return scltest::dataPath(QStringLiteral("station.scd")); });
    // The station route must give up before it asks which IED to take, as the answer could not be
    // used without the template.
    panel.setIedChooser([](const QStringList &) {
        QTest::qFail("no extraction without its templates", __FILE__, __LINE__);
        return QString();
    });
    panel.openExistingFileHandler();
    // One box for each of the three calls: empty file, ICD and extraction. The construction
    // warning was cleared by reset(), and the open document has no edits that could add a
    // question.
    QCOMPARE(boxes->texts.size(), 3);
    QCOMPARE(panel.document().data(), before);
    QVERIFY(!panel.fileName().isEmpty());
    // Edition 2 still works.
    panel.openEmptyFileHandler(2);
    QVERIFY(panel.document().data() != before);
}

void tst_SclPanel::hostileFilesAreRefused()
{
    QTemporaryDir dir;
    // Nested far deeper than any SCL file.
    QByteArray deep = "<SCL>";
    // Gives 5 + 5000 * 3 = 15005 bytes with 5000 open elements and no closing tag. The expected
    // message speaks of depth, so the nesting limit has to stop the reader before it reaches the
    // end and finds the tags unclosed.
    for (int i = 0; i < 5000; ++i)
        deep += "<P>";
    const QString deepPath = dir.filePath(QStringLiteral("deep.cid"));
    QVERIFY(scltest::writeAll(deepPath, deep));
    SclPanel panel;
    panel.openCidFile(deepPath);
    QCOMPARE(boxes->texts.size(), 1);
    QVERIFY2(boxes->texts.first().contains(QStringLiteral("nested too deeply")), qPrintable(boxes->texts.first()));
    QVERIFY(!panel.document());

    // Over the size cap: refused before it is read.
    boxes->reset();
    // The limit applies to files opened from here on, and the message repeats it, which is why
    // 1000 appears in the expected text.
    panel.setMaximumFileSize(1000);
    panel.openCidFile(scltest::dataPath(QStringLiteral("relay_ed2.cid")));
    QCOMPARE(boxes->texts.size(), 1);
    QVERIFY2(
        boxes->texts.first().contains(QStringLiteral("more than the 1000 bytes")), qPrintable(boxes->texts.first()));
    QVERIFY(!panel.document());
    panel.setFileChooser([](const FileRequest &) { return scltest::dataPath(QStringLiteral("station.scd")); });
    // Answers with a valid IED, so if the size limit did not hold on this route, a document would
    // be opened and the last check would fail.
    panel.setIedChooser([](const QStringList &) { return QStringLiteral("REL1"); });
    panel.openExistingFileHandler();
    // There is no reset() in between, so the count is one box from openCidFile() plus one from the
    // chooser route.
    QCOMPARE(boxes->texts.size(), 2);
    QVERIFY(!panel.document());
}

QTEST_MAIN(tst_SclPanel)
#include "tst_sclpanel.moc"
