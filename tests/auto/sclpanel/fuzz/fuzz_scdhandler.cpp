// libFuzzer target for the SCD extraction: the reduced reading of a station file and the building of
// the relay's CID document from the first IED of the relay's maker. Built only with clang
// (-DKX_FUZZ=ON); seeds in tests/data/scl.
#include "domnode.h"
#include "fuzzinput.h"
#include "scdhandler.h"

#include <QApplication>
#include <QLocale>
#include <QSharedPointer>

using namespace sclpanel;

namespace {

QSharedPointer<DomNode> readTemplate(const QString &path)
{
    QString error;
    QSharedPointer<DomNode> root(DomNode::parseFile(path, error));
    if (!root)
        qFatal("cannot read %s: %s", qPrintable(path), qPrintable(error));
    return root;
}

struct Fixture
{
    Fixture()
        : input(QStringLiteral("input.scd"))
        , edition1Template(readTemplate(QStringLiteral(":/files/mSERVER.CID")))
        , edition2Template(readTemplate(QStringLiteral(":/files/mSERVER_ED2.CID")))
    { }

    FuzzInput input;
    QSharedPointer<DomNode> edition1Template;
    QSharedPointer<DomNode> edition2Template;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The handler is a widget (it parents the IED chooser, which the fuzzer replaces).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once and never destroyed: Qt's own globals may be gone by the time exit handlers run.
    new QApplication(*argc, *argv);
    QLocale::setDefault(QLocale::c());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Fixture fixture;
    ScdHandler handler;
    handler.setManufacturer(QStringLiteral("Rizeve"));
    handler.setEdition1Template(fixture.edition1Template);
    handler.setEdition2Template(fixture.edition2Template);
    handler.setIedChooser([](const QStringList &names) { return names.value(names.size() - 1); });
    QString error;
    const QSharedPointer<DomNode> cid = handler.extractIed(fixture.input.write(data, size), error);
    if (cid)
        cid->saveToFile(fixture.input.path(QStringLiteral("output.cid")), error);
    return 0;
}
