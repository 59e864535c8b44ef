#include "curlhttp.h"

#include "common/md5.h"
#include "common/replylimit.h"
#include "common/textencoding.h"
#include "common/tls.h"

#include <chrono>

namespace {

constexpr char kFormContentType[] = "Content-Type:application/x-www-form-urlencoded;charset:utf-8";
constexpr char kJsonUtf8ContentType[] = "Content-Type:application/json;charset:utf-8";
constexpr char kJsonContentType[] = "Content-Type:application/json";

constexpr long kGetTimeoutMs = 20000;
constexpr long kPostTimeoutMs = 10000;
constexpr long kStatisticsTimeoutMs = 3000;
constexpr long kDownloadTimeoutMs = 1500000;
constexpr long kDownloadBufferSize = 131072;

// While a transfer runs, the worker wakes at least this often to drive it.
constexpr int kPollIntervalMs = 100;

std::string md5HexOf(const std::string& text)
{
    char digest[33] = {};
    md5Hex(digest, text.c_str());
    return digest;
}

} // namespace

curlhttp::curlhttp(QObject* owner, int interfaceNo, HttpReplyCallback callback, int userValue)
    : m_callback(callback)
{
    init(owner, interfaceNo, userValue);
}

curlhttp::curlhttp(QObject* owner, int interfaceNo, HttpReplyCallbackW callback, int userValue)
    : m_callbackW(callback)
{
    init(owner, interfaceNo, userValue);
}

void curlhttp::init(QObject* owner, int interfaceNo, int userValue)
{
    m_owner = owner;
    m_interfaceNo = interfaceNo;
    m_userValue = userValue;
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);
    m_easy = curl_easy_init();
    m_worker = std::thread([this] { workerLoop(); });
}

curlhttp::~curlhttp()
{
    {
        std::lock_guard lock(m_wakeMutex);
        m_stop.store(true);
    }
    m_wake.notify_all();
    curl_multi_wakeup(m_multi);
    m_worker.join();
    if (m_busy.load())
        curl_multi_remove_handle(m_multi, m_easy);
    curl_easy_cleanup(m_easy);
    curl_multi_cleanup(m_multi);
    curl_slist_free_all(m_headerList);
}

void curlhttp::requestGet(const std::string& url)
{
    if (busy())
        return;
    start({Method::Get, url, {}, {kFormContentType}, kGetTimeoutMs, false, nullptr, nullptr});
}

void curlhttp::download(const std::string& url, curl_write_callback writeFunction, void* writeData)
{
    if (busy())
        return;
    start({Method::Download,
           url,
           {},
           {kFormContentType},
           kDownloadTimeoutMs,
           false,
           writeFunction,
           writeData});
}

void curlhttp::postForm(const std::string& url, const std::string& body)
{
    if (busy())
        return;
    start({Method::Post, url, body, {kFormContentType}, kPostTimeoutMs, true, nullptr, nullptr});
}

void curlhttp::postJson(const std::string& url, const std::string& body)
{
    if (busy())
        return;
    start(
        {Method::Post, url, body, {kJsonUtf8ContentType}, kPostTimeoutMs, true, nullptr, nullptr});
}

void curlhttp::v4post(const std::string& url, const std::string& body)
{
    if (busy())
        return;
    start({Method::Post, url, body, {kJsonContentType}, kPostTimeoutMs, true, nullptr, nullptr});
}

void curlhttp::statRequest(const std::string& timeUrl, const std::string& eventUrl,
                           const StatisticsHeaders& headers, const std::string& signPrefix)
{
    if (busy())
        return;
    m_statisticsUrl = eventUrl;
    for (std::size_t i = 0; i < headers.size(); ++i)
        m_statisticsHeaders[i] = headerSafe(headers[i]);
    m_signPrefix = signPrefix;
    m_statisticsStepDone = false;
    start({Method::Get, timeUrl, {}, {kFormContentType}, kGetTimeoutMs, false, nullptr, nullptr});
}

std::string curlhttp::statisticsTimeText(const std::string& timeReply)
{
    // A reply ending in ten digits and two closing characters ("...1700000000\"}") yields
    // those digits.
    if (timeReply.size() <= 22)
        return {};
    return timeReply.substr(timeReply.size() - 12, 10);
}

std::string curlhttp::statisticsSignLine(const std::string& signPrefix, const std::string& timeText)
{
    const std::string signature = md5HexOf(signPrefix + timeText);
    return "sign:" + signature + headerSafe(timeText);
}

