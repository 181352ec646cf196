#ifndef TESTFLASHPORT_H
#define TESTFLASHPORT_H

#include <cstdint>

extern "C" {
// The test flashport library's record of one upload call; the path is cut at 511 UTF-16 units.
struct TestFlashportCall
{
    uint32_t relayAddress;
    uint8_t mac[6];
    uint32_t backAddress;
    uint32_t serverAddress;
    uint32_t subnetMask;
    uint32_t gateway;
    char16_t archivePath[512];
};
}

#endif // TESTFLASHPORT_H
