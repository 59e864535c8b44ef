#include "platform/engineslot.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform::engineslot {
namespace {

std::string describe(const std::string& what, const std::filesystem::path& path)
{
    return what + " " + path.string() + ": " + std::strerror(errno);
}

int openLockFile(const std::filesystem::path& path, std::string& error)
{
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        error = describe("cannot open", path);
    }
    return descriptor;
}

bool lockWithRetry(int descriptor, int operation)
{
    while (::flock(descriptor, operation) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::filesystem::path> runtimeFolder(std::string& error)
{
    std::filesystem::path folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info
    {};
    if (runtime != nullptr && *runtime != '\0' && ::stat(runtime, &info) == 0 &&
        S_ISDIR(info.st_mode)) {
        folder = std::filesystem::path(runtime) / "plotwise";
    } else {
        const char* temporary = std::getenv("TMPDIR");
        folder =
            std::filesystem::path(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") /
            ("plotwise-" + std::to_string(::getuid()));
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = describe("cannot create", folder);
        return std::nullopt;
    }
    if (::lstat(folder.c_str(), &info) != 0) {
        error = describe("cannot look at", folder);
        return std::nullopt;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        error = "the runtime folder " + folder.string() + " is not private to this user";
        return std::nullopt;
    }
    return folder;
}

std::optional<Slot> acquire(const std::filesystem::path& folder, int count, std::string& error)
{
    if (count < 1) {
        count = 1;
    }
    std::vector<int> slots;
    const auto closeAllBut = [&slots](int kept) {
        for (const int descriptor : slots) {
            if (descriptor != kept) {
                ::close(descriptor);
            }
        }
    };
    for (int index = 0; index < count; ++index) {
        const int descriptor =
            openLockFile(folder / ("engine-slot-" + std::to_string(index)), error);
        if (descriptor < 0) {
            closeAllBut(-1);
            return std::nullopt;
        }
        slots.push_back(descriptor);
    }
    const auto tryAll = [&slots]() -> std::optional<Slot> {
        for (int index = 0; index < static_cast<int>(slots.size()); ++index) {
            if (::flock(slots[index], LOCK_EX | LOCK_NB) == 0) {
                return Slot{slots[index], index};
            }
        }
        return std::nullopt;
    };
    if (auto slot = tryAll()) {
        closeAllBut(slot->descriptor);
        return slot;
    }
    // All slots are taken. Queue behind the other waiters; the head of the queue checks the
    // slots now and then, since one process cannot block on several locks at once.
    const int queue = openLockFile(folder / "engine-queue", error);
    if (queue < 0 || !lockWithRetry(queue, LOCK_EX)) {
        if (queue >= 0) {
            error = describe("cannot lock", folder / "engine-queue");
            ::close(queue);
        }
        closeAllBut(-1);
        return std::nullopt;
    }
    std::optional<Slot> slot;
    while (!(slot = tryAll())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(queue);
    closeAllBut(slot->descriptor);
    return slot;
}

void execHolding(const Slot& slot, const std::vector<std::string>& arguments, std::string& error)
{
    if (arguments.empty()) {
        error = "no program to run";
        return;
    }
    // The lock lives in the open file; the program that replaces us keeps it open.
    const int flags = ::fcntl(slot.descriptor, F_GETFD);
    if (flags < 0 || ::fcntl(slot.descriptor, F_SETFD, flags & ~FD_CLOEXEC) != 0) {
        error = std::string("cannot keep the engine slot: ") + std::strerror(errno);
        return;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    error = "cannot start " + arguments.front() + ": " + std::strerror(errno);
}

} // namespace platform::engineslot
