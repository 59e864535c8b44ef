#pragma once
// Extra properties that a caller attaches to chosen event kinds of a tracking call.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvex::sensors {

// Event kinds. Note that update is 12 and crash 13.
enum class CxEvent : std::uint32_t
{
    Activity = 0,
    Launch = 1,
    Login = 2,
    Click = 3,
    View = 4,
    Cashier = 5,
    Share = 6,
    Task = 7,
    File = 8,
    Order = 9,
    Payment = 10,
    Uninstall = 11,
    Update = 12,
    Crash = 13,
    AppOpenNotification = 14,
};

class CxContextProperties
{
public:
    enum class ValueType : std::int32_t
    {
        Bool = 0,
        DateTime = 1, // unsigned 64-bit seconds or milliseconds since 1970
        Double = 2,
        String = 3,
        StringList = 4,
    };

    enum class ContextProperty : std::int32_t
    {
        AbGroup = 0, // "cxc_ab": 1 to 3 characters, A-Z then A-Z or 0-9
        Label = 1,   // "cxc_label": any text
    };

    struct Entry
    {
        std::string key;
        ValueType type;
        const void* value; // owned by the object's property map
    };
    using EntryList = std::vector<Entry>;

    static constexpr std::size_t kindCount = 15;

    CxContextProperties() = default;
    CxContextProperties(const CxContextProperties& other);
    CxContextProperties& operator=(const CxContextProperties& other);
    CxContextProperties(CxContextProperties&&) noexcept = default;
    CxContextProperties& operator=(CxContextProperties&&) noexcept = default;
    ~CxContextProperties() = default;

    void setStringProperty(ContextProperty property, const std::vector<CxEvent>& events,
                           const std::string& value);
    void setBoolProperty(ContextProperty property, const std::vector<CxEvent>& events, bool value);
    void setUInt64Property(ContextProperty property, const std::vector<CxEvent>& events,
                           std::uint64_t value);
    void setDoubleProperty(ContextProperty property, const std::vector<CxEvent>& events,
                           double value);
    void setStringListProperty(ContextProperty property, const std::vector<CxEvent>& events,
                               const std::vector<std::string>& value);

    const EntryList& getEventProperties(CxEvent kind) const;

    // The key text of a property; throws for an unknown one.
    static std::string toString(ContextProperty property);

private:
    template <typename T>
    void setProperty(ContextProperty property, const std::vector<CxEvent>& events, T value,
                     ValueType type);
    void copyFrom(const CxContextProperties& other);

    struct StoredValue
    {
        std::shared_ptr<void> value;
        ValueType type;
    };
    std::unordered_map<std::string, StoredValue> m_properties;
    std::array<EntryList, kindCount> m_eventProperties;
};

} // namespace corvex::sensors
