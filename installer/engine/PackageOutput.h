#pragma once
// The line protocol that the setup package and the uninstaller of an earlier installation
// speak on their standard output: "Key=value" lines ending in a line feed.

#include <optional>
#include <string>
#include <string_view>

namespace PackageOutput {

enum class Key
{
    Progress,
    InstPath,
    State,
    InstallVersion,
    ExePath,
    StartExe,
    UninstExePath,
    UninstExe,
    UninstEp,
    Error,
    TopShowDetention,
    FinsihCloseDetention,
    StartUrl,
    StartupStyle,
    Encode,
    Message,
};

struct Line
{
    Key key;
    std::string rest; // after the equals sign, without the line end: at most 771 characters
};

// The key that `line` starts with (letter case counts), or nothing.
std::optional<Line> Parse(std::string_view line);

// Collects output bytes and hands out whole lines, also when a read cuts a line in two.
// A carriage return before the line feed is dropped.
class LineSplitter
{
public:
    void Append(std::string_view bytes) { m_pending.append(bytes); }
    // The next complete line, or nothing until its line feed has come.
    std::optional<std::string> Next();
    // The unterminated rest once the output has ended.
    std::optional<std::string> Finish();

private:
    std::string m_pending;
};

// Values of the keys that carry numbers, read like the package's own formats.
double ProgressValue(std::string_view rest);    // 0.0 when no number
unsigned DetentionValue(std::string_view rest); // the integer as unsigned 32-bit
int StartupStyleValue(std::string_view rest);   // NonStartup 0, AutoStartup 1, UserStartup 2

} // namespace PackageOutput

#include <platform/childprocess.h>

#include <functional>
#include <memory>
#include <mutex>

namespace PackageOutput {

// The child process of a task, reachable from the thread that stops the task.
class RunningChild
{
public:
    // Starts the command line; throws Utils::Exception when it cannot be started.
    // Hands every output line (raw bytes, in the child's code page) to `onLine`, reads the
    // output to its end and waits for the child.
    platform::ChildProcess::Exit Run(const std::string& commandLine,
                                     const std::function<void(const std::string&)>& onLine);
    // One run with one outcome: output lines go to `parseLine` until it gives a verdict (not
    // 0); the rest is still read to its end, so that the child never blocks on a full pipe,
    // but no longer interpreted. Nothing when the child could not be started.
    struct Outcome
    {
        int verdict = 0;
        platform::ChildProcess::Exit exit;
    };
    std::optional<Outcome> RunToVerdict(const std::string& commandLine,
                                        const std::function<int(const std::string&)>& parseLine);
    // Ends a running child at once; a later Run refuses to start.
    void Stop();

private:
    std::mutex m_mutex;
    bool m_stopped = false;
    std::shared_ptr<platform::ChildProcess> m_process;
};

// "-name=" followed by the value, written so that the Windows split of the command line
// gives back exactly the value in quotes.
std::string QuotedSwitch(std::string_view name, std::string_view value);
// "name" followed by the value unquoted (as installers expect /D= and _?=), or the whole
// switch quoted when the value holds blanks or quotes, so that it stays one argument.
std::string TrailingSwitch(std::string_view name, std::string_view value);

} // namespace PackageOutput
