// Child processes on Windows: CreateProcessW with the command line as it stands, and pipes for
// standard input and output. Standard error goes to the null device, which drops it without
// the child ever waiting on it. Only the three standard handles are inherited, so that a child
// started meanwhile by another thread does not keep our pipes open.

#include "platform/childprocess.h"

#include "win.h"

#include <vector>

namespace platform {
namespace {

// An NTSTATUS error code as exit code: the process died of an exception (0xC0000005 and the
// like), the counterpart of a signal.
bool isFaultCode(DWORD code)
{
    return (code & 0xF0000000u) == 0xC0000000u;
}

void closeHandle(int& handle)
{
    if (handle >= 0)
        ::CloseHandle(win::intToHandle(handle));
    handle = -1;
}

struct Pipe
{
    win::Handle read;
    win::Handle write;
    // The end that the child gets is inheritable, the other one is not.
    bool make(bool childReads)
    {
        SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        if (!::CreatePipe(&readEnd, &writeEnd, &attributes, 0))
            return false;
        read.reset(readEnd);
        write.reset(writeEnd);
        return ::SetHandleInformation(childReads ? writeEnd : readEnd, HANDLE_FLAG_INHERIT, 0) !=
               FALSE;
    }
};

} // namespace

ChildProcess::~ChildProcess()
{
    kill();
    closeAll();
}

void ChildProcess::closeAll()
{
    closeHandle(m_stdin);
    closeHandle(m_stdout);
    closeHandle(m_stderr);
}

bool ChildProcess::start(std::string_view commandLine)
{
    const std::vector<std::string> arguments = splitCommandLine(commandLine);
    if (arguments.empty() || arguments.front().empty() || m_pid > 0)
        return false;

    Pipe input, output;
    if (!input.make(true) || !output.make(false))
        return false;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    win::Handle nullDevice(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!nullDevice.valid())
        return false;

    HANDLE inherited[] = {input.read.get(), output.write.get(), nullDevice.get()};
    SIZE_T attributeSize = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeSize);
    std::vector<char> attributeMemory(attributeSize);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeMemory.data());
    if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &attributeSize))
        return false;
    const bool listed =
        ::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                    sizeof inherited, nullptr, nullptr) != FALSE;

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.read.get();
    startup.StartupInfo.hStdOutput = output.write.get();
    startup.StartupInfo.hStdError = nullDevice.get();
    startup.lpAttributeList = attributes;

    std::wstring line = win::widen(commandLine); // CreateProcessW may write into it
    PROCESS_INFORMATION process{};
    const bool started =
        listed && ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                   CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT |
                                       CREATE_UNICODE_ENVIRONMENT,
                                   nullptr, nullptr, &startup.StartupInfo, &process) != FALSE;
    ::DeleteProcThreadAttributeList(attributes);
    if (!started)
        return false;
    ::CloseHandle(process.hThread);
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_pid = static_cast<int>(process.dwProcessId);
        m_processHandle = reinterpret_cast<std::intptr_t>(process.hProcess);
        m_reaped = false;
        m_terminated = false;
    }
    m_stdin = win::handleToInt(input.write.release());
    m_stdout = win::handleToInt(output.read.release());
    return true;
}

std::size_t ChildProcess::readOutput(char* buffer, std::size_t size)
{
    while (m_stdout >= 0 && size > 0) {
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (::ReadFile(win::intToHandle(m_stdout), buffer, wanted, &got, nullptr)) {
            if (got > 0)
                return got;
            continue; // the child wrote zero bytes; its output goes on
        }
        closeHandle(m_stdout); // a broken pipe: every writer has closed its end
    }
    return 0;
}

ChildProcess::Exit ChildProcess::wait()
{
    if (m_pid <= 0)
        return {};
    if (m_reaped)
        return m_exit;
    closeHandle(m_stdin);
    HANDLE process = reinterpret_cast<HANDLE>(m_processHandle);
    ::WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    const bool known = ::GetExitCodeProcess(process, &code) != FALSE;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_exit.normal = known && !m_terminated && !isFaultCode(code);
        m_exit.code = m_exit.normal ? static_cast<int>(code) : -1;
        ::CloseHandle(process);
        m_processHandle = 0;
        m_reaped = true;
    }
    closeAll();
    return m_exit;
}

void ChildProcess::kill()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (m_pid <= 0 || m_reaped)
            return;
        HANDLE process = reinterpret_cast<HANDLE>(m_processHandle);
        ::TerminateProcess(process, 1);
        ::WaitForSingleObject(process, INFINITE);
        ::CloseHandle(process);
        m_processHandle = 0;
        m_reaped = true;
    }
    m_exit = {};
    closeAll();
}

void ChildProcess::terminate()
{
    // The handle stays open until the owner has waited, so it never names another process.
    std::lock_guard<std::mutex> lock(m_stateMutex);
    if (m_pid > 0 && !m_reaped) {
        m_terminated = true;
        ::TerminateProcess(reinterpret_cast<HANDLE>(m_processHandle), 1);
    }
}

bool setExecutable(const std::filesystem::path& file)
{
    // Windows runs a file by its name's extension; there is no mark to set.
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

} // namespace platform
