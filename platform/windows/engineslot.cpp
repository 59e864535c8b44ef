// Engine slots on Windows: byte-range locks on files in the user's private runtime folder. The
// system drops a process's locks when it ends, a kill included. Windows cannot replace a
// process by another, so the holder starts the engine, waits for it and ends with its exit
// code; the slot is held for exactly as long.

#include "platform/engineslot.h"

#include "platform/childprocess.h"
#include "platform/folders.h"
#include "win.h"

#include <aclapi.h>

#include <thread>

namespace platform::engineslot {
namespace {

std::string describe(const std::string& what, const std::filesystem::path& path)
{
    return what + " " + path.u8string() + ": " + win::errorText(::GetLastError());
}

HANDLE openLockFile(const std::filesystem::path& path, std::string& error)
{
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = describe("cannot open", path);
        return nullptr;
    }
    return handle;
}

bool lock(HANDLE file, bool wait)
{
    OVERLAPPED whole{};
    const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    return ::LockFileEx(file, flags, 0, 1, 0, &whole) != FALSE;
}

// The security identifier of the user that this process runs as.
std::vector<BYTE> currentUser()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const win::Handle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return {};
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    return std::vector<BYTE>(static_cast<BYTE*>(sid),
                             static_cast<BYTE*>(sid) + ::GetLengthSid(sid));
}

bool ownedByCurrentUser(const std::filesystem::path& folder)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    std::vector<BYTE> user = currentUser();
    const bool same = owner && !user.empty() && ::EqualSid(owner, user.data());
    ::LocalFree(descriptor);
    return same;
}

} // namespace

std::optional<std::filesystem::path> runtimeFolder(std::string& error)
{
    // Below the user's local application data, which only the user (and the system's
    // administrators) may open.
    const std::filesystem::path folder =
        folders::known(folders::Known::LocalAppData) / "Plotwise" / "runtime";
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        error = "cannot create " + folder.u8string() + ": " + failure.message();
        return std::nullopt;
    }
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(folder, failure)) ||
        !ownedByCurrentUser(folder)) {
        error = "the runtime folder " + folder.u8string() + " is not private to this user";
        return std::nullopt;
    }
    return folder;
}

std::optional<Slot> acquire(const std::filesystem::path& folder, int count, std::string& error)
{
    if (count < 1)
        count = 1;
    std::vector<win::Handle> slots;
    for (int index = 0; index < count; ++index) {
        HANDLE handle = openLockFile(folder / ("engine-slot-" + std::to_string(index)), error);
        if (!handle)
            return std::nullopt;
        slots.emplace_back(handle);
    }
    const auto tryAll = [&slots]() -> std::optional<Slot> {
        for (int index = 0; index < static_cast<int>(slots.size()); ++index) {
            if (lock(slots[static_cast<std::size_t>(index)].get(), false))
                return Slot{win::handleToInt(slots[static_cast<std::size_t>(index)].release()),
                            index};
        }
        return std::nullopt;
    };
    if (auto slot = tryAll())
        return slot;
    // All slots are taken. Queue behind the other waiters; the head of the queue checks the
    // slots now and then, since one process cannot wait for several locks at once.
    HANDLE queueHandle = openLockFile(folder / "engine-queue", error);
    if (!queueHandle)
        return std::nullopt;
    const win::Handle queue(queueHandle);
    if (!lock(queue.get(), true)) {
        error = describe("cannot lock", folder / "engine-queue");
        return std::nullopt;
    }
    std::optional<Slot> slot;
    while (!(slot = tryAll()))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return slot;
}

void execHolding(const Slot& slot, const std::vector<std::string>& arguments, std::string& error)
{
    if (arguments.empty()) {
        error = "no program to run";
        return;
    }
    (void)slot; // the lock belongs to this process, which lives as long as the engine
    std::wstring commandLine;
    for (const std::string& argument : arguments) {
        if (!commandLine.empty())
            commandLine += L' ';
        commandLine += win::widen(quoteArgument(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &process)) {
        error = "cannot start " + arguments.front() + ": " + win::errorText(::GetLastError());
        return;
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hProcess);
    ::ExitProcess(code);
}

} // namespace platform::engineslot
