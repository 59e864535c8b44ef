#pragma once
// Child processes started from a command line in the Windows form, never through a shell,
// with their standard input, output and error redirected to pipes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a command line by the rules of the Windows C runtime: white space separates
// arguments, double quotes group, 2n backslashes before a quote give n backslashes and a
// quote that groups, 2n + 1 give n backslashes and a literal quote, other backslashes are
// literal, and "" inside a quoted part is a literal quote. The program path (the first
// argument) ends at the first space or tab outside quotes, and backslashes in it are literal.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// The argument written so that splitCommandLine gives it back as one argument.
std::string quoteArgument(std::string_view argument);

class ChildProcess
{
public:
    struct Exit
    {
        bool normal = false; // ended by itself rather than by a signal
        int code = -1;       // its exit code when normal
    };

    ChildProcess() = default;
    ~ChildProcess(); // kills a child that still runs and waits for it
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program that the first argument names (searched in PATH when it has no
    // folder). False when the command line is empty or the program cannot be started.
    bool start(std::string_view commandLine);

    // Waits for standard output and returns up to `size` bytes of it; 0 once the output has
    // ended. Standard error is read and dropped meanwhile, so the child never blocks on it.
    std::size_t readOutput(char* buffer, std::size_t size);

    // Waits for the child to end.
    Exit wait();

    // Ends the child at once and waits for it.
    void kill();

    // Asks the child to end at once (SIGKILL) without waiting; safe to call from another
    // thread while the owner reads from or waits for the child.
    void terminate();

    int pid() const { return m_pid; }

private:
    int m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    int m_stderr = -1;
    std::mutex m_stateMutex; // guards m_reaped against terminate() from other threads
    bool m_reaped = false;
    // Used by the sources of systems that have process handles.
    [[maybe_unused]] bool m_terminated = false; // ended by terminate() or kill(), not by itself
    [[maybe_unused]] std::intptr_t m_processHandle = 0;
    Exit m_exit;
    void closeAll();
};

// Marks a file as a program that may be run.
bool setExecutable(const std::filesystem::path& file);

} // namespace platform
