#pragma once
// Helpers that every part of the installer uses. Texts are UTF-8 unless a code page is
// named; none of these keeps global state.

#include <platform/childprocess.h>
#include <platform/namedmutex.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Utils {

// Code pages as the Windows conversions number them.
constexpr unsigned kCodePageAnsi = 0;
constexpr unsigned kCodePageUtf8 = 65001;

std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);

// Text in `codePage` (0 the ANSI code page) to UTF-8 and back; the empty text when the
// conversion fails. Bytes that form no character are dropped rather than guessed.
std::string ToUtf8(std::string_view bytes, unsigned codePage);
std::string FromUtf8(std::string_view text, unsigned codePage);

// The UTF-8 text cut to at most `characters` UTF-16 characters (a character beyond the basic
// plane counts two), as a fixed text buffer of the system holds it; never inside a character.
std::string LimitCharacters(std::string_view text, std::size_t characters);

// Bytes 0x21 to 0x7E unchanged, the space as '+', every other byte as %XX.
std::string UrlEncode(std::string_view bytes);

// Every occurrence of `search` replaced, `search` not empty and not part of `replacement`.
std::string ReplaceAll(std::string text, std::string_view search, std::string_view replacement);

// Command-line map: "-name=value" gives the key "-name" and the rest after the first '=';
// any other argument is a key with the empty value. The first occurrence of a key wins.
using ArgMap = std::map<std::string, std::string>;
ArgMap ParseCommandLine(const std::vector<std::string>& arguments);
std::string GetArgString(const ArgMap& map, const std::string& key);
int GetArgInt(const ArgMap& map, const std::string& key);
bool GetArgBool(const ArgMap& map, const std::string& key);
double GetArgDouble(const ArgMap& map, const std::string& key, double fallback);

// Reads a number like strtol and strtod: leading blanks skipped, reading stops at the first
// character that does not belong to it. Nothing when no digit starts it or it is out of range.
std::optional<long> ReadLong(std::string_view text);
std::optional<double> ReadDouble(std::string_view text);

// The installer's own temporary folder, private to the user, made when missing; empty when
// it cannot be made or another user could have made or can write it.
std::filesystem::path GetTempDir();

// Every folder of the path made; false when one could not be made or the path has 260
// characters or more.
bool CreateDirectories(const std::filesystem::path& path);

// Connectivity flags in bits 0 to 15, status (0 internet, 1 none, 2 local only) from bit 16.
std::uint32_t CheckNetwork();

// A new GUID as 32 hexadecimal characters: the third group in lower case, the rest upper.
std::string NewDeviceId();

// The system name and its version name.
void GetOSName(std::string& systemName, std::string& versionName);

// RFC 1321 digest of a file as 32 lower-case hexadecimal characters; empty when unreadable.
std::string GetFileMD5(const std::filesystem::path& path);

// The URL's last folder name: the text between its last two slashes; empty without them.
std::string GetMD5FromUrl(std::string_view url);

bool IsProcessAdmin();
bool IsConsoleUserAdmin(const std::string& userName);
bool GetConsoleUserName(std::string& userName);

// The installer's values in the current user's registry.
bool WriteRegString(const std::string& name, const std::string& value);
bool ReadRegString(const std::string& name, std::string& value);

// One debug line "<P%05d><T%05d><date time.ms>(label)<line>: message".
void DebugLog(const char* label, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

class Exception : public std::runtime_error
{
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// Starts the program of `commandLine` with its standard handles redirected; throws
// Exception when it cannot be started.
void CreateRedirectedProcess(platform::ChildProcess& process, const std::string& commandLine);

// A named worker thread that is made without running and starts on Resume.
class Thread
{
public:
    Thread(std::string name, std::function<void()> body);
    ~Thread(); // waits for the thread
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    bool Resume();
    void Join();
    bool IsCurrent() const; // true on the thread itself

private:
    std::string m_name;
    std::function<void()> m_body;
    std::thread m_thread;
};

class NamedMutex
{
public:
    explicit NamedMutex(const std::string& instanceName);
    // False when another instance holds the name or it cannot be made.
    bool Create() { return m_mutex.tryAcquire(); }
    void Release() { m_mutex.release(); }

private:
    platform::NamedMutex m_mutex;
};

class Timer
{
public:
    void Start();
    float Elapsed() const; // seconds since Start; 0 before it
    bool Started() const { return m_started; }

private:
    std::uint32_t m_startTick = 0;
    bool m_started = false;
};

class HardDiskManager
{
public:
    virtual ~HardDiskManager() = default;
    bool CheckFreeSpace(const std::filesystem::path& path);
    std::uint64_t freeBytesAvailable = 0;
    std::uint64_t totalBytes = 0;
    std::uint64_t totalFreeBytes = 0;
};

// A stop request that also ends the pauses of the thread that is asked to stop.
class StopSignal
{
public:
    void Raise();
    bool Raised() const { return m_raised.load(); }
    // Waits up to `milliseconds`; true when the signal was raised meanwhile.
    bool WaitFor(int milliseconds);

private:
    std::atomic<bool> m_raised{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

} // namespace Utils

namespace Utils {

// The one running worker of an object that may be started again, also from that worker
// itself (a retry asked for by its own last notification). A worker that asks for its own
// successor is kept until the next start from another thread or until Stop joins it.
class WorkerSlot
{
public:
    ~WorkerSlot() { Stop(); }
    // Starts `body` on a new thread named `name` after the previous worker has ended (unless
    // the caller is that worker). False once Stop has been called.
    bool Launch(const std::string& name, std::function<void()> body);
    // Refuses further launches and joins every worker. Not from a worker of this slot.
    void Stop();

private:
    std::mutex m_mutex;
    bool m_stopped = false;
    std::unique_ptr<Thread> m_current;
    std::vector<std::unique_ptr<Thread>> m_retired;
};

} // namespace Utils
