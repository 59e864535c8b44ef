// bench_download: one download by one of the installer's downloaders, for scripts/bench.
//
//   bench_download <single|multi|system> <url> <target file>
//
// The URL carries the package's digest as the installer's download server names it
// (".../<md5>/<name>"); the downloader accepts the file only when it matches. Prints the
// outcome, the time from the start to the downloader's verdict and the peak resident memory.

#include <CCurlDownloader.h>
#include <CMTCurlDownloader.h>
#include <CWinDownloader.h>

#include <curl/curl.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

std::unique_ptr<CDownloader> makeDownloader(const std::string& kind, NotifyCallback callback,
                                            const std::string& url,
                                            const std::filesystem::path& target)
{
    if (kind == "single")
        return std::make_unique<CCurlDownloader>(std::move(callback), url, target);
    if (kind == "multi")
        return std::make_unique<CMTCurlDownloader>(std::move(callback), url, target);
    if (kind == "system")
        return std::make_unique<CWinDownloader>(std::move(callback), url, target);
    return nullptr;
}

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // kilobytes on Linux
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_download <single|multi|system> <url> <target file>\n");
        return 2;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::mutex mutex;
    std::condition_variable decided;
    std::optional<int> verdict;
    int mismatches = 0;
    auto callback = [&](int code, double, const std::string&) {
        std::lock_guard lock(mutex);
        if (code == DL_CODE_MD5_MISMATCH)
            ++mismatches;
        if (code == DOWNLOAD_SUCCESS || code == DL_CODE_FAIL) {
            verdict = code;
            decided.notify_all();
        }
    };
    auto downloader = makeDownloader(argv[1], callback, argv[2], argv[3]);
    if (!downloader) {
        std::fprintf(stderr, "bench_download: no downloader \"%s\"\n", argv[1]);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    downloader->Start();
    {
        std::unique_lock lock(mutex);
        decided.wait(lock, [&] { return verdict.has_value(); });
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    downloader.reset(); // joins the downloader's threads
    std::printf("result=%s elapsed_ms=%.0f md5_mismatches=%d peak_rss_kb=%ld\n",
                *verdict == DOWNLOAD_SUCCESS ? "success" : "failure", elapsedMs, mismatches,
                peakResidentKb());
    curl_global_cleanup();
    return *verdict == DOWNLOAD_SUCCESS ? 0 : 1;
}
