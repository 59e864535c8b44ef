// slotgate: waits for a free engine slot, then becomes the given program.
//
// usage: slotgate <program> [<argument>...]
//        slotgate --warm <interpreter> [<option>...] <engine script> -- [<argument>...]
//
// The converters start through it, so that however many a batch starts at once, no more
// engines run than the machine has cores (PLOTWISE_ENGINE_SLOTS overrides the number).
// Waiting costs a small process and no engine; the program inherits the held slot.
//
// With --warm the engine script runs in the user's warm engine service, which keeps the
// engines loaded between files; slotgate passes on its streams and its slot, waits for the
// job and ends as the job ended. Where the service cannot take the job (or
// PLOTWISE_WARM_ENGINES=0), slotgate becomes `<interpreter> [<option>...] <engine script>
// [<argument>...]` as without --warm.

#include "platform/engineslot.h"
#include "platform/warmengine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

int slotCount()
{
    if (const char* configured = std::getenv("PLOTWISE_ENGINE_SLOTS")) {
        const int count = std::atoi(configured);
        if (count > 0) {
            return count;
        }
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

int failWith(const std::string& message)
{
    std::fprintf(stderr, "slotgate: %s\n", message.c_str());
    return 1;
}

// The parts of a --warm command line, or nullopt when it has none of them.
std::optional<platform::warmengine::Job> warmJob(const std::vector<std::string>& words)
{
    const auto separator = std::find(words.begin(), words.end(), "--");
    if (separator == words.end() || separator - words.begin() < 2) {
        return std::nullopt;
    }
    platform::warmengine::Job job;
    job.interpreter.assign(words.begin(), separator - 1);
    job.script = *(separator - 1);
    job.arguments.assign(separator + 1, words.end());
    return job;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        return failWith("usage: slotgate <program> [<argument>...]");
    }
    std::vector<std::string> command(argv + 1, argv + argc);
    std::optional<platform::warmengine::Job> job;
    if (command.front() == "--warm") {
        job = warmJob({command.begin() + 1, command.end()});
        if (!job) {
            return failWith("usage: slotgate --warm <interpreter> [<option>...] <engine script> "
                            "-- [<argument>...]");
        }
        command = job->interpreter;
        command.push_back(job->script.string());
        command.insert(command.end(), job->arguments.begin(), job->arguments.end());
    }
    std::string error;
    const auto folder = platform::engineslot::runtimeFolder(error);
    if (!folder) {
        return failWith(error);
    }
    const auto slot = platform::engineslot::acquire(*folder, slotCount(), error);
    if (!slot) {
        return failWith(error);
    }
    if (job && platform::warmengine::enabled()) {
        std::string reason;
        if (const auto ending =
                platform::warmengine::run(*folder, *job, slot->descriptor, reason)) {
            if (ending->kind == platform::warmengine::Ending::Kind::ServiceLost) {
                std::fprintf(stderr, "%s: the engine service ended during the conversion\n",
                             job->script.stem().string().c_str());
            }
            platform::warmengine::endAs(*ending);
        }
        // Nothing of the job ran: the engine loads here, as without the service.
    }
    platform::engineslot::execHolding(*slot, command, error);
    return failWith(error);
}
