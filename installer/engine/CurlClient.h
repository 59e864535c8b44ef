#pragma once
// One libcurl download of one URL into one file, continued across attempts: header-only
// requests find the address that finally answers and the file's length, the body goes to
// the file with ".part" appended, and the finished file is renamed to the target.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

class DownloadGuard;

class CurlClient
{
public:
    // owner, speed in bytes per second, reserved (0), percent
    using ProgressFn = void (*)(void* owner, double speed, double reserved, double percent);

    static constexpr double kMinimumFileLength = 1048576.0;
    static constexpr int kRefusedAddress = -995;
    static constexpr int kNoPartFile = -996;
    static constexpr int kNoHandle = -997;
    static constexpr int kNoLength = -998;

    CurlClient(std::string url, std::filesystem::path filePath, ProgressFn progress, void* owner);
    ~CurlClient(); // deletes the partial file

    // One attempt: 0 when the file is complete at the target, else a libcurl code or one of
    // the negative codes above.
    int Start();
    // Aborts a running transfer at its next progress call (code 42); further attempts fail.
    void Stop() { m_stop = true; }

    std::filesystem::path GetPartPath(bool part) const;
    // The address that answered the header-only requests; read between attempts.
    std::string RealUrl() const { return m_realUrl; }
    // Why the download address or one of its redirects was refused (kRefusedAddress); empty
    // while none was. Read between attempts.
    std::string Refusal() const { return m_refusal; }

private:
    static int ProgressCallback(void* client, long long totalDown, long long nowDown, long long,
                                long long);
    void* Head(const std::string& url);
    // The last URL after redirects of a finished request; empty when there is none.
    static std::string GetEffectiveUrl(void* handle);
    double GetDownloadFileLength(void* handle);
    double GetDownloadFileLength_Str(const std::string& url);
    std::string GetRealUrl_Str(const std::string& url);
    void ReportLengthFailure(long status);
    void NoteRefusal(const DownloadGuard& guard);

    std::string m_url;
    std::filesystem::path m_filePath;
    void* m_owner;
    void* m_handle = nullptr;
    ProgressFn m_progress;
    double m_fileLength = -1.0;
    std::int64_t m_resumeOffset = -1;
    std::int64_t m_lastProgressTime = 0;
    std::atomic<bool> m_stop{false};
    std::string m_realUrl;
    std::string m_refusal;
};
