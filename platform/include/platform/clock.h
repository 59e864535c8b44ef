#pragma once
// Milliseconds since the system started, as the Windows tick counters give them.

#include <cstdint>

namespace platform::clock {

std::uint32_t tickCount();   // wraps after 49.7 days
std::uint64_t tickCount64(); // does not wrap

} // namespace platform::clock
