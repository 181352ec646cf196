// A stand-in for the external flashport library of the 400 series' firmware update, loaded by name as the
// real one is: upgradeFirmware records its arguments and answers through the callback from a thread of its
// own with the code a test has scripted (or not at all). The test reaches the record and the script through
// the two functions below, resolved from the same loaded library.

#include "testflashport.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#define FLASHPORT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex lock;
TestFlashportCall lastCall {};
int calls = 0;
int scriptedCode = 0;
bool answers = true;

// The answering thread of the last call, joined before the next one and when the library goes.
struct Answerer
{
    std::thread thread;
    ~Answerer()
    {
        if (thread.joinable())
            thread.join();
    }
} answerer;

} // namespace

FLASHPORT_EXPORT void upgradeFirmware(uint32_t relayAddress, const uint8_t *mac, uint32_t backAddress,
    uint32_t serverAddress, uint32_t subnetMask, uint32_t gateway, const char16_t *archivePath, void (*callback)(int))
{
    if (answerer.thread.joinable())
        answerer.thread.join();
    int code = 0;
    bool answer = true;
    {
        std::lock_guard<std::mutex> guard(lock);
        lastCall = TestFlashportCall {};
        lastCall.relayAddress = relayAddress;
        std::memcpy(lastCall.mac, mac, sizeof lastCall.mac);
        lastCall.backAddress = backAddress;
        lastCall.serverAddress = serverAddress;
        lastCall.subnetMask = subnetMask;
        lastCall.gateway = gateway;
        for (int i = 0; archivePath && archivePath[i] && i < 511; ++i)
            lastCall.archivePath[i] = archivePath[i];
        ++calls;
        code = scriptedCode;
        answer = answers;
    }
    if (answer && callback)
        answerer.thread = std::thread([callback, code] { callback(code); });
}

// The code the next calls answer with; `answer` 0: they never call back.
FLASHPORT_EXPORT void testFlashportScript(int code, int answer)
{
    std::lock_guard<std::mutex> guard(lock);
    scriptedCode = code;
    answers = answer != 0;
}

// How many calls came, with the last one's arguments.
FLASHPORT_EXPORT int testFlashportCalls(TestFlashportCall *last)
{
    std::lock_guard<std::mutex> guard(lock);
    if (last)
        *last = lastCall;
    return calls;
}
