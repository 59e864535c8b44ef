#include "platform/shellopen.h"

#include "platform/childprocess.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform::shell {
namespace {

std::string findInPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

bool isExecutableFile(const std::string& target)
{
    struct stat info
    {};
    return ::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(target.c_str(), X_OK) == 0;
}

// Starts the program in a grandchild so that it is not our child: it outlives us and never
// becomes a zombie of ours. Everything the child needs is prepared before the fork.
bool spawnDetached(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& workingDir)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]), ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0)
                ::_exit(127);
            ::execv(program.c_str(), argv.data());
            const int error = errno;
            const ssize_t ignored = ::write(report[1], &error, sizeof error);
            (void)ignored;
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int execError = 0;
    ssize_t got;
    while ((got = ::read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

} // namespace

bool open(const std::string& target, const std::filesystem::path& workingDir, Show)
{
    if (target.empty())
        return false;
    if (isExecutableFile(target))
        return spawnDetached(target, {target}, workingDir.string());
    const std::string opener = findInPath("xdg-open");
    if (opener.empty())
        return false;
    return spawnDetached(opener, {opener, target}, workingDir.string());
}

bool runProgram(const std::filesystem::path& program, const std::string& parameters,
                const std::filesystem::path& workingDir, bool /*elevated*/)
{
    const std::string path = program.string();
    if (path.empty() || !isExecutableFile(path))
        return false;
    std::vector<std::string> arguments{path};
    for (std::string& argument : splitCommandLine("x " + parameters))
        arguments.push_back(std::move(argument));
    arguments.erase(arguments.begin() + 1); // the placeholder program name
    return spawnDetached(path, arguments, workingDir.string());
}

} // namespace platform::shell
