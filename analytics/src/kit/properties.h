#pragma once
// The property set of a collector record: an ordered map from key to a typed value,
// written as compact JSON with its members in ascending byte order of the keys.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace corvex::sensors::kit {

struct DateTime
{
    std::int64_t seconds = 0; // since 1970, UTC
    int milliseconds = 0;
};

class PropertiesNode;

using Value = std::variant<double, std::int64_t, std::string, std::vector<std::string>, DateTime,
                           bool, std::shared_ptr<const PropertiesNode>>;

class PropertiesNode
{
public:
    static constexpr std::size_t maxTextBytes = 8192;

    // A number that is not finite is left out: JSON has no form for it.
    void setNumber(const std::string& key, double value);
    void setInteger(const std::string& key, std::int64_t value);
    // Checked text: at most 8192 bytes of valid UTF-8, else left out with a message.
    void setString(const std::string& key, const std::string& value);
    // A text that bypasses the check (date-time texts the tracker formats itself).
    void setUncheckedString(const std::string& key, const std::string& value);
    void setList(const std::string& key, const std::vector<std::string>& value);
    void setDateTime(const std::string& key, DateTime value);
    void setBool(const std::string& key, bool value);
    void setObject(const std::string& key, const PropertiesNode& value);

    // Copies every member of `other`, replacing members with the same key.
    void merge(const PropertiesNode& other);
    bool contains(const std::string& key) const { return m_values.count(key) != 0; }
    const Value* find(const std::string& key) const;
    void remove(const std::string& key) { m_values.erase(key); }
    bool empty() const { return m_values.empty(); }
    const std::map<std::string, Value>& values() const { return m_values; }

    std::string toJson() const;

private:
    std::map<std::string, Value> m_values;
};

// "%g" with a decimal point whatever the C locale says.
std::string formatNumber(double value);
// "YYYY-MM-DD hh:mm:ss.mmm" in local time.
std::string formatLocalTime(std::int64_t seconds, int milliseconds);

} // namespace corvex::sensors::kit
