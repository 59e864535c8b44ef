#include "platform/calendar.h"

namespace platform::calendar {

std::tm localTime(std::int64_t secondsSinceEpoch)
{
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    ::localtime_s(&local, &time);
    return local;
}

} // namespace platform::calendar
