// libFuzzer target for the gateway configuration file (gateway.csv) as the gateway panel opens it. A
// file that opens must come back unchanged when its configuration text is read again. Built only
// with clang (-DKX_FUZZ=ON); seeds in tests/data/gateway.
#include "bridgepanel/panel/bridgepanel.h"
#include "fuzzdialogcloser.h"
#include "fuzzinput.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

using gateway::BridgePanel;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made once and never destroyed: Qt's own globals may be gone by the time exit handlers run.
    new QApplication(*argc, *argv);
    new FuzzDialogCloser;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzInput input(QStringLiteral("gateway.csv"));
    static BridgePanel &panel = *new BridgePanel;
    panel.clear();
    panel.setCurrentConfigFile(input.write(data, size));
    if (panel.openConfigFile()) {
        const QByteArray text = panel.configurationText().toUtf8();
        panel.clear();
        panel.setCurrentConfigFile(
            input.write(reinterpret_cast<const uint8_t *>(text.constData()), size_t(text.size())));
        if (!panel.openConfigFile() || panel.configurationText().toUtf8() != text) {
            std::fprintf(
                stderr, "the configuration text does not read back as it was written:\n%s\n", text.constData());
            std::abort();
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
