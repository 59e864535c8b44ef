#include "native_track_logger.h"

#include <platform/pathtext.h>

#include <filesystem>

namespace corvex::sensors {

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string flattenLogText(std::string text)
{
    replaceAll(text, "\r\n", " ");
    replaceAll(text, "\n", " ");
    replaceAll(text, "\t", " ");
    return text;
}

const char* NativeTrackLogger::label(int index)
{
    static const char* const labels[] = {
        "Activity", "PaLaunchPal", "Login",  "Click",   "View",
        "Cashier",  "Share",       "Task",   "File",    "Order",
        "Payment",  "Uninstall",   "Update", "Crashed", "AppOpenNotification"};
    if (index < 0 || index >= static_cast<int>(std::size(labels)))
        return labels[0];
    return labels[index];
}

NativeTrackLogger::NativeTrackLogger(bool waitForLock) : m_waitForLock(waitForLock) {}

NativeTrackLogger::~NativeTrackLogger()
{
    close();
}

std::unique_lock<std::mutex> NativeTrackLogger::acquire()
{
    if (m_waitForLock)
        return std::unique_lock(m_mutex);
    return std::unique_lock(m_mutex, std::try_to_lock);
}

void NativeTrackLogger::open(const std::string& path)
{
    auto lock = acquire();
    if (!lock)
        return;
    if (!path.empty() && path == m_path)
        return;
    closeLocked();
    m_cursor = 0;
    m_readOffset = 0;
    const auto file = platform::pathtext::fromUtf8(path);
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored))
        std::ofstream create(file, std::ios::binary);
    m_file.open(file, std::ios::in | std::ios::out | std::ios::app);
    if (m_file.is_open())
        m_file.clear();
    m_path = path;
}

void NativeTrackLogger::write(const std::string& time, const std::string& event,
                              const std::string& properties)
{
    auto lock = acquire();
    if (lock)
        writeLocked(time, event, properties);
}

void NativeTrackLogger::tryWrite(const std::string& time, const std::string& event,
                                 const std::string& properties)
{
    std::unique_lock lock(m_mutex, std::try_to_lock);
    if (lock)
        writeLocked(time, event, properties);
}

void NativeTrackLogger::writeLocked(const std::string& time, const std::string& event,
                                    const std::string& properties)
{
    if (!m_file.is_open())
        return;
    m_file.clear();
    m_file.seekp(0, std::ios::end);
    m_file << time << '\t' << event << '\t' << flattenLogText(properties) << '\n';
    m_file.flush();
}

void NativeTrackLogger::closeLocked()
{
    if (m_file.is_open())
        m_file.close();
    m_cursor = -1;
}

void NativeTrackLogger::close()
{
    auto lock = acquire();
    if (lock)
        closeLocked();
}

void NativeTrackLogger::read(std::vector<TrackLogRecord>& records, std::uint32_t start,
                             std::uint32_t count)
{
    records.clear();
    auto lock = acquire();
    if (!lock || !m_file.is_open())
        return;
    m_file.clear();
    if (static_cast<std::uint32_t>(m_cursor) > start) {
        m_readOffset = 0;
        m_cursor = 0;
    }
    m_file.seekg(m_readOffset, std::ios::beg);
    std::string line;
    while (static_cast<std::uint32_t>(m_cursor) < start) {
        if (!std::getline(m_file, line)) {
            m_file.clear();
            m_readOffset = m_file.tellg();
            return;
        }
        ++m_cursor;
    }
    std::uint32_t taken = 0;
    while (taken < count && std::getline(m_file, line)) {
        ++taken;
        ++m_cursor;
        // Lines are read into a buffer of 1023 characters; the rest of a longer line is
        // dropped with it.
        if (line.size() > 1023)
            line.resize(1023);
        if (line.empty())
            continue;
        std::vector<std::string> fields;
        std::size_t begin = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', begin);
            fields.push_back(line.substr(begin, tab - begin));
            if (tab == std::string::npos)
                break;
            begin = tab + 1;
        }
        if (fields.size() >= 3)
            records.push_back({fields[2], fields[1], fields[0]});
    }
    m_file.clear();
    m_readOffset = m_file.tellg();
}

void NativeTrackLogger::clear()
{
    auto lock = acquire();
    if (!lock)
        return;
    if (m_file.is_open()) {
        m_file.clear();
        m_file.seekg(0, std::ios::beg);
        m_file.seekp(0, std::ios::beg);
    }
    m_cursor = -1;
    m_readOffset = 0;
    std::ofstream truncate(platform::pathtext::fromUtf8(m_path),
                           std::ios::binary | std::ios::trunc);
    truncate << '\n';
}

} // namespace corvex::sensors
