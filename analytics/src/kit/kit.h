#pragma once
// The upload kit: turns events and profile updates into collector records, keeps them in a
// bounded queue, uploads them in batches of at most 30 and keeps what is left in a staging
// file for the next run. One kit belongs to one tracker.
//
// Locks: the send lock is held for a whole batch (one batch in flight at a time), the queue
// lock only while records are added, taken out or put back; the order is send, then queue.
// The identity and super properties are also published as an immutable snapshot, so that
// a record can be built on a crash path without any lock.

#include "properties.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>

namespace corvex::sensors::kit {

struct KitSettings
{
    std::string stagingPath;
    std::string serverUrl; // empty: nothing is ever sent
    std::string distinctId;
    bool isLoginId = false;
    std::size_t maxRecords = 1024;
    std::string libVersion = "0.9";
    bool trackIdInRecords = true;
    bool statusInFailureText = false;
};

// A recursive mutex that knows which thread holds it, with a bounded wait for the crash
// path. The wait tries in short steps: it runs only when a process is dying, and the timed
// mutexes' clock-based wait is invisible to thread sanitizers.
class OwnedMutex
{
public:
    void lock();
    bool tryLockFor(std::chrono::milliseconds wait);
    void unlock();
    bool heldByThisThread() const { return m_owner.load() == std::this_thread::get_id(); }

private:
    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; // touched by the owner only
};

class Kit
{
public:
    // Null, with a message, when the distinct identity fails its check.
    static std::shared_ptr<Kit> create(KitSettings settings);
    ~Kit();

    void registerSuperProperties(const PropertiesNode& properties);
    void track(const std::string& event, const PropertiesNode& properties = {});
    // A record whose properties start with "$ios_install_source" set to "".
    void trackInstallation(const std::string& event, const PropertiesNode& properties);
    // Queues the sign-up record and makes `loginId` the current identity.
    void login(const std::string& loginId);
    void identify(const std::string& distinctId, bool isLoginId);
    void profileSet(const PropertiesNode& properties);
    void profileSetOnce(const PropertiesNode& properties);
    void profileIncrement(const PropertiesNode& properties);
    void profileAppend(const PropertiesNode& properties);

    // Sends the whole queue in batches; false as soon as one batch fails (it goes back).
    bool flushAll();
    // Sends at most `count` records; a failed batch goes back unless `dropFailed`.
    bool flush(std::size_t count, bool dropFailed);

    // For a process that is about to die: queues the record, tries to upload everything,
    // and stages whatever could not be sent. Waits at most `lockWait` for each lock and never
    // waits for a lock that the calling thread holds.
    void trackAndSecure(const std::string& event, const PropertiesNode& properties,
                        std::chrono::milliseconds lockWait);

    // Loads the staging file if not done yet, then appends the whole queue to it.
    void shutdown();

    // True when an earlier run left records in the staging file.
    bool hasStagedRecords() const;
    std::size_t queueSize();
    std::string distinctId() const;
    const KitSettings& settings() const { return m_settings; }

private:
    struct Snapshot
    {
        PropertiesNode superProperties;
        std::string distinctId;
        bool isLoginId = false;
    };

    explicit Kit(KitSettings settings);
    std::shared_ptr<const Snapshot> snapshot() const;
    void publish(std::shared_ptr<const Snapshot> next);
    // The serialised record, or "" when a check drops it.
    std::string buildRecord(const std::string& type, const std::string& event,
                            const PropertiesNode& properties, const std::string& originalId,
                            const Snapshot& snapshot, bool mayWait = true);
    std::int64_t nextTrackId(bool mayWait);
    void enqueue(std::string record);
    void addRecord(const std::string& type, const std::string& event,
                   const PropertiesNode& properties, const std::string& originalId = {});
    void loadStagingOnce();
    // Appends records to the staging file under the file's lock; false when it cannot.
    bool appendToStaging(const std::deque<std::string>& records, std::chrono::milliseconds wait);

    const KitSettings m_settings;
    std::shared_ptr<const Snapshot> m_snapshot; // read and replaced atomically
    OwnedMutex m_sendMutex;
    OwnedMutex m_queueMutex;
    std::deque<std::string> m_queue;
    bool m_stagingLoaded = false; // guarded by the queue lock
    std::mutex m_randomMutex;
    std::mt19937 m_random;
};

// The records of a staging file's content: its lines that are JSON objects, in order.
std::deque<std::string> stagedRecords(std::string_view content);

// Name check of keys, event names and item types.
bool isValidName(const std::string& name, const char* label);
// Identity check of distinct and original identities.
bool isValidIdentity(const std::string& id, const char* label);

} // namespace corvex::sensors::kit
