// libFuzzer target for the older-series mimic.xml: the input is the file. It is read with
// GuiDescription::mimicObjects; every value the record holds must lie on the grid, a failed read must
// say where and leave the defaults. A read that succeeds is written back with the mimic writer and
// read again: the writer's bytes must read (the carousel kept whole, whatever it holds), and writing
// the second reading must give the same bytes again.
// Built only with clang (-DKX_FUZZ=ON).
#include "fuzzinput.h"
#include "fuzzquiet.h"
#include "mimic/mimicfile.h"
#include "paramdb/guidescription.h"

#include <QCoreApplication>
#include <QDomDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

FuzzInput *input = nullptr;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_mimicfile: %s\n", what);
    std::abort();
}

const QStringList Names {QStringLiteral("-"), QStringLiteral("IL1"), QStringLiteral("UL12")};

// The writer's input as the mimic editor rebuilds it from a reading.
MimicFileContent contentOf(const MimicDescription &d)
{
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
    while (c.measParams.size() < c.measLabels.size())
        c.measParams.append(QString());
    c.showName = d.showName;
    for (int p = 0; p < MimicDescription::Places; ++p) {
        c.cells.append(ObjectData());
        c.occupied.append(false);
    }
    for (const MimicObjectEntry &e : d.objects) {
        ObjectData o;
        o.occupied = true;
        o.code = e.rId;
        o.relayName = e.rName;
        o.type = e.type;
        o.name = e.name;
        o.cinType = e.cinType;
        if (e.rId >= 39 && e.rId <= 43) {
            o.hasText = true;
            o.textData0 = e.switchData1;
            o.textData1 = e.switchData2;
        } else if (e.rId == 38) {
            o.hasText = true;
            o.textData0 = e.textData;
        } else if (e.rId == 47) {
            o.hasMeasurements = true;
            o.meas1Text = e.meas1Text;
            o.meas2Text = e.meas2Text;
            o.meas1Index = Names.indexOf(e.meas1Param);
            o.meas2Index = Names.indexOf(e.meas2Param);
        }
        c.cells[e.place] = o;
        c.occupied[e.place] = true;
    }
    c.measurementNames = Names;
    c.carousel = d.carousel;
    return c;
}

void checkOnGrid(const MimicDescription &d)
{
    if (d.measX < 0 || d.measX > MimicDescription::LastBlockColumn || d.measRows < 1
        || d.measRows > MimicDescription::MaxBlockRows || d.measY < 0 || d.measY + d.measRows > MimicDescription::Rows)
        fail("the measurement block lies off the grid");
    if (d.voltageGaugeX < 0 || d.voltageGaugeX > MimicDescription::LastGaugeColumn)
        fail("the gauge lies off the grid");
    for (const MimicObjectEntry &e : d.objects) {
        if (e.place < 0 || e.place >= MimicDescription::Places)
            fail("an object lies off the grid");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    static QCoreApplication app(*argc, *argv);
    input = new FuzzInput(QStringLiteral("mimic.xml"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 65536)
        return 0;
    input->write(data, size);
    GuiDescription gui;
    const MimicDescription first = gui.mimicObjects(input->path(QStringLiteral("mimic.xml")));
    if (!first.ok) {
        if (!first.errorString.contains(QLatin1String(", line ")) || !first.objects.isEmpty() || first.showName
            || !first.carousel.isNull())
            fail("a failed read says not where, or keeps values");
        return 0;
    }
    checkOnGrid(first);

    const QByteArray written = MimicFile::serialise(contentOf(first));
    QDomDocument document;
    const MimicDescription second = GuiDescription::parseMimic(written, QStringLiteral("mimic.xml"), document);
    if (!second.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(second.errorString));
        fail("the writer's bytes do not read");
    }
    checkOnGrid(second);
    if (MimicFile::serialise(contentOf(second)) != written)
        fail("writing what was read back gives other bytes");
    return 0;
}
