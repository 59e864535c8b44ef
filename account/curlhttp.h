#pragma once
// One HTTP request object: a libcurl easy handle inside its own multi handle, driven by a
// worker thread of its own. The object carries at most one transfer at a time; when the
// transfer has ended, the worker hands the reply text to the callback together with the
// interface number and the caller value.
//
// Threads: set-ups are called on the owner's thread (the GUI thread). The owner's thread
// touches the handles and the request fields only while `busy()` is false and publishes a
// transfer by setting busy last; the worker touches them only while busy is true and clears
// busy as its last action for a transfer. The callback runs on the worker thread with no
// lock held, so it must not touch widgets; the program's callbacks emit a queued signal.

#include <QObject>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/replylimit.h"

#include <curl/curl.h>

using HttpReplyCallback = void (*)(QObject* owner, int interfaceNo, int userValue,
                                   const char* reply);
using HttpReplyCallbackW = void (*)(QObject* owner, int interfaceNo, int userValue,
                                    const std::u16string& reply);

// Statistics objects carry interface numbers in this range; their transfers have two steps.
constexpr int kFirstStatisticsInterface = 18;
constexpr int kLastStatisticsInterface = 28;
constexpr std::size_t kStatisticsHeaderCount = 10;

using StatisticsHeaders = std::array<std::string, kStatisticsHeaderCount>;

// The reply a transfer without a body is reported with.
inline constexpr char kNoAnswerReply[] = "{\"code\":0}";

class curlhttp
{
public:
    curlhttp(QObject* owner, int interfaceNo, HttpReplyCallback callback, int userValue);
    curlhttp(QObject* owner, int interfaceNo, HttpReplyCallbackW callback, int userValue);
    ~curlhttp();

    curlhttp(const curlhttp&) = delete;
    curlhttp& operator=(const curlhttp&) = delete;

    void setUserValue(int value) { m_userValue = value; }
    bool busy() const { return m_busy.load(std::memory_order_acquire); }
    int interfaceNo() const { return m_interfaceNo; }

    // Each set-up returns at once; the reply arrives through the callback. The texts are
    // copied, so the caller may reuse its buffers. A set-up made while busy is dropped.
    void requestGet(const std::string& url);
    void download(const std::string& url, curl_write_callback writeFunction, void* writeData);
    void postForm(const std::string& url, const std::string& body);
    void postJson(const std::string& url, const std::string& body);
    void v4post(const std::string& url, const std::string& body);

    // Two-step signed statistics request: asks the statistics service for its time, then
    // sends the event with a signature made from that time. `timeUrl` is the full address of
    // the time request; `signPrefix` the secret that the signature starts with.
    void statRequest(const std::string& timeUrl, const std::string& eventUrl,
                     const StatisticsHeaders& headers, const std::string& signPrefix);

    // The time text that a statistics time reply yields (empty when the reply is too short).
    static std::string statisticsTimeText(const std::string& timeReply);
    // The "sign:" header line of a statistics event.
    static std::string statisticsSignLine(const std::string& signPrefix,
                                          const std::string& timeText);
    // A header value with line breaks and other control characters removed.
    static std::string headerSafe(const std::string& value);

private:
    enum class Method
    {
        Get,
        Post,
        Download
    };
    struct Transfer
    {
        Method method = Method::Get;
        std::string url;
        std::string body;
        std::vector<std::string> headers;
        long timeoutMs = 0;
        bool pipeWait = false;
        curl_write_callback writeFunction = nullptr;
        void* writeData = nullptr;
    };

    void init(QObject* owner, int interfaceNo, int userValue);
    void start(Transfer transfer);
    void configure(const Transfer& transfer);
    void workerLoop();
    void deliver();
    void signedStatRequest(const std::string& timeText);
    static size_t appendReplyChunk(char* data, size_t size, size_t count, void* self);

    QObject* m_owner = nullptr;
    int m_interfaceNo = 0;
    int m_userValue = 0;
    HttpReplyCallback m_callback = nullptr;
    HttpReplyCallbackW m_callbackW = nullptr;

    CURLM* m_multi = nullptr;
    CURL* m_easy = nullptr;
    curl_slist* m_headerList = nullptr;
    Transfer m_transfer;
    plotwise::replies::BoundedBody m_reply;

    // Statistics request state, written by the owner's thread before busy is set.
    bool m_statisticsStepDone = true;
    std::string m_statisticsUrl;
    StatisticsHeaders m_statisticsHeaders;
    std::string m_signPrefix;

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_busy{false};
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::thread m_worker;
};
