#pragma once
// The default downloader: one libcurl transfer through its CurlClient, retried within a
// budget while it continues the partial file, accepted only with the digest that the final
// URL carries.

#include "CurlClient.h"
#include "Notify.h"
#include "Utils.h"

#include <atomic>
#include <filesystem>
#include <string>

class CCurlDownloader : public CDownloader
{
public:
    CCurlDownloader(NotifyCallback callback, std::string url, std::filesystem::path targetPath);
    ~CCurlDownloader() override;

    void Start() override;

private:
    void dlThreadFun();
    static void OnProgress(void* owner, double speed, double reserved, double percent);
    void Notify(int code, double value, const std::string& text);

    NotifyCallback m_callback;
    std::filesystem::path m_targetPath;
    std::string m_url;
    CurlClient m_client;
    Utils::StopSignal m_stop;
    std::atomic<bool> m_md5Retried{false};
    Utils::WorkerSlot m_worker;
};
