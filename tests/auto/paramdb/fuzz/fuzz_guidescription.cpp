// libFuzzer target for the GUI description loader: the input is a settings package's
// menustruct.xml, loaded beside the sample relay's other files (tests/data/relay), then walked as
// the pages walk it: every menu path reachable from the top view, its registers, groups and graphs,
// and the side lists of the logic editor, the carousel and the mimic view. Its count limits are
// lowered (fuzzmenulimits.h), so that inputs past them stay small.
#include "fuzzinput.h"
#include "fuzzmenulimits.h"
#include "fuzzquiet.h"
#include "paramdb/graphstruct.h"
#include "paramdb/guidescription.h"
#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// menustruct.xml, in the folder that also holds the sample relay's other files.
FuzzInput *menu = nullptr;
// The program keeps one database, its language file loaded once; each description loads the rest.
ParamDatabase *database = nullptr;

bool copySample(const char *name)
{
    return QFile::copy(QStringLiteral(KX_TEST_DATA "/relay/") + QLatin1String(name), menu->path(QLatin1String(name)));
}

void touchGroup(const GroupStruct &group, int depth)
{
    for (const auto &graph : group.graphs) {
        for (const auto &graphGroup : graph->groups)
            touchGroup(*graphGroup, depth + 1);
    }
    if (depth < 16) {
        for (const auto &sub : group.subGroups)
            touchGroup(*sub, depth + 1);
    }
}

// Visits the menu tree breadth-first, by the paths the pages would ask for, and a path one past
// the end of every level.
void walk(const GuiDescription &description)
{
    QStringList pending {QString()};
    int visited = 0;
    while (!pending.isEmpty() && visited < 200) {
        const QString path = pending.takeFirst();
        ++visited;
        const std::shared_ptr<ItemStruct> item = description.parseMenu(path);
        // The walk of the print selection reads the same element's entries alone.
        const std::shared_ptr<ItemStruct> entries = description.parseMenuEntries(path);
        if (entries->kind != item->kind || entries->tabCount != item->tabCount || entries->tabNames != item->tabNames)
            abort();
        description.registers(path);
        for (const auto &group : item->pageGroups)
            touchGroup(*group, 0);
        if (path.count(QLatin1Char('.')) >= 5)
            continue;
        const int children = qMin(item->tabCount, 24);
        for (int i = 0; i <= children; ++i)
            pending.append(path.isEmpty() ? QString::number(i) : path + QLatin1Char('.') + QString::number(i));
    }
    description.parseMenu(QStringLiteral("-1"));
    description.parseMenu(QStringLiteral("99999999999.x..1"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzQuietMessages();
    static QCoreApplication app(*argc, *argv);
    // One thread: the parameter loader's parallel parts would only hand work across the fuzzer's one
    // core.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    menu = new FuzzInput(QStringLiteral("menustruct.xml"));
    if (!copySample("visibility.txt") || !copySample("parameters.txt") || !copySample("events.txt"))
        qFatal("cannot copy the sample relay's files");
    database = new ParamDatabase;
    if (database->loadTranslations(QStringLiteral(KX_TEST_DATA "/relay/English.lan")) != 0)
        qFatal("cannot load the sample relay's texts");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    menu->write(data, size);
    GuiDescription description;
    description.setDatabase(database);
    static const MenuLimits limits = fuzzMenuLimits();
    description.setLimits(limits);
    if (description.loadGuiParams(menu->folder()) != GuiDescription::Loaded) {
        description.errorString();
        return 0;
    }
    walk(description);
    description.logicSignalLists();
    description.carouselTypes();
    description.carouselTypeValues();
    description.mimicViewItems();
    description.logicElements(QStringLiteral("inputa"));
    return 0;
}
