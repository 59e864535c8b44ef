#pragma once
// Engine slots: a machine-wide limit on how many conversion engines run at once. A batch
// starts all its converters together; each first takes one of a fixed number of slots and
// only then loads its engine. A slot is a lock on a file in the user's private runtime
// folder, so the system frees it when its holder ends in any way, a kill included.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::engineslot {

// The user's private runtime folder for slot files, created when missing. Fails when the
// folder exists but belongs to someone else or is open to others.
std::optional<std::filesystem::path> runtimeFolder(std::string& error);

// A held slot. The lock stays held across `execHolding` and ends with the process.
struct Slot
{
    int descriptor = -1;
    int index = -1;
};

// Takes a free slot among `count`, waiting as long as all are taken. Waiters queue on one
// lock file, so only the first in line looks for a free slot; the others sleep in the kernel.
std::optional<Slot> acquire(const std::filesystem::path& folder, int count, std::string& error);

// Replaces this process by `arguments` (the program first, searched for on PATH), keeping
// the slot held. Returns only when that fails, with the reason in `error`.
void execHolding(const Slot& slot, const std::vector<std::string>& arguments, std::string& error);

} // namespace platform::engineslot
