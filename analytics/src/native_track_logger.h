#pragma once
// The event log file: "time<TAB>label<TAB>properties" lines, appended and flushed one by one.

#include <analytics/track_logger.h>

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>

namespace corvex::sensors {

class NativeTrackLogger : public TrackLogger
{
public:
    // `waitForLock`: operations wait for the log's lock; otherwise one that finds it held
    // gives up at once, and a line written meanwhile is lost.
    explicit NativeTrackLogger(bool waitForLock = false);
    ~NativeTrackLogger() override;

    void open(const std::string& path);
    void write(const std::string& time, const std::string& event, const std::string& properties);
    // As write, but never waits for the lock, whatever the log was made with.
    void tryWrite(const std::string& time, const std::string& event, const std::string& properties);
    void close();

    void read(std::vector<TrackLogRecord>& records, std::uint32_t start,
              std::uint32_t count) override;
    void clear() override;

    // The label of tracking operation `index` (0 activity ... 14 notification opened).
    static const char* label(int index);

private:
    std::unique_lock<std::mutex> acquire();
    void closeLocked();
    void writeLocked(const std::string& time, const std::string& event,
                     const std::string& properties);

    const bool m_waitForLock;
    std::string m_path;
    std::fstream m_file;
    std::mutex m_mutex;
    std::int32_t m_cursor = -1;
    // Where the next read goes on: writes move the stream's one position to the end.
    std::streamoff m_readOffset = 0;
};

// CR LF, then LF, then TAB, each replaced by a blank; a lone CR stays.
std::string flattenLogText(std::string text);

} // namespace corvex::sensors
