#pragma once
// The system downloader: the system's URL download with up to three attempts, accepted
// only with the digest that the (redirected) URL carries.

#include "Notify.h"
#include "Utils.h"

#include <filesystem>
#include <mutex>
#include <string>

class CWinDownloader : public CDownloader
{
public:
    CWinDownloader(NotifyCallback callback, std::string url, std::filesystem::path targetPath);
    ~CWinDownloader() override;

    // Runs one download with its attempts on a new worker; a later start (a retry from the
    // window) runs it again.
    void Start() override;

private:
    void DownloadThread();
    void Notify(int code, double value, const std::string& text) { m_callback(code, value, text); }

    NotifyCallback m_callback;
    std::filesystem::path m_targetPath;
    std::string m_url;
    Utils::StopSignal m_abort;
    Utils::WorkerSlot m_worker;
};
