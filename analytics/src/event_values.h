#pragma once
// What the trackers of every edition write into an event the same way: enumeration texts from
// a table, and text properties that are left out when empty.

#include <analytics/exception.h>

#include "kit/properties.h"

#include <cstddef>
#include <string>

namespace corvex::sensors {

// The text of an enumeration value; null for a value outside the table, which the caller
// refuses.
template <std::size_t N> const char* textOf(const char* const (&table)[N], long value)
{
    return value >= 0 && value < static_cast<long>(N) ? table[value] : nullptr;
}

inline constexpr const char* currencies[] = {"CNY", "USD", "EUR", "HKD", "TWD", "MOP",
                                             "SGD", "JPY", "KRW", "INR", "GBP"};
inline constexpr const char* updateOps[] = {"UpdateCheck", "DownloadStart", "DownloadEnd",
                                            "UpgrateStart", "UpgrateEnd"};
inline constexpr const char* updateResults[] = {"Success", "Cancelled", "Timeout",
                                                "Fail",    "Latest",    "Updateable"};

// A text property converted to UTF-8, left out when empty.
inline void setText(kit::PropertiesNode& set, const char* key, const std::string& value)
{
    if (!value.empty())
        set.setString(key, ensureUtf8(value));
}

// A text property that is UTF-8 already, left out when empty.
inline void setRawText(kit::PropertiesNode& set, const char* key, const std::string& value)
{
    if (!value.empty())
        set.setString(key, value);
}

} // namespace corvex::sensors