std::string curlhttp::headerSafe(const std::string& value)
{
    std::string safe;
    safe.reserve(value.size());
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F)
            safe.push_back(c);
    }
    return safe;
}

void curlhttp::start(Transfer transfer)
{
    // Only the owner's thread gets here, and only while the worker leaves the handles alone.
    m_reply.clear();
    m_transfer = std::move(transfer);
    configure(m_transfer);
    curl_multi_add_handle(m_multi, m_easy);
    {
        std::lock_guard lock(m_wakeMutex);
        m_busy.store(true, std::memory_order_release);
    }
    m_wake.notify_all();
}

void curlhttp::configure(const Transfer& transfer)
{
    // The easy handle is reused: every option a set-up may change is set each time.
    curl_slist_free_all(m_headerList);
    m_headerList = nullptr;
    for (const std::string& line : transfer.headers)
        m_headerList = curl_slist_append(m_headerList, headerSafe(line).c_str());

    curl_easy_setopt(m_easy, CURLOPT_URL, transfer.url.c_str());
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headerList);
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_TIMEOUT_MS, transfer.timeoutMs);
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, transfer.timeoutMs);
    curl_easy_setopt(m_easy, CURLOPT_PIPEWAIT, transfer.pipeWait ? 1L : 0L);
    plotwise::tls::applyTo(m_easy);

    if (transfer.method == Method::Post) {
        curl_easy_setopt(m_easy, CURLOPT_POST, 1L);
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer.body.size()));
        curl_easy_setopt(m_easy, CURLOPT_POSTFIELDS, transfer.body.c_str());
    } else {
        curl_easy_setopt(m_easy, CURLOPT_HTTPGET, 1L);
    }

    if (transfer.method == Method::Download) {
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, transfer.writeFunction);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, transfer.writeData);
        curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(m_easy, CURLOPT_BUFFERSIZE, kDownloadBufferSize);
    } else {
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &curlhttp::appendReplyChunk);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
    }
}

size_t curlhttp::appendReplyChunk(char* data, size_t size, size_t count, void* self)
{
    const size_t total = size * count;
    // A NUL inside the chunk ends what the reply text can hold of it.
    size_t length = 0;
    while (length < total && data[length] != '\0')
        ++length;
    // Past the bound the transfer ends as a failed one, with no text.
    return static_cast<curlhttp*>(self)->m_reply.append(data, length) ? total : 0;
}

void curlhttp::workerLoop()
{
    while (true) {
        {
            // Idle: sleep until a set-up or the destructor wakes us.
            std::unique_lock lock(m_wakeMutex);
            m_wake.wait(lock, [this] { return m_stop.load() || m_busy.load(); });
            if (m_stop.load())
                return;
        }
        int running = 0;
        const CURLMcode code = curl_multi_perform(m_multi, &running);
        if (code == CURLM_OK && running > 0) {
            curl_multi_poll(m_multi, nullptr, 0, kPollIntervalMs, nullptr);
            continue;
        }
        // The transfer has ended: finished, failed or timed out alike.
        while (CURLMsg* message = curl_multi_info_read(m_multi, &running))
            (void)message;
        if (m_stop.load())
            return;
        deliver();
    }
}

void curlhttp::deliver()
{
    const std::string reply = m_reply.text().empty() ? kNoAnswerReply : m_reply.text();
    if (m_callback)
        m_callback(m_owner, m_interfaceNo, m_userValue, reply.c_str());
    else if (m_callbackW)
        m_callbackW(m_owner, m_interfaceNo, m_userValue, utf8ToUtf16(reply));
    curl_multi_remove_handle(m_multi, m_easy);

    const bool statistics =
        m_interfaceNo >= kFirstStatisticsInterface && m_interfaceNo <= kLastStatisticsInterface;
    if (statistics && !m_statisticsStepDone) {
        // Still busy: the signed second step follows straight away.
        m_statisticsStepDone = true;
        signedStatRequest(statisticsTimeText(reply));
        return;
    }
    m_busy.store(false, std::memory_order_release);
}

void curlhttp::signedStatRequest(const std::string& timeText)
{
    Transfer transfer{Method::Get,          m_statisticsUrl, {},      {},
                      kStatisticsTimeoutMs, false,           nullptr, nullptr};
    transfer.headers.push_back(kFormContentType);
    transfer.headers.push_back(statisticsSignLine(m_signPrefix, timeText));
    for (const std::string& line : m_statisticsHeaders)
        transfer.headers.push_back(line);
    m_reply.clear();
    m_transfer = std::move(transfer);
    configure(m_transfer);
    curl_multi_add_handle(m_multi, m_easy);
}
