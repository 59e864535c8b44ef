#include "kit.h"

#include "transport.h"

#include <platform/filelock.h>
#include <platform/pathtext.h>

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

namespace corvex::sensors::kit {

namespace {

constexpr std::size_t batchSize = 30;
constexpr std::chrono::milliseconds stagingLockWait{2000};

std::int64_t nowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool isNameByte(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first)
        return letter || c == '$' || c == '_';
    return letter || (c >= '0' && c <= '9') || c == '$' || c == '_';
}

} // namespace

bool isValidName(const std::string& name, const char* label)
{
    if (name.empty() || name.size() > 100) {
        std::cerr << "The " << label << " is empty or too long, max length is 100";
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!isNameByte(name[i], i == 0)) {
            std::cerr << "The " << label << " need to be a valid variable name.";
            return false;
        }
    }
    return true;
}

bool isValidIdentity(const std::string& id, const char* label)
{
    if (id.empty()) {
        std::cerr << "The " << label << " is empty." << std::endl;
        return false;
    }
    if (id.size() > 255) {
        std::cerr << "The " << label << " is too long, max length is 255." << std::endl;
        return false;
    }
    return true;
}

void OwnedMutex::lock()
{
    m_mutex.lock();
    if (m_depth++ == 0)
        m_owner.store(std::this_thread::get_id());
}

bool OwnedMutex::tryLockFor(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!m_mutex.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (m_depth++ == 0)
        m_owner.store(std::this_thread::get_id());
    return true;
}

void OwnedMutex::unlock()
{
    if (--m_depth == 0)
        m_owner.store(std::thread::id());
    m_mutex.unlock();
}

std::shared_ptr<Kit> Kit::create(KitSettings settings)
{
    if (!isValidIdentity(settings.distinctId, "Distinct ID"))
        return nullptr;
    return std::shared_ptr<Kit>(new Kit(std::move(settings)));
}

Kit::Kit(KitSettings settings)
    : m_settings(std::move(settings)), m_random(static_cast<unsigned>(nowMilliseconds()))
{
    auto first = std::make_shared<Snapshot>();
    first->superProperties.setString("$lib", "cpp");
    first->superProperties.setString("$lib_version", m_settings.libVersion);
    first->distinctId = m_settings.distinctId;
    first->isLoginId = m_settings.isLoginId;
    m_snapshot = std::move(first);
}

Kit::~Kit() = default;

std::shared_ptr<const Kit::Snapshot> Kit::snapshot() const
{
    return std::atomic_load(&m_snapshot);
}

void Kit::publish(std::shared_ptr<const Snapshot> next)
{
    std::atomic_store(&m_snapshot, std::move(next));
}

void Kit::registerSuperProperties(const PropertiesNode& properties)
{
    std::lock_guard lock(m_queueMutex);
    auto next = std::make_shared<Snapshot>(*snapshot());
    next->superProperties.merge(properties);
    publish(std::move(next));
}

void Kit::identify(const std::string& distinctId, bool isLoginId)
{
    std::lock_guard lock(m_queueMutex);
    auto next = std::make_shared<Snapshot>(*snapshot());
    next->distinctId = distinctId;
    next->isLoginId = isLoginId;
    publish(std::move(next));
}

void Kit::login(const std::string& loginId)
{
    std::lock_guard lock(m_queueMutex);
    auto current = snapshot();
    if (!isValidIdentity(current->distinctId, "Original ID") ||
        !isValidIdentity(loginId, "Distinct ID"))
        return;
    auto next = std::make_shared<Snapshot>(*current);
    next->distinctId = loginId;
    next->isLoginId = true;
    // The sign-up record names the new identity as its distinct id and the old one as the
    // original id, and already counts as a login.
    std::string record = buildRecord("track_signup", "$SignUp", {}, current->distinctId, *next);
    publish(std::move(next));
    if (!record.empty())
        enqueue(std::move(record));
}

std::int64_t Kit::nextTrackId(bool mayWait)
{
    std::unique_lock lock(m_randomMutex, std::defer_lock);
    int first = 0;
    int second = 0;
    if (mayWait ? (lock.lock(), true) : lock.try_lock()) {
        first = std::uniform_int_distribution<int>(100, 198)(m_random);
        second = std::uniform_int_distribution<int>(1000, 1998)(m_random);
    }
    const std::int64_t now = nowMilliseconds();
    return static_cast<std::int64_t>(first % 100) * 10000000 +
           static_cast<std::int64_t>(second % 1000) * 10000 + now % 10000;
}

