#include "Utils.h"

#include <common/md5.h>
#include <platform/admin.h>
#include <platform/calendar.h>
#include <platform/codepage.h>
#include <platform/diskspace.h>
#include <platform/guid.h>
#include <platform/network.h>
#include <platform/osname.h>
#include <platform/privatefolder.h>
#include <platform/registry.h>
#include <platform/threadinfo.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace Utils {
namespace {

constexpr char kRegistryKey[] = "Software\\CorvexSoft\\Plotwise";
constexpr char kMutexPrefix[] = "D1A547DB89C0BC61_";
constexpr char kTempFolderName[] = "~CorvexTemp.92482B06FB471E17";

bool isTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::string TrimLeft(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && isTrimmed(text[start]))
        ++start;
    return std::string(text.substr(start));
}

std::string TrimRight(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && isTrimmed(text[end - 1]))
        --end;
    return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text)
{
    return TrimLeft(TrimRight(text));
}

std::string ToUtf8(std::string_view bytes, unsigned codePage)
{
    if (codePage == kCodePageUtf8)
        return platform::codepage::isValidUtf8(bytes) ? std::string(bytes) : std::string();
    // Every other code page is read as the ANSI one, the only legacy code page of this system.
    return platform::codepage::ansiToUtf8(bytes);
}

std::string FromUtf8(std::string_view text, unsigned codePage)
{
    if (codePage == kCodePageUtf8)
        return std::string(text);
    return platform::codepage::utf8ToAnsi(text);
}

std::string LimitCharacters(std::string_view text, std::size_t characters)
{
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 1;
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        const std::size_t units = length == 4 ? 2 : 1;
        if (used + units > characters || at + length > text.size())
            break;
        used += units;
        at += length;
    }
    return std::string(text.substr(0, at));
}

std::string UrlEncode(std::string_view bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        if (c >= 0x21 && c <= 0x7E) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string ReplaceAll(std::string text, std::string_view search, std::string_view replacement)
{
    if (search.empty())
        return text;
    std::size_t at = 0;
    while ((at = text.find(search, at)) != std::string::npos) {
        text.replace(at, search.size(), replacement);
        at += replacement.size();
    }
    return text;
}

ArgMap ParseCommandLine(const std::vector<std::string>& arguments)
{
    ArgMap map;
    for (const std::string& argument : arguments) {
        const auto equals = argument.find('=');
        if (!argument.empty() && argument.front() == '-' && equals != std::string::npos)
            map.emplace(argument.substr(0, equals), argument.substr(equals + 1));
        else
            map.emplace(argument, std::string());
    }
    return map;
}

std::string GetArgString(const ArgMap& map, const std::string& key)
{
    const auto found = map.find(key);
    return found == map.end() ? std::string() : found->second;
}

std::optional<long> ReadLong(std::string_view text)
{
    const std::string copy(text);
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(copy.c_str(), &end, 10);
    if (end == copy.c_str() || errno == ERANGE)
        return std::nullopt;
    return value;
}

std::optional<double> ReadDouble(std::string_view text)
{
    // std::from_chars reads with the classic rules whatever locale Qt has set for the C
    // library, and reports the end of the number as strtod would.
    std::size_t start = 0;
    while (start < text.size() && isTrimmed(text[start]))
        ++start;
    if (start < text.size() && text[start] == '+')
        ++start;
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    (void)end;
    return value;
}

int GetArgInt(const ArgMap& map, const std::string& key)
{
    const auto found = map.find(key);
    if (found == map.end())
        return 0;
    const auto value = ReadLong(found->second);
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        return 0;
    return static_cast<int>(*value);
}

bool GetArgBool(const ArgMap& map, const std::string& key)
{
    const auto found = map.find(key);
    return found != map.end() && found->second == "true";
}

double GetArgDouble(const ArgMap& map, const std::string& key, double fallback)
{
    const auto found = map.find(key);
    if (found == map.end())
        return fallback;
    return ReadDouble(found->second).value_or(fallback);
}

fs::path GetTempDir()
{
    // The old uninstaller is copied here and run: a folder that another user made first is
    // refused, not taken.
    std::string error;
    if (auto folder = platform::privatefolder::make(kTempFolderName, error))
        return *folder;
    DebugLog("Utils::GetTempDir", __LINE__, "%s", error.c_str());
    return {};
}

bool CreateDirectories(const fs::path& path)
{
    // The installer's paths keep to the system's classic limit of 260 characters.
    if (path.empty() || path.native().size() > 259)
        return false;
    std::error_code error;
    fs::create_directories(path, error);
    return fs::is_directory(path, error);
}

std::uint32_t CheckNetwork()
{
    const platform::network::Connectivity connectivity = platform::network::check();
    if (connectivity.flags == 0)
        DebugLog("Utils::CheckNetwork", __LINE__, "GetConnectivity %d", connectivity.flags);
    else if (connectivity.status != platform::network::Status::Internet)
        DebugLog("Utils::CheckNetwork", __LINE__, "get_IsConnectedToInternet:%d", 0);
    return connectivity.flags | (static_cast<std::uint32_t>(connectivity.status) << 16);
}

std::string NewDeviceId()
{
    const platform::guid::Bytes g = platform::guid::create();
    char text[33];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X%02X%02X%02x%02x%02X%02X%02X%02X%02X%02X%02X%02X", g[0], g[1],
                  g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10], g[11], g[12], g[13], g[14],
                  g[15]);
    return text;
}

