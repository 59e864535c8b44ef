#pragma once
// Calendar time in the user's time zone, safe to use from any thread.

#include <cstdint>
#include <ctime>

namespace platform::calendar {

// The local date and time of a moment given in seconds since 1970 (UTC).
std::tm localTime(std::int64_t secondsSinceEpoch);

} // namespace platform::calendar