std::string Kit::buildRecord(const std::string& type, const std::string& event,
                             const PropertiesNode& given, const std::string& originalId,
                             const Snapshot& current, bool mayWait)
{
    for (const auto& [key, value] : given.values()) {
        if (!isValidName(key, "Property Key"))
            return {};
        if (key == "$time" && !std::holds_alternative<DateTime>(value)) {
            std::cerr << "The property '$time' should be DateTime type.";
            return {};
        }
        if (key == "$project" && !std::holds_alternative<std::string>(value)) {
            std::cerr << "The property '$project' should be String type.";
            return {};
        }
    }
    const bool isEvent = type == "track" || type == "track_signup";
    if (type == "track" && !isValidName(event, "Event Name"))
        return {};

    PropertiesNode properties;
    if (isEvent)
        properties.merge(current.superProperties);
    properties.merge(given);

    PropertiesNode record;
    std::int64_t time = nowMilliseconds();
    if (const Value* stamp = properties.find("$time")) {
        const auto& moment = std::get<DateTime>(*stamp);
        time = moment.seconds * 1000 + moment.milliseconds;
        properties.remove("$time");
    }
    if (const Value* project = properties.find("$project")) {
        record.setUncheckedString("project", std::get<std::string>(*project));
        properties.remove("$project");
    }
    if (current.isLoginId)
        properties.setBool("$is_login_id", true);

    if (m_settings.trackIdInRecords)
        record.setInteger("_track_id", nextTrackId(mayWait));
    record.setUncheckedString("distinct_id", current.distinctId);
    if (isEvent)
        record.setUncheckedString("event", event);
    if (type == "track_signup")
        record.setUncheckedString("original_id", originalId);
    PropertiesNode lib;
    lib.setUncheckedString("$lib", "cpp");
    lib.setUncheckedString("$lib_method", "code");
    lib.setUncheckedString("$lib_version", m_settings.libVersion);
    record.setObject("lib", lib);
    record.setObject("properties", properties);
    record.setInteger("time", time);
    record.setUncheckedString("type", type);
    return record.toJson();
}

void Kit::enqueue(std::string record)
{
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(std::move(record));
    while (m_queue.size() > m_settings.maxRecords)
        m_queue.pop_front();
}

void Kit::addRecord(const std::string& type, const std::string& event,
                    const PropertiesNode& properties, const std::string& originalId)
{
    std::string record = buildRecord(type, event, properties, originalId, *snapshot());
    if (!record.empty())
        enqueue(std::move(record));
}

void Kit::track(const std::string& event, const PropertiesNode& properties)
{
    addRecord("track", event, properties);
}

void Kit::trackInstallation(const std::string& event, const PropertiesNode& properties)
{
    PropertiesNode withSource;
    withSource.setString("$ios_install_source", "");
    withSource.merge(properties);
    addRecord("track", event, withSource);
}

void Kit::profileSet(const PropertiesNode& properties)
{
    addRecord("profile_set", {}, properties);
}

void Kit::profileSetOnce(const PropertiesNode& properties)
{
    addRecord("profile_set_once", {}, properties);
}

void Kit::profileIncrement(const PropertiesNode& properties)
{
    addRecord("profile_increment", {}, properties);
}

void Kit::profileAppend(const PropertiesNode& properties)
{
    addRecord("profile_append", {}, properties);
}

std::deque<std::string> stagedRecords(std::string_view content)
{
    std::deque<std::string> records;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() < 2 || line.front() != '{' || line.back() != '}')
            continue;
        // A line that is no JSON object (torn by a kill, or damaged) would make the collector
        // refuse every batch that carried it, and the batch would come back for ever.
        Json::Value record;
        std::string errors;
        if (reader->parse(line.data(), line.data() + line.size(), &record, &errors) &&
            record.isObject())
            records.emplace_back(line);
    }
    return records;
}

