#pragma once
// The multi-part downloader: a header-only request finds the final URL and the length, the
// file is fetched as one or two byte ranges on parallel threads into part files, which are
// then joined and accepted only with the digest that the final URL carries.

#include "Notify.h"
#include "Utils.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMTCurlDownloader : public CDownloader
{
public:
    CMTCurlDownloader(NotifyCallback callback, std::string url, std::filesystem::path targetPath);
    ~CMTCurlDownloader() override;

    void Start() override;

private:
    struct DownloadPartNode
    {
        std::FILE* file = nullptr;
        std::int64_t next = 0;      // offset in the package of the next byte still needed
        std::int64_t last = 0;      // offset of the part's last byte
        std::int64_t begin = 0;     // offset of the part's first byte
        bool answerChecked = false; // the current attempt's status has been looked at
        void* handle = nullptr;
        std::string url;
        std::filesystem::path path;
        // -1 to do, 0 complete, -2 no file, -3 a refused redirect, else the last attempt's result
        int status = -1;
        std::atomic<std::uint64_t> received{0};
    };

    void Start_Down();
    bool getRealDownloadUrl(const std::string& url);
    void downloadThreadFun(DownloadPartNode* node);
    int downloadExe(DownloadPartNode* node);
    void waitForFinishThreadFun();
    static size_t WritePart(char* data, size_t size, size_t count, void* node);
    static int OnProgress(void* self, long long, long long, long long, long long);
    void ReleaseParts();
    void DeletePartFiles() const;
    std::filesystem::path PartPath(int index) const;
    void Notify(int code, double value, const std::string& text) { m_callback(code, value, text); }

    std::vector<std::unique_ptr<DownloadPartNode>> m_parts;
    NotifyCallback m_callback;
    std::filesystem::path m_targetPath;
    std::string m_url;
    std::string m_realUrl;
    std::int64_t m_fileLength = -1;
    std::string m_expectedMd5;
    std::mutex m_lock; // guards lastPercent and lastReportTime between the part threads
    double m_lastPercent = 0.0;
    std::int64_t m_lastReportTime = 0;
    std::atomic<bool> m_retried{false};
    Utils::StopSignal m_stop;
    std::vector<std::unique_ptr<Utils::Thread>> m_partThreads;
    Utils::WorkerSlot m_starter;
    Utils::WorkerSlot m_waiter;
};
