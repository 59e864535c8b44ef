// slotgate: waits for a free engine slot, then becomes the given program.
//
// usage: slotgate <program> [<argument>...]
//
// The converters start through it, so that however many a batch starts at once, no more
// engines run than the machine has cores (PLOTWISE_ENGINE_SLOTS overrides the number).
// Waiting costs a small process and no engine; the program inherits the held slot.

#include "platform/engineslot.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

int slotCount()
{
    if (const char* configured = std::getenv("PLOTWISE_ENGINE_SLOTS")) {
        const int count = std::atoi(configured);
        if (count > 0) {
            return count;
        }
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

int failWith(const std::string& message)
{
    std::fprintf(stderr, "slotgate: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        return failWith("usage: slotgate <program> [<argument>...]");
    }
    std::string error;
    const auto folder = platform::engineslot::runtimeFolder(error);
    if (!folder) {
        return failWith(error);
    }
    const auto slot = platform::engineslot::acquire(*folder, slotCount(), error);
    if (!slot) {
        return failWith(error);
    }
    platform::engineslot::execHolding(*slot, std::vector<std::string>(argv + 1, argv + argc),
                                      error);
    return failWith(error);
}