void Kit::loadStagingOnce()
{
    std::lock_guard lock(m_queueMutex);
    if (m_stagingLoaded || m_settings.stagingPath.empty())
        return;
    m_stagingLoaded = true;
    const auto staging = platform::pathtext::fromUtf8(m_settings.stagingPath);
    // Other processes may share the file: read and empty it under its lock, so that records
    // they append meanwhile are neither lost nor read twice.
    platform::filelock::FileLock fileLock(staging, stagingLockWait);
    if (!fileLock.locked())
        return;
    if (m_queue.size() < m_settings.maxRecords) {
        std::ifstream in(staging, std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
        std::deque<std::string> loaded = stagedRecords(content);
        const std::size_t room = m_settings.maxRecords - m_queue.size();
        while (loaded.size() > room)
            loaded.pop_front();
        m_queue.insert(m_queue.begin(), loaded.begin(), loaded.end());
    }
    std::ofstream truncate(staging, std::ios::binary | std::ios::trunc);
}

bool Kit::appendToStaging(const std::deque<std::string>& records, std::chrono::milliseconds wait)
{
    if (m_settings.stagingPath.empty())
        return false;
    const auto staging = platform::pathtext::fromUtf8(m_settings.stagingPath);
    platform::filelock::FileLock fileLock(staging, wait);
    if (!fileLock.locked())
        return false;
    std::string text;
    for (const std::string& record : records)
        text += record + '\n';
    std::ofstream out(staging, std::ios::binary | std::ios::app);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return static_cast<bool>(out);
}

bool Kit::flush(std::size_t count, bool dropFailed)
{
    loadStagingOnce();
    std::lock_guard sendLock(m_sendMutex);
    std::deque<std::string> batch;
    {
        std::lock_guard queueLock(m_queueMutex);
        const std::size_t take = std::min(count, m_queue.size());
        if (take == 0)
            return true;
        if (m_settings.serverUrl.empty())
            return false; // no collector: everything stays queued
        batch.assign(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(take));
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(take));
    }

    std::string payload = "[";
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (i)
            payload += ',';
        payload += batch[i];
    }
    payload += ']';
    std::string body;
    UploadOptions options;
    options.userAgent = "SensorsAnalytics CPP SDK " + m_settings.libVersion;
    options.statusInFailureText = m_settings.statusInFailureText;
    const bool sent =
        encodeUploadBody(payload, body) && postBatch(m_settings.serverUrl, body, options);
    if (!sent && !dropFailed) {
        std::lock_guard queueLock(m_queueMutex);
        const std::size_t room =
            m_settings.maxRecords - std::min(m_settings.maxRecords, m_queue.size());
        while (batch.size() > room)
            batch.pop_front();
        m_queue.insert(m_queue.begin(), batch.begin(), batch.end());
    }
    return sent;
}

bool Kit::flushAll()
{
    for (;;) {
        if (!flush(batchSize, false))
            return false;
        std::lock_guard lock(m_queueMutex);
        if (m_queue.empty())
            return true;
    }
}

void Kit::trackAndSecure(const std::string& event, const PropertiesNode& properties,
                         std::chrono::milliseconds lockWait)
{
    const std::string record = buildRecord("track", event, properties, {}, *snapshot(), false);
    if (record.empty())
        return;

    // A thread that dies while it holds a lock of the kit leaves the queue in an unknown
    // state: then only the record itself is written to the staging file.
    if (m_queueMutex.heldByThisThread() || m_sendMutex.heldByThisThread() ||
        !m_queueMutex.tryLockFor(lockWait)) {
        appendToStaging({record}, lockWait);
        return;
    }
    m_queue.push_back(record);
    while (m_queue.size() > m_settings.maxRecords)
        m_queue.pop_front();
    m_queueMutex.unlock();

    bool sent = false;
    if (!m_settings.serverUrl.empty() && m_sendMutex.tryLockFor(lockWait)) {
        m_sendMutex.unlock();
        sent = flushAll();
    }
    if (sent)
        return;
    if (!m_queueMutex.tryLockFor(lockWait)) {
        appendToStaging({record}, lockWait);
        return;
    }
    // Staged records are gone from the queue, so that a later shut-down cannot stage them
    // a second time.
    if (appendToStaging(m_queue, lockWait))
        m_queue.clear();
    m_queueMutex.unlock();
}

void Kit::shutdown()
{
    loadStagingOnce();
    std::lock_guard lock(m_queueMutex);
    if (m_queue.empty())
        return;
    if (appendToStaging(m_queue, stagingLockWait))
        m_queue.clear();
}

bool Kit::hasStagedRecords() const
{
    std::error_code error;
    return !m_settings.stagingPath.empty() &&
           std::filesystem::file_size(platform::pathtext::fromUtf8(m_settings.stagingPath), error) >
               0 &&
           !error;
}

std::size_t Kit::queueSize()
{
    std::lock_guard lock(m_queueMutex);
    return m_queue.size();
}

std::string Kit::distinctId() const
{
    return snapshot()->distinctId;
}

} // namespace corvex::sensors::kit