void GetOSName(std::string& systemName, std::string& versionName)
{
    const platform::osname::OsName name = platform::osname::current();
    systemName = name.system;
    versionName = name.version;
}

std::string GetFileMD5(const fs::path& path)
{
    if (path.empty())
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    MD5Context context;
    MD5Init(&context);
    std::vector<char> block(1 << 16); // a package is hundreds of megabytes: read it in big steps
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        MD5Update(&context, reinterpret_cast<const unsigned char*>(block.data()),
                  static_cast<std::int32_t>(in.gcount()));
    if (in.bad())
        return {};
    unsigned char digest[16];
    MD5Final(&context, digest);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : digest) {
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

std::string GetMD5FromUrl(std::string_view url)
{
    const auto last = url.rfind('/');
    if (url.empty() || last == std::string_view::npos || last == 0)
        return {};
    const auto previous = url.rfind('/', last - 1);
    if (previous == std::string_view::npos)
        return {};
    return std::string(url.substr(previous + 1, last - previous - 1));
}

bool IsProcessAdmin()
{
    return platform::admin::isProcessAdmin();
}

bool IsConsoleUserAdmin(const std::string& userName)
{
    return platform::admin::isUserAdmin(userName);
}

bool GetConsoleUserName(std::string& userName)
{
    const auto name = platform::admin::consoleUserName();
    if (!name)
        return false;
    userName = *name;
    return true;
}

bool WriteRegString(const std::string& name, const std::string& value)
{
    return platform::registry::writeString(kRegistryKey, name, value);
}

bool ReadRegString(const std::string& name, std::string& value)
{
    const auto stored = platform::registry::readString(kRegistryKey, name);
    if (!stored)
        return false;
    value = *stored;
    return true;
}

void DebugLog(const char* label, int line, const char* format, ...)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const int millis = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000);
    const std::tm local = platform::calendar::localTime(seconds);
    char prefix[160];
    std::snprintf(prefix, sizeof prefix,
                  "<P%05d><T%05d><%04d-%02d-%02d %02d:%02d:%02d.%03d>(%s)<%04d>: ",
                  platform::threadinfo::processId(), platform::threadinfo::threadId(),
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, millis, label, line);
    va_list arguments;
    va_start(arguments, format);
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string message(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(message.data(), message.size() + 1, format, arguments);
    va_end(arguments);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    platform::threadinfo::debugOutput(prefix + message);
}

void CreateRedirectedProcess(platform::ChildProcess& process, const std::string& commandLine)
{
    if (!process.start(commandLine))
        throw Exception("");
}

Thread::Thread(std::string name, std::function<void()> body)
    : m_name(std::move(name)), m_body(std::move(body))
{}

Thread::~Thread()
{
    Join();
}

bool Thread::Resume()
{
    if (m_thread.joinable() || !m_body)
        return false;
    m_thread = std::thread([this] {
        // An unnamed thread is shown to debuggers as "t" and its id.
        platform::threadinfo::setCurrentThreadName(
            m_name.empty() ? "t" + std::to_string(platform::threadinfo::threadId()) : m_name);
        DebugLog("Utils::Thread::CallBack", __LINE__, "THREAD BEGIN");
        m_body();
        DebugLog("Utils::Thread::CallBack", __LINE__, "THREAD END");
    });
    return true;
}

void Thread::Join()
{
    if (m_thread.joinable() && !IsCurrent())
        m_thread.join();
}

bool Thread::IsCurrent() const
{
    return m_thread.get_id() == std::this_thread::get_id();
}

NamedMutex::NamedMutex(const std::string& instanceName) : m_mutex(kMutexPrefix + instanceName) {}

namespace {
std::uint32_t tickNow()
{
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}
} // namespace

void Timer::Start()
{
    m_startTick = tickNow();
    m_started = true;
}

float Timer::Elapsed() const
{
    if (!m_started)
        return 0.0f;
    return static_cast<float>(tickNow() - m_startTick) / 1000.0f;
}

bool HardDiskManager::CheckFreeSpace(const fs::path& path)
{
    const auto space = platform::diskspace::query(path);
    if (!space) {
        DebugLog("Utils::HardDiskManager::CheckFreeSpace", __LINE__,
                 "HardDiskManager::CheckFreeSpace FAIL code=%ld", static_cast<long>(errno));
        return false;
    }
    freeBytesAvailable = space->availableToUser;
    totalBytes = space->total;
    totalFreeBytes = space->free;
    return true;
}

void StopSignal::Raise()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_raised = true;
    }
    m_wake.notify_all();
}

bool StopSignal::WaitFor(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [this] { return m_raised.load(); });
}

} // namespace Utils

namespace Utils {

bool WorkerSlot::Launch(const std::string& name, std::function<void()> body)
{
    std::vector<std::unique_ptr<Thread>> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped)
            return false;
        if (m_current)
            m_retired.push_back(std::move(m_current));
        for (auto it = m_retired.begin(); it != m_retired.end();) {
            if ((*it)->IsCurrent()) {
                ++it;
            } else {
                finished.push_back(std::move(*it));
                it = m_retired.erase(it);
            }
        }
    }
    finished.clear(); // joins the earlier workers outside the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped)
        return false;
    m_current = std::make_unique<Thread>(name, std::move(body));
    m_current->Resume();
    return true;
}

void WorkerSlot::Stop()
{
    std::vector<std::unique_ptr<Thread>> all;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        all = std::move(m_retired);
        m_retired.clear();
        if (m_current)
            all.push_back(std::move(m_current));
    }
    all.clear();
}

} // namespace Utils
