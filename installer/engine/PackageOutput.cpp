#include "PackageOutput.h"

#include "Utils.h"

#include <cstdint>
#include <iterator>

namespace PackageOutput {
namespace {

struct KeyName
{
    const char* text;
    Key key;
};

// Tested in this order, so that "UninstExePath=" wins over "UninstExe=".
constexpr KeyName kKeys[] = {
    {"Progress=", Key::Progress},
    {"InstPath=", Key::InstPath},
    {"State=", Key::State},
    {"InstallVersion=", Key::InstallVersion},
    {"ExePath=", Key::ExePath},
    {"StartExe=", Key::StartExe},
    {"UninstExePath=", Key::UninstExePath},
    {"UninstExe=", Key::UninstExe},
    {"UninstEp=", Key::UninstEp},
    {"Error=", Key::Error},
    {"TopShowDetention=", Key::TopShowDetention},
    {"FinsihCloseDetention=", Key::FinsihCloseDetention},
    {"StartUrl=", Key::StartUrl},
    {"StartupStyle=", Key::StartupStyle},
    {"Encode=", Key::Encode},
    {"Message=", Key::Message},
};

// The value of a line is read into a text of 772 characters, the terminator included.
constexpr std::size_t kRestCharacters = 771;

} // namespace

std::optional<Line> Parse(std::string_view line)
{
    for (const KeyName& name : kKeys) {
        const std::string_view text(name.text);
        if (line.substr(0, text.size()) == text)
            return Line{name.key,
                        Utils::LimitCharacters(line.substr(text.size()), kRestCharacters)};
    }
    return std::nullopt;
}

std::optional<std::string> LineSplitter::Next()
{
    const auto end = m_pending.find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    std::string line = m_pending.substr(0, end);
    m_pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::optional<std::string> LineSplitter::Finish()
{
    if (m_pending.empty())
        return std::nullopt;
    std::string line = std::move(m_pending);
    m_pending.clear();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

double ProgressValue(std::string_view rest)
{
    return Utils::ReadDouble(rest).value_or(0.0);
}

unsigned DetentionValue(std::string_view rest)
{
    const auto value = Utils::ReadLong(rest);
    if (!value)
        return 0;
    return static_cast<unsigned>(static_cast<std::uint32_t>(static_cast<std::int32_t>(*value)));
}

int StartupStyleValue(std::string_view rest)
{
    const std::string style = Utils::Trim(rest);
    if (style == "AutoStartup")
        return 1;
    if (style == "UserStartup")
        return 2;
    return 0;
}

} // namespace PackageOutput

namespace PackageOutput {

platform::ChildProcess::Exit
RunningChild::Run(const std::string& commandLine,
                  const std::function<void(const std::string&)>& onLine)
{
    auto process = std::make_shared<platform::ChildProcess>();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped)
            throw Utils::Exception("");
        Utils::CreateRedirectedProcess(*process, commandLine);
        m_process = process;
    }
    LineSplitter lines;
    char buffer[1024];
    while (const std::size_t got = process->readOutput(buffer, sizeof buffer)) {
        lines.Append(std::string_view(buffer, got));
        while (auto line = lines.Next())
            onLine(*line);
    }
    if (auto last = lines.Finish())
        onLine(*last);
    const platform::ChildProcess::Exit exit = process->wait();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_process.reset();
    return exit;
}

std::optional<RunningChild::Outcome>
RunningChild::RunToVerdict(const std::string& commandLine,
                           const std::function<int(const std::string&)>& parseLine)
{
    Outcome outcome;
    try {
        outcome.exit = Run(commandLine, [&](const std::string& line) {
            if (outcome.verdict == 0)
                outcome.verdict = parseLine(line);
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return outcome;
}

void RunningChild::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    if (m_process)
        m_process->terminate();
}

std::string QuotedSwitch(std::string_view name, std::string_view value)
{
    std::string quoted = platform::quoteArgument(value);
    if (quoted.empty() || quoted.front() != '"')
        quoted = "\"" + quoted + "\"";
    return std::string(name) + quoted;
}

std::string TrailingSwitch(std::string_view name, std::string_view value)
{
    const std::string plain = std::string(name) + std::string(value);
    return platform::quoteArgument(plain);
}

} // namespace PackageOutput
