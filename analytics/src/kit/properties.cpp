#include "properties.h"

#include <analytics/exception.h>
#include <common/jsontext.h>
#include <platform/calendar.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace corvex::sensors::kit {

std::string formatNumber(double value)
{
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

std::string formatLocalTime(std::int64_t seconds, int milliseconds)
{
    const std::tm local = platform::calendar::localTime(seconds);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  milliseconds);
    return buffer;
}

void PropertiesNode::setNumber(const std::string& key, double value)
{
    if (!std::isfinite(value))
        return;
    m_values[key] = value;
}

void PropertiesNode::setInteger(const std::string& key, std::int64_t value)
{
    m_values[key] = value;
}

void PropertiesNode::setString(const std::string& key, const std::string& value)
{
    if (value.size() > maxTextBytes) {
        std::cerr << "String property '" << key << "' is too long, value: " << value << std::endl;
        return;
    }
    if (!isTrackerUtf8(value)) {
        std::cerr << "String property '" << key << "' is not valid UTF-8 string, value: " << value
                  << std::endl;
        return;
    }
    m_values[key] = value;
}

void PropertiesNode::setUncheckedString(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

void PropertiesNode::setList(const std::string& key, const std::vector<std::string>& value)
{
    m_values[key] = value;
}

void PropertiesNode::setDateTime(const std::string& key, DateTime value)
{
    m_values[key] = value;
}

void PropertiesNode::setBool(const std::string& key, bool value)
{
    m_values[key] = value;
}

void PropertiesNode::setObject(const std::string& key, const PropertiesNode& value)
{
    m_values[key] = std::make_shared<const PropertiesNode>(value);
}

void PropertiesNode::merge(const PropertiesNode& other)
{
    for (const auto& [key, value] : other.m_values)
        m_values[key] = value;
}

const Value* PropertiesNode::find(const std::string& key) const
{
    auto found = m_values.find(key);
    return found == m_values.end() ? nullptr : &found->second;
}

namespace {

struct ValueWriter
{
    std::string& out;

    void operator()(double value) { out += formatNumber(value); }
    void operator()(std::int64_t value) { out += std::to_string(value); }
    void operator()(const std::string& value) { out += jsontext::quote(value); }
    void operator()(const std::vector<std::string>& value)
    {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i)
                out += ',';
            out += jsontext::quote(value[i]);
        }
        out += ']';
    }
    void operator()(const DateTime& value)
    {
        out += jsontext::quote(formatLocalTime(value.seconds, value.milliseconds));
    }
    void operator()(bool value) { out += value ? "true" : "false"; }
    void operator()(const std::shared_ptr<const PropertiesNode>& value) { out += value->toJson(); }
};

} // namespace

std::string PropertiesNode::toJson() const
{
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : m_values) {
        if (!first)
            out += ',';
        first = false;
        out += '"';
        out += key;
        out += "\":";
        std::visit(ValueWriter{out}, value);
    }
    out += '}';
    return out;
}

} // namespace corvex::sensors::kit
