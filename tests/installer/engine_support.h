#pragma once
// Shared pieces of the installer engine tests: a notification recorder, scratch folders,
// the scripted package and its scripts.

#include <Notify.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct Notification
{
    int code;
    double value;
    std::string text;
};

struct RecordedEvent
{
    std::string kind;
    std::string name;
    std::string reason;
    float elapsed;
    std::string abGroup;
};

std::vector<RecordedEvent> recordedEvents();
void clearRecordedEvents();

// Collects notifications from any thread and lets the test wait for one.
class Recorder
{
public:
    NotifyCallback callback();
    // Called on the notifying thread after the notification has been recorded.
    void setReaction(std::function<void(const Notification&)> reaction);
    bool waitForCode(int code, std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // Waits for the first of `codes` and returns it; 0 after the timeout.
    int waitForAny(const std::vector<int>& codes,
                   std::chrono::milliseconds timeout = std::chrono::seconds(60));
    std::vector<Notification> all() const;
    std::vector<int> codes() const;
    int count(int code) const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Notification> m_notifications;
    std::function<void(const Notification&)> m_reaction;
};

// A folder of its own for one test, removed afterwards.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// The scripted package's bytes padded with zeros to `size` (it still runs).
std::string packageBytes(std::size_t size);
std::string md5Of(const std::string& bytes);
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& content);
bool isExecutable(const std::filesystem::path& path);

// Sets the script of the package (or of the uninstaller) for the processes the test starts.
void setPackageScript(const std::filesystem::path& script, const std::vector<std::string>& lines);
void setUninstallerScript(const std::filesystem::path& script,
                          const std::vector<std::string>& lines);

// Short pauses and stall limits, so that retries take milliseconds.
void useTestTimings();
