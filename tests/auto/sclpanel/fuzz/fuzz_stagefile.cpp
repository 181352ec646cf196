// libFuzzer target for the dataset editor's stage file: the input is "stages.csv" in the current folder;
// the editor reads its stage names, then answers every stage as active for a report and a GOOSE dataset
// over a small document that lacks one of its template's logical nodes, and is rejected, which removes
// the clones again. Built only with clang (-DKX_FUZZ=ON); seeds in tests/data/stages.
#include "dataseteditdialog.h"
#include "domnode.h"
#include "fuzzdialogcloser.h"
#include "fuzzinput.h"
#include "fuzzquiet.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPushButton>

#include <cstdlib>

using namespace sclpanel;

namespace {

struct Fixture
{
    Fixture()
        : stages(QStringLiteral("stages.csv"))
    {
        QString error;
        document.reset(DomNode::parseFile(QStringLiteral(KX_TEST_DATA "/scl/datasets.cid"), error));
        model.reset(DomNode::parseFile(QStringLiteral(KX_TEST_DATA "/scl/datasets_template.cid"), error));
        if (!document || !model)
            std::abort();
        nodes = document->findChildNodesRecursively(QStringLiteral("LN")).size();
    }

    FuzzInput stages;
    QSharedPointer<DomNode> document;
    QSharedPointer<DomNode> model;
    int nodes = 0;
};

void answerAll(const Fixture &fixture, const Dataset &dataset)
{
    DatasetEditDialog editor;
    editor.setRootNodes(fixture.document, fixture.model);
    editor.setDataset(dataset);
    QStringList names;
    QObject::connect(&editor, &DatasetEditDialog::activeStagesRequired,
        [&names](const QStringList &stageNames) { names = stageNames; });
    for (QPushButton *button : editor.findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("Select active stages"))
            button->click();
    }
    editor.selectActiveStages(QVector<bool>(names.size(), true));
    editor.dataset();
    editor.reject();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    QLocale::setDefault(QLocale::c());
    fuzzQuietMessages();
    new FuzzDialogCloser;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Fixture &fixture = *new Fixture;
    fixture.stages.write(data, size);
    // The editor opens its stage file from the current folder; libFuzzer keeps its own relative paths
    // (corpus, artifacts), so the folder is current only while the input runs.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(fixture.stages.folder());
    Dataset report;
    report.setName(QStringLiteral("DataSetURCB1"));
    answerAll(fixture, report);
    Dataset goose = report;
    GseControl gcb;
    gcb.setName(QStringLiteral("GSE_CB1"));
    goose.setGseControl(gcb);
    answerAll(fixture, goose);
    // Whatever the file said, a rejected editor leaves the document as it found it.
    if (fixture.document->findChildNodesRecursively(QStringLiteral("LN")).size() != fixture.nodes)
        std::abort();
    QDir::setCurrent(previous);
    return 0;
}
