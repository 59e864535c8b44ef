#pragma once
// The command line of Tallyrun and the tracking calls of each event word.
//
//   Tallyrun <version> <app store> <"true" for strict mode> <event word> [arguments...]

#include <analytics/tool_tracker.h>

#include <string>
#include <vector>

namespace tallyrun {

// The command line without the program path; an absent argument reads as empty.
class Arguments
{
public:
    explicit Arguments(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {}
    Arguments(int argc, char** argv);

    std::size_t count() const { return m_arguments.size(); }
    // Argument `n`, counted from 1 as on the command line.
    const std::string& text(std::size_t n) const;
    // A leading decimal integer or number; 0 when there is none.
    long integer(std::size_t n) const;
    double number(std::size_t n) const;

private:
    std::vector<std::string> m_arguments;
};

using TrackCalls = void (*)(corvex::sensors::tool::SensorsTracker& tracker,
                            const Arguments& arguments);

struct EventWord
{
    const char* word;
    TrackCalls track;
};

// Every event word, in the order they are compared.
const std::vector<EventWord>& eventWords();

// The calls of `word`, or null when it is none of them.
TrackCalls findEventWord(const std::string& word);

// Creates the tracker, tracks the event of the command line and releases the tracker.
// Returns the exit code: 0, or 1 after a failure that strict mode let through.
int run(const Arguments& arguments);

} // namespace tallyrun
