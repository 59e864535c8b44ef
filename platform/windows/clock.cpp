#include "platform/clock.h"

#include "win.h"

namespace platform::clock {

std::uint32_t tickCount()
{
    return static_cast<std::uint32_t>(::GetTickCount64());
}

std::uint64_t tickCount64()
{
    return ::GetTickCount64();
}

} // namespace platform::clock
