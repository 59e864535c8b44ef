#include "platform/childprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

std::string findProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return name;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ChildProcess::~ChildProcess()
{
    kill();
    closeAll();
}

void ChildProcess::closeAll()
{
    closeFd(m_stdin);
    closeFd(m_stdout);
    closeFd(m_stderr);
}

bool ChildProcess::start(std::string_view commandLine)
{
    const std::vector<std::string> arguments = splitCommandLine(commandLine);
    if (arguments.empty() || arguments.front().empty() || m_pid > 0)
        return false;
    const std::string program = findProgram(arguments.front());

    int input[2], output[2], error[2];
    if (::pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]), ::close(input[1]);
        return false;
    }
    if (::pipe2(error, O_CLOEXEC) != 0) {
        ::close(input[0]), ::close(input[1]), ::close(output[0]), ::close(output[1]);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_adddup2(&actions, error[1], 2);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]), ::close(output[1]), ::close(error[1]);
    if (spawned != 0) {
        ::close(input[1]), ::close(output[0]), ::close(error[0]);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_pid = pid;
        m_reaped = false;
    }
    m_stdin = input[1];
    m_stdout = output[0];
    m_stderr = error[0];
    return true;
}

std::size_t ChildProcess::readOutput(char* buffer, std::size_t size)
{
    char discard[4096];
    while (m_stdout >= 0) {
        pollfd fds[2] = {{m_stdout, POLLIN, 0}, {m_stderr, POLLIN, 0}};
        const nfds_t count = m_stderr >= 0 ? 2 : 1;
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            return 0;
        }
        if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t dropped = ::read(m_stderr, discard, sizeof discard);
            if (dropped <= 0 && !(dropped < 0 && errno == EINTR))
                closeFd(m_stderr);
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::read(m_stdout, buffer, size);
            if (got > 0)
                return static_cast<std::size_t>(got);
            if (got < 0 && errno == EINTR)
                continue;
            closeFd(m_stdout);
        }
    }
    return 0;
}

ChildProcess::Exit ChildProcess::wait()
{
    if (m_pid <= 0)
        return {};
    if (m_reaped)
        return m_exit;
    closeFd(m_stdin);
    // Read standard error to its end so that a child that still writes there can finish.
    char discard[4096];
    while (m_stderr >= 0) {
        const ssize_t dropped = ::read(m_stderr, discard, sizeof discard);
        if (dropped == 0 || (dropped < 0 && errno != EINTR))
            closeFd(m_stderr);
    }
    // Wait without reaping first, so that terminate() never signals a reused process id.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    int status = 0;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
    }
    m_exit.normal = WIFEXITED(status);
    m_exit.code = m_exit.normal ? WEXITSTATUS(status) : -1;
    closeAll();
    return m_exit;
}

void ChildProcess::kill()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (m_pid <= 0 || m_reaped)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_reaped = true;
    }
    m_exit = {};
    closeAll();
}

void ChildProcess::terminate()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (m_pid > 0 && !m_reaped)
        ::kill(m_pid, SIGKILL);
}

bool setExecutable(const std::filesystem::path& file)
{
    struct stat info
    {};
    if (::stat(file.c_str(), &info) != 0)
        return false;
    mode_t mode = info.st_mode | S_IXUSR;
    if (mode & S_IRGRP)
        mode |= S_IXGRP;
    if (mode & S_IROTH)
        mode |= S_IXOTH;
    return ::chmod(file.c_str(), mode) == 0;
}

} // namespace platform
