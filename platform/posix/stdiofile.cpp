#include "platform/stdiofile.h"

namespace platform::stdiofile {

std::FILE* open(const std::filesystem::path& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

std::FILE* reopen(const std::filesystem::path& path, const char* mode, std::FILE* stream)
{
    return std::freopen(path.c_str(), mode, stream);
}

} // namespace platform::stdiofile
