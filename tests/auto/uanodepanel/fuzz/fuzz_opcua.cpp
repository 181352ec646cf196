// libFuzzer target for the OPC UA node selection (opcua.csv) as the OPC UA panel opens it. Built only
// with clang (-DKX_FUZZ=ON); seeds in tests/data/opcua.
#include "fuzzinput.h"
#include "uanodepanel.h"

#include <QApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once and never destroyed: Qt's own globals may be gone by the time exit handlers run.
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzInput input(QStringLiteral("opcua.csv"));
    static uanodepanel::UaNodePanel &panel = *new uanodepanel::UaNodePanel;
    if (panel.openConfigFile(input.write(data, size)))
        panel.getConfigFileContent();
    return 0;
}
