// Opening through the shell on Windows: ShellExecuteExW, with the "runas" verb where
// administrator rights are asked for (the system then shows its elevation prompt).

#include "platform/shellopen.h"

#include "win.h"

#include <shellapi.h>

namespace platform::shell {
namespace {

bool execute(const wchar_t* verb, const std::wstring& file, const std::wstring& parameters,
             const std::filesystem::path& workingDir, int show)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No error dialogs of the shell's own: the caller reports the failure.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = verb;
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    const std::wstring folder = workingDir.wstring();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = show;
    return ::ShellExecuteExW(&info) != FALSE;
}

bool isProgramFile(const std::filesystem::path& program)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(program, error))
        return false;
    DWORD type = 0;
    return ::GetBinaryTypeW(program.c_str(), &type) != FALSE;
}

} // namespace

bool open(const std::string& target, const std::filesystem::path& workingDir, Show show)
{
    if (target.empty())
        return false;
    return execute(nullptr, win::widen(target), {}, workingDir,
                   show == Show::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

bool runProgram(const std::filesystem::path& program, const std::string& parameters,
                const std::filesystem::path& workingDir, bool elevated)
{
    if (program.empty() || !isProgramFile(program))
        return false;
    return execute(elevated ? L"runas" : L"open", program.wstring(), win::widen(parameters),
                   workingDir, SW_SHOWNORMAL);
}

} // namespace platform::shell
