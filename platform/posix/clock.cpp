// System ticks on POSIX. CLOCK_BOOTTIME counts from boot and keeps counting during suspend,
// as the Windows tick count does.

#include "platform/clock.h"

#include <ctime>

namespace platform::clock {

std::uint64_t tickCount64()
{
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

std::uint32_t tickCount()
{
    return static_cast<std::uint32_t>(tickCount64());
}

} // namespace platform::clock
