#include "common/tls.h"

#include <mutex>

namespace plotwise::tls {
namespace {

std::mutex& caFileMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& caFileStorage()
{
    static std::string path;
    return path;
}

} // namespace

void setCaFile(std::string path)
{
    std::lock_guard lock(caFileMutex());
    caFileStorage() = std::move(path);
}

std::string caFile()
{
    std::lock_guard lock(caFileMutex());
    return caFileStorage();
}

void applyTo(CURL* handle)
{
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string path = caFile();
    if (!path.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, path.c_str());
}

} // namespace plotwise::tls
