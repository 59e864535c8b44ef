#pragma once
// The event log that a tracker in strict mode writes: one line per tracked event.

#include <cstdint>
#include <string>
#include <vector>

namespace corvex::sensors {

struct TrackLogRecord
{
    std::string properties; // third column
    std::string event;      // second column
    std::string time;       // first column
};

class TrackLogger
{
public:
    virtual ~TrackLogger() = default;
    // Replaces `records` with the records of lines start to start + count - 1.
    virtual void read(std::vector<TrackLogRecord>& records, std::uint32_t start,
                      std::uint32_t count) = 0;
    // Empties the log; the next read starts from the top.
    virtual void clear() = 0;
};

} // namespace corvex::sensors
