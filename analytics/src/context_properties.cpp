#include <analytics/context_properties.h>

#include "raise.h"

#include <cstdint>

namespace corvex::sensors {

namespace {

std::shared_ptr<void> copyValue(CxContextProperties::ValueType type, const void* value)
{
    using Type = CxContextProperties::ValueType;
    switch (type) {
    case Type::Bool:
        return std::make_shared<bool>(*static_cast<const bool*>(value));
    case Type::DateTime:
        return std::make_shared<std::uint64_t>(*static_cast<const std::uint64_t*>(value));
    case Type::Double:
        return std::make_shared<double>(*static_cast<const double*>(value));
    case Type::String:
        return std::make_shared<std::string>(*static_cast<const std::string*>(value));
    case Type::StringList:
        return std::make_shared<std::vector<std::string>>(
            *static_cast<const std::vector<std::string>*>(value));
    }
    return {};
}

void checkAbValue(const std::string& value)
{
    auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto upperOrDigit = [&](char c) { return upper(c) || (c >= '0' && c <= '9'); };
    if (value.size() > 3)
        CX_RAISE(contextSource, "isValidABValue", "value's length is great than 3.");
    if (!upper(value[0]))
        CX_RAISE(contextSource, "isValidABValue", "First char is not in A to Z");
    if (value.size() > 1 && !upperOrDigit(value[1]))
        CX_RAISE(contextSource, "isValidABValue", "second char is not in A to Z and 0 to 9");
    if (value.size() > 2 && !upperOrDigit(value[2]))
        CX_RAISE(contextSource, "isValidABValue", "third char is not in A to Z and 0 to 9");
}

} // namespace

CxContextProperties::CxContextProperties(const CxContextProperties& other)
{
    copyFrom(other);
}

CxContextProperties& CxContextProperties::operator=(const CxContextProperties& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

void CxContextProperties::copyFrom(const CxContextProperties& other)
{
    m_properties.clear();
    for (EntryList& list : m_eventProperties)
        list.clear();
    // Every value once, then the lists pointing at the copies.
    std::unordered_map<const void*, const void*> copies;
    for (const auto& [key, stored] : other.m_properties) {
        auto copy = copyValue(stored.type, stored.value.get());
        copies[stored.value.get()] = copy.get();
        m_properties[key] = {std::move(copy), stored.type};
    }
    for (std::size_t kind = 0; kind < kindCount; ++kind)
        for (const Entry& entry : other.m_eventProperties[kind])
            m_eventProperties[kind].push_back({entry.key, entry.type, copies.at(entry.value)});
}

std::string CxContextProperties::toString(ContextProperty property)
{
    switch (property) {
    case ContextProperty::AbGroup:
        return "cxc_ab";
    case ContextProperty::Label:
        return "cxc_label";
    }
    CX_RAISE(contextSource, "toString",
             "Context property[" + std::to_string(static_cast<std::int32_t>(property)) +
                 "] Unknown!");
}

template <typename T>
void CxContextProperties::setProperty(ContextProperty property, const std::vector<CxEvent>& events,
                                      T value, ValueType type)
{
    const std::string key = toString(property);
    auto stored = std::make_shared<T>(std::move(value));
    if (m_properties.count(key))
        CX_RAISE(contextSource, "setProperty", "Property[" + key + "] already exist!");
    m_properties.emplace(key, StoredValue{stored, type});
    for (CxEvent kind : events) {
        const auto index = static_cast<std::uint32_t>(kind);
        if (index >= kindCount)
            CX_RAISE(contextSource, "setProperty",
                     "CxEvent[" + std::to_string(index) + "] overflow!");
        m_eventProperties[index].push_back({key, type, stored.get()});
    }
}

void CxContextProperties::setStringProperty(ContextProperty property,
                                            const std::vector<CxEvent>& events,
                                            const std::string& value)
{
    switch (property) {
    case ContextProperty::Label:
        setProperty(property, events, value, ValueType::String);
        return;
    case ContextProperty::AbGroup:
        if (value.empty())
            return;
        checkAbValue(value);
        setProperty(property, events, value, ValueType::String);
        return;
    }
    CX_RAISE(contextSource, "setStringProperty",
             "Context property[" + std::to_string(static_cast<std::int32_t>(property)) +
                 "] Unknown!");
}

void CxContextProperties::setBoolProperty(ContextProperty property,
                                          const std::vector<CxEvent>& events, bool value)
{
    setProperty(property, events, value, ValueType::Bool);
}

void CxContextProperties::setUInt64Property(ContextProperty property,
                                            const std::vector<CxEvent>& events, std::uint64_t value)
{
    setProperty(property, events, value, ValueType::DateTime);
}

void CxContextProperties::setDoubleProperty(ContextProperty property,
                                            const std::vector<CxEvent>& events, double value)
{
    setProperty(property, events, value, ValueType::Double);
}

void CxContextProperties::setStringListProperty(ContextProperty property,
                                                const std::vector<CxEvent>& events,
                                                const std::vector<std::string>& value)
{
    setProperty(property, events, value, ValueType::StringList);
}

const CxContextProperties::EntryList& CxContextProperties::getEventProperties(CxEvent kind) const
{
    const auto index = static_cast<std::uint32_t>(kind);
    if (index >= kindCount)
        CX_RAISE(contextSource, "getEventProperties",
                 "CxEvent[" + std::to_string(index) + "] overflow!");
    return m_eventProperties[index];
}

} // namespace corvex::sensors
