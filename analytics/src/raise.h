#pragma once
// Throwing the library's exception with the place it comes from.

#include <analytics/exception.h>

#include <string>

namespace corvex::sensors {

// The source names that the library's exceptions carry, one per unit.
inline constexpr const char* trackerSource = "../../source/src/SensorsTrackerImpl";
inline constexpr const char* factorySource = "../../source/src/SensorsTracker";
inline constexpr const char* contextSource = "../../source/src/CxContextProperties";
inline constexpr const char* profileSource = "../../source/src/NativeUserTracker";

[[noreturn]] inline void raise(const char* source, const char* function, std::uint32_t line,
                               std::string message)
{
    throw CxException(-1, std::move(message), source, function, line);
}

} // namespace corvex::sensors

#define CX_RAISE(source, function, message)                                                        \
    ::corvex::sensors::raise(source, function, __LINE__, message)
