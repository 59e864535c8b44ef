#pragma once
// Warm engines: a service per user that keeps the converters' engines loaded between files
// and runs every job in a child forked from them. A converter hands its job to the service
// over a local socket in the user's private runtime folder, together with its standard
// streams and its engine slot, waits for the job to end and then ends the same way. The
// service starts on demand and ends itself when idle; only processes of the same user reach
// it, and it answers only them. Where the service cannot take a job, the converter runs its
// engine itself: warm engines make a run faster, never different.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::warmengine {

// Whether converters hand their jobs to the service. PLOTWISE_WARM_ENGINES=0 turns it off.
bool enabled();

struct Job
{
    std::vector<std::string> interpreter; // the engine's interpreter and its options
    std::filesystem::path script;         // the engine script; the service lives beside it
    std::vector<std::string> arguments;   // the converter's own command line
};

// How a job that the service ran ended.
struct Ending
{
    enum class Kind
    {
        Exited,     // `code` is its exit code
        Signalled,  // `code` is the signal that ended it
        ServiceLost // the service ended during the job; `code` is the engine's failure code
    };
    Kind kind = Kind::Exited;
    int code = 0;
};

// Runs `job` in the service, starting the service first when none runs. Returns
// std::nullopt, with the reason, when the service could not take the job: nothing of it
// ran, and the caller runs the engine itself. Signals that end a converter reach the job.
std::optional<Ending> run(const std::filesystem::path& runtimeFolder, const Job& job,
                          int slotDescriptor, std::string& reason);

// Ends this process as the job ended: with its exit code, or by its signal.
[[noreturn]] void endAs(const Ending& ending);

} // namespace platform::warmengine
