#include "engine_support.h"

#include <Timings.h>
#include <common/md5.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

NotifyCallback Recorder::callback()
{
    return [this](int code, double value, const std::string& text) {
        std::function<void(const Notification&)> reaction;
        Notification notification{code, value, text};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_notifications.push_back(notification);
            reaction = m_reaction;
        }
        m_changed.notify_all();
        if (reaction)
            reaction(notification);
    };
}

void Recorder::setReaction(std::function<void(const Notification&)> reaction)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reaction = std::move(reaction);
}

bool Recorder::waitForCode(int code, std::chrono::milliseconds timeout)
{
    return waitForAny({code}, timeout) == code;
}

int Recorder::waitForAny(const std::vector<int>& codes, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    int found = 0;
    m_changed.wait_for(lock, timeout, [&] {
        for (const Notification& n : m_notifications)
            for (int code : codes)
                if (n.code == code) {
                    found = code;
                    return true;
                }
        return false;
    });
    return found;
}

std::vector<Notification> Recorder::all() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notifications;
}

std::vector<int> Recorder::codes() const
{
    std::vector<int> codes;
    for (const Notification& n : all())
        if (n.code != DL_CODE_PROGRESS && n.code != IST_CODE_PROGRESS &&
            n.code != UNIST_CODE_PROGRESS)
            codes.push_back(n.code);
    return codes;
}

int Recorder::count(int code) const
{
    int count = 0;
    for (const Notification& n : all())
        count += n.code == code;
    return count;
}

ScratchFolder::ScratchFolder()
{
    std::string pattern = (fs::temp_directory_path() / "installer-test-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
}

ScratchFolder::~ScratchFolder()
{
    std::error_code error;
    fs::remove_all(m_path, error);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string packageBytes(std::size_t size)
{
    std::string bytes = readFile(SCRIPTED_PACKAGE);
    if (bytes.size() < size)
        bytes.resize(size, '\0');
    return bytes;
}

std::string md5Of(const std::string& bytes)
{
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const unsigned char*>(bytes.data()),
              static_cast<std::int32_t>(bytes.size()));
    unsigned char digest[16];
    MD5Final(&context, digest);
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return hex;
}

bool isExecutable(const fs::path& path)
{
    return ::access(path.c_str(), X_OK) == 0;
}

namespace {
void writeScript(const char* variable, const fs::path& script,
                 const std::vector<std::string>& lines)
{
    std::string content;
    for (const std::string& line : lines)
        content += line + "\n";
    writeFile(script, content);
    ::setenv(variable, script.c_str(), 1);
}
} // namespace

void setPackageScript(const fs::path& script, const std::vector<std::string>& lines)
{
    writeScript("SCRIPTED_PACKAGE_SCRIPT", script, lines);
}

void setUninstallerScript(const fs::path& script, const std::vector<std::string>& lines)
{
    writeScript("SCRIPTED_UNINSTALLER_SCRIPT", script, lines);
}

void useTestTimings()
{
    Timings::Values& timings = Timings::current();
    timings.curlRetryPauseMs = 10;
    timings.partRetryPauseMs = 10;
    timings.partStartPauseMs = 10;
    timings.systemRetryPauseMs = 10;
    timings.stallSeconds = 1;
}
