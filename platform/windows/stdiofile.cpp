#include "platform/stdiofile.h"

#include "win.h"

#include <cwchar>

namespace platform::stdiofile {

std::FILE* open(const std::filesystem::path& path, const char* mode)
{
    return ::_wfopen(path.c_str(), win::widen(mode).c_str());
}

std::FILE* reopen(const std::filesystem::path& path, const char* mode, std::FILE* stream)
{
    return ::_wfreopen(path.c_str(), win::widen(mode).c_str(), stream);
}

} // namespace platform::stdiofile
